// zevbd: brings a data folder's store to the current layout, and makes and
// restores backups of a data folder.
//   zevbd auto          the default folder "dados" beside the program folder
//   zevbd auto NOME     the folder "../NOME"
//   zevbd copia    [--pasta NOME | --dados CAMINHO] --saida ARQUIVO
//   zevbd restaura [--pasta NOME | --dados CAMINHO] --arquivo ARQUIVO [--sim]
// Creates the folder and the store when missing, migrates an older layout
// keeping every row (one transaction: all or nothing), rebuilds a damaged
// store as the program does (its keys, or every row that can be read, saying
// what was kept and lost) and writes bd.ver (section "ZEVPlus", key
// "VersaoBD"). Exit 0 when the folder is in the current layout with every
// row, 1 when it could not be brought there or a rebuild lost rows, 2 for a
// wrong command line. The backup commands are in backup_commands.cpp.
#include "backup_commands.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "store/conventions.h"
#include "store/database.h"
#include "store/migration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace zev;
using namespace zev::store;

namespace zev::zevbd {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int fail(const QString &msg)
{
    err() << "zevbd: " << msg << Qt::endl;
    return 1;
}

namespace {

// Opens the store, rebuilding it as the program does when it is damaged:
// its keys, or every row that can still be read into a fresh file. Null
// after the message; `*rowsLost` set when the rebuild lost rows.
std::unique_ptr<Database> openRepairing(const QString &folder, bool *rowsLost)
{
    Result e;
    auto db = Database::openFile(folder, true, &e);
    if (db)
        e = db->checkIntegrity();
    if (e == KeyFileMustBeRebuilt) {
        out() << "Banco de dados danificado: reconstruindo..." << Qt::endl;
        std::optional<SalvageReport> salvage;
        if (e = repairStore(folder, db, &salvage); !e) {
            fail(QStringLiteral("não foi possível reconstruir o banco de dados: %1.").arg(openFailureText(e, folder)));
            if (salvage)
                err() << "zevbd: uma cópia do arquivo danificado ficou em " << salvage->keptCopy << "." << Qt::endl;
            return nullptr;
        }
        if (!salvage)
            out() << "Chaves do banco de dados reconstruídas; nenhuma linha foi perdida." << Qt::endl;
        for (const QString &line : salvage ? salvageText(*salvage) : QStringList())
            out() << line << Qt::endl;
        *rowsLost = salvage && !salvage->everyRowKept();
    } else if (!db) {
        fail(QStringLiteral("não foi possível abrir o banco de dados: %1.").arg(openFailureText(e, folder)));
    }
    return db;
}

// Migrates the store and writes bd.ver; the exit code.
int bringUpToDate(std::unique_ptr<Database> db, const QString &folder)
{
    const int from = db->layoutVersion();
    const MigrationReport r = migrate(*db);
    if (r.newerVersion)
        return fail(
            QStringLiteral("o banco de dados foi criado por uma versão mais nova do ZEV+ (tabelas na versão %1; "
                           "este programa usa a versão %2): atualize o programa. Nada foi alterado.")
                .arg(r.newerVersion)
                .arg(Database::kLayoutVersion));
    if (!r.ok())
        return fail(QStringLiteral("a atualização do banco de dados falhou e nada foi alterado: %1.")
                        .arg(openFailureText(r.error, folder)));
    for (const QString &c : r.changes)
        out() << "  " << c << Qt::endl;
    db.reset();
    if (cfg::dbVersionAt(folder) != Database::kLayoutVersion && !cfg::setDbVersionAt(folder, Database::kLayoutVersion))
        return fail(QStringLiteral("não foi possível gravar %1.")
                        .arg(QDir::toNativeSeparators(folder + QStringLiteral("/bd.ver"))));
    if (r.changes.isEmpty())
        out() << "Banco de dados já está na versão " << Database::kLayoutVersion << "." << Qt::endl;
    else if (from == 0)
        out() << "Banco de dados criado na versão " << Database::kLayoutVersion << "." << Qt::endl;
    else
        out() << "Banco de dados atualizado da versão " << from << " para a versão " << Database::kLayoutVersion << "."
              << Qt::endl;
    return 0;
}

} // namespace

int updateFolder(const QString &folder)
{
    bool rowsLost = false;
    auto db = openRepairing(folder, &rowsLost);
    if (!db)
        return 1;
    const int code = bringUpToDate(std::move(db), folder);
    return rowsLost ? 1 : code;
}

} // namespace zev::zevbd

using namespace zev::zevbd;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0).toLower();
    if (command == QStringLiteral("copia") || command == QStringLiteral("restaura"))
        return backupCommand(app, command);
    if (args.isEmpty() || args.size() > 2 || command != QStringLiteral("auto")) {
        err() << "uso: zevbd auto [PASTA]" << Qt::endl;
        err() << "     zevbd copia [--pasta NOME | --dados CAMINHO] --saida ARQUIVO" << Qt::endl;
        err() << "     zevbd restaura [--pasta NOME | --dados CAMINHO] --arquivo ARQUIVO [--sim]" << Qt::endl;
        return 2;
    }
    const QString name = args.size() == 2 ? args[1].trimmed() : install::defaultFolderName();
    if (!install::validFolderName(name)) {
        err() << "zevbd: nome de pasta de dados inválido: \"" << name
              << "\" (até 8 caracteres, sem barras, e não a pasta do programa)" << Qt::endl;
        return 2;
    }
    const QString folder = install::dataDir(name);
    out() << "Pasta de dados: " << QDir::toNativeSeparators(folder) << Qt::endl;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail(
            QStringLiteral("não foi possível criar a pasta de dados %1.").arg(QDir::toNativeSeparators(folder)));
    return updateFolder(folder);
}
