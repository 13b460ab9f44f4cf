/*
 * Adapts the std::string file helpers to Qt strings. Each path goes through QFile::encodeName to
 * become the local 8-bit file name before the call, and texts that come back are converted with
 * QString::fromStdString.
 */
#include "common/write_file.h"

#include <QFile>

namespace zev::files {

bool writeFile(const QString &path, const QByteArray &bytes, QString *error, Options options)
{
    std::string why;
    const bool ok = writeFile(QFile::encodeName(path).toStdString(),
                              std::string_view(bytes.constData(), size_t(bytes.size())), &why, options);
    // *error is left untouched on success, and also when no error pointer was given.
    if (!ok && error)
        *error = QString::fromStdString(why);
    return ok;
}

QString refusal(const QString &path, Use use)
{
    return QString::fromStdString(refusal(QFile::encodeName(path).toStdString(), use));
}

QString notAConfigFile(const QString &path)
{
    return QString::fromStdString(notAConfigFile(QFile::encodeName(path).toStdString()));
}

} // namespace zev::files
