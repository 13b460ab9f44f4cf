#pragma once

#include "common/message.h"
#include "store/database.h"
#include "sync/odbc.h"
#include "sync/sql_helpers.h"

#include <QString>

#include <memory>

namespace zev::sync {

// Where a run reports as it goes.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // A row of the progress log (the observer adds the time).
    virtual void log(const QString &text) = 0;
    // The record being processed.
    virtual void action(const QString &text) = 0;
    // Whether the observer would take that text now: the engine builds the
    // text of a record only then.
    virtual bool actionWanted() { return true; }
};

// What the steps of a run work with: the local store, the connection to the
// central database, and where messages and progress go. Message boxes are
// raised here, at the step's boundary.
class RunSession {
public:
    RunSession(store::Database &local, Presenter *presenter, RunObserver *observer)
        : local_(local), presenter_(presenter), observer_(observer)
    {
    }
    ~RunSession() { disconnect(); }
    RunSession(const RunSession &) = delete;
    RunSession &operator=(const RunSession &) = delete;

    store::Database &local() const { return local_; }
    OdbcConnection &connection() { return conn_; }
    SqlSession &sql() { return *sql_; }
    Presenter *presenter() const { return presenter_; }

    // Connects; false with the connection's error.
    bool connect(const ConnectionSettings &settings);
    // Connects again with other settings; a new connection has none of the
    // old one's session state.
    bool reconnect(const ConnectionSettings &settings);
    // The settings connect() was given, and those of the connection now.
    const ConnectionSettings &settings() const { return settings_; }
    const ConnectionSettings &current() const { return current_; }
    void disconnect();
    bool connected() const { return sql_ != nullptr; }

    void log(const QString &text) const;
    void action(const QString &text) const;
    bool actionWanted() const { return observer_ && observer_->actionWanted(); }
    Button show(const Message &m) const;
    void error(const QString &text) const { show(Message::error(text)); }
    void notice(const QString &text) const { show(Message::notice(text)); }
    // A driver error box: its message, "|" and the statement.
    void statementError(const OdbcError &e, const QString &statement) const;
    // Sends a statement that returns no rows; a failure shows the driver's
    // message with the statement.
    bool send(const QString &statement);
    // The same without the box: a failure fills *error.
    bool send(const QString &statement, OdbcError *error);
    // Whether the statement helpers (sql()) show their error boxes; on by
    // default, and kept across reconnections.
    void setStatementBoxes(bool on);

private:
    store::Database &local_;
    Presenter *presenter_;
    RunObserver *observer_;
    OdbcConnection conn_;
    ConnectionSettings settings_; // as the run asked
    ConnectionSettings current_;
    std::unique_ptr<SqlSession> sql_;
    std::unique_ptr<OdbcStatement> send_; // one handle for every statement without rows
    bool statementBoxes_ = true;
};

} // namespace zev::sync
