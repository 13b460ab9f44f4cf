#pragma once

#include "store/tables.h"
#include "sync/communication_run.h"

#include <QThread>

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

signals:
    void logged(const QString &text);
    void actionChanged(const QString &text);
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
};

} // namespace zev::sync
