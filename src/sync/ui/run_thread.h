/*
 * Runs a CommunicationRun inside BackgroundRun's work() for one company. It keeps what the run
 * needs as its own members and exposes the run's two UI requests as Qt signals.
 */
#pragma once

#include "store/tables.h"
#include "sync/communication_run.h"
#include "sync/ui/background_run.h"

namespace zev::sync {

// The communication run on a thread of its own (BackgroundRun).
class RunThread : public BackgroundRun {
    Q_OBJECT
public:
    RunThread(const QString &folder, int32_t activeCompany, const store::ZevCfg &cfg, RunType type,
              Presenter *presenter, QObject *owner);

signals:
    void focusSetting(const QString &field);
    void downloadPageRequested();

protected:
    bool work(store::Database &db, Presenter &presenter, RunObserver &observer,
              const std::function<void(std::function<void()>)> &cancel) override;

private:
    int32_t company_;
    // Held by value, so work() reads this object's own copy of the configuration.
    store::ZevCfg cfg_;
    RunType type_;
};

} // namespace zev::sync
