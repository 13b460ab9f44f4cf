/*
 * Runs a declared download step: builds the SELECT from the spec's columns, has a read-ahead
 * thread execute it and convert its rows, then on this thread finds each row in the local table,
 * applies the spec's rules and writes only what changed. A Total run may delete rows first; at the
 * end, rows the statement did not bring can be deleted or deactivated, and the count is logged.
 * Two shortcuts spare per-row lookups: a preload holding key and field images in memory, and a
 * bitset of hashed keys written into a table that started empty. Failures return false, which
 * stops the step; store and driver errors show the spec's message first.
 */
#include "sync/download.h"

#include "store/conventions.h"
#include "sync/prefetch.h"
#include "sync/server_errors.h"

#include <QStringList>

#include <algorithm>
#include <charconv>

#include <cstring>
#include <stdexcept>

namespace zev::sync {

using namespace zev::store;

namespace {

int fieldOf(const TableDef &def, const char *name)
{
    const int i = def.fieldIndex(name);
    // A declaration naming a field its layout lacks throws when the download is built, before any
    // row is read.
    if (i < 0)
        throw std::logic_error(std::string("unknown field ") + name + " in " + def.label.toStdString());
    return i;
}

} // namespace

// Pairs by index: column i fills field i, so t.columns must follow the order of def().fields.
std::vector<Column> declaredColumns(const ServerTable &t, const QString &prefix)
{
    std::vector<Column> out;
    for (int i = 0; i < t.fieldCount(); ++i)
        out.push_back({prefix + t.columns[size_t(i)], t.def().fields[size_t(i)].name});
    return out;
}

std::vector<Column> sameColumns(std::initializer_list<const char *> names)
{
    std::vector<Column> out;
    for (const char *n : names)
        out.emplace_back(QString::fromLatin1(n), n);
    return out;
}

std::vector<Column> operator+(std::vector<Column> a, const std::vector<Column> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

FieldMap sameFields(std::initializer_list<const char *> names)
{
    FieldMap out;
    for (const char *n : names)
        out.emplace_back(n, n);
    return out;
}

void nameRows(DownloadSpec &d, const QString &action, const QString &writeError,
              std::function<QString(const Download &)> rowName)
{
    // Both lambdas capture the texts and rowName by value, so the spec does not depend on the
    // caller's arguments staying alive.
    d.action = [action, rowName](const Download &w) { return action + rowName(w); };
    d.writeError = [writeError, rowName](const Download &w, const Result &r) {
        return errorText(r, writeError) + rowName(w);
    };
}

bool eachRow(OdbcConnection &c, const QString &statement, const std::function<bool(const QStringList &)> &row,
             OdbcError *error)
{
    OdbcStatement q(c);
    bool ok = q.execute(statement);
    // ok turns false only on a failed execute or a fetch error; End leaves it true.
    while (ok) {
        const OdbcStatement::Fetch f = q.fetch();
        if (f != OdbcStatement::Fetch::Row) {
            ok = f == OdbcStatement::Fetch::End;
            break;
        }
        // The callback stopping counts as success, and *error is left untouched.
        if (!row(q.row()))
            return true;
    }
    if (!ok)
        *error = q.error();
    return ok;
}

QString errorText(const Result &r, const QString &what)
{
    const QString text = QStringLiteral("Erro (%1) ").arg(r.code()) + what;
    // Only a key file that must be rebuilt gets the damaged-store text, after a '|'.
    return r == KeyFileMustBeRebuilt ? text + u'|' + damagedStoreText() : text;
}

QString num(long long v)
{
    return QString::number(v);
}

FieldMap sameNames(const TableDef &server, const TableDef &local, std::initializer_list<const char *> except)
{
    FieldMap out;
    for (const FieldDesc &f : server.fields) {
        bool left = false;
        for (const char *e : except)
            left = left || std::strcmp(e, f.name) == 0;
        if (!left && local.fieldIndex(f.name) >= 0)
            out.emplace_back(f.name, f.name);
    }
    return out;
}

Record &Record::operator=(Record &&o) noexcept
{
    // Guards self-assignment, which would otherwise destroy the record it then keeps; the old
    // record is destroyed with its own layout before the other's is taken.
    if (this != &o) {
        if (p_)
            def_->destroy(p_);
        def_ = o.def_;
        p_ = o.p_;
        o.p_ = nullptr;
    }
    return *this;
}

Record::~Record()
{
    if (p_)
        def_->destroy(p_);
}

// def_ reads spec_.table after spec_ is moved in, which holds because spec_ is declared before
// def_; handle_ uses target_'s record as its buffer, so every get or reget loads into target_.
Download::Download(RunSession &session, const RunContext &context, DownloadSpec spec)
    : session_(session), context_(context), spec_(std::move(spec)), def_(*spec_.table), blank_(def_), fresh_(def_),
      target_(def_), before_(def_), handle_(std::make_unique<TableHandle>(session.local(), def_, target_.get()))
{
    // Column fields are looked up in the server declaration when there is one, else in the local
    // table.
    const TableDef &source = spec_.server ? spec_.server->def() : def_;
    if (spec_.server) {
        for (const auto &[from, to] : spec_.fields)
            map_.emplace_back(fieldOf(source, from), fieldOf(def_, to));
    }
    for (size_t c = 0; c < spec_.columns.size(); ++c) {
        const Column &col = spec_.columns[c];
        columnFields_.push_back(col.field ? fieldOf(source, col.field) : -1);
        // Extra columns are kept as their column number from 1, the form badColumn_ reports.
        if (!col.field)
            extraColumns_.push_back(int(c + 1));
        else if (!spec_.server)
            map_.emplace_back(columnFields_.back(), columnFields_.back());
    }
    if (spec_.key >= 0)
        for (const KeyComp &k : def_.keys[size_t(spec_.key)].comps)
            keyFields_.push_back(k.field);
    for (const char *f : spec_.keep)
        keep_.push_back(fieldOf(def_, f));
}

Download::~Download() = default;

DigestedStatement selectStatement(const DownloadSpec &d, const RunContext &c)
{
    QStringList first, second;
    for (const Column &col : d.columns) {
        first << col.select;
        second << col.second;
    }
    // E.g. columns "id" and "nome" with from giving " FROM t" make "SELECT id,nome FROM t";
    // without from nothing follows the list.
    QString sql = QStringLiteral("SELECT ") + first.join(u',') + (d.from ? d.from(c) : QString());
    if (d.unionFrom)
        sql += QStringLiteral(" UNION ALL SELECT ") + second.join(u',') + d.unionFrom(c);
    return {sql, int(d.columns.size())};
}

bool runUnlessUnchanged(RunSession &s, const RunContext &c, DownloadSpec d, std::vector<LocalRows> local,
                        AfterTotal after)
{
    // Forces digesting so w.digest() has the rows' digest to keep.
    d.digest = true;
    const QString step = d.logText;
    // The statement parts are copied before d is moved into the Download, so the statement can be
    // built again for the next Parcial's context.
    DownloadSpec statementOnly;
    statementOnly.columns = d.columns;
    statementOnly.from = d.from;
    statementOnly.unionFrom = d.unionFrom;
    Download w(s, c, std::move(d));
    UnchangedResults u(s, c, step, {w.digested()}, local);
    // An unchanged result writes nothing and logs with the first stored count.
    if (u.unchanged())
        return w.unchanged(u.counts().value(0));
    if (!w.run())
        return false;
    if (c.total() && after == AfterTotal::Compares) {
        // The next "Parcial" counts from this run's date.
        RunContext next = c;
        next.type = RunType::Parcial;
        next.firstCommunication = false;
        next.lastCommunication = c.serverDate;
        UnchangedResults forNext(s, next, step, {selectStatement(statementOnly, next)}, std::move(local));
        // When keepForNext gives an answer it decides the result; otherwise the Total's own digest
        // and count are kept, as with Reads.
        if (const std::optional<bool> kept = forNext.keepForNext(w.digested(), w.digest()))
            return *kept;
    }
    return u.keep({w.digest()}, {num(w.counter())});
}

QString Download::statement() const
{
    return selectStatement(spec_, context_).sql;
}

bool Download::unchanged(const QString &count)
{
    // Logs the opening and done lines as a run would, with the stored count in place of counter_.
    logStart();
    if (!spec_.doneText.isEmpty())
        session_.log(spec_.doneText.arg(count));
    return true;
}

int Download::extraIndex(const char *name) const
{
    // The cache compares name pointers; the same text at another address falls to the search below
    // and adds another entry.
    for (const auto &[known, i] : byName_)
        if (known == name)
            return i;
    for (size_t i = 0; i < extraColumns_.size(); ++i) {
        const Column &c = spec_.columns[size_t(extraColumns_[i] - 1)];
        // A column matches by its name when it has one, otherwise by its select expression.
        if (c.name ? std::strcmp(c.name, name) == 0 : c.select == QLatin1String(name)) {
            // The index stored is the position among the extra values, not the column number.
            byName_.emplace_back(name, int(i));
            return int(i);
        }
    }
    throw std::logic_error(std::string("no column ") + name);
}

std::string_view Download::bytes(const char *name) const
{
    const size_t i = size_t(extraIndex(name));
    // A row with fewer extra values than declared reads as empty.
    return i < row_->extra.size() ? std::string_view(row_->extra[i]) : std::string_view();
}

QString Download::text(const char *name) const
{
    const std::string_view b = bytes(name);
    return QString::fromUtf8(b.data(), qsizetype(b.size()));
}

namespace {

// What the server sends for most numbers: digits, a minus sign, a point, and
// nothing a text would have to trim or decode.
bool plainNumber(std::string_view b, bool point)
{
    // An optional minus, then digits, within 18 characters in all: 18 digits stay below the int64
    // limit, so from_chars cannot overflow. E.g. "-12" passes; "-" and "" fail; "1.5" passes only
    // with point.
    size_t i = !b.empty() && b[0] == '-' ? 1 : 0;
    if (i == b.size() || b.size() > 18)
        return false;
    for (; i < b.size(); ++i)
        if ((b[i] < '0' || b[i] > '9') && !(point && b[i] == '.'))
            return false;
    return true;
}

} // namespace

int64_t Download::whole(const char *name, int64_t lo, int64_t hi)
{
    const std::string_view b = bytes(name);
    // An empty value converts to 0 without counting as unreadable.
    if (b.empty())
        return 0;
    bool ok = false;
    int64_t v = 0;
    if (plainNumber(b, false)) {
        ok = std::from_chars(b.data(), b.data() + b.size(), v).ec == std::errc();
    } else {
        const QString t = text(name);
        v = t.toLongLong(&ok);
        if (!ok) { // "12.000" from a numeric column
            const auto d = Decimal::fromString(t.toStdString());
            // Accepted only without a fractional part: "12.000" gives 12, "12.5" is refused.
            ok = d && d->truncated() == *d;
            v = ok ? d->toInt64() : 0;
        }
    }
    // An unreadable value or one outside [lo, hi] records only the first bad column and its text
    // and returns 0; writeRow stops the step once the rule returns.
    if (!ok || v < lo || v > hi) {
        if (!badColumn_) {
            badColumn_ = extraColumns_[size_t(extraIndex(name))];
            badValue_ = text(name);
        }
        return 0;
    }
    return v;
}

Decimal Download::number(const char *name)
{
    const std::string_view b = bytes(name);
    if (b.empty())
        return Decimal();
    const auto d =
        plainNumber(b, true) ? Decimal::fromString(b) : Decimal::fromString(text(name).trimmed().toStdString());
    if (!d && !badColumn_) {
        badColumn_ = extraColumns_[size_t(extraIndex(name))];
        badValue_ = text(name);
    }
    return d ? *d : Decimal();
}

FetchedRow Download::convert(const QStringList &texts) const
{
    FetchedRow f;
    convertInto(f, texts);
    return f;
}

void Download::convertInto(FetchedRow &out, const QStringList &texts) const
{
    // Columns beyond the list read as empty.
    const auto text = [&](size_t c) { return c < size_t(texts.size()) ? texts[qsizetype(c)] : QString(); };
    convertCells(
        out, text, [&](const TableDef &t, void *r, int f, size_t c) { return setFieldText(t, r, f, text(c)); },
        [&](size_t c) { return text(c).toStdString(); });
}

// Straight from the driver's bytes: a number or a date needs no string.
void Download::convertInto(FetchedRow &out, const OdbcStatement &s) const
{
    convertCells(
        out, [&](size_t c) { return s.text(int(c + 1)); },
        [&](const TableDef &t, void *r, int f, size_t c) { return setFieldUtf8(t, r, f, s.bytes(int(c + 1))); },
        [&](size_t c) { return s.bytes(int(c + 1)); });
}

// A row read before is filled again where it is: its record and its texts
// keep their storage. The fields no column fills were never written since
// the record was made: they are still blank.
template <class Text, class Set, class Bytes>
void Download::convertCells(FetchedRow &out, Text &&text, Set &&set, Bytes &&bytes) const
{
    const TableDef &source = spec_.server ? spec_.server->def() : def_;
    // The record is reused when it already has the source layout, so converting many rows does not
    // allocate one each.
    if (!out.source.get() || out.source.def() != &source)
        out.source = Record(source);
    out.column = 0;
    out.failure.clear();
    out.extra.resize(extraColumns_.size());
    size_t extra = 0;
    for (size_t c = 0; c < spec_.columns.size(); ++c) {
        const int f = columnFields_[c];
        const int n = int(c + 1);
        if (f < 0) {
            out.extra[extra++] = bytes(c);
            continue;
        }
        if (set(source, out.source.get(), f, c))
            continue;
        // The failed field is emptied so a reused record does not keep the previous row's value
        // there.
        setFieldText(source, out.source.get(), f, QString()); // empty never fails
        // Only the first failing column is reported; later ones are still emptied.
        if (out.column)
            continue;
        out.column = n;
        out.failure = QStringLiteral("Valor \"%1\" da coluna %2 não cabe no campo %3:%4.")
                          .arg(text(c).left(40))
                          .arg(n)
                          .arg(spec_.server ? spec_.server->label : def_.prefix,
                               QString::fromLatin1(spec_.columns[c].field).toUpper());
    }
}

bool Download::begin()
{
    // Only Total runs of downloads with totalDelete delete anything before the rows.
    if (!spec_.totalDelete || !context_.total())
        return true;
    // With one-by-one deletion each row sets its own action instead.
    if (!spec_.totalDeleteEach)
        session_.action(spec_.totalDeleteAction);
    const Where where = spec_.totalDelete(context_);
    if (const Result r = spec_.totalDeleteEach ? deleteEach(where) : handle_->deleteWhere(where); !r) {
        session_.error(QStringLiteral("Erro (%1) ").arg(r.code()) + spec_.totalDeleteError);
        return false;
    }
    return true;
}

Result Download::deleteEach(const Where &where)
{
    std::vector<int64_t> rows;
    // Positions are collected before any deletion; each row is then read into target_ so
    // totalDeleteEach can name it.
    Result r = handle_->positions(where, &rows);
    for (size_t i = 0; r && i < rows.size(); ++i) {
        r = handle_->reget(rows[i]);
        // A row gone since the positions were taken is passed over.
        if (r == RecordNotFound) {
            r = Result();
            continue;
        }
        if (r) {
            session_.action(spec_.totalDeleteEach(*this));
            r = handle_->del();
        }
    }
    return r;
}

bool Download::run()
{
    const HandleWritesOnly handles(session_.local()); // the rows' folded copies come with them
    const QString sql = statement();
    OdbcStatement s(session_.connection());
    // Reports a refused statement, with its SQL when errorWithStatement is set, and always returns
    // false.
    auto refused = [&](const OdbcError &e) {
        if (spec_.errorWithStatement)
            session_.statementError(e, sql);
        else
            session_.error(serverErrorText(e));
        return false;
    };
    if (spec_.readAllFirst)
        return runAllFirst(s, sql, refused);
    // The server works on the statement while this thread clears the
    // table and reads what the step compares with.
    bool sent = false, executed = false, began = true, any = false;
    auto read = [&](FetchedRow &f) {
        // The statement is executed by the first read, so the server's work overlaps first() on
        // this thread.
        if (!sent) {
            sent = true;
            executed = s.execute(sql);
            if (!executed)
                return ReadAhead::Error;
        }
        switch (s.fetch()) {
        case OdbcStatement::Fetch::Row:
            any = true;
            // The digest is built from the driver's bytes in fetch order, on the reader's side.
            if (spec_.digest)
                digest_.add(s);
            convertInto(f, s);
            return ReadAhead::Item;
        case OdbcStatement::Fetch::End:
            // Atomic because the reader sets it while a preload scan on this thread may be
            // checking it.
            if (!any)
                noRows_.store(true, std::memory_order_relaxed);
            return ReadAhead::End;
        case OdbcStatement::Fetch::Error:
            break;
        }
        return ReadAhead::Error;
    };
    // Runs before any row is written: the Total deletion, the log line, the preload and
    // beforeRows; a false from begin is kept in began because begin already showed its box.
    auto first = [&] {
        began = begin();
        if (!began)
            return false;
        logStart();
        return (!spec_.preload || preloaded_ || preload()) && (!spec_.beforeRows || spec_.beforeRows(*this));
    };
    // The reader takes a whole round trip's rows ahead: the writer has rows
    // to write while the driver brings in and parses the next round trip's,
    // all in one call. Bounded, as the rows held are memory.
    constexpr size_t kMostAhead = 16384;
    // E.g. 1000 rows per fetch lets 1000 plus kPrefetchAhead rows be held ahead; above 16384 the
    // fetch size is capped.
    const size_t ahead = std::min(size_t(session_.connection().rowsPerFetch()), kMostAhead) + kPrefetchAhead;
    const Prefetched done = prefetch<FetchedRow>(
        read, [&](const FetchedRow &f) { return writeRow(f); }, first, ahead);
    if (!began)
        return false;
    // Only a read to its end makes digest() non-empty.
    readWhole_ = done == Prefetched::Done;
    if (done == Prefetched::Failed) {
        refused(s.error());
        // A failed execute lets the step complete when statementErrorStops is false; a failure
        // after execution always stops it.
        return !executed && !spec_.statementErrorStops && finish();
    }
    return done == Prefetched::Done && finish();
}

// For rules that send statements of their own: every row is read before
// the first is written.
template <class Refused>
bool Download::runAllFirst(OdbcStatement &s, const QString &sql, Refused &&refused)
{
    if (!begin())
        return false;
    logStart();
    if (!s.execute(sql)) {
        refused(s.error());
        // With statementErrorStops false the step still runs finish, as if the statement brought
        // no rows.
        return !spec_.statementErrorStops && finish();
    }
    if (spec_.beforeRows && !spec_.beforeRows(*this))
        return false;
    std::vector<FetchedRow> rows;
    for (;;) {
        const OdbcStatement::Fetch got = s.fetch();
        if (got == OdbcStatement::Fetch::Error)
            return refused(s.error());
        if (got == OdbcStatement::Fetch::End)
            break;
        convertInto(rows.emplace_back(), s);
    }
    // Closed before any row is written, leaving the connection free for the rules' own statements.
    s.close();
    return runRows(std::move(rows));
}

// The step's first line in the log, when it has one of its own.
void Download::logStart()
{
    if (!spec_.logText.isEmpty())
        session_.log(spec_.logText);
}

bool Download::runRows(std::vector<FetchedRow> rows)
{
    const HandleWritesOnly handles(session_.local());
    // The first row that fails or is refused stops here, without finish.
    for (const FetchedRow &f : rows)
        if (!writeRow(f))
            return false;
    return finish();
}

// A value that does not convert stops the step like a driver error.
bool Download::conversionError(const QString &message)
{
    // 22018 is the SQL state for an invalid character value in a cast, so a value that does not
    // convert shows the same box as a driver's conversion error.
    const OdbcError e{QStringLiteral("22018"), 0, message};
    if (spec_.errorWithStatement)
        session_.statementError(e, statement());
    else
        session_.error(serverErrorText(e));
    return false;
}

bool Download::unreadable()
{
    return conversionError(
        QStringLiteral("Valor \"%1\" da coluna %2 não pôde ser lido.").arg(badValue_.left(40)).arg(badColumn_));
}

bool Download::writeRow(const FetchedRow &row)
{
    if (session_.cancelled())
        return false; // the step is undone, as a failed one
    session_.countRows();
    // Rules, text(), whole() and number() read this row through row_.
    row_ = &row;
    // A conversion failure found by the reader is reported only now, when its row is reached in
    // order.
    if (row.column)
        return conversionError(row.failure);
    if (spec_.action && session_.actionWanted())
        session_.action(spec_.action(*this));
    // target_ starts blank for each row, so nothing of the previous row carries over before the
    // mapped fields are copied in.
    def_.copy(target_.get(), blank_.get());
    const TableDef &source = spec_.server ? spec_.server->def() : def_;
    for (const auto &[from, to] : map_)
        copyField(source, row.source.get(), from, def_, target_.get(), to);
    const Decision key = spec_.keyRule ? spec_.keyRule(*this) : Decision::Write;
    // keyRule may have read extra columns with whole() or number(); a bad value recorded there
    // stops the step.
    if (badColumn_)
        return unreadable();
    // Skip goes on to the next row (true); Stop ends the step (false).
    if (key != Decision::Write)
        return key == Decision::Skip;
    if (!locate())
        return false;
    const Decision d = spec_.rule ? spec_.rule(*this) : Decision::Write;
    if (badColumn_)
        return unreadable();
    if (d != Decision::Write)
        return d == Decision::Skip;
    return writeLocated();
}

void Download::overlay(const void *fresh)
{
    // With replaceRow the fresh row replaces the stored one entirely, except the keep fields,
    // taken back from before_.
    if (spec_.replaceRow) {
        def_.copy(target_.get(), fresh);
        for (int f : keep_)
            copyField(def_, before_.get(), f, def_, target_.get(), f);
        return;
    }
    // Otherwise only the mapped fields and the key fields take fresh values; every other field
    // keeps what is stored here.
    for (const auto &[from, to] : map_)
        copyField(def_, fresh, to, def_, target_.get(), to);
    for (int f : keyFields_)
        copyField(def_, fresh, f, def_, target_.get(), f);
}

// Reads the rows the preload chooses: their key and the mapped fields.
bool Download::preload()
{
    preloaded_ = true;
    std::vector<int> fields = keyFields_;
    for (const auto &m : map_)
        if (std::find(fields.begin(), fields.end(), m.second) == fields.end())
            fields.push_back(m.second);
    if (!handle_->keyImage(spec_.key, &key_))
        throw std::logic_error("a preload needs a key of whole numbers, texts or dates");
    Record buffer(def_);
    // A separate buffer and handle, so the scan leaves target_ and handle_'s position untouched.
    TableHandle t(session_.local(), def_, buffer.get());
    const Result r = t.scanFields(fields, spec_.preload(context_), [&](int64_t position) {
        if (noRows_.load(std::memory_order_relaxed))
            return false; // the statement brought nothing to compare
        Held h{position, {}};
        // values joins each mapped field's image in map_ order, the order locateHeld walks.
        for (const auto &m : map_)
            appendFieldImage(def_, buffer.get(), m.second, &h.values);
        t.keyImage(spec_.key, &key_);
        // A later row with the same key image replaces an earlier one.
        held_.insert_or_assign(key_, std::move(h));
        return true;
    });
    return r || fail(r);
}

bool Download::locateHeld()
{
    // target_ holds the columns' values, so this is the key of the incoming row.
    handle_->keyImage(spec_.key, &key_); // the preload saw it could
    const auto it = held_.find(key_);
    found_ = it != held_.end();
    changed_.clear();
    // Not found: writeLocated adds it.
    if (!found_)
        return true;
    handle_->setPosition(it->second.position);
    image_.clear();
    for (const auto &m : map_)
        appendFieldImage(def_, target_.get(), m.second, &image_);
    std::string &held = it->second.values;
    // Equal images leave changed_ empty: the row counts as written without a write.
    if (held == image_)
        return true;
    // Each field's bytes start with their length.
    const auto next = [](const std::string &image, size_t *at) {
        // The length is read in native byte order; the view covers length and data, so fields
        // differing only in length also differ.
        uint32_t n = 0;
        std::memcpy(&n, image.data() + *at, sizeof n);
        const std::string_view field(image.data() + *at, sizeof n + n);
        *at += field.size();
        return field;
    };
    // E.g. held fields "abc","xy" against "abc","xz": only the second mapped local field goes into
    // changed_.
    for (size_t i = 0, atHeld = 0, atNow = 0; i < map_.size(); ++i)
        if (next(held, &atHeld) != next(image_, &atNow))
            changed_.push_back(map_[i].second);
    // The held image takes the new values, so a later row with the same key compares against what
    // this one writes.
    held = image_;
    return true;
}

bool Download::locate()
{
    if (spec_.preload)
        return (preloaded_ || preload()) && locateHeld();
    // fresh_ keeps the columns' row because get and reget load the stored row into target_, over
    // it.
    def_.copy(fresh_.get(), target_.get());
    Result r;
    if (spec_.find) {
        const int64_t pos = spec_.find(*this);
        // A find result of 0 or less means the row is not here.
        r = pos > 0 ? handle_->reget(pos) : Result(RecordNotFound);
    } else {
        // A key the emptiness shortcut knows is missing skips the lookup.
        r = knownMissing() ? Result(RecordNotFound) : handle_->get(spec_.key);
    }
    found_ = bool(r);
    // Any error other than not found stops the step.
    if (!found_ && r != RecordNotFound)
        return fail(r);
    if (found_) {
        def_.copy(before_.get(), target_.get());
        overlay(fresh_.get());
    }
    return true;
}

bool Download::writeLocated()
{
    Result r;
    if (found_ && spec_.preload) {
        // Only the changed fields are written, by rowid; an unchanged row writes nothing but still
        // counts.
        if (!changed_.empty())
            r = handle_->updateWhere(changed_, {QStringLiteral("rowid=?"), {SqlValue::integer(handle_->position())}});
    } else if (found_) {
        // putChanged compares with before_ to write only the differing fields.
        r = handle_->putChanged(before_.get());
    } else {
        if (!spec_.addMissing)
            return true;
        r = handle_->add();
    }
    if (!r)
        return fail(r);
    noteWritten();
    // seen_ is kept only when unlisted rows will be removed.
    if (removesUnlisted())
        seen_.insert(handle_->position());
    ++counter_;
    return !spec_.written || spec_.written(*this);
}

bool Download::fail(const Result &r)
{
    // Without writeError the box shows only the code.
    session_.error(spec_.writeError ? spec_.writeError(*this, r) : QStringLiteral("Erro (%1)").arg(r.code()));
    return false;
}

Result Download::write(TableHandle &t, const void *before)
{
    // A rule writing the step's own table may add keys the bitset never saw, so lookups are on
    // again for the rest of the step.
    if (&t.def() == &def_)
        startedEmpty_ = Emptiness::NotEmpty; // a key it writes is not known here
    return before ? t.putChanged(before) : t.add();
}

namespace {

constexpr size_t kWrittenBits = size_t(1) << 24; // 2 MB: 3% of 500,000 keys share a bit

size_t writtenBit(const std::string &key)
{
    // Keeps the hash's low 24 bits, an index into the bitset.
    return std::hash<std::string>{}(key) & (kWrittenBits - 1);
}

} // namespace

// The first lookup asks whether the table holds any row at all; from then
// on the keys written are remembered.
bool Download::knownMissing()
{
    if (startedEmpty_ == Emptiness::Unknown) {
        bool any = true;
        // A failed check counts as not empty, so every key is then looked up.
        const Result r = handle_->exists({QStringLiteral("1"), {}}, &any);
        startedEmpty_ = r && !any ? Emptiness::Empty : Emptiness::NotEmpty;
        if (startedEmpty_ == Emptiness::Empty)
            written_.assign(kWrittenBits / 64, 0);
    }
    if (startedEmpty_ != Emptiness::Empty)
        return false;
    // A key that cannot be imaged turns the shortcut off for the rest of the step.
    if (!handle_->keyImage(spec_.key, &key_)) {
        startedEmpty_ = Emptiness::NotEmpty;
        return false;
    }
    const size_t bit = writtenBit(key_);
    // A clear bit proves the key was never written, so it is missing; a set bit may be another
    // key's and falls back to the lookup.
    return (written_[bit / 64] & (uint64_t(1) << (bit % 64))) == 0;
}

void Download::noteWritten()
{
    if (startedEmpty_ != Emptiness::Empty)
        return;
    if (!handle_->keyImage(spec_.key, &key_)) {
        startedEmpty_ = Emptiness::NotEmpty;
        return;
    }
    const size_t bit = writtenBit(key_);
    // Sets the bit of the row just added or updated, whose key is in target_.
    written_[bit / 64] |= uint64_t(1) << (bit % 64);
}

bool Download::removesUnlisted() const
{
    // unlistedOnTotal limits removal to Total runs; otherwise every run removes.
    return (spec_.unlisted || spec_.unlistedRows) && (!spec_.unlistedOnTotal || context_.total());
}

bool Download::removeUnlisted()
{
    if (!removesUnlisted())
        return true;
    std::vector<int64_t> here;
    Result r;
    // The rule's list is used instead of the unlisted query when both are given.
    if (spec_.unlistedRows)
        here = spec_.unlistedRows();
    else
        r = handle_->positions(spec_.unlisted(context_), &here);
    for (size_t i = 0; r && i < here.size(); ++i) {
        // Rows found or added this run stay.
        if (seen_.count(here[i]))
            continue;
        // Loads the row into target_, which unlisted<R>() returns to beforeUnlisted.
        r = handle_->reget(here[i]);
        if (r == RecordNotFound) {
            r = Result();
            continue;
        }
        if (!r)
            break;
        // A refusal from beforeUnlisted returns false without this step's error box.
        if (spec_.beforeUnlisted && !spec_.beforeUnlisted(*this))
            return false;
        // deactivate updates the row by rowid instead of deleting it.
        r = spec_.deactivate ? handle_->deactivateWhere({QStringLiteral("rowid=?"), {SqlValue::integer(here[i])}})
                             : handle_->del();
    }
    if (!r) {
        session_.error(QStringLiteral("Erro (%1) ").arg(r.code()) + spec_.unlistedError);
        return false;
    }
    return true;
}

bool Download::finish()
{
    // Unlisted rows go before the finishing rule runs and before the count is logged.
    if (!removeUnlisted())
        return false;
    if (spec_.finishing && !spec_.finishing(*this))
        return false;
    // counter_ counts rows added or found, not those passed over.
    if (!spec_.doneText.isEmpty())
        session_.log(spec_.doneText.arg(counter_));
    return true;
}

} // namespace zev::sync
