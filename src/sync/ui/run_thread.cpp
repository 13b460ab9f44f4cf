#include "sync/ui/run_thread.h"

#include <QElapsedTimer>

namespace zev::sync {

namespace {

// Hands the run's messages to the window's thread and waits for the answer.
class BlockingPresenter : public Presenter {
public:
    BlockingPresenter(Presenter *target, QObject *owner) : target_(target), owner_(owner) {}
    Button show(const Message &m) override
    {
        Button answer = m.defaultButton;
        Presenter *target = target_;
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
    explicit SignalObserver(RunThread *t) : thread_(t) { sinceAction_.start(); }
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
    bool actionWanted() override { return sinceAction_.elapsed() >= 50; }
    void progress(const StepProgress &p) override { emit thread_->progressed(p.rows, p.expected, progressText(p)); }

private:
    RunThread *thread_;
    QElapsedTimer sinceAction_;
};

} // namespace

RunThread::RunThread(const QString &folder, int32_t activeCompany, const store::ZevCfg &cfg, RunType type,
                     Presenter *presenter, QObject *owner)
    : QThread(owner), folder_(folder), company_(activeCompany), cfg_(cfg), type_(type), presenter_(presenter),
      owner_(owner)
{
}

void RunThread::run()
{
    BlockingPresenter presenter(presenter_, owner_);
    store::Result err;
    auto db = store::Database::openFile(folder_, false, &err);
    if (!db) {
        presenter.show(
            Message::error(QStringLiteral("Erro (%1) ao abrir as tabelas locais!|%2").arg(err.code()).arg(err.text())));
        return;
    }
    SignalObserver observer(this);
    CommunicationRun r(*db, company_, &presenter, &observer);
    r.cfg = cfg_;
    r.type = type_;
    r.focusSetting = [this](const QString &field) { emit focusSetting(field); };
    r.openDownloadPage = [this] { emit downloadPageRequested(); };
    {
        std::lock_guard lock(runMutex_);
        run_ = &r;
        if (cancel_)
            r.requestCancel();
    }
    completed_ = r.run();
    std::lock_guard lock(runMutex_);
    run_ = nullptr;
}

void RunThread::requestCancel()
{
    std::lock_guard lock(runMutex_);
    cancel_ = true;
    if (run_)
        run_->requestCancel();
}

bool RunThread::cancelRequested() const
{
    std::lock_guard lock(runMutex_);
    return cancel_;
}

} // namespace zev::sync
