#pragma once

#include "store/tables.h"
#include "sync/communication_run.h"

#include <QThread>

#include <mutex>

namespace zev::sync {

// A communication run on a thread of its own, with its own connection to
// the store. Its progress comes back as queued signals; its messages go to
// `presenter` on the thread that made this one, while the run waits for
// the answer.
class RunThread : public QThread {
    Q_OBJECT
public:
    RunThread(const QString &folder, int32_t activeCompany, const store::ZevCfg &cfg, RunType type,
              Presenter *presenter, QObject *owner);

    // After finished(): true when the run completed and was closed.
    bool completed() const { return completed_; }
    // Stops the run where that is safe (any thread; before the run begins
    // too); finished() follows.
    void requestCancel();
    bool cancelRequested() const;

signals:
    void logged(const QString &text);
    void actionChanged(const QString &text);
    // Where the step under way stands: `rows` of `expected` (0: not known)
    // and the whole of it as a line ("1.234 linhas · ...").
    void progressed(qint64 rows, qint64 expected, const QString &text);
    void focusSetting(const QString &field);
    void downloadPageRequested();

protected:
    void run() override;

private:
    QString folder_;
    int32_t company_;
    store::ZevCfg cfg_;
    RunType type_;
    Presenter *presenter_;
    QObject *owner_;
    bool completed_ = false;
    mutable std::mutex runMutex_; // run_ and cancel_, between the window and the run
    CommunicationRun *run_ = nullptr;
    bool cancel_ = false;
};

} // namespace zev::sync
