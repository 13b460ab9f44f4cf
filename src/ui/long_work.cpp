#include "ui/long_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>

namespace zev::ui {

void runWithProgress(QWidget *parent, const QString &label, const std::function<void()> &work)
{
    QProgressDialog progress(label, QString(), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("Aguarde"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(400);
    progress.setAccessibleName(label);
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(30);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

bool runCancellable(QWidget *parent, const QString &title, const std::function<void(WorkControl &)> &work)
{
    QProgressDialog progress(QStringLiteral("0% Completed"), QStringLiteral("Cancel"), 0, 100, parent);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setAccessibleName(title);
    WorkControl control;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work(control);
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    int shown = 0;
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { control.cancel = true; });
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const int p = std::clamp(control.percent.load(), 0, 100);
        if (p != shown) {
            shown = p;
            progress.setValue(p);
            progress.setLabelText(QStringLiteral("%1% Completed").arg(p));
        }
        if (done)
            loop.quit();
    });
    poll.start(50);
    loop.exec();
    worker.join();
    return !control.cancel;
}

QString chooseFile(QWidget *parent, bool save, const QString &caption, const QString &suggested, const QString &filter,
                   const QString &extension)
{
    QString file = save ? QFileDialog::getSaveFileName(parent, caption, suggested, filter)
                        : QFileDialog::getOpenFileName(parent, caption, suggested, filter);
    if (save && !file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += extension;
    return file;
}

} // namespace zev::ui
