#pragma once

#include "common/message.h"
#include "store/database.h"
#include "sync/run_session.h"
#include "ui/form_model.h"

#include <QList>
#include <QStringList>
#include <QThread>

#include <functional>
#include <mutex>

namespace zev::sync {

// A run against the central database on a thread of its own, with its own
// connection to the store (the communication, a hub's integration). Its
// progress comes back as queued signals; its messages go to `presenter` on
// the thread that made this one, while the run waits for the answer.
class BackgroundRun : public QThread {
    Q_OBJECT
public:
    BackgroundRun(const QString &folder, Presenter *presenter, QObject *owner);

    // After finished(): true when the run completed.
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

protected:
    void run() override;
    // The run itself; `cancel` is called with what stops it once it exists.
    virtual bool work(store::Database &db, Presenter &presenter, RunObserver &observer,
                      const std::function<void(std::function<void()>)> &cancel) = 0;

private:
    QString folder_;
    Presenter *presenter_;
    QObject *owner_;
    bool completed_ = false;
    mutable std::mutex mutex_; // stop_ and cancel_, between the window and the run
    std::function<void()> stop_;
    bool cancel_ = false;
};

// The run's page of a window: the log (the time and the text of each line),
// the record under way and the step's gauge, fed by a BackgroundRun.
class RunLogView {
public:
    // Declares "L1", "V:ACAO" and, with a gauge prompt, "V:PROGRESSO" on the page.
    void declare(ui::FormModel &form, int page, int lines, const QString &gaugePrompt);
    void clear();
    void follow(BackgroundRun *run); // its signals update the view
    void setAction(const QString &text);
    const QList<QStringList> &lines() const { return log_; }

private:
    void append(const QString &text);
    ui::FormModel *form_ = nullptr;
    int logField_ = -1;
    QList<QStringList> log_; // time, text
    QString action_;
    ui::Gauge gauge_;
};

} // namespace zev::sync
