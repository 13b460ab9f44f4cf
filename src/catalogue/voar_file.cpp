/*
 * Writes the time as decimal digits, padded with blanks to kVoarRecordSize, through
 * files::writeFile with owner-only permissions.
 */
#include "catalogue/voar_file.h"

#include "common/write_file.h"

#include <QDir>

namespace zev::catalogue {

QByteArray voarRecord(int32_t stdTime)
{
    // With truncate set, a longer number is cut to the record size; 43200 becomes "43200" followed
    // by 15 blanks.
    return QByteArray::number(stdTime).leftJustified(kVoarRecordSize, ' ', true);
}

bool writeVoarFile(const QString &folder, int32_t stdTime, QString *error)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(kVoarFileName));
    QString why;
    if (files::writeFile(path, voarRecord(stdTime), &why, {files::Use::ProgramFile, 0600}))
        return true;
    if (error)
        *error = why;
    return false;
}

} // namespace zev::catalogue
