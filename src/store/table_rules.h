#pragma once

#include "store/codes.h"
#include "store/database.h"
#include "store/tables.h"

// Rules that belong to particular tables.
namespace zev::store {

// Highest value of the key's first component + 1 (1 for an empty table), as
// the numbering of new rows computes it; -1 when the table cannot be read.
// Order numbers (VDA:NUMER) and item ids run over all companies.
int64_t nextNumber(Database &db, const TableDef &def, int key);

// The value of configuration switch `code` in cfgsis; 0 when it does not exist.
inline constexpr int32_t kSwitchInvoiceFraction = 53596;
int configSwitch(Database &db, int32_t code);

// The zevcfg row of a company; an all-zero row when there is none.
ZevCfg companyConfig(Database &db, int32_t company);

// The mark of an order whose upload began (table rex): an order with a mark
// may be on the server already when its run was interrupted, and only the
// next communication settles it. Only the order's own local commit of the
// upload removes it.
Result markOrderInFlight(Database &db, int32_t orderId, bool *wasMarked);
Result clearOrderInFlight(Database &db, int32_t orderId);
bool orderInFlight(Database &db, int32_t orderId);

// Table file names for a data folder ("..\dados\pedidos.tps"); an empty
// folder name is "dados". The store keeps every table in one file; these
// names are what messages and technicians know the tables by.
QString tableFileName(const QString &folder, const TableDef &t);

} // namespace zev::store
