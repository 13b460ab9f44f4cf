/*
 * Builds a CommunicationRun on the database and presenter that BackgroundRun hands to work(), with
 * the company, configuration and run type this thread was given. It re-emits the run's requests to
 * focus a setting or open the download page as this object's signals.
 */
#include "sync/ui/run_thread.h"

namespace zev::sync {

RunThread::RunThread(const QString &folder, int32_t activeCompany, const store::ZevCfg &cfg, RunType type,
                     Presenter *presenter, QObject *owner)
    : BackgroundRun(folder, presenter, owner), company_(activeCompany), cfg_(cfg), type_(type)
{
}

bool RunThread::work(store::Database &db, Presenter &presenter, RunObserver &observer,
                     const std::function<void(std::function<void()>)> &cancel)
{
    CommunicationRun r(db, company_, &presenter, &observer);
    r.cfg = cfg_;
    r.type = type_;
    r.focusSetting = [this](const QString &field) { emit focusSetting(field); };
    r.openDownloadPage = [this] { emit downloadPageRequested(); };
    // The canceller captures `r` by reference, so it is cleared before `r` goes out of scope. A
    // cancel request after run() returns then cannot reach a destroyed run.
    cancel([&r] { r.requestCancel(); });
    const bool completed = r.run();
    cancel(nullptr);
    return completed;
}

} // namespace zev::sync
