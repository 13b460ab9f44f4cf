#include "store/order_form_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace zev::store {
namespace {
std::atomic<int> gOpen{0};
std::atomic<int> gSequence{0};
const QString kPrefix = QStringLiteral("pedido-aberto-");
} // namespace

OrderFormInProgress::OrderFormInProgress(const QString &folder)
{
    ++gOpen;
    marker_ = QDir(folder).filePath(kPrefix + QString::number(QCoreApplication::applicationPid()) + u'-'
                                    + QString::number(gSequence++));
    QFile f(marker_);
    if (!f.open(QIODevice::WriteOnly))
        marker_.clear();
}

OrderFormInProgress::~OrderFormInProgress()
{
    --gOpen;
    if (!marker_.isEmpty())
        QFile::remove(marker_);
}

int orderFormsInThisProcess()
{
    return gOpen;
}

int orderFormsOpen(const QString &folder)
{
    const qint64 me = QCoreApplication::applicationPid();
    int others = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({kPrefix + u'*'}, QDir::Files)) {
        const qint64 pid = name.mid(kPrefix.size()).section(u'-', 0, 0).toLongLong();
        if (pid == me)
            continue; // counted by the process counter
        if (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            ++others;
        else
            QFile::remove(dir.filePath(name)); // left by a program that is gone
    }
    return gOpen + others;
}

} // namespace zev::store
