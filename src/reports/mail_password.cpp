/*
 * Keeps the mail password in the system credential store under one fixed key; a missing entry
 * reads as an empty string.
 */
#include "reports/mail_password.h"

#include "sync/credentials.h"

namespace zev::reports {
namespace {
const QString kKey = QStringLiteral("Mail/Senha");
} // namespace

QString storedMailPassword()
{
    return sync::Credentials::read(kKey).value_or(QString());
}

bool storeMailPassword(const QString &password)
{
    return sync::Credentials::write(kKey, password);
}

} // namespace zev::reports
