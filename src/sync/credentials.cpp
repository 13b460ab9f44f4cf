/*
 * Keeps a company's database and seller passwords in the system credential store through
 * QtKeychain, under the service "ZEV+" and a key made of the absolute data folder, the company id
 * and the field name. Each read or write runs to its end in a local event loop, with a
 * three-second limit. fill looks a password up only when the row's field is empty. take clears the
 * row's passwords only when both writes succeed.
 */
#include "sync/credentials.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace zev::sync {
namespace {

const QString kService = QStringLiteral("ZEV+");

// Runs a credential-store job to its end, giving up after a few seconds (a
// desktop without a running secret service answers slowly or never).
bool runJob(QKeychain::Job &job)
{
    // Without a QCoreApplication there is no event loop for the job to finish in, so the job
    // counts as failed.
    if (!QCoreApplication::instance())
        return false;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The job is a stack object owned by the caller; auto-deletion would have it delete itself
    // once finished.
    job.setAutoDelete(false);
    job.start();
    timeout.start(3000);
    loop.exec();
    // A timer still running means finished came first; a timeout counts as failure even if the job
    // ends later.
    return timeout.isActive() && job.error() == QKeychain::NoError;
}

} // namespace

// Made absolute so that relative paths to the same folder give the same keys.
Credentials::Credentials(const QString &folder) : folder_(QDir(folder).absolutePath()) {}

QString Credentials::key(int32_t company, const char *what) const
{
    // E.g. folder "/data", company 7 and "bd_senha" give "/data/empresa-7/bd_senha".
    return folder_ + QStringLiteral("/empresa-") + QString::number(company) + u'/' + QString::fromLatin1(what);
}

std::optional<QString> Credentials::read(const QString &key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

bool Credentials::write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job);
}

void Credentials::fill(store::ZevCfg &cfg) const
{
    // A password already in the row (kept there where no credential store took it) is not
    // replaced.
    if (cfg.bd_senha.isEmpty())
        if (const auto s = read(key(cfg.id_empresa, "bd_senha")))
            cfg.bd_senha = *s;
    if (cfg.senha_vendedor.isEmpty())
        if (const auto s = read(key(cfg.id_empresa, "senha_vendedor")))
            cfg.senha_vendedor = *s;
}

bool Credentials::take(store::ZevCfg &cfg) const
{
    // Both must be written before either is cleared: if the seller password fails, the row keeps
    // both.
    if (!write(key(cfg.id_empresa, "bd_senha"), cfg.bd_senha)
        || !write(key(cfg.id_empresa, "senha_vendedor"), cfg.senha_vendedor))
        return false; // no credential store here: the row keeps them
    cfg.bd_senha = QString();
    cfg.senha_vendedor = QString();
    return true;
}

} // namespace zev::sync
