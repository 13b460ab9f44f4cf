#include "app/windows.h"

#include "app/company_selection.h"
#include "app/main_frame.h"
#include "sync/ui/communication_window.h"

namespace zev::app {

void wireCompanySelection(CompanySelection &selection)
{
    // The folder is loaded again by the selection when the window closes.
    selection.setCommunication([](CompanySelection &s) {
        if (!s.store())
            return;
        sync::CommunicationWindow w(*s.store(), s.companyId(), &s);
        w.exec();
    });
}

void wireFrame(MainFrame &frame, store::Database &db, const QString &folder, int32_t company)
{
    Q_UNUSED(folder);
    frame.setAction(QStringLiteral("Comunicacao"), [&frame, &db, company] {
        sync::CommunicationWindow w(db, company, &frame);
        w.exec();
        frame.applyMenuRules(); // a run that counted lifts the block at once
    });
}

} // namespace zev::app
