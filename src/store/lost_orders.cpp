/*
 * Names the unsent orders a salvage lost and removes rows left without their order. findLostOrders
 * makes one LostOrder for each vendas row the copy left out. It takes id, number and status from
 * the damaged store's key values and replaces them with the row itself when that row can still be
 * read by rowid. It then adds ids that fresh-store items or upload marks point at but no kept or
 * named order holds. This reads vendas_i before removeOrphans deletes orphan items, so the items
 * can still name their lost order.
 */
#include "store/lost_orders.h"

#include "store/codes.h"
#include "store/tables.h"

#include <sqlite3.h>

#include <algorithm>
#include <tuple>

namespace zev::store::damaged {
namespace {

// Status 0 means the status could not be known, so such an order is kept as possibly unsent;
// transmitted and cancelled orders are left out.
bool unsent(const LostOrder &o)
{
    return o.status == 0 || o.status == OrderStatus::Pending || o.status == OrderStatus::Released;
}

// Runs a statement on the fresh store and adds the rows it removed to the
// orphans of `table`.
void removeFrom(sqlite3 *out, const QString &table, const QString &sql, SalvageReport *report)
{
    // A statement that fails adds nothing to the orphans.
    if (sqlite3_exec(out, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    // Each report entry named `table` gets the number of rows the DELETE removed.
    for (TableSalvage &t : report->tables)
        if (t.table == table)
            t.orphans += sqlite3_changes(out);
}

} // namespace

void findLostOrders(sqlite3 *src, sqlite3 *out, const CopiedRows &orders, SalvageReport *report)
{
    const TableDef &v = Vendas::def();
    const QHash<int64_t, int64_t> ids = keyValues(src, v, Vendas::KEYID);
    const QHash<int64_t, int64_t> numbers = keyValues(src, v, Vendas::KEYNUMER);
    const QHash<int64_t, int64_t> statuses = keyValues(src, v, Vendas::KEYSITUA);
    // A row left out for its key was read whole.
    Query row = prepare(src, QStringLiteral("SELECT id, numer, situa FROM vendas WHERE rowid = ?"));
    std::vector<LostOrder> lost;
    QSet<int64_t> named;
    for (int64_t rowid : orders.lost) {
        // A rowid missing from a hash yields 0, the unknown value for id, number and status alike.
        LostOrder o{ids.value(rowid), numbers.value(rowid), int(statuses.value(rowid))};
        // If the statement could not be prepared, the key values stand.
        if (row) {
            sqlite3_reset(row.get());
            sqlite3_bind_int64(row.get(), 1, rowid);
            // A readable row replaces the key values whole, e.g. id 0 from a damaged key becomes
            // the row's real id.
            if (sqlite3_step(row.get()) == SQLITE_ROW)
                o = {sqlite3_column_int64(row.get(), 0), sqlite3_column_int64(row.get(), 1),
                     sqlite3_column_int(row.get(), 2)};
        }
        lost.push_back(o);
        // Recorded so that the pointer scan below does not add the same order a second time.
        named.insert(o.id);
    }
    // Lost orders no key of the damaged store lists: their items and upload
    // marks name them.
    if (orders.report.lostRows()) {
        const QSet<int64_t> kept = integers(out, QStringLiteral("SELECT id FROM vendas"));
        const QSet<int64_t> pointedAt =
            integers(out, QStringLiteral("SELECT id_venda FROM vendas_i"))
            | integers(out, QStringLiteral("SELECT id_registro FROM rex WHERE upper(tabela) = 'VENDAS'"));
        for (int64_t id : pointedAt)
            if (id != 0 && !kept.contains(id) && !named.contains(id))
                lost.push_back({id, 0, 0});
    }

    // Only unsent orders are reported, sorted by number and then id, so orders of unknown number
    // (0) come first.
    std::copy_if(lost.cbegin(), lost.cend(), std::back_inserter(report->lostOrders), unsent);
    std::sort(report->lostOrders.begin(), report->lostOrders.end(), [](const LostOrder &a, const LostOrder &b) {
        return std::tie(a.number, a.id) < std::tie(b.number, b.id);
    });
    // Damaged vendas whose keyed read was incomplete may have lost orders that nothing names.
    report->unknownOrdersLost = orders.report.damage != TableDamage::None && !orders.keyed.complete;
}

void removeOrphans(sqlite3 *out, SalvageReport *report)
{
    removeFrom(out, QStringLiteral("pedacessorio"),
               QStringLiteral("DELETE FROM pedacessorio WHERE id_vendasi NOT IN "
                              "(SELECT id_vendasi FROM vendas_i WHERE id_venda IN (SELECT id FROM vendas))"),
               report);
    removeFrom(out, QStringLiteral("vendas_i"),
               QStringLiteral("DELETE FROM vendas_i WHERE id_venda NOT IN (SELECT id FROM vendas)"), report);
}

} // namespace zev::store::damaged
