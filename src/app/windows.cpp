#include "windows.h"

#include "company_selection.h"
#include "main_frame.h"

namespace zev::app {

void wireCompanySelection(CompanySelection &selection) { Q_UNUSED(selection); }

void wireFrame(MainFrame &frame, store::Database &db, const QString &folder, int32_t company)
{
    Q_UNUSED(frame);
    Q_UNUSED(db);
    Q_UNUSED(folder);
    Q_UNUSED(company);
}

} // namespace zev::app
