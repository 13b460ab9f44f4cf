#pragma once

#include "store/damaged_store.h"

// The orders a salvage lost, and the rows that belonged to them.
namespace zev::store::damaged {

// The orders not yet sent that the fresh store `out` lacks: the lost rows of
// vendas (`orders`), named by what the damaged store's keys still hold, and
// the orders the items and the upload marks of the fresh store point at.
void findLostOrders(sqlite3 *src, sqlite3 *out, const CopiedRows &orders, SalvageReport *report);

// Removes from the fresh store the items whose order it lacks and the
// accessories whose item it lacks (nothing could send them, and a new order
// or item given the lost number would take them for its own), counting
// them in their tables' reports.
void removeOrphans(sqlite3 *out, SalvageReport *report);

} // namespace zev::store::damaged
