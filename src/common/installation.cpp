/*
 * Works out the folders the program uses. The program folder is the override set by setProgramDir
 * if there is one, else the running application's folder, else the current directory. Data folders
 * sit beside it as siblings, and folder names a user gives are checked before use.
 */
#include "common/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace zev::install {
namespace {
// A function-local static, so the override exists on first use; an empty string means no override
// is set.
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramDir(const QString &dir)
{
    // Stored as an absolute path so a relative override keeps pointing at the same place if the
    // current directory changes later; an empty dir clears the override.
    overrideDir() = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString defaultFolderName()
{
    return QStringLiteral("dados");
}

bool validFolderName(const QString &name)
{
    if (name.isEmpty() || name.size() > 8 || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    // Rejects path separators, wildcards and control characters. After that, a name that resolves
    // back onto the program folder is refused, compared without case: with program folder
    // /app/pgms, the name "PGMS" is refused.
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
            || c == u'|' || c.unicode() < 32)
            return false;
    // The tables never go into the program folder itself.
    return QDir::cleanPath(dataDir(name)).compare(QDir::cleanPath(programDir()), Qt::CaseInsensitive) != 0;
}

QString dataDir(const QString &name)
{
    // Blank names fall back to the default folder; with program folder /app/pgms, the name " loja
    // " gives /app/loja once cleanPath resolves the "..".
    const QString folder = name.trimmed().isEmpty() ? defaultFolderName() : name.trimmed();
    return QDir::cleanPath(programDir() + QStringLiteral("/../") + folder);
}

QString userConfigDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zevplus");
}

} // namespace zev::install
