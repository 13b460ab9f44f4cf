#pragma once

#include "store/database.h"
#include "store/layout.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zev::store {

// A value bound into or read from SQL.
struct SqlValue {
    enum Kind { Null, Int, Real, Text } kind = Null;
    int64_t i = 0;
    double d = 0;
    QByteArray t;

    static SqlValue integer(int64_t v) { return {Int, v, 0, {}}; }
    static SqlValue real(double v) { return {Real, 0, v, {}}; }
    static SqlValue text(const QByteArray &v) { return {Text, 0, 0, v}; }
    static SqlValue text(const QString &v) { return {Text, 0, 0, v.toUtf8()}; }
};
void bindValue(Stmt &s, int index, const SqlValue &v);

// The order of a scan: a declared key, or components given at run time
// (the keys declared without components).
struct ScanOrder {
    int key = -1;
    std::vector<KeyComp> comps;
    bool noCase = false;
};

// Rows chosen by a condition over the table's columns: SQL written by the
// program (never text a person typed), its values as anonymous "?"
// parameters.
struct Where {
    QString sql;
    std::vector<SqlValue> args;
};

// A handle on one table: its own record buffer and its own cursor, so two
// handles on the same table never disturb each other. Every operation says
// how it went with a Result (store/result.h).
class TableHandle {
public:
    TableHandle(Database &db, const TableDef &def, void *buffer);
    virtual ~TableHandle();
    TableHandle(const TableHandle &) = delete;
    TableHandle &operator=(const TableHandle &) = delete;

    Database &db() const { return *db_; }
    const TableDef &def() const { return *def_; }
    void *buffer() const { return buf_; }
    // Position of the row in the buffer (0 when the buffer holds no stored row).
    int64_t position() const { return pos_; }

    // Clears the buffer: zero, blank, no date.
    void clear();
    // Stands on a row without reading it, for writes of some of its fields
    // that do not check its version (updateWhere by position).
    void setPosition(int64_t position) { pos_ = position; }

    // Reads the row whose key fields equal the buffer's (the first one, for
    // keys with duplicates). 35 when there is none.
    Result get(int key);
    // Reads the row at a position. 35 when it is gone.
    Result reget(int64_t position);

    // Starts a scan in key order: from the first row (set) or from the
    // buffer's key values (setFrom: next() reads the first row not less,
    // previous() the last row not greater). An optional key scans only the
    // rows it holds. The filter, when given, is SQL over the table's columns
    // written by the program (never text a person typed).
    void set(int key);
    void setFrom(int key);
    void set(const ScanOrder &order, bool fromBuffer);
    // Positions the scan at a row: next() reads the rows after it and
    // previous() the rows before it. 35 when the row is gone.
    Result setAt(const ScanOrder &order, int64_t position);
    void setFilter(const QString &sql, std::vector<SqlValue> args = {});
    void clearFilter();
    // 33 at the end of the scan.
    Result next();
    Result previous();
    // The row read first when the key is read backwards from its end; 33
    // when the key holds no row.
    Result last(int key);

    Result add();
    // Writes the buffer over its row. With `checked`, fails with 89 when the
    // row was changed through any other handle since this one read it.
    Result put(bool checked = true);
    Result del();

    // Writes over the buffer's row only the fields in which the buffer
    // differs from `before` (the row as it was read); nothing when it does
    // not differ. *written tells which.
    Result putChanged(const void *before, bool *written = nullptr);

    // Set-based changes of the rows a condition chooses; *count (when
    // given) receives the number of rows changed. A scan of this table
    // reads its next rows again afterwards.
    Result deleteWhere(const Where &where, int64_t *count = nullptr);
    // Writes the buffer's values of `fields` into every row chosen.
    Result updateWhere(const std::vector<int> &fields, const Where &where, int64_t *count = nullptr);
    // Sets the table's "ativo" field to 0 in every row chosen.
    Result deactivateWhere(const Where &where, int64_t *count = nullptr);
    // Whether any row satisfies the condition.
    Result exists(const Where &where, bool *found);
    // The positions of the rows the condition chooses, in position order.
    Result positions(const Where &where, std::vector<int64_t> *out);
    // Reads only `fields` of the rows the condition chooses, in position
    // order, into the buffer (the other fields cleared) and hands each
    // position to `row`, which reads the buffer and does not write it;
    // false from it stops.
    Result scanFields(const std::vector<int> &fields, const Where &where,
                      const std::function<bool(int64_t position)> &row);

    // Holds the buffer's row for this handle, waiting up to `wait` while
    // another handle holds it.
    Result hold(std::chrono::milliseconds wait = std::chrono::seconds(5));
    void release();

    // The SQL value of a key component for the buffer's contents.
    SqlValue componentValue(const TableDef &t, bool noCase, const KeyComp &c) const;
    // The values get(key) looks for, as bytes in *out: buffers whose images
    // differ never find the same row. False when bytes cannot tell (a key
    // of real numbers, which SQL compares after converting them).
    bool keyImage(int key, std::string *out) const;

protected:
    Result changeWhere(const QString &sql, int firstWhereParam, const Where &where, int64_t *count,
                       const std::function<void(Stmt &)> &bindSet);
    void readRow(Stmt &s, int firstColumn);
    void readField(Stmt &s, int column, int field);
    void bindRow(Stmt &s, int firstParam);
    void bindField(Stmt &s, int param, int field);
    void bindFolded(int param, int field);
    template <class Write>
    void bindText(int param, Write &&write);
    void bindTexts(Stmt &s);
    void bindKey(Stmt &s, int key, int firstParam) const;
    QStringList boundColumns() const;
    Result readPage();
    QStringList continuation(const std::vector<KeyComp> &comps, const QStringList &exprs) const;
    Result step(bool backward);
    Result readInto(Stmt &s, Result notFound);
    QString orderSql(bool backward) const;

    Database *db_;
    const TableDef *def_;
    void *buf_;
    int64_t pos_ = 0;
    int64_t ver_ = 0;

    // Scan state: keys of the rows read ahead, and of the last row read.
    ScanOrder order_;
    bool scanning_ = false;
    bool backward_ = false;
    bool fromBuffer_ = false;
    bool started_ = false; // a row (or the buffer's values) sets where to go on from
    bool inclusive_ = false;
    std::vector<SqlValue> lastKey_;
    int64_t lastPos_ = 0;
    struct Ahead {
        int64_t pos;
        std::vector<SqlValue> key;
    };
    std::deque<Ahead> ahead_;
    bool exhausted_ = false;
    uint64_t generation_ = 0;
    int pageSize_ = 16;
    QString filter_;
    std::vector<SqlValue> filterArgs_;

    void noteWrite()
    {
        if (!writes_)
            writes_ = &db_->tableWrites(def_->label);
        ++*writes_;
    }
    uint64_t *writes_ = nullptr;

    bool held_ = false;
    int64_t heldPos_ = 0;
    // Text of the row being written; bound without copying, alive until the
    // statement is reset.
    std::string bindText_;
    struct BoundText {
        int param;
        size_t at, size;
    };
    std::vector<BoundText> boundTexts_;
    // The statement of the last updateWhere.
    std::vector<int> updateFields_;
    QString updateWhere_;
    QString updateSql_;
    int updateParams_ = 0;
    const std::vector<int> &foldedFields() const;
    // A write of the row a scan stands on leaves the rows it read ahead
    // valid when nothing else wrote the table since and the row keeps its
    // place in the scan's order (or is deleted); any other write makes the
    // scan read its next page again.
    bool ownWriteKeepsScan(bool deleting) const;
    mutable std::vector<int> folded_;
    mutable bool foldedKnown_ = false;
};

template <class R>
class Table : public TableHandle {
public:
    explicit Table(Database &db) : TableHandle(db, R::def(), &rec) {}
    R rec{};
};

// A field of a record as text ("1234.50", "2026-01-31", "" for no date), and
// back: for code that moves rows it does not know the type of (tests, logs,
// the exchange with the central database). setFieldText is false when the
// text does not fit the field's type; the field is then left as it was.
QString fieldText(const TableDef &t, const void *record, int field);
// Appends bytes that stand for the field's value, its length first: two
// records give the same bytes exactly when fieldText gives them the same
// text, and no text is made.
void appendFieldImage(const TableDef &t, const void *record, int field, std::string *out);
bool setFieldText(const TableDef &t, void *record, int field, const QString &text);
// The same from UTF-8, as a driver hands it over.
bool setFieldUtf8(const TableDef &t, void *record, int field, std::string_view utf8);

// Reads/writes a whole-number field of any integer type (0 from another type).
int64_t integerField(const TableDef &def, const void *record, int field);
void setIntegerField(const TableDef &def, void *record, int field, int64_t value);

// Whether a field holds the same value in two records of a layout, and
// whether every field does.
bool sameField(const TableDef &t, const void *a, const void *b, int field);
bool sameRecord(const TableDef &t, const void *a, const void *b);
// Copies a field into a field of another layout, as an assignment between
// the two types does: whole numbers cast, decimals rounded to the places of
// the target (a real takes the decimal's value; a real or a whole number
// goes into a decimal rounded to its places), texts cut to the target's
// width, a date into a whole number as its day number. Other pairs of types
// leave the target as it was.
void copyField(const TableDef &fromDef, const void *from, int fromField, const TableDef &toDef, void *to, int toField);
// The same by the fields' names.
void copyField(const TableDef &fromDef, const void *from, const char *fromName, const TableDef &toDef, void *to,
               const char *toName);

} // namespace zev::store
