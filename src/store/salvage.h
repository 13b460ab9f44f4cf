#pragma once

#include "store/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Rebuilding a damaged store from the rows that can still be read, and what
// that kept and lost.
namespace zev::store {

// Why rows of a table could not be read.
enum class TableDamage {
    None,
    PagesSkipped, // damaged pages were stepped over: their rows are lost
    Unreadable,   // not one row of the table could be read
    NoSchema,     // the table's definition could not be read: none of its rows
};

struct TableSalvage {
    QString table;
    int64_t kept = 0; // rows in the rebuilt store
    TableDamage damage = TableDamage::None;
    // Rows the table's keys list that could not be read: the least that was
    // lost (a damaged page may hold rows no key lists).
    int64_t unread = 0;
    // Rows read but left out: a key another row already had, a value missing.
    int64_t refused = 0;
    // Rows removed from the rebuilt store as they belong to a row that was
    // lost: the items of a lost order, the accessories of a lost item.
    int64_t orphans = 0;

    bool lostRows() const { return damage != TableDamage::None || unread || refused || orphans; }
};

// An order of the damaged store, not yet sent, that the rebuilt store lacks.
struct LostOrder {
    int64_t id = 0;     // vendas.id, 0 when it cannot be known
    int64_t number = 0; // vendas.numer, 0 when it cannot be known
    int status = 0;     // vendas.situa: 1 pending, 2 released, 0 when it cannot be known
};

struct SalvageReport {
    QString keptCopy;                 // the damaged file, kept as it was (native separators)
    bool schemaDamaged = false;       // part of the tables' definitions could not be read
    std::vector<TableSalvage> tables; // every table of the layout
    // The lost orders not yet sent (pending, released, or of unknown status).
    std::vector<LostOrder> lostOrders;
    // Orders were lost that no key, item or upload mark names: which ones
    // cannot be known.
    bool unknownOrdersLost = false;

    bool everyRowKept() const;
};

// Copies every row that can still be read from a damaged store file into a
// fresh file with the current layout, then puts the fresh file in its place.
// The damaged file is copied first, as it is, to "<path>.danificado-<time>"
// (its owner's only, never removed; its journals join it when the fresh file
// takes its place). A file that is no store at all yields an empty store.
// Items whose order was lost, and accessories whose item was lost, are left
// out: nothing could ever send them. `report` says what was kept and lost.
Result salvageStore(const QString &path, int layoutVersion, SalvageReport *report);

// The report in words for a person, one line each: where the damaged file
// is, the rows kept per table, which tables lost rows, the lost orders.
QStringList salvageText(const SalvageReport &report);

} // namespace zev::store
