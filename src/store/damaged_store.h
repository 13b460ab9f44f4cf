#pragma once

#include "store/layout.h"
#include "store/salvage.h"

#include <QHash>
#include <QSet>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Reading what can still be read of a damaged store file, for its salvage.
// The connection to it has writable_schema on: the definitions read before
// a damaged page of the schema are used, instead of none.
namespace zev::store::damaged {

// A statement of its own on a connection; null when it does not compile.
using Query = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
Query prepare(sqlite3 *db, const QString &sql);
// The integers of the first column of a query's rows (those read before an error).
QSet<int64_t> integers(sqlite3 *db, const QString &sql);

// Whether part of the schema could not be read.
bool schemaDamaged(sqlite3 *src);

// The rows the keys of a table list, read from the keys alone (a key is a
// b-tree of its own: it may be whole when the table's pages are not).
struct KeyedRows {
    QSet<int64_t> rowids;
    bool complete = false; // a key that lists every row was read whole
};
KeyedRows keyedRows(sqlite3 *src, const TableDef &t);
// The value of a key on one field, by rowid, read from the key alone.
QHash<int64_t, int64_t> keyValues(sqlite3 *src, const TableDef &t, int key);

// The rows of a table copied into the fresh store, in rowid order, stepping
// over damaged pages.
struct CopiedRows {
    TableSalvage report; // all but `kept` and `orphans`
    KeyedRows keyed;
    QSet<int64_t> lost; // rowids the keys list that were not copied, and the refused ones
};
CopiedRows copyRows(sqlite3 *src, sqlite3 *out, const TableDef &t, bool schemaDamaged);

} // namespace zev::store::damaged
