/*
 * Decides whether a step's server result and the local rows it left are still what they were when
 * the step last completed, and records that comparison in the "sincronia" table. ResultDigest
 * folds each row read through the driver into "rows:sum", using the same row text and md5 prefix
 * that digestQuery() has the server compute, so the two answers compare as plain strings.
 * localFingerprint() hashes the local rows the step touches. unchanged() reads the stored row,
 * runs the server digest on a second thread while it fingerprints the local rows, and compares all
 * three values. keep() and keepForNext() write the row through store().
 */
#include "sync/unchanged_results.h"

#include "store/schema.h"
#include "sync/run_context.h"
#include "sync/run_session.h"

#include <QCryptographicHash>

#include <thread>

namespace zev::sync {

using namespace zev::store;

namespace {

// Where the comparisons are kept: beside the tables they describe, written
// in the same transaction as the step's rows. Not a table of the layout: a
// store without it (new, restored from an older copy, rebuilt) only reads.
const QString kTable = QStringLiteral("sincronia");

// A column as PostgreSQL writes it inside a row's text: NULL as nothing,
// quoted when empty or holding a quote, a backslash, a parenthesis, a comma
// or a blank, with quotes and backslashes doubled.
void appendColumn(QByteArray &row, std::string_view value, bool null)
{
    if (null)
        return;
    // An empty value is quoted so that it differs from NULL. "" gives "" in the row text, while
    // NULL gives nothing. For example, `a b` becomes "a b" and `ab"c` becomes "ab""c".
    bool quoted = value.empty();
    for (const char ch : value)
        if (ch == '"' || ch == '\\' || ch == '(' || ch == ')' || ch == ',' || ch == ' ' || (ch >= '\t' && ch <= '\r')) {
            quoted = true;
            break;
        }
    if (!quoted) {
        row.append(value.data(), qsizetype(value.size()));
        return;
    }
    row += '"';
    for (const char ch : value) {
        if (ch == '"' || ch == '\\')
            row += ch;
        row += ch;
    }
    row += '"';
}

} // namespace

void ResultDigest::add(const OdbcStatement &row)
{
    // row_ is a buffer reused for every row and reset here. Columns 1, NULL and `a b` give (1,,"a
    // b").
    row_ = "(";
    for (int c = 1; c <= row.columnCount(); ++c) {
        if (c > 1)
            row_ += ',';
        appendColumn(row_, row.bytes(c), row.isNull(c));
    }
    row_ += ')';
    addRow();
}

void ResultDigest::add(const QStringList &row)
{
    row_ = "(";
    for (qsizetype c = 0; c < row.size(); ++c) {
        if (c > 0)
            row_ += ',';
        const QByteArray value = row[c].toUtf8();
        // In this overload an empty string counts as NULL, so it is written as nothing in the row
        // text.
        appendColumn(row_, std::string_view(value.constData(), size_t(value.size())), value.isEmpty());
    }
    row_ += ')';
    addRow();
}

void ResultDigest::addRow()
{
    // Each row's term is at most 2^60-1, because 15 hex digits are 60 bits. The same 15 digits are
    // cast to bit(60)::bigint in digestQuery(), so each term stays positive on the server.
    const QByteArray hex = QCryptographicHash::hash(row_, QCryptographicHash::Md5).toHex();
    // The sum wraps as the server's modulo 2^64 does.
    sum_ += hex.left(15).toULongLong(nullptr, 16);
    ++rows_;
}

QString ResultDigest::text() const
{
    // The count and the sum in decimal, for example "3:1234567" for three rows.
    return QStringLiteral("%1:%2").arg(rows_).arg(sum_);
}

QString digestQuery(const std::vector<DigestedStatement> &statements)
{
    QStringList columns;
    for (const DigestedStatement &s : statements) {
        QString sql = s.sql.trimmed();
        // Trailing semicolons are stripped because the statement is embedded as a subquery.
        while (sql.endsWith(u';'))
            sql = sql.chopped(1).trimmed();
        // The rows' order does not count, so the statement's closing sort is
        // left out (not one inside parentheses, with a limit, or near a
        // quote).
        const qsizetype sort = sql.lastIndexOf(QLatin1String(" ORDER BY "), -1, Qt::CaseInsensitive);
        // "SELECT a FROM t ORDER BY a" is cut to "SELECT a FROM t". "... ORDER BY a LIMIT 5" is
        // kept, because there the sort decides which rows come back.
        if (sort > 0) {
            const QString rest = sql.mid(sort);
            if (!rest.contains(u')') && !rest.contains(u'\'')
                && !rest.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive)
                && !rest.contains(QLatin1String("OFFSET"), Qt::CaseInsensitive))
                sql.truncate(sort);
        }
        // The alias t(c1,…,cn) names the subquery's columns, so t::text is the row's text as
        // ResultDigest builds it. An empty result gives "0:0" through count(*) and coalesce.
        QStringList names;
        for (int c = 1; c <= s.columns; ++c)
            names << QStringLiteral("c%1").arg(c);
        columns << QStringLiteral("(SELECT count(*)::text||':'||(coalesce(sum(('x'||left(d.h,15))::bit(60)::bigint),"
                                  "0)%18446744073709551616)::text FROM (SELECT md5(t::text) AS h FROM (")
                       + sql + QStringLiteral(") t(") + names.join(u',') + QStringLiteral(")) d)");
    }
    // One output column per statement, in the order of `statements`. Callers read them back by
    // position.
    return QStringLiteral("SELECT ") + columns.join(u',');
}

QString localFingerprint(Database &db, const std::vector<LocalRows> &rows)
{
    // FNV-1a over every field's text in the rows' order.
    uint64_t hash = 14695981039346656037ull;
    uint64_t count = 0;
    // Every byte is XORed in and then multiplied by the FNV prime, over the full 64 bits.
    const auto mix = [&hash](std::string_view b) {
        for (const char ch : b) {
            hash ^= uint8_t(ch);
            hash *= 1099511628211ull;
        }
    };
    for (const LocalRows &r : rows) {
        QStringList fields;
        // With no fields named, the table's whole column list from the schema counts.
        if (r.fields.empty())
            fields = schema::columnList(*r.table).split(u',');
        else
            for (const char *f : r.fields)
                fields << QString::fromLatin1(f);
        // ORDER BY rowid gives a stable row order, so the same rows always hash the same way.
        Stmt s = db.prepare(QStringLiteral("SELECT ") + fields.join(u',') + QStringLiteral(" FROM ") + r.table->label
                            + QStringLiteral(" ORDER BY rowid"));
        // A prepare or read failure returns "". store() refuses to keep "", so an empty
        // fingerprint never equals a stored one.
        if (!s.valid())
            return {};
        const int n = s.columnCount();
        while (s.row()) {
            for (int c = 0; c < n; ++c) {
                mix(s.view(c));
                // 0x1f ends each field, 0x1e each row and 0x1d each table. Without them,
                // ("ab","c") and ("a","bc") would hash alike.
                mix("\x1f");
            }
            mix("\x1e");
            ++count;
        }
        if (!s.result().ok())
            return {};
        mix("\x1d");
    }
    // The row count over all tables, then the hash as 16 zero-padded hex digits, for example
    // "42:00af…".
    return QStringLiteral("%1:%2").arg(count).arg(hash, 16, 16, QLatin1Char('0'));
}

UnchangedResults::UnchangedResults(RunSession &session, const RunContext &context, QString step,
                                   std::vector<DigestedStatement> statements, std::vector<LocalRows> local)
    : session_(session), context_(context), step_(std::move(step)), statements_(std::move(statements)),
      local_(std::move(local))
{
}

QString UnchangedResults::statementsText() const
{
    // Each statement is followed by a NUL, so ["ab","c"] and ["a","bc"] give different md5s.
    QCryptographicHash h(QCryptographicHash::Md5);
    for (const DigestedStatement &s : statements_)
        h.addData(s.sql.toUtf8() + '\0');
    return QString::fromLatin1(h.result().toHex());
}

bool UnchangedResults::unchanged()
{
    // Only a Parcial run may skip a step, and without the table nothing was stored.
    if (!context_.parcial() || !session_.local().tableExists(kTable))
        return false;
    Stmt stored = session_.local().prepare(QStringLiteral("SELECT servidor, local, linhas, consultas, parcial FROM ")
                                           + kTable + QStringLiteral(" WHERE id_empresa=?1 AND etapa=?2"));
    if (!stored.valid())
        return false;
    stored.bind(1, int64_t(context_.cfg.id_empresa));
    stored.bind(2, step_);
    if (!stored.row())
        return false;
    const QString server = stored.text(0), here = stored.text(1);
    const QStringList counts = stored.text(2).split(u' ');
    // A row written by a Total is used only when its statements match this comparison's. A row
    // written by a Parcial is not checked against them.
    if (stored.int64(4) == 0 && stored.text(3) != statementsText())
        return false;
    // The server digests while the rows here are read (they seldom differ).
    QStringList answer;
    // The thread captures locals by reference, and it is joined before any of them leaves scope.
    // The server side uses the ODBC connection while this thread reads the local store. On failure
    // `answer` stays empty.
    std::thread ask([&] {
        OdbcStatement q(session_.connection());
        if (!q.execute(digestQuery(statements_)) || q.fetch() != OdbcStatement::Fetch::Row)
            return; // the step reads as it always did, and says what fails
        for (int c = 1; c <= q.columnCount(); ++c)
            answer << q.text(c);
    });
    const QString now = localFingerprint(session_.local(), local_);
    ask.join();
    // All three must match: the stored local fingerprint, and the server's per-statement digests
    // joined with spaces as store() joined them.
    if (here != now || answer.join(u' ') != server)
        return false;
    // counts_ is set only on a match; it holds the space-separated counts that the completion
    // stored.
    counts_ = counts;
    return true;
}

bool UnchangedResults::keep(const QStringList &digests, const QStringList &counts)
{
    const Result r = store(digests, counts);
    // Shows a box with the result's code and text. The caller gets false.
    if (!r)
        session_.error(QStringLiteral("Erro (%1) ao gravar a comparação da etapa!|").arg(r.code()) + r.text());
    return bool(r);
}

std::optional<bool> UnchangedResults::keepForNext(const DigestedStatement &total, const QString &read)
{
    // The Total's statement comes first, so column 1 is its digest and columns 2 onward are this
    // comparison's statements.
    std::vector<DigestedStatement> both{total};
    both.insert(both.end(), statements_.begin(), statements_.end());
    OdbcStatement q(session_.connection());
    // Nothing is kept when `read` is empty, the query fails, or the server's digest of the Total's
    // rows is no longer `read`.
    if (read.isEmpty() || !q.execute(digestQuery(both)) || q.fetch() != OdbcStatement::Fetch::Row || q.text(1) != read)
        return std::nullopt;
    QStringList digests, counts;
    for (int c = 2; c <= q.columnCount(); ++c) {
        digests << q.text(c);
        // A digest "120:9876" gives the count "120".
        counts << q.text(c).section(u':', 0, 0); // the rows that run would bring
    }
    return keep(digests, counts);
}

Result UnchangedResults::store(const QStringList &digests, const QStringList &counts)
{
    Database &db = session_.local();
    const bool whole = std::none_of(digests.begin(), digests.end(), [](const QString &d) { return d.isEmpty(); });
    // With any digest empty, the stored row is deleted so that the next run reads the step. An
    // absent table needs no delete and succeeds.
    if (!whole) {
        if (!db.tableExists(kTable))
            return {};
        Stmt forget =
            db.prepare(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE id_empresa=?1 AND etapa=?2"));
        forget.bind(1, int64_t(context_.cfg.id_empresa));
        forget.bind(2, step_);
        // A failed prepare returns its own result instead of running.
        return forget.valid() ? forget.run() : forget.result();
    }
    // A table of another layout (another version of the program) goes: it
    // only ever saves reading.
    const QStringList columns{QStringLiteral("id_empresa"), QStringLiteral("etapa"),  QStringLiteral("servidor"),
                              QStringLiteral("local"),      QStringLiteral("linhas"), QStringLiteral("consultas"),
                              QStringLiteral("parcial")};
    // The column list must match exactly, order included. Any other layout is dropped and
    // recreated.
    if (db.tableExists(kTable) && db.columnsOf(kTable) != columns)
        if (Result r = db.exec(QStringLiteral("DROP TABLE ") + kTable); !r)
            return r;
    if (Result r = db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kTable
                           + QStringLiteral(" (id_empresa INTEGER NOT NULL, etapa TEXT NOT NULL, servidor TEXT NOT "
                                            "NULL, local TEXT NOT NULL, linhas TEXT NOT NULL, consultas TEXT NOT "
                                            "NULL, parcial INTEGER NOT NULL, PRIMARY KEY (id_empresa, etapa))"));
        !r)
        return r;
    const QString here = localFingerprint(db, local_);
    // A fingerprint that could not be read is not stored, and the write fails.
    if (here.isEmpty())
        return Result(InvalidRecordDeclaration);
    // The primary key (id_empresa, etapa) keeps one row per company and step; a new completion
    // replaces the old one.
    Stmt put = db.prepare(QStringLiteral("INSERT OR REPLACE INTO ") + kTable
                          + QStringLiteral(" (id_empresa, etapa, servidor, local, linhas, consultas, parcial) VALUES "
                                           "(?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    if (!put.valid())
        return put.result();
    put.bind(1, int64_t(context_.cfg.id_empresa));
    put.bind(2, step_);
    put.bind(3, digests.join(u' '));
    put.bind(4, here);
    put.bind(5, counts.join(u' '));
    put.bind(6, statementsText());
    // The parcial flag decides, in unchanged(), whether the statements text is checked.
    put.bind(7, int64_t(context_.parcial() ? 1 : 0));
    return put.run();
}

} // namespace zev::sync
