/*
 * Runs a job on a thread of its own and brings what it says back to the window's thread.
 * BackgroundRun::run opens the store from the folder and wraps the window's presenter so that each
 * message blocks the run until the window's thread answers. It hands work() a SignalObserver,
 * which sends log lines, actions and progress out as signals. Cancelling meets under one mutex:
 * requestCancel sets the flag and calls the stop function if work() has registered one, and
 * registering calls it at once if the flag is already set. RunLogView turns those signals into the
 * log, the action text and the gauge of a form page.
 */
#include "sync/ui/background_run.h"

#include "common/picture.h"
#include "common/stddate.h"
#include "sync/run_progress.h"

#include <QElapsedTimer>

namespace zev::sync {

namespace {

// Hands the run's messages to the window's thread and waits for the answer.
class BlockingPresenter : public Presenter {
public:
    BlockingPresenter(Presenter *target, QObject *owner) : target_(target), owner_(owner) {}
    Button show(const Message &m) override
    {
        // The default button is what comes back if the lambda never runs.
        Button answer = m.defaultButton;
        Presenter *target = target_;
        // BlockingQueuedConnection runs the lambda on owner_'s thread and waits for it to return,
        // which keeps the by-reference captures of answer and m valid; it must not be called from
        // owner_'s own thread, where it would wait on itself.
        QMetaObject::invokeMethod(
            owner_, [&answer, target, &m] { answer = target->show(m); }, Qt::BlockingQueuedConnection);
        return answer;
    }

private:
    Presenter *target_;
    QObject *owner_;
};

class SignalObserver : public RunObserver {
public:
    // The timer starts here, so actions in the first 50 ms are dropped. With actions at 10, 40 and
    // 70 ms, only the one at 70 is shown and it restarts the timer, so the next can show at 120 at
    // the earliest.
    explicit SignalObserver(BackgroundRun *t) : thread_(t) { sinceAction_.start(); }
    void log(const QString &text) override { emit thread_->logged(text); }
    // A step names every record it writes, hundreds of thousands in a Total
    // run: the window gets a few texts a second, enough to read.
    void action(const QString &text) override
    {
        if (!actionWanted())
            return;
        sinceAction_.restart();
        emit thread_->actionChanged(text);
    }
    // Lets a step skip building a text that would be dropped.
    bool actionWanted() override { return sinceAction_.elapsed() >= 50; }
    void progress(const StepProgress &p) override { emit thread_->progressed(p.rows, p.expected, progressText(p)); }

private:
    BackgroundRun *thread_;
    QElapsedTimer sinceAction_;
};

} // namespace

BackgroundRun::BackgroundRun(const QString &folder, Presenter *presenter, QObject *owner)
    : QThread(owner), folder_(folder), presenter_(presenter), owner_(owner)
{
}

void BackgroundRun::run()
{
    BlockingPresenter presenter(presenter_, owner_);
    store::Result err;
    // The store is opened on the run's thread, as its own connection.
    auto db = store::Database::openFile(folder_, false, &err);
    // On failure completed_ stays false and work() never runs.
    if (!db) {
        presenter.show(
            Message::error(QStringLiteral("Erro (%1) ao abrir as tabelas locais!|%2").arg(err.code()).arg(err.text())));
        return;
    }
    SignalObserver observer(this);
    // work() calls this with its stop function once it exists; if a cancel came earlier, it stops
    // at once, still under the lock.
    completed_ = work(*db, presenter, observer, [this](std::function<void()> stop) {
        std::lock_guard lock(mutex_);
        stop_ = std::move(stop);
        if (cancel_ && stop_)
            stop_();
    });
    // After work() returns, the stop function is cleared, so a later requestCancel only sets the
    // flag.
    std::lock_guard lock(mutex_);
    stop_ = nullptr;
}

void BackgroundRun::requestCancel()
{
    std::lock_guard lock(mutex_);
    // The flag stays set, so a stop function registered later is called as it registers.
    cancel_ = true;
    if (stop_)
        stop_();
}

bool BackgroundRun::cancelRequested() const
{
    std::lock_guard lock(mutex_);
    return cancel_;
}

void RunLogView::declare(ui::FormModel &form, int page, int lines, const QString &gaugePrompt)
{
    form_ = &form;
    // The index of the L1 rows field is kept so append can choose its last row.
    logField_ = form.rows(
                        QStringLiteral("L1"), {QString(), QString()}, [this] { return log_; }, page)
                    .lines(lines)
                    .index();
    form.display(
        QStringLiteral("V:ACAO"), QString(), [this] { return action_; }, page);
    if (!gaugePrompt.isEmpty())
        form.gauge(
            QStringLiteral("V:PROGRESSO"), gaugePrompt, [this] { return gauge_; }, page);
}

void RunLogView::clear()
{
    log_.clear();
    action_.clear();
    gauge_ = {};
}

void RunLogView::append(const QString &text)
{
    log_.append({formatTime(stdtime::now(), u"@t04"), text});
    // Choosing the last row keeps the newest line in sight.
    form_->chooseRow(logField_, int(log_.size()) - 1); // the last line in sight
    form_->refresh();
}

void RunLogView::setAction(const QString &text)
{
    action_ = text;
    form_->refresh();
}

void RunLogView::follow(BackgroundRun *run)
{
    // run->parent() is the context, so the lambdas run on that object's thread and the connections
    // end when it is destroyed.
    QObject::connect(run, &BackgroundRun::logged, run->parent(), [this](const QString &text) { append(text); });
    QObject::connect(run, &BackgroundRun::actionChanged, run->parent(),
                     [this](const QString &text) { setAction(text); });
    QObject::connect(run, &BackgroundRun::progressed, run->parent(),
                     [this](qint64 rows, qint64 expected, const QString &text) {
                         gauge_ = {rows, expected, text};
                         form_->refresh();
                     });
}

} // namespace zev::sync
