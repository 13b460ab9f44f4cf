/*
 * Builds a psqlODBC connection string from the settings, opens an ODBC environment and connection,
 * and runs SQL statements whose rows are read column by column as text. OdbcConnection keeps a
 * list of its live OdbcStatement objects, so that close() can free their handles and detach them
 * before the connection itself goes. Connection and statements share one watchdog: it is started
 * over the sockets the connect opened, it covers each driver call, and when it fires or is cut,
 * the resulting error is replaced by a timeout or cancel message. Every error message is gathered
 * from all diagnostic records and has the password scrubbed out.
 */
#include "sync/odbc.h"

#include "common/text.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace zev::sync {

namespace {

QString fromDriver(const char *bytes, size_t n)
{
    return decodeUtf8OrCp1252(QByteArray(bytes, qsizetype(n)));
}

// Every diagnostic record of a handle: the first one's state and code, all
// texts one per line (psqlODBC adds "Error while executing the query" as a
// line of its own).
OdbcError diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    OdbcError e;
    QStringList texts;
    // One 1024-byte buffer is reused for all records and grows when a record's text does not fit.
    std::vector<SQLCHAR> msg(1024);
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, msg.data(), SQLSMALLINT(msg.size()), &len);
        // A result of SQL_SUCCESS_WITH_INFO with len >= buffer size means the text was truncated.
        // The buffer grows to len+1 to leave room for the terminator, and the same record is read
        // again; len 1500 gives a 1501-byte buffer.
        if (rc == SQL_SUCCESS_WITH_INFO && size_t(len) >= msg.size()) {
            msg.resize(size_t(len) + 1);
            rc = SQLGetDiagRec(type, handle, i, state, &native, msg.data(), SQLSMALLINT(msg.size()), &len);
        }
        // SQL_NO_DATA after the last record, or any failure, ends the loop. A handle with no
        // records therefore leaves both state and message empty.
        if (!SQL_SUCCEEDED(rc))
            break;
        if (i == 1) {
            // The state is always five characters plus a terminator, so exactly five bytes are
            // read.
            e.sqlState = QString::fromLatin1(reinterpret_cast<const char *>(state), 5);
            e.nativeCode = int(native);
        }
        // A negative len is clamped to 0, and the length never exceeds the buffer less its
        // terminator.
        const size_t n = std::min(size_t(std::max<SQLSMALLINT>(len, 0)), msg.size() - 1);
        for (QString line : fromDriver(reinterpret_cast<const char *>(msg.data()), n).split(u'\n')) {
            line = line.trimmed();
            if (!line.isEmpty())
                texts << line;
        }
    }
    e.message = texts.join(u'\n');
    if (e.sqlState.isEmpty() && e.message.isEmpty()) {
        e.sqlState = QStringLiteral("HY000");
        e.message = QStringLiteral("O driver ODBC não informou o erro.");
    }
    return e;
}

// psqlODBC takes braces off the value of PWD only (DATABASE={x} asks for a
// database named "{x}"), so the password is brace-quoted with any "}" doubled
// and the other values go plain. A plain value with ";" would end the
// attribute and start another, and one that begins with "{" would be read as
// quoted: such values are refused before anything is sent.
bool plainValue(const QString &value, const char *what, std::string *out, OdbcError *error)
{
    // A NUL is refused as well. `what` names the setting in the message.
    if (value.contains(u';') || value.contains(u'{') || value.contains(u'}') || value.contains(QChar(0))) {
        if (error)
            *error = {QStringLiteral("HY024"), 0,
                      QStringLiteral("%1 da conexão com caractere não permitido (\";\", \"{\" ou \"}\").")
                          .arg(QString::fromUtf8(what))};
        return false;
    }
    *out += value.toUtf8().toStdString();
    return true;
}

} // namespace

std::string connectionString(const ConnectionSettings &s, OdbcError *error)
{
    // Only a NUL is refused here, since the braces and the doubled "}" below carry every other
    // character.
    if (s.password.contains(QChar(0))) {
        if (error)
            *error = {QStringLiteral("HY024"), 0, QStringLiteral("Senha da conexão com caractere não permitido.")};
        return {};
    }
    std::string c = "DRIVER={PostgreSQL ANSI};DATABASE=";
    if (!plainValue(s.database, "Nome do banco", &c, error))
        return {};
    c += ";SERVER=";
    if (!plainValue(s.host, "Servidor", &c, error))
        return {};
    c += ";PORT=" + std::to_string(s.port) + ";UID=";
    if (!plainValue(s.user, "Usuário", &c, error))
        return {};
    c += ";PWD={";
    // Works on UTF-8 bytes: the password a}b becomes PWD={a}}b}.
    for (char ch : s.password.toUtf8()) {
        c += ch;
        if (ch == '}')
            c += '}';
    }
    c += '}';
    // A fetchRows of 0 or below still gives Fetch=1.
    const std::string fetch = s.useDeclareFetch
                                  ? "UseDeclareFetch=1;Fetch=" + std::to_string(std::max(1, s.fetchRows)) + ';'
                                  : std::string("UseDeclareFetch=0;");
    // Protocol=7.4-0 is added only when statement rollback is off; otherwise nothing is added and
    // the driver's own setting applies.
    const std::string rollback = s.statementRollback ? std::string() : std::string("Protocol=7.4-0;");
    // The Communication variant always states the fetch mode. The other variant states it only
    // when declare-fetch is on, and adds its own options.
    if (s.variant == ConnectionSettings::Variant::Communication)
        c += ";A5=1;UseServerSidePrepare=0;" + fetch + rollback;
    else
        c +=
            ";SHOWSYSTEMTABLES=1;UseServerSidePrepare=0;AB=2;" + (s.useDeclareFetch ? fetch : std::string()) + rollback;
    // No driver log files (they would hold the connection string), text in
    // UTF-8 whatever the server's encoding, and a dead peer noticed.
    c += "Debug=0;CommLog=0;ConnSettings={SET client_encoding TO 'UTF8'};";
    // Keepalive times are clamped to at least 1 second. tcp_user_timeout is given in milliseconds:
    // 30 seconds gives 30000, and a negative value gives 0.
    c += "KeepaliveTime=" + std::to_string(std::max(1, s.keepaliveIdle))
         + ";KeepaliveInterval=" + std::to_string(std::max(1, s.keepaliveInterval)) + ';';
    c += "pqopt={keepalives_count=" + std::to_string(std::max(1, s.keepaliveCount))
         + " tcp_user_timeout=" + std::to_string(std::max(0, s.tcpUserTimeoutSeconds) * 1000) + "};";
    return c;
}

// --- OdbcConnection

OdbcConnection::OdbcConnection() = default;

OdbcConnection::~OdbcConnection()
{
    close();
}

void OdbcConnection::close()
{
    // Statements are detached before the connection handle is freed: this frees their handles
    // while the connection is still valid and clears their back-pointers, so their destructors
    // touch neither the freed handle nor this list.
    watchdog_.stop();
    for (OdbcStatement *s : statementsAlive_)
        s->detach();
    statementsAlive_.clear();
    if (dbc_) {
        SQLDisconnect(static_cast<SQLHDBC>(dbc_));
        SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
        dbc_ = nullptr;
    }
    if (env_) {
        SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(env_));
        env_ = nullptr;
    }
}

bool OdbcConnection::open(const ConnectionSettings &settings)
{
    // Opening again first closes any earlier connection, with its statements and watchdog.
    close();
    error_.clear();
    // The password is kept only so that scrub() can hide it in later messages.
    password_ = settings.password;
    // A value of 0 records that declare-fetch is off; otherwise it is the same row count the
    // connection string gets.
    rowsPerFetch_ = settings.useDeclareFetch ? std::max(1, settings.fetchRows) : 0;
    std::string conn = connectionString(settings, &error_);
    // An empty string means a setting was refused, and connectionString has already filled error_.
    if (conn.empty())
        return false;
    ensureOdbcDriver();

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool ok =
        SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))
        && SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    if (!ok) {
        error_ = {QStringLiteral("HY001"), 0, QStringLiteral("Não foi possível iniciar o gerenciador ODBC.")};
    } else if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        error_ = diagnostics(SQL_HANDLE_ENV, env);
        ok = false;
    } else {
        // The login timeout is at least 1 second.
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(1, settings.loginTimeout))), 0);
        // The sockets to the port are listed before the connect and again after it; only the new
        // ones are given to the watchdog. The watchdog starts even when the connect fails and is
        // stopped again below.
        const std::vector<int> before = ConnectionWatchdog::socketsTo(settings.port);
        const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(conn.data()), SQL_NTS, nullptr,
                                              0, nullptr, SQL_DRIVER_NOPROMPT);
        // The sockets this connection opened are the ones the watchdog shuts.
        std::vector<int> mine;
        for (int fd : ConnectionWatchdog::socketsTo(settings.port))
            if (std::find(before.begin(), before.end(), fd) == before.end())
                mine.push_back(fd);
        watchdog_.start(mine, settings.statementTimeout);
        if (!SQL_SUCCEEDED(rc)) {
            error_ = diagnostics(SQL_HANDLE_DBC, dbc);
            // Connect errors pass through scrub() so the password never reaches the message.
            error_.message = scrub(error_.message);
            ok = false;
        }
    }
    // Overwrites the connection string, which holds the password, before its memory is released.
    std::fill(conn.begin(), conn.end(), '\0');
    if (!ok) {
        // On failure the handles are freed here, and env_/dbc_ stay null from the close() above,
        // so isOpen() stays false.
        watchdog_.stop();
        if (dbc)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
        return false;
    }
    env_ = env;
    dbc_ = dbc;
    return true;
}

bool OdbcConnection::exec(const QString &sql)
{
    // Runs on a temporary statement whose handle is freed on return; its error is copied so that
    // callers read it from the connection.
    OdbcStatement s(*this);
    const bool ok = s.execute(sql);
    error_ = s.error();
    return ok;
}

void OdbcConnection::cut()
{
    // Cuts this connection's watchdog and then every linked connection, under the lock that link
    // and unlink also take.
    watchdog_.cut();
    std::lock_guard lock(linkedMutex_);
    for (OdbcConnection *side : linked_)
        side->cut();
}

void OdbcConnection::link(OdbcConnection *side)
{
    std::lock_guard lock(linkedMutex_);
    linked_.push_back(side);
}

void OdbcConnection::unlink(OdbcConnection *side)
{
    std::lock_guard lock(linkedMutex_);
    // Removes every entry for `side`, not just the first.
    linked_.erase(std::remove(linked_.begin(), linked_.end(), side), linked_.end());
}

void OdbcConnection::noteStatement(const QString &sql)
{
    // Counts each statement sent and passes its text to the observer, if one is set, before it
    // runs.
    ++statements_;
    if (observer_)
        observer_(sql);
}

// The driver does not echo the password; this keeps it so should a message
// ever carry it. Very short passwords are left alone: they would mangle the
// text and say little.
QString OdbcConnection::scrub(QString text) const
{
    // A password "abc" is left in place, while "segredo" becomes "********" at each place it
    // occurs.
    if (password_.size() >= 4)
        text.replace(password_, QStringLiteral("********"));
    return text;
}

// --- OdbcStatement

OdbcStatement::OdbcStatement(OdbcConnection &db) : db_(&db)
{
    // Registers the statement so that the connection's close() can detach it. The 512-byte buffer
    // is the starting size for SQLGetData and grows with long values.
    db.statementsAlive_.push_back(this);
    buffer_.resize(512);
}

OdbcStatement::~OdbcStatement()
{
    // After detach() db_ is null, so a statement that outlives its connection does not touch the
    // list.
    if (db_) {
        auto &list = db_->statementsAlive_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (stmt_)
        SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(stmt_));
}

void OdbcStatement::detach()
{
    if (stmt_)
        SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(stmt_));
    stmt_ = nullptr;
    db_ = nullptr;
    columns_ = 0;
    clearRow();
}

void OdbcStatement::clearRow()
{
    cells_.clear();
    ends_.clear();
    nulls_.clear();
    row_.clear();
    // rowMade_ true with an empty row_ makes row() return an empty list until the next fetched
    // row.
    rowMade_ = true;
}

bool OdbcStatement::fail(short rc)
{
    // The driver's diagnostics are read first. A fired or cut watchdog then replaces them, because
    // a shut socket makes the driver's own text misleading.
    if (rc == SQL_INVALID_HANDLE || !stmt_)
        error_ = {QStringLiteral("HY000"), 0, QStringLiteral("Comando ODBC inválido.")};
    else
        error_ = diagnostics(SQL_HANDLE_STMT, stmt_);
    if (db_ && db_->watchdog_.fired())
        error_ = {QStringLiteral("HYT00"), 0,
                  QStringLiteral("O servidor não respondeu em %1 segundos: a conexão foi encerrada.")
                      .arg(db_->watchdog_.seconds())};
    else if (db_ && db_->watchdog_.wasCut())
        error_ = {QStringLiteral("08003"), 0, QStringLiteral("Comunicação cancelada pelo usuário.")};
    if (db_)
        error_.message = db_->scrub(error_.message);
    return false;
}

void OdbcStatement::close()
{
    // SQL_CLOSE ends the open cursor but keeps the handle, which execute() reuses.
    if (stmt_)
        SQLFreeStmt(static_cast<SQLHSTMT>(stmt_), SQL_CLOSE);
    columns_ = 0;
    // -1 stands for an unknown row count until a result reports one.
    affected_ = -1;
    clearRow();
}

bool OdbcStatement::execute(const QString &sql)
{
    close();
    error_.clear();
    if (!db_ || !db_->isOpen()) {
        error_ = {QStringLiteral("08003"), 0, QStringLiteral("Não há conexão com o banco de dados.")};
        return false;
    }
    // The statement handle is allocated on the first execute and kept for later ones.
    if (!stmt_) {
        SQLHSTMT h = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(db_->dbc_), &h))) {
            error_ = diagnostics(SQL_HANDLE_DBC, db_->dbc_);
            return false;
        }
        stmt_ = h;
    }
    db_->noteStatement(sql);
    // The Call object spans the execute and the result-walking below, so the watchdog covers every
    // blocking driver call.
    ConnectionWatchdog::Call call(db_->watchdog_);
    QByteArray text = sql.toUtf8();
    // The length is passed explicitly, so the UTF-8 text needs no terminator.
    const SQLRETURN rc =
        SQLExecDirect(static_cast<SQLHSTMT>(stmt_), reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
    // SQL_NO_DATA: an UPDATE or DELETE that found no row.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        return fail(rc);
    // Several statements in one text give a result each: the rows are those
    // of the first that has columns.
    const auto h = static_cast<SQLHSTMT>(stmt_);
    // For the text "SET x; SELECT ...", the first result has 0 columns, so the loop moves on to
    // the SELECT. affected_ holds the count of the last result examined.
    do {
        SQLSMALLINT n = 0;
        if (SQL_SUCCEEDED(SQLNumResultCols(h, &n)))
            columns_ = n;
        SQLLEN count = -1;
        if (SQL_SUCCEEDED(SQLRowCount(h, &count)))
            affected_ = count;
    } while (columns_ == 0 && SQL_SUCCEEDED(SQLMoreResults(h)));
    return true;
}

OdbcStatement::Fetch OdbcStatement::fetch()
{
    clearRow();
    error_.clear();
    // A statement without result columns, such as an UPDATE, just reports End.
    if (!stmt_ || columns_ == 0)
        return Fetch::End;
    const auto h = static_cast<SQLHSTMT>(stmt_);
    ConnectionWatchdog::Call call(db_->watchdog_);
    SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA)
        return Fetch::End;
    if (!SQL_SUCCEEDED(rc)) {
        fail(rc);
        return Fetch::Error;
    }
    for (int c = 1; c <= columns_; ++c) {
        bool null = false;
        // A long value arrives in pieces: each call returns what fits (less
        // its terminating zero) and says how much was left.
        for (;;) {
            SQLLEN ind = 0;
            // SQL_C_CHAR returns text with a terminating zero, which takes one byte of the buffer.
            rc = SQLGetData(h, SQLUSMALLINT(c), SQL_C_CHAR, buffer_.data(), SQLLEN(buffer_.size()), &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc)) {
                fail(rc);
                clearRow();
                return Fetch::Error;
            }
            // A NULL adds no bytes; only nulls_ tells it apart from "".
            if (ind == SQL_NULL_DATA) {
                null = true;
                break;
            }
            // Value of 1200 bytes with a 512-byte buffer: ind=1200, so 511 bytes are appended and
            // rest=1200-511+1=690; the buffer grows to 690, and the next call returns the last 689
            // bytes with ind 689, which fits.
            const bool truncated = ind == SQL_NO_TOTAL || size_t(ind) >= buffer_.size();
            if (!truncated) {
                cells_.append(buffer_.data(), size_t(ind));
                break;
            }
            cells_.append(buffer_.data(), buffer_.size() - 1);
            // When the driver cannot tell the remaining size, the buffer doubles on each round.
            const size_t rest = ind == SQL_NO_TOTAL ? buffer_.size() * 2 : size_t(ind) - (buffer_.size() - 1) + 1;
            if (rest > buffer_.size())
                buffer_.resize(rest);
        }
        // ends_ holds the running end offset of each column within cells_.
        ends_.push_back(cells_.size());
        nulls_.push_back(null);
    }
    // The QStringList is built only if row() is asked for it.
    rowMade_ = false;
    return Fetch::Row;
}

std::string_view OdbcStatement::bytes(int column) const
{
    if (column < 1 || size_t(column) > ends_.size())
        return {};
    // With ends {3,3,8}, column 2 spans 3..3 and is empty, and column 3 spans bytes 3..8.
    const size_t from = column == 1 ? 0 : ends_[size_t(column - 2)];
    return std::string_view(cells_).substr(from, ends_[size_t(column - 1)] - from);
}

const QStringList &OdbcStatement::row() const
{
    // The list is cached until clearRow() runs at the next fetch, close or detach.
    if (!rowMade_) {
        row_.clear();
        for (int c = 1; c <= int(ends_.size()); ++c) {
            const std::string_view b = bytes(c);
            row_ << QString::fromUtf8(b.data(), qsizetype(b.size()));
        }
        rowMade_ = true;
    }
    return row_;
}

QString OdbcStatement::text(int column) const
{
    const std::string_view b = bytes(column);
    return QString::fromUtf8(b.data(), qsizetype(b.size()));
}

bool OdbcStatement::isNull(int column) const
{
    // A column out of range counts as NULL.
    return column < 1 || size_t(column) > nulls_.size() || nulls_[size_t(column - 1)];
}

} // namespace zev::sync
