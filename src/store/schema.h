#pragma once

#include "layout.h"

#include <QStringList>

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
// Case-insensitive keys order a text column by a generated column holding it
// folded: upper() over ASCII and replace() over the other Windows-1252
// letters, the same folding as foldCase(), written with built-in functions
// only, so that any sqlite3 shell keeps and checks the keys.
QString foldedColumn(const QString &column); // "_ci_razao"
QStringList helperColumns(const TableDef &t); // their definitions

// Columns of the table in layout order, comma separated.
QString columnList(const TableDef &t);

} // namespace zev::store::schema
