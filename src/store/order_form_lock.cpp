#include "store/order_form_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

#include <atomic>

namespace zev::store {
namespace {
std::atomic<int> gOpen{0};
std::atomic<int> gSequence{0};
const QString kPrefix = QStringLiteral("pedido-aberto-");
} // namespace

// The mark is a lock file like the communication's: it names its program,
// and a mark whose program is gone, or whose number now belongs to another
// program, is stale and goes.
OrderFormInProgress::OrderFormInProgress(const QString &folder)
    : lock_(std::make_unique<QLockFile>(QDir(folder).filePath(
        kPrefix + QString::number(QCoreApplication::applicationPid()) + u'-' + QString::number(gSequence++))))
{
    ++gOpen;
    lock_->tryLock(0);
}

OrderFormInProgress::~OrderFormInProgress()
{
    --gOpen;
}

int orderFormsInThisProcess()
{
    return gOpen;
}

int orderFormsOpen(const QString &folder)
{
    const QString me = QString::number(QCoreApplication::applicationPid());
    int others = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({kPrefix + u'*'}, QDir::Files)) {
        if (name.mid(kPrefix.size()).section(u'-', 0, 0) == me || name.endsWith(QLatin1String(".rmlock")))
            continue; // counted by the process counter; another program clearing a stale mark
        QLockFile mark(dir.filePath(name));
        if (mark.tryLock(0))
            mark.unlock(); // a stale mark, taken and removed
        else if (mark.error() == QLockFile::LockFailedError)
            ++others;
    }
    return gOpen + others;
}

} // namespace zev::store
