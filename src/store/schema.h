#pragma once

#include "store/layout.h"

#include <QStringList>

#include <vector>

// SQL of the local tables, derived from their layouts.
namespace zev::store::schema {

// Column name of the optimistic-check row version.
inline constexpr const char *kVersionColumn = "_ver";

QString columnDefinition(const FieldDesc &f);
QString createTable(const TableDef &t);
// The index of a key; empty for a key built at run time.
QString createIndex(const TableDef &t, int key);
QStringList createIndexes(const TableDef &t);

// The SQL expression a key component is ordered by: the column, the column
// folded for case-insensitive keys, and dates with "no date" as ''.
QString componentExpression(const TableDef &t, bool noCase, const KeyComp &c);
// Condition that leaves out rows whose key fields are all zero or blank;
// empty for keys that are not optional.
QString optionalCondition(const TableDef &t, int key);
// Case-insensitive keys order a text column by a copy of it folded: upper()
// over ASCII and the other Windows-1252 letters to their capitals, the same
// folding as foldCase(). The table handles write the copy with every row;
// triggers written with built-in functions only fold it for rows written by
// anything else (a sqlite3 shell, a rebuilt store), so any shell keeps the
// keys right. A plain column rather than a generated one: SQLite computes
// every generated column on every update, whatever the update changes.
QString foldedColumn(const QString &column);      // "_ci_razao"
std::vector<int> foldedFields(const TableDef &t); // the text fields with a folded copy
QStringList helperColumns(const TableDef &t);     // their definitions
QStringList createTriggers(const TableDef &t);
// The two statements that fold `source` into the copy of `field` for the
// rows `where` selects.
QStringList foldStatements(const TableDef &t, int field, const QString &source, const QString &where);

// Columns of the table in layout order, comma separated.
QString columnList(const TableDef &t);

} // namespace zev::store::schema
