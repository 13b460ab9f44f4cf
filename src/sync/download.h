#pragma once

#include "store/handle.h"
#include "sync/run_context.h"
#include "sync/run_session.h"
#include "sync/server_table.h"
#include "sync/unchanged_results.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A download is a declaration: the statement, the map from each selected
// column to the field it fills, the local key that finds the row, what a
// Total run does around it, its texts and the few rules in which it differs
// from the others. One engine runs any of them: it reads the server's rows
// ahead on a second thread and converts them there, finds each row here,
// writes only what changed, counts, reports the current row and stops the
// step with the declaration's message when something fails.
namespace zev::sync {

// A column of the SELECT list and the field its value fills: a field of the
// server declaration the statement reads into, or, without one, a field of
// the local table. A column without a field is a value the rules read by its
// name (`name`, else the expression itself).
struct Column {
    Column(QString select, const char *field = nullptr, const char *name = nullptr, QString second = {})
        : select(std::move(select)), field(field), name(name), second(std::move(second))
    {
    }
    QString select;
    const char *field;
    const char *name;
    QString second; // the same column in the second SELECT of a UNION ALL
};

// The columns of every field of a server declaration, in its order, each
// written as `prefix` + its column ("a.id_socio").
std::vector<Column> declaredColumns(const ServerTable &t, const QString &prefix = {});

// Columns selected by the name of the field they fill ("uf" into uf).
std::vector<Column> sameColumns(std::initializer_list<const char *> names);
// `a` followed by `b`: a SELECT list in parts.
std::vector<Column> operator+(std::vector<Column> a, const std::vector<Column> &b);

// The server's fields that go into local ones: (server field, local field).
using FieldMap = std::vector<std::pair<const char *, const char *>>;
// Fields that go into local fields of the same name.
FieldMap sameFields(std::initializer_list<const char *> names);
// The pairs for every field the two layouts name alike, but those listed.
FieldMap sameNames(const store::TableDef &server, const store::TableDef &local,
                   std::initializer_list<const char *> except = {});

// A record of some layout, owned.
class Record {
public:
    Record() = default;
    explicit Record(const store::TableDef &def) : def_(&def), p_(def.create()) {}
    Record(Record &&o) noexcept : def_(o.def_), p_(o.p_) { o.p_ = nullptr; }
    Record &operator=(Record &&o) noexcept;
    ~Record();
    void *get() const { return p_; }
    const store::TableDef *def() const { return def_; }

private:
    const store::TableDef *def_ = nullptr;
    void *p_ = nullptr;
};

// A row of a download's statement as the read-ahead converted it.
struct FetchedRow {
    Record source;                  // the server declaration's record, or the local table's
    std::vector<std::string> extra; // the columns without a field, in their order (UTF-8)
    int column = 0;                 // the column a value did not fit in (from 1), or 0
    QString failure;                // then the reason
};

class Download;

// Sends a statement and hands its rows, as texts, to `row` (false stops).
// False with *error when the driver refuses the statement or cannot deliver
// a row; true when every row was read or `row` stopped.
bool eachRow(OdbcConnection &c, const QString &statement, const std::function<bool(const QStringList &)> &row,
             OdbcError *error);

// "Erro (" + the store's code + ") " + what: the box of a failed local write.
QString errorText(const store::Result &r, const QString &what);
QString num(long long v);

// What the rules of a download decide for a row.
enum class Decision { Write, Skip, Stop };

struct DownloadSpec {
    DownloadSpec() = default;
    // With its texts: "Atualizando Municípios...", "Atualizados %1 Municípios...".
    DownloadSpec(QString log, QString done) : logText(std::move(log)), doneText(std::move(done)) {}

    // --- the statement
    std::vector<Column> columns;
    const ServerTable *server = nullptr; // the declared table the columns fill, if any
    // What follows the SELECT list: " FROM ... WHERE ...", per flavour and type.
    std::function<QString(const RunContext &)> from;
    // With a UNION ALL: what follows the second SELECT list.
    std::function<QString(const RunContext &)> unionFrom;
    bool errorWithStatement = true;  // the driver's message is shown with the statement
    bool statementErrorStops = true; // else a refused statement leaves the table and the step completes
    bool readAllFirst = false;       // the rules send statements of their own
    bool digest = false;             // digests the rows read (digest(); see unchanged_results.h)

    // --- the local table
    const store::TableDef *table = nullptr;
    int key = -1;           // the key that finds a row (the find rule may replace it)
    FieldMap fields;        // with a server declaration: which of its fields go where
    bool addMissing = true; // false: rows not found here are passed over, not counted
    // For a download that only gives rows here the values of its columns
    // (no rule reads the row): these rows, their key and those fields, are
    // read once and compared in memory.
    std::function<store::Where(const RunContext &)> preload;
    // The row here keeps the fields the columns do not fill; with
    // `replaceRow` only those in `keep`.
    bool replaceRow = false;
    std::vector<const char *> keep;

    // --- texts
    QString logText;  // "Atualizando Municípios..."
    QString doneText; // "Atualizados %1 Municípios..."
    std::function<QString(const Download &)> action;
    // The box of a failed write ("Erro (" + code + ") ao gravar ...").
    std::function<QString(const Download &, const store::Result &)> writeError;

    // --- around the rows
    // A Total run deletes these rows first ...
    std::function<store::Where(const RunContext &)> totalDelete;
    QString totalDeleteAction;
    // One by one, with this current action each (unlisted<R>() is the row).
    std::function<QString(const Download &)> totalDeleteEach;
    QString totalDeleteError; // "ao excluir ...": after "Erro (" + code + ") "
    // ... and every run, these rows when the download did not bring them
    // (a Total run only, with `unlistedOnTotal`); `deactivate` sets their
    // "ativo" to 0 instead. The rule sees each one before it goes.
    std::function<store::Where(const RunContext &)> unlisted;
    // The same rows, when the rules know them (instead of `unlisted`).
    std::function<std::vector<int64_t>()> unlistedRows;
    bool unlistedOnTotal = false;
    bool deactivate = false;
    std::function<bool(Download &)> beforeUnlisted; // false stops the step
    QString unlistedError;                          // "ao excluir ...": after "Erro (" + code + ") "

    // Once the statement is sent, before the first row is written: work
    // that overlaps the server's (a scan of what the step compares with).
    // False stops the step.
    std::function<bool(Download &)> beforeRows;

    // --- the rules that differ
    // Before the row is looked for: the key fields it cannot take from the
    // columns, and whether it is wanted at all.
    std::function<Decision(Download &)> keyRule;
    // Replaces the key: the position of the row (0: not here).
    std::function<int64_t(Download &)> find;
    // After: the fields that depend on what is here.
    std::function<Decision(Download &)> rule;
    // After each row is written (or found holding it already); false stops
    // the step.
    std::function<bool(Download &)> written;
    // After the rows and the unlisted ones, before the count is logged;
    // false stops the step.
    std::function<bool(Download &)> finishing;
};

// The statement of a download: its SELECT list and what follows it.
DigestedStatement selectStatement(const DownloadSpec &d, const RunContext &c);

// What a Total leaves for the next "Parcial" of a download compared as
// unchanged_results.h says: its own digest, which a "Parcial" with other
// statements never asks about (Reads); or, where the "Parcial"'s result is
// part of the Total's and its rules remove nothing the Total kept, the
// digest of the "Parcial"'s statements, when the server shows the Total's
// result unchanged since it was read (Compares).
enum class AfterTotal { Reads, Compares };

// A download whose result comes whole every run, read only when it changed
// (unchanged_results.h): `local` are the rows here it reads or writes.
bool runUnlessUnchanged(RunSession &s, const RunContext &c, DownloadSpec d, std::vector<LocalRows> local,
                        AfterTotal after = AfterTotal::Reads);

// The current action ("Atualizando Município: " + the row's name) and the box
// of a failed write (errorText(r, "ao gravar município!|Município: ") + the
// same name) of a step whose texts name the row alike.
void nameRows(DownloadSpec &d, const QString &action, const QString &writeError,
              std::function<QString(const Download &)> rowName);

class Download {
public:
    Download(RunSession &session, const RunContext &context, DownloadSpec spec);
    ~Download();

    // Logs, sends the statement, writes its rows and logs the count. False
    // when the step stopped (its box shown).
    bool run();
    // The same for rows already at hand (a record of the server declaration
    // or of the local table each).
    bool runRows(std::vector<FetchedRow> rows);
    // A result found unchanged (unchanged_results.h): the step's lines as
    // when it read it, with the count it logged then.
    bool unchanged(const QString &count);
    QString statement() const;
    DigestedStatement digested() const { return selectStatement(spec_, context_); }
    // After run(): the digest of the rows read, with `digest` set; empty
    // when the statement was not read to its end.
    QString digest() const { return readWhole_ ? digest_.text() : QString(); }
    // A row of texts converted as the read-ahead converts the statement's.
    FetchedRow convert(const QStringList &texts) const;

    // --- for the rules
    RunSession &session() const { return session_; }
    const RunContext &context() const { return context_; }
    template <class R>
    const R &source() const
    {
        return *static_cast<const R *>(row_->source.get());
    }
    template <class R>
    R &record()
    {
        return *static_cast<R *>(target_.get());
    }
    template <class R>
    const R &record() const
    {
        return *static_cast<const R *>(target_.get());
    }
    // The row as it is here, before this download (found() only).
    template <class R>
    const R &before() const
    {
        return *static_cast<const R *>(before_.get());
    }
    bool found() const { return found_; }
    int64_t position() const { return handle_->position(); }
    int counter() const { return counter_; }
    // A column without a field, by name: its text, or converted (a value
    // that does not convert stops the step).
    QString text(const char *name) const;
    int64_t whole(const char *name, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX);
    Decimal number(const char *name);
    // The row being deleted or deactivated (beforeUnlisted).
    template <class R>
    const R &unlisted() const
    {
        return *static_cast<const R *>(target_.get());
    }

    // A row the rules write: added when `before` is null, else written
    // where it differs from `before`. Rules write the step's own table only
    // through this.
    store::Result write(store::TableHandle &t, const void *before);

private:
    template <class Refused>
    bool runAllFirst(OdbcStatement &s, const QString &sql, Refused &&refused);
    bool begin();
    void logStart();
    store::Result deleteEach(const store::Where &where);
    bool writeRow(const FetchedRow &row);
    bool locate();
    bool writeLocated();
    bool finish();
    bool removeUnlisted();
    bool fail(const store::Result &r);
    bool conversionError(const QString &message);
    bool unreadable();
    void convertInto(FetchedRow &out, const QStringList &texts) const;
    void convertInto(FetchedRow &out, const OdbcStatement &s) const;
    template <class Text, class Set, class Bytes>
    void convertCells(FetchedRow &out, Text &&text, Set &&set, Bytes &&bytes) const;
    std::string_view bytes(const char *name) const;
    void overlay(const void *fresh);
    int extraIndex(const char *name) const;

    RunSession &session_;
    const RunContext &context_;
    DownloadSpec spec_;
    const store::TableDef &def_;
    Record blank_;  // a cleared row
    Record fresh_;  // the row as the columns and the key rule made it
    Record target_; // the row to write (first as the columns make it)
    Record before_; // the row as it is here
    std::unique_ptr<store::TableHandle> handle_;
    std::vector<std::pair<int, int>> map_; // (source field, local field)
    std::vector<int> keyFields_;
    std::vector<int> keep_;
    std::vector<int> extraColumns_; // the column (from 1) of each extra value
    std::vector<int> columnFields_; // the field each column fills, or -1
    const FetchedRow *row_ = nullptr;
    bool found_ = false;
    int counter_ = 0;
    int badColumn_ = 0;
    QString badValue_;
    std::unordered_set<int64_t> seen_; // positions found or added, when the unlisted go
    // A table that held no row when the step began to write: a key this
    // step did not write is known to be missing, without a lookup.
    enum class Emptiness { Unknown, Empty, NotEmpty } startedEmpty_ = Emptiness::Unknown;
    // The keys written, as one bit of their image's hash each: a clear bit
    // is a key never written; a set bit may be another key's, and is looked up.
    std::vector<uint64_t> written_;
    std::string key_;   // the image of the key looked for (TableHandle::keyImage)
    std::string image_; // the images of the fields the columns fill
    bool knownMissing();
    void noteWritten();
    bool removesUnlisted() const;
    // The rows read ahead: by the image of their key, the position and the
    // images of the fields the columns fill (store/handle.h).
    struct Held {
        int64_t position;
        std::string values;
    };
    std::unordered_map<std::string, Held> held_;
    bool preloaded_ = false;
    // The statement ended without a row: a preload under way stops (a
    // "Parcial" run often brings nothing of the stock).
    std::atomic<bool> noRows_{false};
    ResultDigest digest_;      // made by the reader
    bool readWhole_ = false;   // every row of the statement came
    std::vector<int> changed_; // the fields to write over a held row
    bool preload();
    bool locateHeld();

    // The extra columns looked up by name, by the name's address.
    mutable std::vector<std::pair<const char *, int>> byName_;
};

} // namespace zev::sync
