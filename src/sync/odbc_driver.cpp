// How the driver name "PostgreSQL ANSI" finds its library.
//
// unixODBC looks the name of DRIVER= up in the file odbcinst.ini of the
// folder named by the environment variable ODBCSYSINI, or of /etc when the
// variable is unset, and loads the library given by that section's
// "Driver" key. The package odbc-postgresql registers the name in
// /etc/odbcinst.ini, but an installation may lack the entry, and Debian's
// entry switches on "CommLog", which makes psqlODBC write a log file per
// process into /tmp that anyone can read; psqlODBC's logs may carry the
// connection string, password included.
//
// So, once per process and before the first ODBC handle exists:
// 1. Read the list the driver manager would use ($ODBCSYSINI or /etc).
//    When its "PostgreSQL ANSI" section names a library that exists and
//    leaves "Debug" and "CommLog" off, nothing changes.
// 2. Otherwise take the library from that section (a bare file name is
//    looked for in the driver folders) or, without a section, from the
//    folders where the distributions put psqlodbca.so.
// 3. Write our own odbcinst.ini with that one section and the logs off into
//    a private folder (<temp>/zevplus-odbc-<uid>, mode 0700, checked to be
//    ours; a fresh mkdtemp folder when it is not) and point ODBCSYSINI at
//    it. setenv() must not race with other threads reading the environment,
//    hence "before any thread runs" in odbc.h.
// When no library is found, the environment stays as it was and the driver
// manager reports the missing driver (IM002) at connection time.

#include "common/profile.h"
#include "common/write_file.h"
#include "sync/odbc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace zev::sync {

namespace {

constexpr const char *kDriverName = "PostgreSQL ANSI";

// Folders where psqlodbca.so lives on the systems we know.
const QStringList &driverFolders()
{
    static const QStringList folders = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc"),
        QStringLiteral("/usr/lib/i386-linux-gnu/odbc"),
        QStringLiteral("/usr/lib64"),
        QStringLiteral("/usr/lib/odbc"),
        QStringLiteral("/usr/lib"),
        QStringLiteral("/usr/local/lib"),
        QStringLiteral("/usr/lib64/odbc"),
    };
    return folders;
}

struct DriverEntry {
    bool found = false;
    QString library;
    bool logging = false;
};

// The section of kDriverName in an odbcinst.ini.
DriverEntry readEntry(const QString &path)
{
    DriverEntry e;
    const std::optional<QByteArray> content = readConfigFile(path);
    if (!content)
        return e;
    bool inSection = false;
    for (const QByteArray &raw : content->split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(QLatin1String(kDriverName), Qt::CaseInsensitive) == 0;
            e.found = e.found || inSection;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0)
            e.library = value;
        else if ((key.compare(QLatin1String("Debug"), Qt::CaseInsensitive) == 0
                  || key.compare(QLatin1String("CommLog"), Qt::CaseInsensitive) == 0)
                 && value != QLatin1String("0") && !value.isEmpty())
            e.logging = true;
    }
    return e;
}

QString existingLibrary(const QString &library)
{
    if (library.isEmpty())
        return {};
    if (library.contains(u'/'))
        return QFileInfo(library).isFile() ? library : QString();
    for (const QString &folder : driverFolders())
        if (QFileInfo(folder + u'/' + library).isFile())
            return folder + u'/' + library;
    return {};
}

// A folder only this user can reach: the fixed per-user one when it is safe,
// a fresh one otherwise.
QString privateFolder()
{
    const QByteArray fixed =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/zevplus-odbc-") + QString::number(getuid()));
    if (mkdir(fixed.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        if (lstat(fixed.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()
            && (st.st_mode & 077) == 0)
            return QFile::decodeName(fixed);
    }
    QByteArray templ = QFile::encodeName(QDir::tempPath() + QStringLiteral("/zevplus-odbc-XXXXXX"));
    if (mkdtemp(templ.data()))
        return QFile::decodeName(templ);
    return {};
}

QString registerDriver()
{
    const QByteArray current = qgetenv("ODBCSYSINI");
    const QString systemList =
        (current.isEmpty() ? QStringLiteral("/etc") : QFile::decodeName(current)) + QStringLiteral("/odbcinst.ini");
    const DriverEntry entry = readEntry(systemList);
    QString library = existingLibrary(entry.library);
    if (entry.found && !library.isEmpty() && !entry.logging)
        return {};
    if (library.isEmpty())
        library = existingLibrary(QStringLiteral("psqlodbca.so"));
    if (library.isEmpty())
        return {};

    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    const QString text = QStringLiteral("[%1]\nDescription=PostgreSQL ODBC driver (ANSI) for ZEV+\n"
                                        "Driver=%2\nDebug=0\nCommLog=0\n")
                             .arg(QLatin1String(kDriverName), library);
    if (!files::writeFile(folder + QStringLiteral("/odbcinst.ini"), text.toUtf8()))
        return {};
    qputenv("ODBCSYSINI", QFile::encodeName(folder));
    return folder;
}

} // namespace

QString ensureOdbcDriver()
{
    static std::once_flag once;
    static QString folder;
    std::call_once(once, [] { folder = registerDriver(); });
    return folder;
}

} // namespace zev::sync
