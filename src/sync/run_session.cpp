/*
 * Holds what a communication run shares across its steps: the ODBC connection with its statement
 * session, traffic totals that outlive reconnections, per-step counters and timers that feed the
 * observer, and a cancel flag any thread may set. A step calls beginStep, then countRows or
 * setExpected as it goes, then endStep. Boxes go through show, which answers with the default
 * button once the run is cancelled. Cancelling cuts the connection only while the step is
 * interruptible, and both sides check this under the same mutex.
 */
#include "sync/run_session.h"

#include "sync/server_errors.h"

namespace zev::sync {

// Passes the statement helpers' boxes back through show, so they too go quiet after a cancel.
class RunSession::Boxes : public Presenter {
public:
    explicit Boxes(const RunSession &s) : s_(s) {}
    Button show(const Message &m) override { return s_.show(m); }

private:
    const RunSession &s_;
};

RunSession::RunSession(store::Database &local, Presenter *presenter, RunObserver *observer)
    : local_(local), presenter_(presenter), observer_(observer), boxes_(std::make_unique<Boxes>(*this))
{
    runTimer_.start();
    stepTimer_.start();
    sinceReport_.start();
}

RunSession::~RunSession()
{
    disconnect();
}

Presenter *RunSession::presenter() const
{
    return boxes_.get();
}

bool RunSession::connect(const ConnectionSettings &settings)
{
    settings_ = settings;
    return reconnect(settings);
}

bool RunSession::reconnect(const ConnectionSettings &settings)
{
    disconnect();
    current_ = settings;
    if (!conn_.open(current_))
        return false;
    // Each connection gets a new SqlSession; it has the boxes presenter only while statement boxes
    // are on, as setStatementBoxes keeps it.
    sql_ = std::make_unique<SqlSession>(conn_, statementBoxes_ ? boxes_.get() : nullptr);
    // A cancel that came while connecting takes effect here: the new connection is cut at once if
    // the step is interruptible.
    std::lock_guard lock(cancelMutex_);
    if (cancelled() && interruptible_)
        conn_.cut();
    return true;
}

void RunSession::disconnect()
{
    // Handles that use the connection are released before it closes, and its traffic goes into
    // closed_ first so the run's totals keep it.
    send_.reset();
    sql_.reset();
    keepTraffic();
    conn_.close();
}

void RunSession::keepTraffic()
{
    const ConnectionWatchdog::Traffic t = conn_.traffic();
    closed_.received += t.received;
    closed_.sent += t.sent;
}

ConnectionWatchdog::Traffic RunSession::traffic() const
{
    ConnectionWatchdog::Traffic t = conn_.traffic();
    t.received += closed_.received;
    t.sent += closed_.sent;
    return t;
}

void RunSession::log(const QString &text) const
{
    // The first line logged after beginStep names the step, unless nameStep already did.
    if (stepNamePending_) {
        step_ = lastStep_ = text;
        stepNamePending_ = false;
    }
    if (observer_)
        observer_->log(text);
}

void RunSession::beginStep()
{
    stepNamePending_ = true;
    step_.clear();
    rows_ = 0;
    expected_ = 0;
    unit_ = QStringLiteral("linhas");
    sinceCheck_ = 0;
    stepTimer_.restart();
    // The step's byte counts are measured from this baseline.
    stepStart_ = traffic();
}

void RunSession::nameStep(const QString &name)
{
    step_ = name;
    if (!name.isEmpty())
        lastStep_ = name;
    stepNamePending_ = false;
}

void RunSession::setExpected(int64_t expected, const QString &unit)
{
    expected_ = expected;
    unit_ = unit;
    reportProgress();
}

StepProgress RunSession::progress() const
{
    StepProgress p;
    p.step = step_;
    p.unit = unit_;
    p.rows = rows_;
    p.expected = expected_;
    const ConnectionWatchdog::Traffic t = traffic();
    // The min keeps a total below the baseline at 0 instead of wrapping the unsigned subtraction.
    p.received = t.received - std::min(t.received, stepStart_.received);
    p.sent = t.sent - std::min(t.sent, stepStart_.sent);
    p.stepMs = stepTimer_.elapsed();
    p.runMs = runTimer_.elapsed();
    return p;
}

void RunSession::reportProgress() const
{
    if (observer_)
        observer_->progress(progress());
}

void RunSession::endStep() const
{
    if (observer_)
        observer_->stepEnded(progress());
}

void RunSession::maybeReport()
{
    // countRows calls this every 64 rows, and it reports at most once per 100 ms.
    sinceCheck_ = 0;
    if (sinceReport_.elapsed() < 100)
        return;
    sinceReport_.restart();
    reportProgress();
}

void RunSession::requestCancel()
{
    cancel_.store(true);
    std::lock_guard lock(cancelMutex_);
    if (interruptible_)
        conn_.cut();
}

void RunSession::setInterruptible(bool on)
{
    std::lock_guard lock(cancelMutex_);
    interruptible_ = on;
    // A step that becomes interruptible after a cancel has its connection cut at once.
    if (on && cancelled())
        conn_.cut();
}

void RunSession::action(const QString &text) const
{
    if (observer_)
        observer_->action(text);
}

Button RunSession::show(const Message &m) const
{
    // Once the user cancelled, what fails on the way out is not news.
    if (cancelled())
        return m.defaultButton;
    return presenter_ ? presenter_->show(m) : m.defaultButton;
}

void RunSession::statementError(const OdbcError &e, const QString &statement) const
{
    error(serverErrorText(e) + u'|' + statement);
}

bool RunSession::send(const QString &statement)
{
    OdbcError e;
    if (send(statement, &e))
        return true;
    statementError(e, statement);
    return false;
}

// One statement handle is created on first use and reused until disconnect drops it.
bool RunSession::send(const QString &statement, OdbcError *error)
{
    if (!send_)
        send_ = std::make_unique<OdbcStatement>(conn_);
    if (send_->execute(statement))
        return true;
    if (error)
        *error = send_->error();
    return false;
}

void RunSession::setStatementBoxes(bool on)
{
    statementBoxes_ = on;
    if (sql_)
        sql_->setPresenter(on ? boxes_.get() : nullptr);
}

} // namespace zev::sync
