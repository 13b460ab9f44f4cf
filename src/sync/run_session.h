#pragma once

#include "common/message.h"
#include "store/database.h"
#include "sync/odbc.h"
#include "sync/run_progress.h"
#include "sync/sql_helpers.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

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
    // Where the step under way stands; a few times a second at most.
    virtual void progress(const StepProgress &) {}
    // A step completed (its tables committed): where it ended.
    virtual void stepEnded(const StepProgress &p) { progress(p); }
};

// What the steps of a run work with: the local store, the connection to the
// central database, and where messages and progress go. Message boxes are
// raised here, at the step's boundary.
class RunSession {
public:
    RunSession(store::Database &local, Presenter *presenter, RunObserver *observer);
    ~RunSession();
    RunSession(const RunSession &) = delete;
    RunSession &operator=(const RunSession &) = delete;

    store::Database &local() const { return local_; }
    OdbcConnection &connection() { return conn_; }
    SqlSession &sql() { return *sql_; }
    // Where the steps raise their own boxes (quiet once the run is cancelled).
    Presenter *presenter() const;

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
    // The same without the box: a failure fills *error (when given).
    bool send(const QString &statement, OdbcError *error);
    // Whether the statement helpers (sql()) show their error boxes; on by
    // default, and kept across reconnections.
    void setStatementBoxes(bool on);

    // --- progress
    // A step begins: its first line in the log names it, and its counts
    // start from nothing.
    void beginStep();
    // `n` more rows done (orders, on the upload), of `expected` when known.
    void countRows(int64_t n = 1)
    {
        rows_ += n;
        if (++sinceCheck_ >= 64)
            maybeReport();
    }
    void setExpected(int64_t expected, const QString &unit = QStringLiteral("linhas"));
    // Names the step where its first line in the log does not.
    void nameStep(const QString &name);
    // Where the step stands now (the observer is told, whatever the time).
    StepProgress progress() const;
    void reportProgress() const;
    // The step under way completed.
    void endStep() const;

    // --- cancel
    // The user asked the run to stop (any thread). A step that only reads
    // the server has its connection cut at once; the others stop at their
    // next safe point (between orders). From then on no box is shown.
    void requestCancel();
    bool cancelled() const { return cancel_.load(std::memory_order_relaxed); }
    // Whether the step under way may lose its connection mid-call.
    void setInterruptible(bool on);
    // The first line of the step under way; for a step without one, of the
    // last step that had one.
    QString stepName() const { return step_.isEmpty() ? lastStep_ : step_; }

private:
    class Boxes; // the presenter the statement helpers use: quiet once cancelled
    void maybeReport();
    void keepTraffic();
    store::Database &local_;
    Presenter *presenter_;
    RunObserver *observer_;
    OdbcConnection conn_;
    ConnectionSettings settings_; // as the run asked
    ConnectionSettings current_;
    std::unique_ptr<SqlSession> sql_;
    std::unique_ptr<OdbcStatement> send_; // one handle for every statement without rows
    bool statementBoxes_ = true;
    std::unique_ptr<Boxes> boxes_;

    mutable QString step_;
    mutable QString lastStep_;
    mutable bool stepNamePending_ = false;
    int64_t rows_ = 0;
    int64_t expected_ = 0;
    QString unit_;
    int sinceCheck_ = 0;
    QElapsedTimer runTimer_, stepTimer_, sinceReport_;
    ConnectionWatchdog::Traffic closed_;    // what connections closed during the run carried
    ConnectionWatchdog::Traffic stepStart_; // the run's traffic when the step began
    ConnectionWatchdog::Traffic traffic() const;

    std::atomic<bool> cancel_{false};
    std::mutex cancelMutex_; // whether the step under way may be cut, against a cancel from another thread
    bool interruptible_ = false;
};

} // namespace zev::sync
