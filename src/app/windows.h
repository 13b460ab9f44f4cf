#pragma once

#include "store/database.h"

#include <QString>

// Which window each menu item and button opens. The frame and the company
// selection know nothing of the subsystems; this is where they are joined.
namespace zev::app {

class CompanySelection;
class MainFrame;

void wireCompanySelection(CompanySelection &selection);
void wireFrame(MainFrame &frame, store::Database &db, const QString &folder);

} // namespace zev::app
