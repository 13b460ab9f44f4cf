#pragma once

#include "sync/odbc_watchdog.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The ODBC layer under the communication run and the integration: one
// connection to the central database through the unixODBC driver manager and
// the "PostgreSQL ANSI" driver, statements sent as plain SQL text, result
// rows read column by column as text.
namespace zev::sync {

// What the driver said about a failure: SQLSTATE ("08001"), its native code
// (psqlODBC: 101 for a refused connection, 1 for a failed statement) and the
// text of every diagnostic record, one per line. Never holds the password.
struct OdbcError {
    QString sqlState;
    int nativeCode = 0;
    QString message;

    bool isSet() const { return !sqlState.isEmpty() || !message.isEmpty(); }
    void clear() { *this = OdbcError(); }
};

// The five settings of a connection and how the driver is to behave.
struct ConnectionSettings {
    // Which program part connects: the communication run ends its string with
    // ";A5=1;UseServerSidePrepare=0;UseDeclareFetch=0;", the back-office
    // integration with ";SHOWSYSTEMTABLES=1;UseServerSidePrepare=0;AB=2;".
    enum class Variant { Communication, Integration };

    QString database;
    QString host;
    int port = 5432;
    QString user;
    QString password;
    Variant variant = Variant::Communication;

    // Client-side fetching. Off (the default of both variants), the driver
    // holds a whole result in memory; on, it reads `fetchRows` rows at a time
    // through a cursor and memory stays flat (the big downloads want 10000).
    bool useDeclareFetch = false;
    int fetchRows = 10000;

    // Inside a transaction the driver takes back a statement that fails
    // (a savepoint around each) and the transaction goes on. Off, a failed
    // statement leaves the transaction failed until "rollback;" (or until a
    // savepoint of the caller's own is taken back).
    bool statementRollback = true;

    // Seconds to wait for the server to answer a connection attempt.
    int loginTimeout = 20;
    // A server that vanishes without closing the connection (cable, NAT,
    // a notebook put to sleep) ends a waiting call with an error instead of
    // a hang: keepalive probes start after keepaliveIdle seconds of silence,
    // every keepaliveInterval seconds, and the connection is given up after
    // keepaliveCount unanswered ones or when sent data stays unacknowledged
    // for tcpUserTimeoutSeconds.
    int keepaliveIdle = 30;
    int keepaliveInterval = 10;
    int keepaliveCount = 3;
    int tcpUserTimeoutSeconds = 120;
    // A call that waits on the server longer than this many seconds (a
    // server that stopped answering) ends the connection with an error;
    // 0 waits for ever.
    int statementTimeout = 120;
};

// The connection string for the settings. It carries the password: never
// show, log or store it. Empty, with `error` set, when a value cannot be put
// into the string safely (see odbc.cpp).
std::string connectionString(const ConnectionSettings &s, OdbcError *error = nullptr);

class OdbcStatement;

// One connection. Statements run with autocommit on; transactions are the
// statements "begin;", "commit;" and "rollback;". Inside a transaction the
// driver takes back only a statement that fails: the transaction goes on
// until "rollback;" (unless ConnectionSettings::statementRollback is off).
// A connection belongs to one thread at a time.
class OdbcConnection {
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;

    // Connects (closing any earlier connection first). On failure error()
    // says why, in the driver's words.
    bool open(const ConnectionSettings &settings);
    void close();
    bool isOpen() const { return dbc_ != nullptr; }
    // Rows the driver brings from the server at a time; 0 when it holds
    // each whole result.
    int rowsPerFetch() const { return rowsPerFetch_; }
    const OdbcError &error() const { return error_; }
    // Ends the connection now, from any thread: the call under way fails at
    // once, and so does every later one until the connection is opened again.
    // The connections linked to it (reads on its behalf) are cut with it.
    void cut();
    void link(OdbcConnection *side);
    void unlink(OdbcConnection *side);
    bool wasCut() const { return watchdog_.wasCut(); }
    // What the connection's sockets carried since it was opened.
    ConnectionWatchdog::Traffic traffic() const { return watchdog_.traffic(); }

    // Statements sent through this connection since it was created, and an
    // observer told each one (tests count the statements a routine sends).
    uint64_t statementCount() const { return statements_; }
    void setStatementObserver(std::function<void(const QString &sql)> observer) { observer_ = std::move(observer); }
    // Tells the observer of a statement sent for this connection's user on
    // another connection (see SideQuery); it is not counted here.
    void tellObserver(const QString &sql) const
    {
        if (observer_)
            observer_(sql);
    }

    // Runs one statement and drops any result; false with error() on failure.
    bool exec(const QString &sql);

private:
    friend class OdbcStatement;
    void noteStatement(const QString &sql);
    QString scrub(QString text) const;

    void *env_ = nullptr;
    void *dbc_ = nullptr;
    OdbcError error_;
    ConnectionWatchdog watchdog_;
    uint64_t statements_ = 0;
    int rowsPerFetch_ = 0;
    std::function<void(const QString &)> observer_;
    // Statements alive on this connection: closing it frees them first and
    // leaves them harmless.
    std::vector<OdbcStatement *> statementsAlive_;
    QString password_; // only to keep it out of error texts
    std::mutex linkedMutex_;
    std::vector<OdbcConnection *> linked_;
};

// One statement on a connection and its result.
class OdbcStatement {
public:
    enum class Fetch { Row, End, Error };

    explicit OdbcStatement(OdbcConnection &db);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement &) = delete;
    OdbcStatement &operator=(const OdbcStatement &) = delete;

    // Sends the statement (any earlier result is dropped first). A text of
    // several statements answers with the rows of the first that has columns.
    bool execute(const QString &sql);
    // Columns of the result; 0 for a statement without one.
    int columnCount() const { return columns_; }
    // Rows changed by an INSERT, UPDATE or DELETE; -1 when unknown.
    int64_t affectedRows() const { return affected_; }

    // Reads the next row; its columns are then text(1..columnCount()).
    Fetch fetch();
    // Column n (from 1) of the current row as text; "" for NULL and for a
    // column the result does not have.
    QString text(int column) const;
    bool isNull(int column) const;
    // Every column as text (made on the first call for the row).
    const QStringList &row() const;
    // Column n as the driver gave it (UTF-8), valid until the next fetch;
    // empty for NULL and for a column the result does not have.
    std::string_view bytes(int column) const;

    // Drops the result.
    void close();
    const OdbcError &error() const { return error_; }

private:
    friend class OdbcConnection;
    bool fail(short rc);
    void detach();
    void clearRow();

    OdbcConnection *db_;
    void *stmt_ = nullptr;
    int columns_ = 0;
    int64_t affected_ = -1;
    // The current row: its columns' bytes one after another, where each
    // ends, and which are NULL.
    std::string cells_;
    std::vector<size_t> ends_;
    std::vector<bool> nulls_;
    mutable QStringList row_;
    mutable bool rowMade_ = false;
    std::vector<char> buffer_;
    OdbcError error_;
};

// Makes the driver name "PostgreSQL ANSI" resolve for this process (see
// odbc_driver.cpp). Called by the first OdbcConnection::open(); a program
// with several threads calls it once at start, before any thread runs.
// Returns the folder of the driver list in use ("" when the system's list is
// used unchanged).
QString ensureOdbcDriver();

} // namespace zev::sync
