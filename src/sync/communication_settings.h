#pragma once

#include "common/message.h"
#include "store/database.h"
#include "store/tables.h"
#include "sync/communication_run.h"
#include "sync/credentials.h"

#include <QString>

// What the communication window does besides the run: the settings row it
// opens with, saving the technicians' settings, moving a company's orders to
// its head company, and the checks before a run. No widgets: the window and
// the headless tool share them.
namespace zev::sync {

// The row the window opens with: the active company's, else the first row
// of the table, else an empty one; empty connection settings get their
// defaults and the passwords come from the credential store.
store::ZevCfg settingsForWindow(store::Database &db, int32_t activeCompany, const Credentials *credentials);
// Accepting the company entry: the typed company's row, or one that keeps
// the typed id with empty fields; defaults and passwords as above.
store::ZevCfg settingsOfCompany(store::Database &db, int32_t company, const Credentials *credentials);
// Total for a blocked company whose runs count only when Total; else Parcial.
RunType initialRunType(const store::ZevCfg &cfg);

// One setting of the settings tabs by its field name ("bd_porta"), from its
// text: empty when taken, else why it was refused (" (de 1 a 65535)").
// Texts longer than their field, numbers outside their range and unknown
// names are refused and leave the row as it was.
QString takeSetting(store::ZevCfg &cfg, const QString &key, const QString &value);

enum class SaveResult { InvalidCompany, Failed, Saved };
// "&Grava": copies the edited settings over the stored row of the company
// (the fields the run fills are kept), adding it when missing, and tells
// the outcome. The passwords go to the credential store when there is one.
SaveResult saveSettings(store::Database &db, const store::ZevCfg &edited, Presenter *presenter,
                        const Credentials *credentials);

// "Transf. Pedidos Matriz" once both companies are given: asks, then moves
// every order of `company` to `head` (released ones go back to pending so
// they are checked again before they are sent). Returns the orders moved,
// -1 when the person did not confirm.
int transferOrdersToHead(store::Database &db, int32_t company, int32_t head, Presenter *presenter);

// The refusals before a run (an order form open on the folder; immediate
// delivery without a stock place) and the confirmation. True to start.
bool mayStartRun(const QString &folder, const store::ZevCfg &cfg, Presenter *presenter);

} // namespace zev::sync
