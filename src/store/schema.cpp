/*
 * Generates the SQLite DDL for a TableDef: the table with typed defaults, a row-version column and
 * folded helper columns, one index per key, and triggers that fill the folded copies. foldedFields
 * picks the text fields of NoCase keys, and helperColumns, createTriggers and componentExpression
 * all derive from that one list, so every folded column an index names exists in the table.
 * Folding chains replace() over kFoldPairs in the two statements from foldStatements.
 * optionalCondition makes Optional keys into partial indexes.
 */
#include "store/schema.h"

#include <algorithm>

namespace zev::store::schema {

namespace {

// Lower-case letters of Windows-1252 beyond ASCII, and their capitals.
const char16_t kFoldPairs[][2] = {
    {0xE0, 0xC0}, {0xE1, 0xC1}, {0xE2, 0xC2},     {0xE3, 0xC3},     {0xE4, 0xC4},     {0xE5, 0xC5},     {0xE6, 0xC6},
    {0xE7, 0xC7}, {0xE8, 0xC8}, {0xE9, 0xC9},     {0xEA, 0xCA},     {0xEB, 0xCB},     {0xEC, 0xCC},     {0xED, 0xCD},
    {0xEE, 0xCE}, {0xEF, 0xCF}, {0xF0, 0xD0},     {0xF1, 0xD1},     {0xF2, 0xD2},     {0xF3, 0xD3},     {0xF4, 0xD4},
    {0xF5, 0xD5}, {0xF6, 0xD6}, {0xF8, 0xD8},     {0xF9, 0xD9},     {0xFA, 0xDA},     {0xFB, 0xDB},     {0xFC, 0xDC},
    {0xFD, 0xDD}, {0xFE, 0xDE}, {0x0161, 0x0160}, {0x0153, 0x0152}, {0x017E, 0x017D}, {0x00FF, 0x0178},
};
// 34 pairs, so kFirstHalf is 17: the first fold statement applies pairs 0 to 16, the second 17 to
// 33.
constexpr int kPairs = int(sizeof kFoldPairs / sizeof kFoldPairs[0]);
constexpr int kFirstHalf = kPairs / 2;

// Wraps e once per pair from `from` up to `to`, so the first pair ends innermost and is applied
// first; 17 pairs nest 17 replace calls.
QString replaceChain(QString e, int from, int to)
{
    for (int i = from; i < to; ++i)
        e = QStringLiteral("replace(%1,'%2','%3')")
                .arg(e, QString(QChar(kFoldPairs[i][0])), QString(QChar(kFoldPairs[i][1])));
    return e;
}

bool isText(const FieldDesc &f)
{
    return f.type == FieldType::String || f.type == FieldType::Memo;
}

} // namespace

QString foldedColumn(const QString &column)
{
    return QStringLiteral("_ci_") + column;
}

// Collects, in order of first appearance and without repeats, the text components of every NoCase
// key; numeric components are passed over. Example: Produto's keys give cod_barras, codigo, nome,
// refer and carac1 to carac5, nine fields, while id_empresa is skipped.
std::vector<int> foldedFields(const TableDef &t)
{
    std::vector<int> out;
    for (const KeyDesc &k : t.keys) {
        if (!k.is(NoCase))
            continue;
        for (const KeyComp &c : k.comps)
            if (isText(t.fields[size_t(c.field)]) && std::find(out.begin(), out.end(), c.field) == out.end())
                out.push_back(c.field);
    }
    return out;
}

QStringList helperColumns(const TableDef &t)
{
    QStringList out;
    // The copies are nullable TEXT with no default, which lets the insert trigger see a row whose
    // writer left the copy out.
    for (int f : foldedFields(t))
        out << foldedColumn(QString::fromLatin1(t.fields[size_t(f)].name)) + QStringLiteral(" TEXT");
    return out;
}

QStringList foldStatements(const TableDef &t, int field, const QString &source, const QString &where)
{
    // SQLite's parser takes about 25 nested calls: the folding goes in two steps.
    const QString target = foldedColumn(QString::fromLatin1(t.fields[size_t(field)].name));
    const QString update = QStringLiteral("UPDATE ") + t.label + QStringLiteral(" SET ") + target + u'=';
    const QString cond = QStringLiteral(" WHERE ") + where;
    // The second statement folds the copy the first one wrote, so their order matters; the split
    // keeps nesting to upper plus 17 replace calls, then 17.
    return {update + replaceChain(QStringLiteral("upper(") + source + u')', 0, kFirstHalf) + cond,
            update + replaceChain(target, kFirstHalf, kPairs) + cond};
}

QStringList createTriggers(const TableDef &t)
{
    QStringList out;
    for (int f : foldedFields(t)) {
        const QString col = QString::fromLatin1(t.fields[size_t(f)].name);
        const QString folded = foldedColumn(col);
        const QString body = QStringLiteral(" BEGIN ")
                             + foldStatements(t, f, QStringLiteral("NEW.") + col, QStringLiteral("rowid=NEW.rowid"))
                                   .join(QStringLiteral("; "))
                             + QStringLiteral("; END");
        const QString name = t.label + u'_' + folded;
        // Fires only when an insert left the copy NULL, so rows written with their copy are not
        // folded again.
        out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + name + QStringLiteral("_ins AFTER INSERT ON ")
                   + t.label + QStringLiteral(" WHEN NEW.") + folded + QStringLiteral(" IS NULL") + body;
        // Fires when the column changed but its copy did not, i.e. the writer updated the text
        // without the copy; IS treats NULLs as equal values. The fold statements set only the
        // copy, which UPDATE OF col does not watch, so they do not fire this trigger again.
        out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + name + QStringLiteral("_upd AFTER UPDATE OF ") + col
                   + QStringLiteral(" ON ") + t.label + QStringLiteral(" WHEN NEW.") + folded
                   + QStringLiteral(" IS OLD.") + folded + QStringLiteral(" AND NEW.") + col
                   + QStringLiteral(" IS NOT OLD.") + col + body;
    }
    return out;
}

QString columnDefinition(const FieldDesc &f)
{
    const QString name = QString::fromLatin1(f.name);
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Byte:
        return name + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    case FieldType::Real:
        return name + QStringLiteral(" REAL NOT NULL DEFAULT 0");
    case FieldType::Decimal: {
        // Decimals are kept as text; 2 places give the default '0.00', 0 places give '0'.
        const QString zero = f.places > 0 ? QStringLiteral("0.") + QString(f.places, u'0') : QStringLiteral("0");
        return name + QStringLiteral(" TEXT NOT NULL DEFAULT '") + zero + u'\'';
    }
    case FieldType::String:
    case FieldType::Memo:
        return name + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
    case FieldType::Date:
        // Only dates may be NULL, meaning no date.
        return name + QStringLiteral(" TEXT DEFAULT NULL");
    }
    return name;
}

QString createTable(const TableDef &t)
{
    QStringList cols;
    for (const FieldDesc &f : t.fields)
        cols << columnDefinition(f);
    // The version column and the folded copies follow the layout fields; columnList names only the
    // layout fields.
    cols << QString::fromLatin1(kVersionColumn) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    cols << helperColumns(t);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t.label + QStringLiteral(" (\n  ")
           + cols.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
}

QString componentExpression(const TableDef &t, bool noCase, const KeyComp &c)
{
    const FieldDesc &f = t.fields[size_t(c.field)];
    const QString col = QString::fromLatin1(f.name);
    // ifnull turns a missing date into '', which sorts before any date text.
    if (f.type == FieldType::Date)
        return QStringLiteral("ifnull(") + col + QStringLiteral(",'')");
    if (isText(f) && noCase)
        return foldedColumn(col);
    return col;
}

QString optionalCondition(const TableDef &t, int key)
{
    const KeyDesc &k = t.keys[size_t(key)];
    if (!k.is(Optional) || k.comps.empty())
        return {};
    QStringList parts;
    for (const KeyComp &c : k.comps) {
        const FieldDesc &f = t.fields[size_t(c.field)];
        const QString col = QString::fromLatin1(f.name);
        switch (f.type) {
        case FieldType::Date:
            parts << col + QStringLiteral(" IS NOT NULL");
            break;
        case FieldType::String:
        case FieldType::Memo:
            parts << col + QStringLiteral(" <> ''");
            break;
        case FieldType::Decimal:
            // Decimals are text, and '0.00' compared with 0 as text is not equal, so the cast
            // makes any spelling of zero count as zero.
            parts << QStringLiteral("CAST(") + col + QStringLiteral(" AS REAL) <> 0");
            break;
        default:
            parts << col + QStringLiteral(" <> 0");
            break;
        }
    }
    // Joined with OR, so a row is indexed when any component is set. Example: Produto's KEYCARAC
    // gives (carac1 <> '' OR ... OR carac5 <> ''), leaving out products with all five blank.
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

QString createIndex(const TableDef &t, int key)
{
    const KeyDesc &k = t.keys[size_t(key)];
    // Keys with no components, such as the Dynamic KEYTMP of Grupo and Portador, get no index
    // here.
    if (k.comps.empty())
        return {};
    QStringList exprs;
    for (const KeyComp &c : k.comps)
        exprs << componentExpression(t, k.is(NoCase), c) + (c.descending ? QStringLiteral(" DESC") : QString());
    QString sql = QStringLiteral("CREATE ") + (k.is(Unique) ? QStringLiteral("UNIQUE ") : QString())
                  + QStringLiteral("INDEX IF NOT EXISTS ") + t.indexName(key) + QStringLiteral(" ON ") + t.label + u'('
                  + exprs.join(QStringLiteral(", ")) + u')';
    const QString cond = optionalCondition(t, key);
    // A Unique Optional key is unique only among the rows the condition keeps; rows left out may
    // share blank values.
    if (!cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond;
    return sql;
}

QStringList createIndexes(const TableDef &t)
{
    QStringList out;
    for (size_t i = 0; i < t.keys.size(); ++i) {
        const QString s = createIndex(t, int(i));
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

QString columnList(const TableDef &t)
{
    QStringList cols;
    for (const FieldDesc &f : t.fields)
        cols << QString::fromLatin1(f.name);
    return cols.join(u',');
}

} // namespace zev::store::schema
