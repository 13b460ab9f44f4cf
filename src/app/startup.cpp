/*
 * Runs the checks between launch and the main frame: it creates the default data folder, accepts a
 * folder name, runs the database tool when the folder's table version is old, and blocks the
 * system when the representative has gone too long without communicating. The steps share no
 * state, and each reads only what it is given.
 */
#include "app/startup.h"

#include "common/config_files.h"
#include "common/installation.h"
#include "outside/zevutils.h"
#include "store/handle.h"
#include "store/tables.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace zev::app {

using namespace zev::store;

bool ensureDefaultDataFolder()
{
    const QString folder = install::dataDir(install::defaultFolderName());
    if (QFileInfo(folder).isDir())
        return true;
    // A nonzero result from the helper counts as success.
    return CREATEDIR(QFile::encodeName(folder).constData()) != 0;
}

bool isValidFolderName(const QString &name)
{
    return install::validFolderName(name);
}

bool versionCheck(const QString &folderName, bool defaultFolder)
{
    // Tables already at the required version run nothing and report false.
    if (cfg::dbVersion(folderName) >= cfg::kRequiredDbVersion)
        return false;
    QStringList args{QStringLiteral("auto")};
    if (!defaultFolder)
        args << folderName;
    QProcess::execute(install::programDir() + QStringLiteral("/zevbd"), args);
    return true;
}

bool blockedSystemCheck(Database &db, int32_t company, int32_t today, Presenter *presenter)
{
    Table<ZevCfg> t(db);
    t.clear();
    t.rec.id_empresa = company;
    if (t.get(ZevCfg::KEYID_EMPRESA) != NoError)
        return false;
    if (t.rec.sistema_bloqueado == 1)
        return true;
    if (t.rec.dias_bloqueio == 0)
        return false;
    // Example: last communication on day 100 with 30 blocking days stays unblocked through day 129
    // and blocks from day 130.
    if (today < t.rec.dt_ult_com.day() + t.rec.dias_bloqueio)
        return false;
    t.rec.sistema_bloqueado = 1;
    if (const Result r = t.put(false); !r) {
        if (presenter)
            presenter->show(Message::error(QStringLiteral("Erro (%1) ao gravar configuração do ZEV+!").arg(r.code())));
        return false; // the frame opens unblocked for this run
    }
    return true;
}

} // namespace zev::app
