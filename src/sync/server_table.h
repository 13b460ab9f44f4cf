#pragma once

#include "store/layout.h"
#include "sync/odbc.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

// Server declarations: record layouts through which the program reads rows
// of the central database into typed buffers and writes them back. A
// declaration is a record struct with the store's field descriptors (it is
// not a local table: allTables() does not list it and nothing is created
// for it in the store) plus its server table and the column of each field.
namespace zev::sync {

enum ColumnFlag : int {
    ReadOnly = 1,      // read, never written: the server fills it (serial ids)
    NullWhenBlank = 2, // a blank text is written as NULL (a time held as its text)
};

// A field whose column is not named after the field, or that is read-only.
struct ColumnSpec {
    const char *field;  // member name, as in the layout ("prazo_medio")
    const char *column; // nullptr or "": the field's own name
    int flags;
};

struct ServerTable {
    QString label;       // "GVEN"
    QString serverTable; // "gestao.vendedor"
    const store::TableDef *layout = nullptr;
    std::vector<QString> columns;    // per field
    std::vector<bool> readOnly;      // per field
    std::vector<bool> nullWhenBlank; // per field
    std::vector<int> written;        // writtenFields(), worked out once

    const store::TableDef &def() const { return *layout; }
    int fieldCount() const { return int(columns.size()); }
    int fieldIndex(const char *name) const { return layout->fieldIndex(name); }
    // The fields that are written back, in field order: read-only ones left
    // out, and a column that several fields name written once, from the field
    // named like the column (else the first of them).
    const std::vector<int> &writtenFields() const { return written; }
    // Every field's column in field order, comma separated, for a SELECT that
    // reads the whole record.
    QString selectList() const;
};

ServerTable makeServerTable(const store::TableDef &layout, const char *serverTable,
                            std::initializer_list<ColumnSpec> columns);

// Empties a record: zero, blank, no date.
void clearRecord(const store::TableDef &def, void *record);

// Reads the statement's current row into the record: the n-th column into the
// n-th field, converted to the field's type (NULL gives 0 or blank; fields
// without a column are emptied; extra columns are ignored). A value that does
// not fit its field (text in a number, a number too large) fails the read
// like a driver conversion error (22018), the field left empty.
bool readRow(const ServerTable &t, void *record, const OdbcStatement &s, OdbcError *error);

// Writing a record back. Values go in the forms of sql_helpers.h: texts
// through sqlTexto (mode 0, without the padding of the field width), numbers
// in plain form ("0" stays 0), decimals with their places, dates through
// sqlData. Fields named in asNull go as NULL; fields named in leaveOut are
// not written; read-only fields named in include are.
struct WriteOptions {
    std::vector<const char *> asNull;
    std::vector<const char *> leaveOut;
    // Read-only fields written all the same (an id given by this side).
    std::vector<const char *> include;
};
// "INSERT INTO table (c1, c2, ...) VALUES (v1, v2, ...);"
QString insertStatement(const ServerTable &t, const void *record, const WriteOptions &options = {});
// Rows of one table written by one statement, "INSERT INTO table (c1, ...)
// VALUES (v1, ...), (...), ...;", with the same options for every row.
class InsertRows {
public:
    explicit InsertRows(const ServerTable &t, WriteOptions options = {}) : t_(t), options_(std::move(options)) {}
    void add(const void *record);
    int count() const { return count_; }
    // The statement of the rows added since the last take(), which starts
    // again; empty when there are none.
    QString take();

private:
    const ServerTable &t_;
    WriteOptions options_;
    QString columns_, values_;
    int count_ = 0;
};
// "UPDATE table SET c1=v1, c2=v2, ... WHERE " + where + ";"
QString updateStatement(const ServerTable &t, const void *record, const QString &where,
                        const WriteOptions &options = {});
// The WHERE condition that finds the record's row by the declaration's primary
// key ("id_cliente=77"); empty when the declaration has none.
QString primaryKeyCondition(const ServerTable &t, const void *record);
// A field's value as written into SQL.
QString sqlValue(const ServerTable &t, const void *record, int field);

template <class R>
QString insertStatement(const R &record, const WriteOptions &options = {})
{
    return insertStatement(R::server(), &record, options);
}
template <class R>
QString updateStatement(const R &record, const QString &where, const WriteOptions &options = {})
{
    return updateStatement(R::server(), &record, where, options);
}
template <class R>
QString primaryKeyCondition(const R &record)
{
    return primaryKeyCondition(R::server(), &record);
}

// A statement sent into a declared table and its rows read one by one into
// the table's record, as the downloads do.
class ServerQuery {
public:
    enum class Result { Row, End, Error };

    ServerQuery(OdbcConnection &db, const ServerTable &table, void *record);
    // Sends the statement; false with error() when the driver refuses it.
    bool open(const QString &statement);
    // The next row into the record. End leaves the record cleared.
    Result next();
    void close() { stmt_.close(); }
    const OdbcError &error() const { return error_; }
    const OdbcStatement &statement() const { return stmt_; }

private:
    OdbcStatement stmt_;
    const ServerTable *table_;
    void *record_;
    OdbcError error_;
};

// The same with a record buffer of its own: ServerCursor<comm::Gmun> c(db);
// c.open(sql); while (c.next() == ServerQuery::Result::Row) use(c.rec);
template <class R>
class ServerCursor : public ServerQuery {
public:
    explicit ServerCursor(OdbcConnection &db) : ServerQuery(db, R::server(), &rec) {}
    R rec{};
};

} // namespace zev::sync

// Declares a server record struct from an X-macro list of fields and keys,
// like ZEV_DECLARE_RECORD, with its server declaration.
#define ZEV_DECLARE_SERVER_RECORD(Struct, FIELDS, KEYS)                                                                \
    struct Struct {                                                                                                    \
        FIELDS(ZEV_FIELD_MEMBER)                                                                                       \
        enum Key : int { KEYS(ZEV_KEY_ENUM) KeyCount };                                                                \
        static const ::zev::store::TableDef &def();                                                                    \
        static const ::zev::sync::ServerTable &server();                                                               \
    };

// label: "GVEN"; name: its lower-case form; table: "gestao.vendedor"; then
// the ColumnSpecs of the fields whose column differs or is read-only.
#define ZEV_DEFINE_SERVER_RECORD(Struct, label, name, table, FIELDS, KEYS, ...)                                        \
    ZEV_DEFINE_RECORD(Struct, name, label, table, FIELDS, KEYS)                                                        \
    const ::zev::sync::ServerTable &Struct::server()                                                                   \
    {                                                                                                                  \
        static const ::zev::sync::ServerTable t = ::zev::sync::makeServerTable(def(), table, {__VA_ARGS__});           \
        return t;                                                                                                      \
    }
