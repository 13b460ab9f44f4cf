/*
 * Maps records held in caller-owned buffers onto SQLite tables described by a TableDef. Each field
 * is reached through its FieldDesc accessor, converted to and from text, bound as a statement
 * parameter and read back from a result column. TableHandle keeps one current row, with its rowid
 * in pos_ and its version in ver_. It reads that row by key or rowid and writes it with add, put,
 * del or set-based updates. Scans run in pages: readPage fetches rowids and key values past the
 * last row returned, and step rereads each row by rowid. A process-wide table of holds, guarded by
 * one mutex, lets hold wait until another handle calls release.
 */
#include "store/handle.h"

#include "common/stddate.h"
#include "store/schema.h"

#include <QHash>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>

namespace zev::store {

// Decimal, string and date fields are single-member wrappers, so the store
// can reach the value inside through the field's address.
static_assert(std::is_standard_layout_v<Dec<15, 2>> && sizeof(Dec<15, 2>) == sizeof(Decimal));
static_assert(std::is_standard_layout_v<Str<10>> && sizeof(Str<10>) == sizeof(QString));
static_assert(std::is_standard_layout_v<Date> && sizeof(Date) == sizeof(int32_t));

namespace {

// The FieldDesc accessor turns a record's address into the address of that field inside it, so
// every typed read and write below goes through here.
void *fieldPtr(const FieldDesc &f, void *rec)
{
    return f.member(rec);
}
// The const overload casts const away only to call the same accessor; the pointer it returns is
// const again.
const void *fieldPtr(const FieldDesc &f, const void *rec)
{
    return f.member(const_cast<void *>(rec));
}

// Formats a day number as zero-padded year-month-day through stddate::toYmd. For example, year
// 2026, month 3, day 5 gives "2026-03-05".
QByteArray isoDate(int32_t day)
{
    const Ymd d = stddate::toYmd(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return QByteArray(buf);
}

// "2026-12-13" (anything after the tenth character is ignored). The parts
// are read as QByteArray::toInt reads them; plain digits, as the store
// writes them, take the short way.
int32_t parseIsoDate(std::string_view t)
{
    // Text shorter than ten characters, or without dashes at offsets 4 and 7, gives 0, which is
    // the blank date.
    if (t.size() < 10 || t[4] != '-' || t[7] != '-')
        return 0;
    // Offset and length of the year, the month and the day inside the text.
    const size_t at[3][2] = {{0, 4}, {5, 2}, {8, 2}};
    int parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char *from = t.data() + at[i][0];
        const char *to = from + at[i][1];
        const auto [end, ec] = std::from_chars(from, to, parts[i]);
        // The short way is taken only when from_chars consumes the whole part and the part does
        // not start with '-'. Any other part, such as " 5" or "+1", goes to QByteArray::toInt, and
        // a failure there makes the whole date 0.
        if (ec == std::errc() && end == to && *from != '-')
            continue;
        bool ok = false;
        parts[i] = QByteArray(from, qsizetype(at[i][1])).toInt(&ok);
        if (!ok)
            return 0;
    }
    // fromYmd gives no value for a day that does not exist, such as month 13, and that also
    // becomes 0. A result of 0 therefore means either blank or unreadable.
    return stddate::fromYmd(parts[0], parts[1], parts[2]).value_or(0);
}

// The column's storage class picks the SqlValue kind. Text and anything else fall to the default
// branch and are taken as text, with sqlite3_column_bytes as the length, so embedded zero bytes
// are kept.
SqlValue columnValue(sqlite3_stmt *s, int col)
{
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
        return SqlValue::integer(sqlite3_column_int64(s, col));
    case SQLITE_FLOAT:
        return SqlValue::real(sqlite3_column_double(s, col));
    case SQLITE_NULL:
        return SqlValue();
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
        return SqlValue::text(QByteArray(p, sqlite3_column_bytes(s, col)));
    }
    }
}

// Which unique key an SQLite constraint message names.
int keyOfConstraint(const TableDef &t, const QString &msg)
{
    // Two message forms are handled. In the first, an index name in quotes is compared with each
    // key's indexName. In the second, the table.column list after the colon is compared, in order,
    // with the component fields of the unique keys. When no key matches, the result is -1.
    const qsizetype idx = msg.indexOf(QStringLiteral("index '"));
    if (idx >= 0) {
        // Seven is the length of "index '"; the name runs from there to the next quote.
        const qsizetype end = msg.indexOf(u'\'', idx + 7);
        const QString name = msg.mid(idx + 7, end - idx - 7);
        for (size_t k = 0; k < t.keys.size(); ++k)
            if (t.indexName(int(k)) == name)
                return int(k);
        return -1;
    }
    const qsizetype colon = msg.indexOf(u':');
    if (colon < 0)
        return -1;
    QStringList cols;
    // Example: "...: t.a, t._ci_b" gives the columns a and b. This matches a unique key whose
    // components are field a, then field b.
    for (QString c : msg.mid(colon + 1).split(u',')) {
        c = c.trimmed();
        const qsizetype dot = c.indexOf(u'.');
        QString col = dot >= 0 ? c.mid(dot + 1) : c;
        if (col.startsWith(QStringLiteral("_ci_")))
            col = col.mid(4); // the folded copy of a case-insensitive component
        cols << col;
    }
    for (size_t k = 0; k < t.keys.size(); ++k) {
        const KeyDesc &key = t.keys[k];
        // Only unique keys with exactly as many components as listed columns are candidates. The
        // columns must also follow the key's component order.
        if (!key.is(Unique) || key.comps.size() != size_t(cols.size()))
            continue;
        bool same = true;
        for (size_t i = 0; i < key.comps.size() && same; ++i)
            same = cols[qsizetype(i)] == QString::fromLatin1(t.fields[size_t(key.comps[i].field)].name);
        if (same)
            return int(k);
    }
    return -1;
}

// The anonymous "?" of a condition numbered from `first`, so that it can
// follow parameters of its own numbers.
QString numberedParameters(const QString &sql, int first)
{
    // For example, "a = ? AND b = ?" with first 3 becomes "a = ?3 AND b = ?4". A "?" already
    // followed by a digit is left as it is and uses up no number.
    QString out;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        out += sql[i];
        if (sql[i] == u'?' && (i + 1 == sql.size() || !sql[i + 1].isDigit()))
            out += QString::number(first++);
    }
    return out;
}

// A failed write, with the key a duplicate would break when it is one.
Result withKey(const TableDef &t, Result r)
{
    // Only a duplicate-key failure is annotated, with the index of the key found by
    // keyOfConstraint, or -1. Any other result passes through unchanged.
    if (r == DuplicateKey)
        r.setDuplicateKey(keyOfConstraint(t, r.driverMessage()));
    return r;
}

// Rows held by handles of this process: (file, table, row) -> holder.
struct Holds {
    // owner is read and changed only under mutex. released is waited on by hold and woken by
    // release, so every waiter rechecks its own row.
    QMutex mutex;
    QWaitCondition released;
    QHash<QString, const void *> owner;
};
// The function-local static is built on first use and is then shared by every handle in the
// process.
Holds &holds()
{
    static Holds h;
    return h;
}
// Rows are told apart by the database's path, the table label and the rowid, joined with '|'.
QString holdKey(const Database &db, const TableDef &t, int64_t pos)
{
    return db.path() + u'|' + t.label + u'|' + QString::number(pos);
}

// Kinds of the statements a handle keeps prepared per table.
enum StatementKind : int {
    // These values are offsets into the statement cache of db_->prepare. The per-key kinds add the
    // key number, so get on key 3 uses 3 and last on key 3 uses 131. The kinds stay distinct while
    // the key number is below 64.
    kGetByKey = 0,
    kReget = 64,
    kLast = 128,
    kInsert = 192,
    // The remaining kinds take 193, 194, 195 and 196 in order.
    kUpdate,
    kUpdateChecked,
    kExists,
    kDelete,
};

// rowid and _ver come first, so readInto takes them from columns 0 and 1 and reads the fields from
// column 2 onward.
QString selectColumns(const TableDef &t)
{
    return QStringLiteral("SELECT rowid,_ver,") + schema::columnList(t) + QStringLiteral(" FROM ") + t.label;
}

// An order either names a table key by index or, when its key is negative, carries its own
// components and case flag. The same choice governs noCaseOf below.
std::vector<KeyComp> componentsOf(const TableDef &t, const ScanOrder &o)
{
    return o.key >= 0 ? t.keys[size_t(o.key)].comps : o.comps;
}

bool noCaseOf(const TableDef &t, const ScanOrder &o)
{
    return o.key >= 0 ? t.keys[size_t(o.key)].is(NoCase) : o.noCase;
}

} // namespace

// The SqlValue's kind picks the Stmt bind overload; Null binds SQL NULL.
void bindValue(Stmt &s, int index, const SqlValue &v)
{
    switch (v.kind) {
    case SqlValue::Null:
        s.bindNull(index);
        break;
    case SqlValue::Int:
        s.bind(index, v.i);
        break;
    case SqlValue::Real:
        s.bind(index, v.d);
        break;
    case SqlValue::Text:
        s.bind(index, v.t);
        break;
    }
}

// Whole numbers come out in decimal. Reals use 17 significant digits, so the text reads back to
// the same double. Decimals use the field's places, dates come out in ISO form, and the blank date
// 0 gives an empty string.
QString fieldText(const TableDef &t, const void *record, int field)
{
    const FieldDesc &f = t.fields[size_t(field)];
    const void *p = fieldPtr(f, record);
    switch (f.type) {
    case FieldType::Long:
        return QString::number(*static_cast<const int32_t *>(p));
    case FieldType::Short:
        return QString::number(*static_cast<const int16_t *>(p));
    case FieldType::Byte:
        return QString::number(*static_cast<const uint8_t *>(p));
    case FieldType::Real:
        return QString::number(*static_cast<const double *>(p), 'g', 17);
    case FieldType::Decimal:
        return QString::fromStdString(static_cast<const Decimal *>(p)->toString(f.places));
    case FieldType::String:
    case FieldType::Memo:
        return *static_cast<const QString *>(p);
    case FieldType::Date: {
        const int32_t d = *static_cast<const int32_t *>(p);
        return d ? QString::fromLatin1(isoDate(d)) : QString();
    }
    }
    return {};
}

namespace {

// Bytes with their length first, so that images of several values never
// run into each other.
void appendSized(std::string *out, const void *data, size_t size)
{
    // The length goes in as four raw bytes in the machine's byte order, followed by the bytes
    // themselves.
    const auto n = uint32_t(size);
    out->append(reinterpret_cast<const char *>(&n), sizeof n);
    out->append(static_cast<const char *>(data), size);
}

// Appends the raw bytes of a plain value, preceded by its size.
template <class T>
void appendImage(std::string *out, const T &v)
{
    appendSized(out, &v, sizeof v);
}

} // namespace

// Builds a byte image that depends only on the field's stored value. Numbers and dates are copied
// as raw bytes, decimals as their text at the field's places, and texts as their UTF-16 code
// units. Every image carries a length prefix.
void appendFieldImage(const TableDef &t, const void *record, int field, std::string *out)
{
    const FieldDesc &f = t.fields[size_t(field)];
    const void *p = fieldPtr(f, record);
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Date: // isoDate tells the days apart
        return appendImage(out, *static_cast<const int32_t *>(p));
    case FieldType::Short:
        return appendImage(out, *static_cast<const int16_t *>(p));
    case FieldType::Byte:
        return appendImage(out, *static_cast<const uint8_t *>(p));
    case FieldType::Real: // 17 digits tell every double apart
        return appendImage(out, *static_cast<const double *>(p));
    case FieldType::Decimal: {
        // toChars writes the text into the 64-byte buffer and returns the number of bytes it used.
        char text[64];
        return appendSized(out, text, size_t(static_cast<const Decimal *>(p)->toChars(text, f.places)));
    }
    case FieldType::String:
    case FieldType::Memo: {
        const QString &v = *static_cast<const QString *>(p);
        return appendSized(out, v.utf16(), size_t(v.size()) * sizeof(char16_t));
    }
    }
}

namespace {

// A number's text, which arrives as short ASCII, parsed without allocating.
std::optional<Decimal> parseNumber(QStringView v)
{
    // Text of 64 units or more takes the allocating path. Shorter text is narrowed into a stack
    // buffer, and any unit above 127 gives no value at once.
    std::array<char, 64> buf;
    if (v.size() >= qsizetype(buf.size()))
        return Decimal::fromString(v.toString().toStdString());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t ch = v[i].unicode();
        if (ch > 127)
            return std::nullopt; // no digit, sign or point
        buf[size_t(i)] = char(ch);
    }
    return Decimal::fromString(std::string_view(buf.data(), size_t(v.size())));
}

// A whole number; "12.000" from a numeric column too.
std::optional<int64_t> parseWhole(QStringView v)
{
    // Empty text counts as 0. toLongLong is tried first; when it fails, the text is read as a
    // decimal and accepted only without a fraction. For example, "12.000" gives 12, while "12.5"
    // gives no value.
    if (v.isEmpty())
        return 0;
    bool ok = false;
    int64_t n = v.toLongLong(&ok);
    if (!ok) {
        const auto d = parseNumber(v);
        if (!d || d->truncated() != *d)
            return std::nullopt;
        n = d->toInt64();
    }
    return n;
}

// The values read from a text or from the driver's bytes, into their field;
// false for no value, or one the field cannot hold (the field unchanged).
bool storeWhole(const FieldDesc &f, void *p, std::optional<int64_t> n)
{
    // The range follows the type: int32 for Long, int16 for Short, and 0 to 255 for any other
    // type, meaning Byte. For example, 300 into a Byte returns false and leaves the byte as it
    // was.
    const int64_t lo = f.type == FieldType::Long ? INT32_MIN : f.type == FieldType::Short ? INT16_MIN : 0;
    const int64_t hi = f.type == FieldType::Long ? INT32_MAX : f.type == FieldType::Short ? INT16_MAX : 255;
    if (!n || *n < lo || *n > hi)
        return false;
    if (f.type == FieldType::Long)
        *static_cast<int32_t *>(p) = int32_t(*n);
    else if (f.type == FieldType::Short)
        *static_cast<int16_t *>(p) = int16_t(*n);
    else
        *static_cast<uint8_t *>(p) = uint8_t(*n);
    return true;
}

bool storeDecimal(const FieldDesc &f, void *p, const std::optional<Decimal> &d)
{
    // The value is rounded to the field's places. With no value, the field keeps its old contents
    // and the result is false.
    if (d)
        *static_cast<Decimal *>(p) = d->rounded(f.places);
    return d.has_value();
}

// A date; an empty text is the blank date, another that gives no day is refused.
bool storeDate(void *p, int32_t day, bool empty)
{
    // A zero day from non-empty text means parseIsoDate failed, so nothing is stored. An empty
    // text stores the blank date 0.
    if (day || empty)
        *static_cast<int32_t *>(p) = day;
    return day || empty;
}

} // namespace

namespace {

// A value of a field that is not text, from its trimmed text.
bool setValueText(const FieldDesc &f, void *p, QStringView v)
{
    // String and Memo are not read here and return false; setFieldText handles them before it
    // calls this.
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Byte:
        return storeWhole(f, p, parseWhole(v));
    case FieldType::Real: {
        bool ok = v.isEmpty();
        const double d = ok ? 0 : v.toDouble(&ok);
        if (ok)
            *static_cast<double *>(p) = d;
        return ok;
    }
    case FieldType::Decimal:
        return storeDecimal(f, p, v.isEmpty() ? std::optional<Decimal>(Decimal()) : parseNumber(v));
    case FieldType::Date:
        // Only the first ten characters are passed on, as Latin-1 bytes, and parseIsoDate ignores
        // the rest anyway.
        return storeDate(p, v.isEmpty() ? 0 : parseIsoDate(v.left(10).toLatin1().toStdString()), v.isEmpty());
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    return false;
}

} // namespace

// A String is cut to its width by fixedWidth, and a Memo keeps the whole text. Every other type is
// read from the trimmed text, so " 12 " stores 12. A false result means the field was left as it
// was.
bool setFieldText(const TableDef &t, void *record, int field, const QString &text)
{
    const FieldDesc &f = t.fields[size_t(field)];
    void *p = fieldPtr(f, record);
    switch (f.type) {
    case FieldType::String:
        *static_cast<QString *>(p) = fixedWidth(text, f.size);
        return true;
    case FieldType::Memo:
        *static_cast<QString *>(p) = text;
        return true;
    default:
        return setValueText(f, p, QStringView(text).trimmed());
    }
}

namespace {

// ASCII text (what most cells hold) goes into the string's own storage when
// the string has it alone: a record filled again needs no allocation. The
// same text as fixedWidth(QString::fromUtf8(...)) gives, or false when the
// text is not plain ASCII.
bool setAsciiText(const FieldDesc &f, QString &to, std::string_view utf8)
{
    // A String checks and copies at most f.size bytes, treating a negative size as 0, and then
    // drops trailing spaces. A Memo takes every byte. Any byte of 128 or more returns false before
    // the target is touched, which lets the caller decode the UTF-8 instead.
    size_t n = f.type == FieldType::String ? std::min(utf8.size(), size_t(std::max(f.size, 0))) : utf8.size();
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(utf8[i]) >= 128)
            return false;
    if (f.type == FieldType::String)
        while (n > 0 && utf8[n - 1] == ' ')
            --n;
    // Resizing to the same length keeps the existing buffer, so refilling a record does not
    // allocate.
    to.resize(qsizetype(n));
    // Calling data() on a non-const QString detaches it, so the writes below never reach storage
    // shared with another string.
    char16_t *d = reinterpret_cast<char16_t *>(to.data());
    for (size_t i = 0; i < n; ++i)
        d[i] = char16_t(utf8[i]);
    return true;
}

// What QStringView::trimmed() leaves of ASCII text.
std::string_view trimmedAscii(std::string_view v)
{
    // Space plus tab, newline, vertical tab, form feed and carriage return are the ASCII
    // characters that QStringView::trimmed removes.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!v.empty() && space(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && space(v.back()))
        v.remove_suffix(1);
    return v;
}

// A whole number, a decimal or a date from trimmed ASCII, as setValueText
// reads the same text (a decimal's text is read by Decimal::fromString
// there too). False when the text is one setValueText is left to read:
// a whole number with a plus sign, a point or more digits.
bool setAsciiValue(const FieldDesc &f, void *p, std::string_view v)
{
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Byte: {
        // digits counts the characters after an optional leading minus sign.
        const size_t digits = v.size() - (!v.empty() && v[0] == '-' ? 1 : 0);
        int64_t n = 0;
        // Empty text skips the check and stores 0. A lone "-", more than 18 digits, or any
        // character that from_chars leaves unread returns false. For example, "+5" and "1.0"
        // return false, while "-42" into a Long stores -42. Eighteen digits always fit in int64_t,
        // so from_chars cannot overflow here.
        if (!v.empty()
            && (digits == 0 || digits > 18
                || std::from_chars(v.data(), v.data() + v.size(), n).ptr != v.data() + v.size()))
            return false;
        return storeWhole(f, p, n);
    }
    case FieldType::Decimal:
        // An empty text stores a default Decimal. Any other text is read by Decimal::fromString,
        // just as parseNumber would pass it on.
        return storeDecimal(f, p, v.empty() ? std::optional<Decimal>(Decimal()) : Decimal::fromString(v));
    case FieldType::Date:
        return storeDate(p, v.empty() ? 0 : parseIsoDate(v.substr(0, 10)), v.empty());
    default:
        return false;
    }
}

} // namespace

bool setFieldUtf8(const TableDef &t, void *record, int field, std::string_view utf8)
{
    const FieldDesc &f = t.fields[size_t(field)];
    void *p = fieldPtr(f, record);
    if (f.type == FieldType::String || f.type == FieldType::Memo)
        return setAsciiText(f, *static_cast<QString *>(p), utf8)
               || setFieldText(t, record, field, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    // Numbers and dates arrive as short ASCII: read in place, as their
    // text would be; what the bytes alone do not settle goes through the
    // text without allocating.
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
    // setAsciiValue also returns false for values out of range, such as 70000 into a Short. The
    // retry below then reaches the same false result.
    if (ascii && setAsciiValue(f, p, trimmedAscii(utf8)))
        return true;
    std::array<char16_t, 64> wide;
    // ASCII text under 64 bytes is widened into a stack array and read by setValueText exactly as
    // setFieldText would read it, with no heap allocation. Any other text is decoded in full.
    if (ascii && utf8.size() < wide.size()) {
        std::copy(utf8.begin(), utf8.end(), wide.begin());
        return setValueText(f, p, QStringView(wide.data(), qsizetype(utf8.size())).trimmed());
    }
    return setFieldText(t, record, field, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

// Compares the stored values by type. Reals use ==, so 0.0 equals -0.0 and a NaN never equals
// itself.
bool sameField(const TableDef &t, const void *a, const void *b, int field)
{
    const FieldDesc &f = t.fields[size_t(field)];
    const void *x = fieldPtr(f, a);
    const void *y = fieldPtr(f, b);
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Date:
        return *static_cast<const int32_t *>(x) == *static_cast<const int32_t *>(y);
    case FieldType::Short:
        return *static_cast<const int16_t *>(x) == *static_cast<const int16_t *>(y);
    case FieldType::Byte:
        return *static_cast<const uint8_t *>(x) == *static_cast<const uint8_t *>(y);
    case FieldType::Real:
        return *static_cast<const double *>(x) == *static_cast<const double *>(y);
    case FieldType::Decimal:
        return *static_cast<const Decimal *>(x) == *static_cast<const Decimal *>(y);
    case FieldType::String:
    case FieldType::Memo:
        return *static_cast<const QString *>(x) == *static_cast<const QString *>(y);
    }
    return false;
}

// Stops at the first field that differs. A table with no fields compares as equal.
bool sameRecord(const TableDef &t, const void *a, const void *b)
{
    for (size_t i = 0; i < t.fields.size(); ++i)
        if (!sameField(t, a, b, int(i)))
            return false;
    return true;
}

namespace {

bool isWhole(FieldType t)
{
    return t == FieldType::Long || t == FieldType::Short || t == FieldType::Byte;
}

} // namespace

// Dates, reals, decimals and texts all give 0 here.
int64_t integerField(const TableDef &def, const void *record, int field)
{
    const FieldDesc &f = def.fields[size_t(field)];
    const void *p = fieldPtr(f, record);
    switch (f.type) {
    case FieldType::Long:
        return *static_cast<const int32_t *>(p);
    case FieldType::Short:
        return *static_cast<const int16_t *>(p);
    case FieldType::Byte:
        return *static_cast<const uint8_t *>(p);
    default:
        return 0;
    }
}

// The value is narrowed by plain conversion with no range check. For example, 70000 into a Short
// stores 4464, which is 70000 - 65536. Any field that is not a whole number is left untouched.
void setIntegerField(const TableDef &def, void *record, int field, int64_t value)
{
    const FieldDesc &f = def.fields[size_t(field)];
    void *p = fieldPtr(f, record);
    switch (f.type) {
    case FieldType::Long:
        *static_cast<int32_t *>(p) = int32_t(value);
        break;
    case FieldType::Short:
        *static_cast<int16_t *>(p) = int16_t(value);
        break;
    case FieldType::Byte:
        *static_cast<uint8_t *>(p) = uint8_t(value);
        break;
    default:
        break;
    }
}

// Copies between tables by type pair. Whole numbers narrow as setIntegerField does, decimals round
// to the target's places, and text into a String is cut to its width. A date goes into a whole
// number as its day count. Any pair not listed, such as a real into a Long or a text into a
// number, leaves the target unchanged.
void copyField(const TableDef &fromDef, const void *from, int fromField, const TableDef &toDef, void *to, int toField)
{
    const FieldDesc &a = fromDef.fields[size_t(fromField)];
    const FieldDesc &b = toDef.fields[size_t(toField)];
    const void *x = fieldPtr(a, from);
    void *y = fieldPtr(b, to);
    if (isWhole(a.type) && isWhole(b.type)) {
        setIntegerField(toDef, to, toField, integerField(fromDef, from, fromField));
    } else if (a.type == FieldType::Decimal && b.type == FieldType::Decimal) {
        *static_cast<Decimal *>(y) = static_cast<const Decimal *>(x)->rounded(b.places);
    } else if (a.type == FieldType::Decimal && b.type == FieldType::Real) {
        *static_cast<double *>(y) = static_cast<const Decimal *>(x)->toDouble();
    } else if (a.type == FieldType::Real && b.type == FieldType::Decimal) {
        *static_cast<Decimal *>(y) = Decimal::fromDouble(*static_cast<const double *>(x)).rounded(b.places);
    } else if (isWhole(a.type) && b.type == FieldType::Decimal) {
        *static_cast<Decimal *>(y) = Decimal(integerField(fromDef, from, fromField));
    } else if (a.type == FieldType::Real && b.type == FieldType::Real) {
        *static_cast<double *>(y) = *static_cast<const double *>(x);
    } else if ((a.type == FieldType::String || a.type == FieldType::Memo) && b.type == FieldType::String) {
        *static_cast<QString *>(y) = fixedWidth(*static_cast<const QString *>(x), b.size);
    } else if ((a.type == FieldType::String || a.type == FieldType::Memo) && b.type == FieldType::Memo) {
        *static_cast<QString *>(y) = *static_cast<const QString *>(x);
    } else if (a.type == FieldType::Date && b.type == FieldType::Date) {
        *static_cast<int32_t *>(y) = *static_cast<const int32_t *>(x);
    } else if (a.type == FieldType::Date && isWhole(b.type)) {
        setIntegerField(toDef, to, toField, *static_cast<const int32_t *>(x));
    }
}

// Resolves each name with its table's fieldIndex, then copies by index.
void copyField(const TableDef &fromDef, const void *from, const char *fromName, const TableDef &toDef, void *to,
               const char *toName)
{
    copyField(fromDef, from, fromDef.fieldIndex(fromName), toDef, to, toDef.fieldIndex(toName));
}

// The handle keeps only pointers. db, def and buffer must outlive it, and buffer must be laid out
// as def's field accessors expect.
TableHandle::TableHandle(Database &db, const TableDef &def, void *buffer) : db_(&db), def_(&def), buf_(buffer) {}

// Dropping the hold here wakes any handles waiting for this row, so they do not wait out their
// deadline.
TableHandle::~TableHandle()
{
    release();
}

// Every field goes back to its zero: numbers become 0, decimals a default Decimal, texts empty,
// and dates the blank 0. pos_ and ver_ are left as they are.
void TableHandle::clear()
{
    for (const FieldDesc &f : def_->fields) {
        void *p = fieldPtr(f, buf_);
        switch (f.type) {
        case FieldType::Long:
            *static_cast<int32_t *>(p) = 0;
            break;
        case FieldType::Short:
            *static_cast<int16_t *>(p) = 0;
            break;
        case FieldType::Byte:
            *static_cast<uint8_t *>(p) = 0;
            break;
        case FieldType::Real:
            *static_cast<double *>(p) = 0;
            break;
        case FieldType::Decimal:
            *static_cast<Decimal *>(p) = Decimal();
            break;
        case FieldType::String:
        case FieldType::Memo:
            static_cast<QString *>(p)->clear();
            break;
        case FieldType::Date:
            *static_cast<int32_t *>(p) = 0;
            break;
        }
    }
}

// Field i is read from column first + i. The select therefore has to list its columns in
// def_->fields order, which selectColumns takes from schema::columnList.
void TableHandle::readRow(Stmt &s, int first)
{
    for (size_t i = 0; i < def_->fields.size(); ++i)
        readField(s, first + int(i), int(i));
}

// Whole numbers narrow by plain conversion. A NULL or unreadable decimal becomes a default
// Decimal, a NULL date becomes blank, and Strings are cut to their width.
void TableHandle::readField(Stmt &s, int c, int field)
{
    const FieldDesc &f = def_->fields[size_t(field)];
    void *p = fieldPtr(f, buf_);
    switch (f.type) {
    case FieldType::Long:
        *static_cast<int32_t *>(p) = int32_t(s.int64(c));
        break;
    case FieldType::Short:
        *static_cast<int16_t *>(p) = int16_t(s.int64(c));
        break;
    case FieldType::Byte:
        *static_cast<uint8_t *>(p) = uint8_t(s.int64(c));
        break;
    case FieldType::Real:
        *static_cast<double *>(p) = s.real(c);
        break;
    case FieldType::Decimal: {
        const auto v = s.isNull(c) ? std::nullopt : Decimal::fromString(s.view(c));
        *static_cast<Decimal *>(p) = v ? v->rounded(f.places) : Decimal();
        break;
    }
    case FieldType::String:
        *static_cast<QString *>(p) = fixedWidth(s.text(c), f.size);
        break;
    case FieldType::Memo:
        *static_cast<QString *>(p) = s.text(c);
        break;
    case FieldType::Date:
        *static_cast<int32_t *>(p) = s.isNull(c) ? 0 : parseIsoDate(s.view(c));
        break;
    }
}

namespace {

// What fixedWidth keeps of a text, without a copy.
QStringView fixedView(const QString &s, int n)
{
    // Keeps at most n units, then drops trailing spaces. For example, "ab  " with n 10 gives "ab".
    qsizetype k = std::min<qsizetype>(s.size(), n);
    while (k > 0 && s[k - 1] == u' ')
        --k;
    return QStringView(s).left(k);
}

} // namespace

// Records the parameter number together with the offset and length of what write appended. Offsets
// are used rather than pointers because later appends can move bindText_.
template <class Write>
void TableHandle::bindText(int param, Write &&write)
{
    const size_t at = bindText_.size();
    write();
    boundTexts_.push_back({param, at, bindText_.size() - at});
}

// Clearing both lists first discards the texts of the previous row. Parameters run in the same
// order as boundColumns, so the SQL built from that list lines up with these bindings.
void TableHandle::bindRow(Stmt &s, int first)
{
    bindText_.clear();
    boundTexts_.clear();
    for (size_t i = 0; i < def_->fields.size(); ++i)
        bindField(s, first + int(i), int(i));
    // The folded copies of the case-insensitive key fields follow the fields.
    int n = first + int(def_->fields.size());
    for (int field : foldedFields())
        bindFolded(n++, field);
    // Binding only after every text is written means the recorded offsets resolve against the
    // buffer in its final place.
    bindTexts(s);
}

// Texts go into one buffer, bound by bindTexts when all are written: no
// value of the row needs a string of its own.
void TableHandle::bindField(Stmt &s, int n, int field)
{
    // Whole numbers are bound as int64 and reals as doubles. Decimals, texts and dates become text
    // in the shared buffer, and the blank date binds NULL.
    const FieldDesc &f = def_->fields[size_t(field)];
    const void *p = fieldPtr(f, buf_);
    switch (f.type) {
    case FieldType::Long:
        s.bind(n, int64_t(*static_cast<const int32_t *>(p)));
        break;
    case FieldType::Short:
        s.bind(n, int64_t(*static_cast<const int16_t *>(p)));
        break;
    case FieldType::Byte:
        s.bind(n, int64_t(*static_cast<const uint8_t *>(p)));
        break;
    case FieldType::Real:
        s.bind(n, *static_cast<const double *>(p));
        break;
    case FieldType::Decimal:
        bindText(n, [&] {
            char slot[64];
            bindText_.append(slot, size_t(static_cast<const Decimal *>(p)->toChars(slot, f.places)));
        });
        break;
    case FieldType::String:
        bindText(n, [&] { appendUtf8(bindText_, fixedView(*static_cast<const QString *>(p), f.size)); });
        break;
    case FieldType::Memo:
        bindText(n, [&] { appendUtf8(bindText_, *static_cast<const QString *>(p)); });
        break;
    case FieldType::Date: {
        const int32_t d = *static_cast<const int32_t *>(p);
        if (!d) {
            s.bindNull(n);
            break;
        }
        bindText(n, [&] {
            const Ymd y = stddate::toYmd(d);
            char slot[16];
            bindText_.append(slot, size_t(std::snprintf(slot, sizeof slot, "%04d-%02d-%02d", y.year, y.month, y.day)));
        });
        break;
    }
    }
}

// Binds the value for the field's folded column, cut first as fixedView cuts it when the field is
// a String.
void TableHandle::bindFolded(int n, int field)
{
    const FieldDesc &f = def_->fields[size_t(field)];
    const QString &v = *static_cast<const QString *>(fieldPtr(f, buf_));
    bindText(n, [&] { appendUtf8(bindText_, f.type == FieldType::String ? fixedView(v, f.size) : v, true); });
}

// Pointers into bindText_ are formed only here, after the last append.
void TableHandle::bindTexts(Stmt &s)
{
    for (const BoundText &t : boundTexts_)
        s.bindStatic(t.param, bindText_.data() + t.at, int(t.size));
}

// Computed on the first call and cached for the handle's life, which assumes the table definition
// does not change.
const std::vector<int> &TableHandle::foldedFields() const
{
    if (!foldedKnown_) {
        folded_ = schema::foldedFields(*def_);
        foldedKnown_ = true;
    }
    return folded_;
}

// Gives the value a key component compares by, read from the handle's buffer. Strings are cut to
// their width and case-folded for NoCase keys, decimals become doubles, and the blank date becomes
// empty text rather than NULL.
SqlValue TableHandle::componentValue(const TableDef &t, bool noCase, const KeyComp &c) const
{
    const FieldDesc &f = t.fields[size_t(c.field)];
    const void *p = fieldPtr(f, buf_);
    switch (f.type) {
    case FieldType::Long:
        return SqlValue::integer(*static_cast<const int32_t *>(p));
    case FieldType::Short:
        return SqlValue::integer(*static_cast<const int16_t *>(p));
    case FieldType::Byte:
        return SqlValue::integer(*static_cast<const uint8_t *>(p));
    case FieldType::Real:
        return SqlValue::real(*static_cast<const double *>(p));
    case FieldType::Decimal:
        return SqlValue::real(static_cast<const Decimal *>(p)->toDouble());
    case FieldType::String:
    case FieldType::Memo: {
        const QString v = fixedWidth(*static_cast<const QString *>(p), f.size);
        return SqlValue::text(noCase ? foldCase(v) : v);
    }
    case FieldType::Date: {
        const int32_t d = *static_cast<const int32_t *>(p);
        return SqlValue::text(d ? isoDate(d) : QByteArray(""));
    }
    }
    return {};
}

// A whole number that fits goes in as four bytes: the usual keys of two of
// them fit in the string itself, with nothing to allocate.
bool TableHandle::keyImage(int key, std::string *out) const
{
    // Each component gets a tag byte. 'i' is followed by four bytes when the value fits int32, 'l'
    // by eight bytes otherwise, and 't' by length-prefixed text. For example, a Long key of 7
    // takes 5 bytes. A real or decimal component makes the whole key give no image.
    out->clear();
    const KeyDesc &k = def_->keys[size_t(key)];
    for (const KeyComp &c : k.comps) {
        const SqlValue v = componentValue(*def_, k.is(NoCase), c);
        switch (v.kind) {
        case SqlValue::Null:
            out->push_back('n');
            break;
        case SqlValue::Int:
            if (const auto small = int32_t(v.i); small == v.i) {
                out->push_back('i');
                out->append(reinterpret_cast<const char *>(&small), sizeof small);
            } else {
                out->push_back('l');
                out->append(reinterpret_cast<const char *>(&v.i), sizeof v.i);
            }
            break;
        case SqlValue::Real:
            return false;
        case SqlValue::Text:
            out->push_back('t');
            appendSized(out, v.t.constData(), size_t(v.t.size()));
            break;
        }
    }
    return true;
}

namespace {

// The rows of a key equal to parameters first, first + 1, ... (one per
// component), as get() reads them.
QString keyCondition(const TableDef &t, int key, int first)
{
    // For example, a two-component key with first 1 gives "e1 = ?1 AND e2 = ?2", followed by the
    // key's optional condition when it has one.
    const KeyDesc &k = t.keys[size_t(key)];
    QStringList where;
    for (size_t i = 0; i < k.comps.size(); ++i)
        where << schema::componentExpression(t, k.is(NoCase), k.comps[i]) + QStringLiteral(" = ?")
                     + QString::number(first + int(i));
    const QString cond = schema::optionalCondition(t, key);
    if (!cond.isEmpty())
        where << cond;
    return where.join(QStringLiteral(" AND "));
}

} // namespace

// Component i is bound at parameter first + i, the same numbering keyCondition writes. The values
// come from the buffer, so its key fields must be filled first.
void TableHandle::bindKey(Stmt &s, int key, int first) const
{
    const KeyDesc &k = def_->keys[size_t(key)];
    for (size_t i = 0; i < k.comps.size(); ++i)
        bindValue(s, first + int(i), componentValue(*def_, k.is(NoCase), k.comps[i]));
}

// Steps a statement of selectColumns() and reads its row into the buffer.
Result TableHandle::readInto(Stmt &s, Result notFound)
{
    // Only the first row is read. When no row comes back, a clean step gives notFound, while an
    // error from the step is returned as it is.
    if (s.row()) {
        pos_ = s.int64(0);
        ver_ = s.int64(1);
        readRow(s, 2);
        return {};
    }
    return s.result() ? notFound : s.result();
}

// The SQL is built only when the statement is first prepared and is then reused for this key. When
// a key is not unique, the row with the lowest rowid is returned.
Result TableHandle::get(int key)
{
    Stmt s = db_->prepare(def_, kGetByKey + key, [&] {
        // A unique key holds one row at most: ordering it would cost a sort
        // per read.
        return selectColumns(*def_) + QStringLiteral(" WHERE ") + keyCondition(*def_, key, 1)
               + (def_->keys[size_t(key)].is(Unique) ? QString() : QStringLiteral(" ORDER BY rowid"))
               + QStringLiteral(" LIMIT 1");
    });
    if (!s.valid())
        return s.result();
    bindKey(s, key, 1);
    return readInto(s, RecordNotFound);
}

// Reads the row at a rowid into the buffer and sets pos_ and ver_ from it.
Result TableHandle::reget(int64_t position)
{
    Stmt s = db_->prepare(def_, kReget, [&] { return selectColumns(*def_) + QStringLiteral(" WHERE rowid = ?1"); });
    if (!s.valid())
        return s.result();
    s.bind(1, position);
    return readInto(s, RecordNotFound);
}

// Starts a scan over the whole key from its first row. No row is read until next or previous is
// called.
void TableHandle::set(int key)
{
    ScanOrder o;
    o.key = key;
    set(o, false);
}

// Starts a scan at the key values now in the buffer. Rows equal to those values are included.
void TableHandle::setFrom(int key)
{
    ScanOrder o;
    o.key = key;
    set(o, true);
}

// Resets every piece of scan state. Pages start at 16 rows and double up to 512 as step reads more
// of them.
void TableHandle::set(const ScanOrder &order, bool fromBuffer)
{
    order_ = order;
    scanning_ = true;
    fromBuffer_ = fromBuffer;
    started_ = false;
    backward_ = false;
    lastKey_.clear();
    lastPos_ = 0;
    ahead_.clear();
    exhausted_ = false;
    pageSize_ = 16;
    if (fromBuffer) {
        // The buffer's values mark where the scan starts, whichever way it goes.
        const bool nc = noCaseOf(*def_, order_);
        for (const KeyComp &c : componentsOf(*def_, order_))
            lastKey_.push_back(componentValue(*def_, nc, c));
    }
}

Result TableHandle::setAt(const ScanOrder &order, int64_t position)
{
    set(order, false);
    // When the read fails, the scan stays at its start, because started_ is still false.
    if (Result r = reget(position); !r)
        return r;
    const bool nc = noCaseOf(*def_, order_);
    for (const KeyComp &c : componentsOf(*def_, order_))
        lastKey_.push_back(componentValue(*def_, nc, c));
    lastPos_ = position;
    // The scan now continues after this row, so next returns the row that follows it rather than
    // the row itself.
    started_ = true;
    return {};
}

// The filter's "?" parameters take the values of args in order. Each new page renumbers them to
// follow the key parameters. Rows already read ahead were fetched under the previous filter.
void TableHandle::setFilter(const QString &sql, std::vector<SqlValue> args)
{
    filter_ = sql;
    filterArgs_ = std::move(args);
}

void TableHandle::clearFilter()
{
    filter_.clear();
    filterArgs_.clear();
}

// A component gets DESC when its own flag differs from backward, so a backward scan reverses every
// direction. For example, (a ascending, b descending) scanned backward gives "a DESC, b, rowid
// DESC".
QString TableHandle::orderSql(bool backward) const
{
    const bool nc = noCaseOf(*def_, order_);
    QStringList parts;
    for (const KeyComp &c : componentsOf(*def_, order_))
        parts << schema::componentExpression(*def_, nc, c)
                     + ((c.descending != backward) ? QStringLiteral(" DESC") : QString());
    parts << (backward ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return parts.join(QStringLiteral(", "));
}

// Where the scan goes on after the last row read (or from the buffer's
// values): a range on the first component for the index, then the exact
// lexicographic condition over (components…, rowid).
QStringList TableHandle::continuation(const std::vector<KeyComp> &comps, const QStringList &exprs) const
{
    // Worked example, forward, started, two ascending components: "e0 >= ?1" and "(e0 > ?1 OR (e0
    // = ?1 AND (e1 > ?2 OR (e1 = ?2 AND rowid > ?3))))". From the buffer, before any row has been
    // read, there is no rowid term and the innermost comparison is ">=", so rows equal to the
    // buffer's values are included.
    QStringList where;
    if ((started_ || fromBuffer_) && !comps.empty()) {
        auto cmp = [&](size_t i, bool orEqual) {
            // up means the scan moves toward larger values of this component: an ascending
            // component read forward, or a descending one read backward.
            const bool up = comps[i].descending == backward_;
            return QString(up ? u'>' : u'<') + (orEqual ? QStringLiteral("=") : QString());
        };
        where << exprs[0] + u' ' + cmp(0, true) + QStringLiteral(" ?1");
        QString tail;
        if (started_)
            tail = QStringLiteral("rowid ") + (backward_ ? u'<' : u'>') + QStringLiteral(" ?")
                   + QString::number(comps.size() + 1);
        for (size_t j = comps.size(); j-- > 0;) {
            const QString p = QStringLiteral("?") + QString::number(j + 1);
            if (tail.isEmpty())
                tail = exprs[qsizetype(j)] + u' ' + cmp(j, true) + u' ' + p;
            else
                tail = u'(' + exprs[qsizetype(j)] + u' ' + cmp(j, false) + u' ' + p + QStringLiteral(" OR (")
                       + exprs[qsizetype(j)] + QStringLiteral(" = ") + p + QStringLiteral(" AND ") + tail
                       + QStringLiteral("))");
        }
        where << tail;
    } else if (started_) {
        where << QStringLiteral("rowid ") + (backward_ ? u'<' : u'>') + QStringLiteral(" ?1");
    }
    return where;
}

Result TableHandle::readPage()
{
    const std::vector<KeyComp> comps = componentsOf(*def_, order_);
    const bool nc = noCaseOf(*def_, order_);
    QStringList exprs;
    for (const KeyComp &c : comps)
        exprs << schema::componentExpression(*def_, nc, c);

    QStringList where = continuation(comps, exprs);
    // This mirrors the test in continuation that decides whether the lastKey_ values appear in the
    // SQL and must be bound.
    const bool keyed = (started_ || fromBuffer_) && !comps.empty();
    if (order_.key >= 0) {
        const QString cond = schema::optionalCondition(*def_, order_.key);
        if (!cond.isEmpty())
            where << cond;
    }
    // The key's values take the first parameters; the filter's anonymous
    // parameters are numbered after them, in order.
    const int keyParams = keyed ? int(comps.size()) + (started_ ? 1 : 0) : (started_ ? 1 : 0);
    if (!filter_.isEmpty())
        where << u'(' + numberedParameters(filter_, keyParams + 1) + u')';

    // Only the rowid and the key expressions are read here; step rereads each full row by rowid.
    QString sql = QStringLiteral("SELECT rowid");
    for (const QString &e : exprs)
        sql += u',' + e;
    sql += QStringLiteral(" FROM ") + def_->label;
    // Always the key's own index: with a filter on another indexed column
    // the planner would otherwise read that index and sort the whole table.
    if (order_.key >= 0 && !def_->keys[size_t(order_.key)].comps.empty())
        sql += QStringLiteral(" INDEXED BY ") + def_->indexName(order_.key);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderSql(backward_) + QStringLiteral(" LIMIT ") + QString::number(pageSize_);

    // The SQL changes with the scan's state, so it is prepared fresh for each page instead of
    // going through the statement cache.
    Stmt s = db_->prepare(sql);
    if (!s.valid())
        return s.result();
    int n = 1;
    // The bind order matches the numbering above: key values, then the last rowid, then the
    // filter's arguments.
    if (keyed)
        for (const SqlValue &v : lastKey_)
            bindValue(s, n++, v);
    if (started_)
        s.bind(n++, lastPos_);
    for (const SqlValue &v : filterArgs_)
        bindValue(s, n++, v);
    // Each row's raw key values are kept, so the next page can continue from the last row
    // returned.
    while (s.row()) {
        Ahead a;
        a.pos = s.int64(0);
        for (size_t i = 0; i < comps.size(); ++i)
            a.key.push_back(columnValue(s.raw(), int(i + 1)));
        ahead_.push_back(std::move(a));
    }
    return s.result();
}

Result TableHandle::step(bool backward)
{
    if (!scanning_)
        return RecordNotAvailable;
    // A write to the table since the last page, or a change of direction, drops the rows read
    // ahead. The next page then continues from lastKey_ and lastPos_, which is to say from the
    // last row returned.
    const uint64_t gen = db_->writeGeneration(def_->label);
    if (backward != backward_ || gen != generation_) {
        ahead_.clear();
        exhausted_ = false;
        backward_ = backward;
        generation_ = gen;
    }
    for (;;) {
        if (ahead_.empty()) {
            if (exhausted_)
                return RecordNotAvailable;
            const size_t before = ahead_.size();
            if (Result r = readPage(); !r)
                return r;
            // A page shorter than the limit means no more rows matched. For example, 10 rows
            // against a limit of 16 marks the scan exhausted, and further queries stop until the
            // direction or the generation changes.
            if (ahead_.size() - before < size_t(pageSize_))
                exhausted_ = true;
            // Page sizes run 16, 32, 64 and so on up to 512, then stay there.
            if (pageSize_ < 512)
                pageSize_ *= 2;
            if (ahead_.empty())
                return RecordNotAvailable;
        }
        Ahead a = std::move(ahead_.front());
        ahead_.pop_front();
        // The position moves on before the reread, so a row deleted since the page was read is
        // stepped over and the scan still continues past it.
        started_ = true;
        lastKey_ = std::move(a.key);
        lastPos_ = a.pos;
        Result r = reget(a.pos);
        if (r == RecordNotFound)
            continue; // deleted since the page was read
        return r;
    }
}

Result TableHandle::next()
{
    return step(false);
}
Result TableHandle::previous()
{
    return step(true);
}

// orderSql reads order_, so order_ is switched to this key only while the SQL is built, and the
// scan state is otherwise left alone. The backward order puts the key's last row first. An empty
// table gives RecordNotAvailable.
Result TableHandle::last(int key)
{
    Stmt s = db_->prepare(def_, kLast + key, [&] {
        ScanOrder o;
        o.key = key;
        const ScanOrder saved = order_;
        order_ = o;
        QString sql = selectColumns(*def_);
        const QString cond = schema::optionalCondition(*def_, key);
        if (!cond.isEmpty())
            sql += QStringLiteral(" WHERE ") + cond;
        sql += QStringLiteral(" ORDER BY ") + orderSql(true) + QStringLiteral(" LIMIT 1");
        order_ = saved;
        return sql;
    });
    if (!s.valid())
        return s.result();
    return readInto(s, RecordNotAvailable);
}

// Inserts every field plus the folded copies. A duplicate-key failure reports which key it broke.
// On success, any hold on the previous row is dropped, and the new rowid becomes the current row
// with version 0.
Result TableHandle::add()
{
    Stmt s = db_->prepare(def_, kInsert, [&] {
        const QStringList cols = boundColumns();
        return QStringLiteral("INSERT INTO ") + def_->label + u'(' + cols.join(u',') + QStringLiteral(") VALUES (")
               + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')';
    });
    if (!s.valid())
        return s.result();
    bindRow(s, 1);
    if (Result r = s.run(); !r)
        return withKey(*def_, r);
    release();
    pos_ = sqlite3_last_insert_rowid(db_->handle());
    ver_ = 0;
    noteWrite();
    return {};
}

// Needs a current row. Parameters 1 to n carry the row, n + 1 the rowid and n + 2 the expected
// version. For example, five fields and one folded copy put the rowid at ?7 and the version at ?8.
Result TableHandle::put(bool checked)
{
    if (pos_ == 0)
        return RecordNotFound;
    const int n = int(def_->fields.size() + foldedFields().size());
    Stmt s = db_->prepare(def_, checked ? kUpdateChecked : kUpdate, [&] {
        QString sql = QStringLiteral("UPDATE ") + def_->label + QStringLiteral(" SET ")
                      + boundColumns().join(QStringLiteral("=?,")) + QStringLiteral("=?")
                      + QStringLiteral(",_ver=_ver+1 WHERE rowid=?") + QString::number(n + 1);
        if (checked)
            sql += QStringLiteral(" AND _ver=?") + QString::number(n + 2);
        return sql;
    });
    if (!s.valid())
        return s.result();
    // Asked before the write, because the write itself moves the table's generation on.
    const bool keepScan = ownWriteKeepsScan(false);
    bindRow(s, 1);
    s.bind(n + 1, pos_);
    if (checked)
        s.bind(n + 2, ver_);
    if (Result r = s.run(); !r)
        return withKey(*def_, r);
    // With no row changed, an existing row means its _ver has moved on, which is only possible for
    // a checked put, so RecordChanged is returned. Otherwise the row is gone.
    if (sqlite3_changes(db_->handle()) == 0) {
        Stmt exists = db_->prepare(def_, kExists, [&] {
            return QStringLiteral("SELECT _ver FROM ") + def_->label + QStringLiteral(" WHERE rowid=?1");
        });
        exists.bind(1, pos_);
        if (exists.row())
            return RecordChanged;
        return exists.result() ? Result(RecordNotFound) : exists.result();
    }
    // ver_ follows the _ver + 1 the statement wrote, so a later checked put still matches.
    ++ver_;
    // When the key values did not move, the read-ahead stays valid after this handle's own write,
    // so the scan adopts the new generation.
    noteWrite();
    if (keepScan)
        generation_ = db_->writeGeneration(def_->label);
    return {};
}

// The columns a write binds, in bindRow() order: the fields, then the folded
// copies of the case-insensitive ones.
QStringList TableHandle::boundColumns() const
{
    // add and put build their SQL from this list, so the columns must come in exactly the order
    // bindRow binds them.
    QStringList columns;
    for (const FieldDesc &f : def_->fields)
        columns << QString::fromLatin1(f.name);
    for (int f : foldedFields())
        columns << schema::foldedColumn(QString::fromLatin1(def_->fields[size_t(f)].name));
    return columns;
}

Result TableHandle::del()
{
    if (pos_ == 0)
        return RecordNotFound;
    Stmt s = db_->prepare(def_, kDelete, [&] {
        return QStringLiteral("DELETE FROM ") + def_->label + QStringLiteral(" WHERE rowid=?1");
    });
    if (!s.valid())
        return s.result();
    s.bind(1, pos_);
    // A delete never moves the continuation point, since lastKey_ and lastPos_ do not depend on
    // the row still existing.
    const bool keepScan = ownWriteKeepsScan(true);
    if (Result r = s.run(); !r)
        return r;
    release();
    // With no current row, put, del and hold return RecordNotFound until another row is read.
    pos_ = 0;
    noteWrite();
    if (keepScan)
        generation_ = db_->writeGeneration(def_->label);
    return {};
}

// The where text's "?" parameters are numbered from firstWhereParam, after those bindSet fills.
// The statement is prepared fresh each call. count receives the number of rows changed, and
// noteWrite follows only when that number is non-zero.
Result TableHandle::changeWhere(const QString &sql, int firstWhereParam, const Where &where, int64_t *count,
                                const std::function<void(Stmt &)> &bindSet)
{
    Stmt s = db_->prepare(sql + QStringLiteral(" WHERE ") + numberedParameters(where.sql, firstWhereParam));
    if (!s.valid())
        return s.result();
    if (bindSet)
        bindSet(s);
    int n = firstWhereParam;
    for (const SqlValue &v : where.args)
        bindValue(s, n++, v);
    if (Result r = s.run(); !r)
        return withKey(*def_, r);
    const int64_t changed = sqlite3_changes64(db_->handle());
    if (count)
        *count = changed;
    if (changed)
        noteWrite();
    return {};
}

// There is no SET list, so the where parameters start at ?1.
Result TableHandle::deleteWhere(const Where &where, int64_t *count)
{
    return changeWhere(QStringLiteral("DELETE FROM ") + def_->label, 1, where, count, {});
}

Result TableHandle::updateWhere(const std::vector<int> &fields, const Where &where, int64_t *count)
{
    // The SET list names the columns wanted, and the folded copies of
    // case-insensitive ones; only those are bound. A step updates many rows
    // alike: the statement of the last call is kept.
    const std::vector<int> &folded = foldedFields();
    // The SQL is rebuilt only when the fields or the where text differ from the last call. For
    // example, fields {2, 5} with field 5 folded set field 2 to ?1, field 5 to ?2 and its folded
    // column to ?3, and the where parameters then start at ?4.
    if (fields != updateFields_ || where.sql != updateWhere_ || updateSql_.isEmpty()) {
        QStringList sets;
        int n = 0;
        for (int f : fields) {
            const QString column = QString::fromLatin1(def_->fields[size_t(f)].name);
            sets << column + QStringLiteral("=?") + QString::number(++n);
            if (std::find(folded.begin(), folded.end(), f) != folded.end())
                sets << schema::foldedColumn(column) + QStringLiteral("=?") + QString::number(++n);
        }
        updateFields_ = fields;
        updateWhere_ = where.sql;
        updateParams_ = n;
        updateSql_ = QStringLiteral("UPDATE ") + def_->label + QStringLiteral(" SET ") + sets.join(u',')
                     + QStringLiteral(",_ver=_ver+1");
    }
    // The values come from the buffer, bound in the same order the SET list was written.
    return changeWhere(updateSql_, updateParams_ + 1, where, count, [&](Stmt &s) {
        bindText_.clear();
        boundTexts_.clear();
        int n = 0;
        for (int f : fields) {
            bindField(s, ++n, f);
            if (std::find(folded.begin(), folded.end(), f) != folded.end())
                bindFolded(++n, f);
        }
        bindTexts(s);
    });
}

Result TableHandle::deactivateWhere(const Where &where, int64_t *count)
{
    // Tables without an "ativo" field are refused.
    if (def_->fieldIndex("ativo") < 0)
        return InvalidRecordDeclaration;
    // Only rows where ativo is non-zero are touched, so rows already 0 are neither counted nor
    // given a new version. The parentheses keep an OR in the caller's condition inside it.
    return changeWhere(QStringLiteral("UPDATE ") + def_->label + QStringLiteral(" SET ativo=0,_ver=_ver+1"), 1,
                       {QStringLiteral("ativo<>0 AND (") + where.sql + u')', where.args}, count, {});
}

// Writes only the fields that differ from `before`, through updateWhere on the rowid with no
// version check. written stays false when nothing differed, and a count of 0 means the row is
// gone.
Result TableHandle::putChanged(const void *before, bool *written)
{
    if (written)
        *written = false;
    if (pos_ == 0)
        return RecordNotFound;
    std::vector<int> changed;
    for (size_t i = 0; i < def_->fields.size(); ++i)
        if (!sameField(*def_, buf_, before, int(i)))
            changed.push_back(int(i));
    if (changed.empty())
        return {};
    int64_t count = 0;
    if (Result r = updateWhere(changed, {QStringLiteral("rowid=?"), {SqlValue::integer(pos_)}}, &count); !r)
        return r;
    if (count == 0)
        return RecordNotFound;
    ++ver_;
    if (written)
        *written = true;
    return {};
}

// Returns rowids in ascending order. The anonymous "?" parameters in where.sql take 1, 2 and so on
// as SQLite numbers them, matching n below.
Result TableHandle::positions(const Where &where, std::vector<int64_t> *out)
{
    out->clear();
    Stmt s = db_->prepare(QStringLiteral("SELECT rowid FROM ") + def_->label + QStringLiteral(" WHERE ") + where.sql
                          + QStringLiteral(" ORDER BY rowid"));
    if (!s.valid())
        return s.result();
    int n = 1;
    for (const SqlValue &v : where.args)
        bindValue(s, n++, v);
    while (s.row())
        out->push_back(s.int64(0));
    return s.result();
}

// Reads only the listed fields into the buffer and sets pos_ for each row before calling row. A
// false return from row stops the scan; ver_ is not set.
Result TableHandle::scanFields(const std::vector<int> &fields, const Where &where,
                               const std::function<bool(int64_t)> &row)
{
    QStringList columns;
    for (int f : fields)
        columns << QString::fromLatin1(def_->fields[size_t(f)].name);
    Stmt s = db_->prepare(QStringLiteral("SELECT rowid,") + columns.join(u',') + QStringLiteral(" FROM ") + def_->label
                          + QStringLiteral(" WHERE ") + where.sql + QStringLiteral(" ORDER BY rowid"));
    if (!s.valid())
        return s.result();
    int n = 1;
    for (const SqlValue &v : where.args)
        bindValue(s, n++, v);
    clear(); // once: only `fields` are read into, and `row` only reads
    while (s.row()) {
        for (size_t i = 0; i < fields.size(); ++i)
            readField(s, int(i + 1), fields[i]);
        pos_ = s.int64(0);
        if (!row(pos_))
            break;
    }
    return s.result();
}

// found stays false when the query fails.
Result TableHandle::exists(const Where &where, bool *found)
{
    *found = false;
    Stmt s = db_->prepare(QStringLiteral("SELECT 1 FROM ") + def_->label + QStringLiteral(" WHERE ") + where.sql
                          + QStringLiteral(" LIMIT 1"));
    if (!s.valid())
        return s.result();
    int n = 1;
    for (const SqlValue &v : where.args)
        bindValue(s, n++, v);
    *found = s.row();
    return s.result();
}

bool TableHandle::ownWriteKeepsScan(bool deleting) const
{
    // The read-ahead can stay only when the handle sits on the last row the scan returned and
    // nothing has written the table since that page was read.
    if (!scanning_ || !started_ || pos_ != lastPos_ || generation_ != db_->writeGeneration(def_->label))
        return false;
    if (deleting)
        return true;
    // For a put, the key values in the buffer must still equal those the scan continues from.
    // Otherwise the written row could move within the order.
    const std::vector<KeyComp> comps = componentsOf(*def_, order_);
    if (comps.size() != lastKey_.size())
        return false;
    const bool nc = noCaseOf(*def_, order_);
    for (size_t i = 0; i < comps.size(); ++i) {
        const SqlValue v = componentValue(*def_, nc, comps[i]);
        const SqlValue &was = lastKey_[i];
        if (v.kind != was.kind || v.i != was.i || v.d != was.d || v.t != was.t)
            return false;
    }
    return true;
}

Result TableHandle::hold(std::chrono::milliseconds wait)
{
    if (pos_ == 0)
        return RecordNotFound;
    // release takes the mutex itself, so it has to run before the lock below. This drops the
    // handle's earlier hold, even one on this same row.
    release();
    Holds &h = holds();
    const QString key = holdKey(*db_, *def_, pos_);
    QMutexLocker lock(&h.mutex);
    QDeadlineTimer deadline(wait);
    // The wait gives up the mutex until release wakes it or the deadline passes, which gives
    // FileLocked. A hold by this same handle passes straight through.
    while (h.owner.contains(key) && h.owner.value(key) != this) {
        if (!h.released.wait(&h.mutex, deadline))
            return FileLocked;
    }
    h.owner.insert(key, this);
    held_ = true;
    heldPos_ = pos_;
    return {};
}

// Waking every waiter lets each one recheck its own row.
void TableHandle::release()
{
    if (!held_)
        return;
    Holds &h = holds();
    QMutexLocker lock(&h.mutex);
    h.owner.remove(holdKey(*db_, *def_, heldPos_));
    held_ = false;
    h.released.wakeAll();
}

} // namespace zev::store
