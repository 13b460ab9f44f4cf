#include "catalogue/voar_file.h"

#include <QDir>
#include <QSaveFile>

namespace zev::catalogue {

QByteArray voarRecord(int32_t stdTime)
{
    return QByteArray::number(stdTime).leftJustified(kVoarRecordSize, ' ', true);
}

bool writeVoarFile(const QString &folder, int32_t stdTime, QString *error)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(kVoarFileName));
    QSaveFile file(path);
    // The temporary file is created with these permissions; the rename keeps them.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnly);
    ok = ok && file.write(voarRecord(stdTime)) == kVoarRecordSize;
    ok = ok ? file.commit() : (file.cancelWriting(), false);
    if (!ok && error)
        *error = QStringLiteral("Não foi possível gravar o arquivo %1:|%2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
    return ok;
}

} // namespace zev::catalogue
