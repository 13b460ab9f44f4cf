/*
 * Helpers that recover rows from a damaged SQLite store. prepare wraps a statement in an owning
 * handle that is null when the SQL cannot be prepared. keyedRows and keyValues read rowids through
 * each declared index alone, so rows can be known even when a table's own pages are damaged.
 * copyRows copies every readable row of one table into a fresh store, skipping failed pages with
 * the help of the rowids the keys listed, and counts the rows it refused or could not read.
 */
#include "store/damaged_store.h"

#include "store/schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace zev::store::damaged {
namespace {

// Rowids tried one by one past a damaged page when no key tells where the
// next row is.
constexpr int kBlindSteps = 1000;

QStringList columnsIn(sqlite3 *src, const QString &label)
{
    QStringList cols;
    // A table that is missing returns no rows here, so the list comes back empty.
    Query q = prepare(src, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(label));
    while (q && sqlite3_step(q.get()) == SQLITE_ROW)
        cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q.get(), 0)));
    return cols;
}

// The query that reads a key alone, `what` beside each rowid; null when the
// damaged store lacks it.
Query keyQuery(sqlite3 *src, const TableDef &t, int key, const QString &what)
{
    // A key without an index statement has no index to read, so the result is a null query.
    if (schema::createIndex(t, key).isEmpty())
        return {nullptr, sqlite3_finalize};
    const QString cond = schema::optionalCondition(t, key);
    // INDEXED BY makes SQLite read the named index, and prepare fails when that index is missing.
    // The condition repeats the filter of a partial index.
    return prepare(src, QStringLiteral("SELECT rowid") + what + QStringLiteral(" FROM ") + t.label
                            + QStringLiteral(" INDEXED BY ") + t.indexName(key)
                            + (cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond));
}

} // namespace

Query prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *s = nullptr;
    // On failure the statement is finalized and the handle is null, which every caller tests
    // before stepping.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    return {s, sqlite3_finalize};
}

QSet<int64_t> integers(sqlite3 *db, const QString &sql)
{
    QSet<int64_t> out;
    Query q = prepare(db, sql);
    while (q && sqlite3_step(q.get()) == SQLITE_ROW)
        out.insert(sqlite3_column_int64(q.get(), 0));
    return out;
}

bool schemaDamaged(sqlite3 *src)
{
    // Counting sqlite_schema fails when the schema's own pages are damaged.
    return sqlite3_exec(src, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK;
}

KeyedRows keyedRows(sqlite3 *src, const TableDef &t)
{
    KeyedRows out;
    for (size_t key = 0; key < t.keys.size(); ++key) {
        Query q = keyQuery(src, t, int(key), {});
        if (!q)
            continue;
        int rc;
        while ((rc = sqlite3_step(q.get())) == SQLITE_ROW)
            out.rowids.insert(sqlite3_column_int64(q.get(), 0));
        // Only a key without a condition that was read through to SQLITE_DONE lists every row. A
        // partial index covers only some of them.
        if (rc == SQLITE_DONE && schema::optionalCondition(t, int(key)).isEmpty())
            out.complete = true;
    }
    return out;
}

QHash<int64_t, int64_t> keyValues(sqlite3 *src, const TableDef &t, int key)
{
    QHash<int64_t, int64_t> out;
    // The value read is the key's first component, paired with its rowid.
    const QString field = QString::fromLatin1(t.fields[size_t(t.keys[size_t(key)].comps.front().field)].name);
    Query q = keyQuery(src, t, key, u',' + field);
    while (q && sqlite3_step(q.get()) == SQLITE_ROW)
        out.insert(sqlite3_column_int64(q.get(), 0), sqlite3_column_int64(q.get(), 1));
    return out;
}

CopiedRows copyRows(sqlite3 *src, sqlite3 *out, const TableDef &t, bool schemaDamaged)
{
    CopiedRows c;
    c.report.table = t.label;
    const QStringList have = columnsIn(src, t.label);
    QStringList cols;
    // Only the columns present both in the declaration and in the damaged table are copied.
    for (const FieldDesc &f : t.fields)
        if (have.contains(QString::fromLatin1(f.name)))
            cols << QString::fromLatin1(f.name);
    if (cols.isEmpty()) {
        // Missing from an intact schema, the table was never made: nothing lost.
        if (schemaDamaged)
            c.report.damage = TableDamage::NoSchema;
        return c;
    }
    c.keyed = keyedRows(src, t);
    Query sel = prepare(src, QStringLiteral("SELECT rowid,") + cols.join(u',') + QStringLiteral(" FROM ") + t.label
                                 + QStringLiteral(" WHERE rowid >= ? ORDER BY rowid"));
    // INSERT OR IGNORE leaves a conflicting row out with no change, and that row is counted as
    // refused and lost.
    Query ins = prepare(out, QStringLiteral("INSERT OR IGNORE INTO ") + t.label + u'(' + cols.join(u',')
                                 + QStringLiteral(") VALUES (")
                                 + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')');
    // When either statement cannot be prepared, the whole table is unreadable and every rowid a
    // key listed counts as lost.
    if (!sel || !ins) {
        c.report.damage = TableDamage::Unreadable;
        c.lost = c.keyed.rowids;
        return c;
    }
    std::vector<int64_t> keyed(c.keyed.rowids.cbegin(), c.keyed.rowids.cend());
    std::sort(keyed.begin(), keyed.end());
    QSet<int64_t> read;
    // Starting at the lowest possible rowid, the first pass reads from the beginning of the table.
    int64_t from = std::numeric_limits<int64_t>::min();
    int blindSteps = 0;
    bool failed = false;
    for (;;) {
        sqlite3_reset(sel.get());
        // Bound again on each pass, so reading resumes just after the last row read.
        sqlite3_bind_int64(sel.get(), 1, from);
        int rc;
        while ((rc = sqlite3_step(sel.get())) == SQLITE_ROW) {
            const int64_t rowid = sqlite3_column_int64(sel.get(), 0);
            read.insert(rowid);
            for (int i = 0; i < cols.size(); ++i)
                sqlite3_bind_value(ins.get(), i + 1, sqlite3_column_value(sel.get(), i + 1));
            if (sqlite3_step(ins.get()) != SQLITE_DONE || sqlite3_changes(out) == 0) {
                ++c.report.refused;
                c.lost.insert(rowid);
            }
            sqlite3_reset(ins.get());
            // Stops before rowid + 1 would overflow.
            if (rowid == std::numeric_limits<int64_t>::max())
                break;
            from = rowid + 1;
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            failed = true;
            // A damaged page: on from the next row a key lists, else (when
            // the keys may not list every row) from the next rowid.
            const auto next = std::upper_bound(keyed.cbegin(), keyed.cend(), from);
            if (next != keyed.cend()) {
                from = *next;
                continue;
            }
            if (!c.keyed.complete && ++blindSteps <= kBlindSteps) {
                // Without a keyed rowid ahead, the read moves forward one rowid at a time, at most
                // kBlindSteps times. From the lowest possible rowid the first step goes to 1.
                from = std::max<int64_t>(from, 0) + 1;
                continue;
            }
        }
        // The loop stops when a pass ends normally, or when no way forward is left.
        break;
    }
    // Rows that a key listed but no pass read are counted as unread and lost.
    for (int64_t rowid : std::as_const(c.keyed.rowids))
        if (!read.contains(rowid)) {
            ++c.report.unread;
            c.lost.insert(rowid);
        }
    if (failed)
        c.report.damage = read.isEmpty() ? TableDamage::Unreadable : TableDamage::PagesSkipped;
    return c;
}

} // namespace zev::store::damaged
