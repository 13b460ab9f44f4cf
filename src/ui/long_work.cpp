#include "ui/long_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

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
