/*
 * Maps a local table layout onto a table of the central database and builds SQL from records.
 * makeServerTable starts each field on a column of its own name, applies the ColumnSpec overrides,
 * then decides which fields get written. assignments turns a record into column and value pairs
 * under the WriteOptions, and InsertRows, updateStatement and primaryKeyCondition build on those
 * pairs. ServerQuery executes a statement and, through readRow, fills a record the caller owns on
 * each fetch, matching result columns to fields by position in the order selectList gives.
 */
#include "sync/server_table.h"

#include "store/handle.h"
#include "sync/sql_helpers.h"

#include <QStringList>

#include <algorithm>

#include <stdexcept>

namespace zev::sync {

namespace {

void *member(const store::FieldDesc &f, const void *record)
{
    return f.member(const_cast<void *>(record));
}

int fieldOf(const ServerTable &t, const char *name)
{
    const int i = t.fieldIndex(name);
    // An unknown field name throws std::logic_error naming the field and the table.
    if (i < 0)
        throw std::logic_error(std::string("unknown field ") + name + " in " + t.label.toStdString());
    return i;
}

std::vector<bool> fieldSet(const ServerTable &t, const std::vector<const char *> &names)
{
    std::vector<bool> set(size_t(t.fieldCount()), false);
    for (const char *n : names)
        set[size_t(fieldOf(t, n))] = true;
    return set;
}

std::vector<int> writtenFieldsOf(const ServerTable &t)
{
    // When several writable fields map to one column, only one field writes it: the first, unless
    // a later field's column equals its own name and the current owner's does not. With fields a
    // and b both mapped to column "b", b writes it and a is left out.
    std::vector<int> owner(t.columns.size(), -1); // per field: the field that writes its column
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (t.readOnly[i])
            continue;
        size_t j = 0;
        // Looks for an earlier field that owns the same column; j reaches i when none does.
        while (j < i && !(owner[j] == int(j) && t.columns[j] == t.columns[i]))
            ++j;
        if (j == i) {
            owner[i] = int(i);
        } else if (t.columns[i] == QLatin1String(t.layout->fields[i].name)
                   && t.columns[j] != QLatin1String(t.layout->fields[j].name)) {
            owner[j] = -1;
            owner[i] = int(i);
        }
    }
    std::vector<int> out;
    for (size_t i = 0; i < owner.size(); ++i)
        if (owner[i] == int(i))
            out.push_back(int(i));
    return out;
}

} // namespace

ServerTable makeServerTable(const store::TableDef &layout, const char *serverTable,
                            std::initializer_list<ColumnSpec> columns)
{
    ServerTable t;
    t.label = layout.prefix;
    t.serverTable = QString::fromLatin1(serverTable);
    t.layout = &layout;
    for (const store::FieldDesc &f : layout.fields) {
        t.columns.push_back(QString::fromLatin1(f.name));
        t.readOnly.push_back(false);
        t.nullWhenBlank.push_back(false);
    }
    for (const ColumnSpec &c : columns) {
        const size_t i = size_t(fieldOf(t, c.field));
        // A null or empty column keeps the field's own name, so a spec can set only flags.
        if (c.column && *c.column)
            t.columns[i] = QString::fromLatin1(c.column);
        t.readOnly[i] = (c.flags & ReadOnly) != 0;
        t.nullWhenBlank[i] = (c.flags & NullWhenBlank) != 0;
    }
    t.written = writtenFieldsOf(t);
    return t;
}

QString ServerTable::selectList() const
{
    QStringList l;
    for (const QString &c : columns)
        l << c;
    return l.join(QStringLiteral(", "));
}

void clearRecord(const store::TableDef &def, void *record)
{
    void *fresh = def.create();
    def.copy(record, fresh);
    def.destroy(fresh);
}

bool readRow(const ServerTable &t, void *record, const OdbcStatement &s, OdbcError *error)
{
    const store::TableDef &def = t.def();
    bool ok = true;
    for (int i = 0; i < t.fieldCount(); ++i) {
        // ODBC columns are 1-based; a missing column or a NULL reads as empty text.
        const QString text = i < s.columnCount() && !s.isNull(i + 1) ? s.text(i + 1) : QString();
        if (store::setFieldText(def, record, i, text))
            continue;
        // The field is blanked so it keeps no earlier value; only the first failure fills error,
        // but the remaining fields are still read.
        store::setFieldText(def, record, i, QString()); // empty never fails
        if (ok && error)
            *error = {QStringLiteral("22018"), 0,
                      QStringLiteral("Valor \"%1\" da coluna %2 não cabe no campo %3:%4.")
                          .arg(text.left(40))
                          .arg(i + 1)
                          .arg(t.label, QString::fromLatin1(def.fields[size_t(i)].name).toUpper())};
        ok = false;
    }
    return ok;
}

QString sqlValue(const ServerTable &t, const void *record, int field)
{
    const store::FieldDesc &f = t.def().fields[size_t(field)];
    const void *p = member(f, record);
    switch (f.type) {
    case store::FieldType::Long:
        return numberText(*static_cast<const int32_t *>(p));
    case store::FieldType::Short:
        return numberText(*static_cast<const int16_t *>(p));
    case store::FieldType::Byte:
        return numberText(*static_cast<const uint8_t *>(p));
    case store::FieldType::Real:
        return numberText(*static_cast<const double *>(p));
    case store::FieldType::Decimal:
        return numberText(*static_cast<const Decimal *>(p), f.places);
    case store::FieldType::String:
    case store::FieldType::Memo:
        return sqlTexto(*static_cast<const QString *>(p), 0);
    case store::FieldType::Date:
        return sqlData(*static_cast<const int32_t *>(p));
    }
    return QStringLiteral("Null");
}

namespace {

struct Assignment {
    QString column;
    QString value;
};

std::vector<Assignment> assignments(const ServerTable &t, const void *record, const WriteOptions &o)
{
    const std::vector<bool> asNull = fieldSet(t, o.asNull);
    const std::vector<bool> leaveOut = fieldSet(t, o.leaveOut);
    std::vector<Assignment> out;
    std::vector<int> fields;
    // Fields named in include come first, in that order, followed by the written fields not
    // already listed; include can add a read-only field.
    for (const char *name : o.include)
        fields.push_back(fieldOf(t, name));
    for (int i : t.writtenFields())
        if (std::find(fields.begin(), fields.end(), i) == fields.end())
            fields.push_back(i);
    for (int i : fields) {
        if (leaveOut[size_t(i)])
            continue;
        // A NullWhenBlank field whose text trims to nothing is sent as NULL.
        const bool null = asNull[size_t(i)]
                          || (t.nullWhenBlank[size_t(i)] && store::fieldText(t.def(), record, i).trimmed().isEmpty());
        out.push_back({t.columns[size_t(i)], null ? QStringLiteral("NULL") : sqlValue(t, record, i)});
    }
    return out;
}

} // namespace

void InsertRows::add(const void *record)
{
    QStringList cols, vals;
    for (const Assignment &a : assignments(t_, record, options_)) {
        cols << a.column;
        vals << a.value;
    }
    // The first record fixes the column list and later ones only append value tuples, so every
    // record must give the same columns, as it does while the options stay the same.
    if (count_++ == 0) {
        columns_ = cols.join(QStringLiteral(", "));
        values_ = u'(' + vals.join(QStringLiteral(", ")) + u')';
    } else {
        values_ += QStringLiteral(", (") + vals.join(QStringLiteral(", ")) + u')';
    }
}

QString InsertRows::take()
{
    // Nothing added gives an empty string; take also resets the batch for the next rows.
    if (count_ == 0)
        return {};
    const QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES %3;").arg(t_.serverTable, columns_, values_);
    columns_.clear();
    values_.clear();
    count_ = 0;
    return statement;
}

QString insertStatement(const ServerTable &t, const void *record, const WriteOptions &options)
{
    InsertRows rows(t, options);
    rows.add(record);
    return rows.take();
}

QString updateStatement(const ServerTable &t, const void *record, const QString &where, const WriteOptions &options)
{
    QStringList sets;
    for (const Assignment &a : assignments(t, record, options))
        sets << a.column + u'=' + a.value;
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3;").arg(t.serverTable, sets.join(QStringLiteral(", ")), where);
}

QString primaryKeyCondition(const ServerTable &t, const void *record)
{
    const int key = t.def().primaryKey();
    if (key < 0)
        return {};
    QStringList parts;
    for (const store::KeyComp &c : t.def().keys[size_t(key)].comps)
        parts << t.columns[size_t(c.field)] + u'=' + sqlValue(t, record, c.field);
    return parts.join(QStringLiteral(" AND "));
}

// --- ServerQuery

ServerQuery::ServerQuery(OdbcConnection &db, const ServerTable &table, void *record)
    : stmt_(db), table_(&table), record_(record)
{
}

bool ServerQuery::open(const QString &statement)
{
    // error_ is cleared on each call, so it only describes the latest open or fetch.
    error_.clear();
    if (stmt_.execute(statement))
        return true;
    error_ = stmt_.error();
    return false;
}

ServerQuery::Result ServerQuery::next()
{
    error_.clear();
    switch (stmt_.fetch()) {
    case OdbcStatement::Fetch::Row:
        return readRow(*table_, record_, stmt_, &error_) ? Result::Row : Result::Error;
    case OdbcStatement::Fetch::End:
        // At the end the record is reset to a fresh record's values, so it does not keep the last
        // row.
        clearRecord(table_->def(), record_);
        return Result::End;
    case OdbcStatement::Fetch::Error:
        error_ = stmt_.error();
        return Result::Error;
    }
    return Result::Error;
}

} // namespace zev::sync
