// A step that brings a whole result every run (the back office's orders and
// items, the receivables, the product costs) asks the server first whether
// that result is still the one it wrote here, and brings nothing when it is.
//
// The server cannot say what changed since a date for these statements, but
// it can digest a result without sending it. What the step stored when it
// last completed is the digest of the rows it read, made here from the
// driver's texts (so it names exactly what was written, whatever the server
// did meanwhile), and a fingerprint of the rows here it left. A "Parcial"
// skips the step when the server's digest of the same statements equals
// the stored one and the rows here still match their fingerprint: the step
// would then write nothing, as it reads what it wrote before.
#pragma once

#include "store/database.h"
#include "store/layout.h"
#include "sync/odbc.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace zev::sync {

class RunSession;
struct RunContext;

// The digest of a result as the driver hands it over: for each row the md5
// of the row's text as PostgreSQL writes a row ("(1,,\"a b\")": the
// columns' texts, NULL as nothing, quoted where the row's text quotes
// them), its first 60 bits summed modulo 2^64, and the rows counted. The rows' order does not count. A boolean column, which the
// driver hands over as 1 or 0, never matches the server's: such a
// statement is always read.
class ResultDigest {
public:
    void add(const OdbcStatement &row);
    void add(const QStringList &row);
    // "rows:sum", as digestQuery() answers for the same rows.
    QString text() const;

private:
    void addRow();
    uint64_t rows_ = 0;
    uint64_t sum_ = 0;
    QByteArray row_;
};

// A statement whose result a step reads, with the number of its columns.
struct DigestedStatement {
    QString sql;
    int columns = 0;
};

// One SELECT that has the server digest each statement as ResultDigest
// does, one column each, without sending a row of them.
QString digestQuery(const std::vector<DigestedStatement> &statements);

// Rows here a step reads or writes: the table and the fields that count
// (all of them when none are named).
struct LocalRows {
    const store::TableDef *table = nullptr;
    std::vector<const char *> fields;
};

// A fingerprint of these rows, as they are now ("" when they cannot be read).
QString localFingerprint(store::Database &db, const std::vector<LocalRows> &rows);

// The comparison stored for one step of the active company (or for steps
// that go together, under the first one's name), over the statements whose
// results the step reads.
class UnchangedResults {
public:
    UnchangedResults(RunSession &session, const RunContext &context, QString step,
                     std::vector<DigestedStatement> statements, std::vector<LocalRows> local);

    // True when a "Parcial" may skip the step: a completion of it is stored,
    // the rows here match it, and the server answers the statements' digest
    // as stored (one round trip). The server is not asked after a Total
    // whose statements were not these (its history is longer than a
    // "Parcial"'s): that answer could not match. Then counts() are the
    // counts that completion logged.
    bool unchanged();
    const QStringList &counts() const { return counts_; }

    // Once the step wrote what came, in its transaction: keeps the digests of
    // what it read and the rows here now. A digest left empty (part of the
    // result was read another way) keeps nothing, and the next run reads.
    // False after the box.
    bool keep(const QStringList &digests, const QStringList &counts);

    // After a Total read `read` (its digest of `total`'s rows): keeps, for
    // the next "Parcial", the digest of this comparison's statements (built
    // for that run), when the server still answers `read` for the Total's
    // statement. Nothing when it does not (then the Total keeps its own);
    // false after the box of a failed write.
    std::optional<bool> keepForNext(const DigestedStatement &total, const QString &read);

private:
    store::Result store(const QStringList &digests, const QStringList &counts);
    QString statementsText() const;

    RunSession &session_;
    const RunContext &context_;
    QString step_;
    std::vector<DigestedStatement> statements_;
    std::vector<LocalRows> local_;
    QStringList counts_;
};

} // namespace zev::sync
