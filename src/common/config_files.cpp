/*
 * Each accessor opens its ProfileFile afresh on a fixed path: zev.cfg and zevplus.INI in the
 * program folder, zev.ini and vornel.ini in the per-user folder, and bd.ver in each data folder.
 * Nothing is cached between calls, so every read sees the file as it is at that moment. Numeric
 * reads fall back to defaults when a key is missing. readInt and readYesNo instead give nullopt,
 * so a Placement can tell an absent key from a stored one. Each Pref picks its file: vornel.ini
 * for mail, zev.ini otherwise.
 */
#include "common/config_files.h"

#include "common/installation.h"

#include <algorithm>

namespace zev::cfg {
namespace {
const QString kZev = QStringLiteral("Zev");

QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// An absent key and a non-numeric value both give nullopt; "12" gives 12, while "12px" gives
// nullopt.
std::optional<int> readInt(const ProfileFile &f, const QString &section, const QString &key)
{
    if (!f.contains(section, key))
        return std::nullopt;
    bool ok = false;
    const int v = f.readString(section, key).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<bool> readYesNo(const ProfileFile &f, const QString &section, const QString &key)
{
    if (!f.contains(section, key))
        return std::nullopt;
    // Any present value other than "Yes" in any letter case reads as false, an empty value
    // included.
    return f.readString(section, key).compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0;
}
} // namespace

QString programVersion()
{
    return QString::fromLatin1(zev::kProgramVersion);
}

ProfileFile zevCfg()
{
    return ProfileFile(install::programDir() + QStringLiteral("/zev.cfg"));
}
ProfileFile windowIni()
{
    return ProfileFile(install::programDir() + QStringLiteral("/zevplus.INI"));
}
ProfileFile zevIni()
{
    return ProfileFile(install::userConfigDir() + QStringLiteral("/zev.ini"));
}
ProfileFile vornelIni()
{
    return ProfileFile(install::userConfigDir() + QStringLiteral("/vornel.ini"));
}
ProfileFile bdVer(const QString &folderName)
{
    return ProfileFile(install::dataDir(folderName) + QStringLiteral("/bd.ver"));
}

QStringList configProblems()
{
    QStringList problems;
    // Each file is checked on its own, so a problem in one does not hide problems in the others.
    for (const ProfileFile &f : {zevCfg(), windowIni(), zevIni(), vornelIni()})
        if (const QString why = f.problem(); !why.isEmpty())
            problems << why;
    return problems;
}

QString currentFolder()
{
    // A value that is blank after trimming counts as absent.
    const QString v = zevCfg().readString(kZev, QStringLiteral("Pasta")).trimmed();
    return v.isEmpty() ? install::defaultFolderName() : v;
}

bool setCurrentFolder(const QString &name)
{
    return zevCfg().write(kZev, QStringLiteral("Pasta"), name);
}

QString knownFolder(int slot)
{
    // The slot only forms the key: slot 3 reads "Pasta 3".
    return zevCfg().readString(kZev, QStringLiteral("Pasta %1").arg(slot)).trimmed();
}

bool setKnownFolder(int slot, const QString &name)
{
    return zevCfg().write(kZev, QStringLiteral("Pasta %1").arg(slot), name);
}

long long lastCompany(const QString &folderName)
{
    // There is one key per folder, such as "Empresa-dados"; the result is 0 when none is recorded.
    return zevCfg().readNumber(kZev, QStringLiteral("Empresa-") + folderName, 0);
}

bool setLastCompany(const QString &folderName, long long companyId)
{
    return zevCfg().write(kZev, QStringLiteral("Empresa-") + folderName, companyId);
}

int safetyCopiesKept()
{
    const long long n = zevCfg().readNumber(QStringLiteral("Zev"), QStringLiteral("Cópias automáticas"), 3);
    // Clamped to 1…1000, so 0 or a negative value gives 1 and a larger one gives 1000.
    return int(std::clamp<long long>(n, 1, 1000));
}

int dbVersion(const QString &folderName)
{
    // The folder name is turned into its path and handed to the path variants, so both forms read
    // the same bd.ver.
    return dbVersionAt(install::dataDir(folderName));
}

bool setDbVersion(const QString &folderName, int version)
{
    return setDbVersionAt(install::dataDir(folderName), version);
}

int dbVersionAt(const QString &folder)
{
    // Gives 0 when the file or the key is missing; the stored number is narrowed to int.
    return int(ProfileFile(folder + QStringLiteral("/bd.ver"))
                   .readNumber(QStringLiteral("ZEVPlus"), QStringLiteral("VersaoBD"), 0));
}

bool setDbVersionAt(const QString &folder, int version)
{
    return ProfileFile(folder + QStringLiteral("/bd.ver"))
        .write(QStringLiteral("ZEVPlus"), QStringLiteral("VersaoBD"), version);
}

static ProfileFile prefFile(const Pref &p)
{
    // kMailOutlookOffice is matched by address, and any other Pref by its section text "Mail".
    return &p == &kMailOutlookOffice || QByteArray(p.section) == "Mail" ? vornelIni() : zevIni();
}

long long readPref(const Pref &p)
{
    return prefFile(p).readNumber(str(p.section), str(p.key), p.def);
}

bool writePref(const Pref &p, long long value)
{
    return prefFile(p).write(str(p.section), str(p.key), value);
}

Placement readPlacement(const QString &procedure)
{
    const ProfileFile f = windowIni();
    Placement p;
    // Each key that is missing stays nullopt.
    p.maximize = readYesNo(f, procedure, QStringLiteral("Maximize"));
    p.minimize = readYesNo(f, procedure, QStringLiteral("Minimize"));
    p.x = readInt(f, procedure, QStringLiteral("XPos"));
    p.y = readInt(f, procedure, QStringLiteral("YPos"));
    p.width = readInt(f, procedure, QStringLiteral("Width"));
    p.height = readInt(f, procedure, QStringLiteral("Height"));
    return p;
}

bool writePlacement(const QString &procedure, const Placement &p, bool resizable)
{
    const ProfileFile f = windowIni();
    // ok gathers results with &=, so later values are still written after a failed write, and the
    // result is false if any write failed.
    bool ok = true;
    auto yesNo = [](bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); };
    // Only present values are written; an absent one leaves whatever the file already holds.
    if (p.maximize)
        ok &= f.write(procedure, QStringLiteral("Maximize"), yesNo(*p.maximize));
    if (p.minimize)
        ok &= f.write(procedure, QStringLiteral("Minimize"), yesNo(*p.minimize));
    if (p.x)
        ok &= f.write(procedure, QStringLiteral("XPos"), *p.x);
    if (p.y)
        ok &= f.write(procedure, QStringLiteral("YPos"), *p.y);
    // Sizes are stored only for resizable windows, even when the Placement carries them.
    if (resizable && p.width)
        ok &= f.write(procedure, QStringLiteral("Width"), *p.width);
    if (resizable && p.height)
        ok &= f.write(procedure, QStringLiteral("Height"), *p.height);
    return ok;
}

} // namespace zev::cfg
