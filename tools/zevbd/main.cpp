// zevbd: brings a data folder's store to the current layout.
//   zevbd auto          the default folder "dados" beside the program folder
//   zevbd auto NOME     the folder "../NOME"
// Creates the folder and the store when missing, migrates an older layout
// keeping every row (one transaction: all or nothing), rebuilds damaged keys
// and writes bd.ver (section "ZEVPlus", key "VersaoBD"). Exit 0 when the
// folder is in the current layout, 1 when it could not be brought there,
// 2 for a wrong command line.
#include "common/config_files.h"
#include "common/installation.h"
#include "store/database.h"
#include "store/migration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace zev;
using namespace zev::store;

namespace {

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

bool validFolderName(const QString &n)
{
    if (n.isEmpty() || n.size() > 8 || n == QStringLiteral(".") || n == QStringLiteral(".."))
        return false;
    for (QChar c : n)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    return true;
}

QString describe(const Result &e)
{
    if (e == FileSystemError && (e.driverCode() & 0xff) == 13) // SQLITE_FULL
        return QStringLiteral("espaço em disco insuficiente");
    if (e == FileLocked)
        return QStringLiteral("o banco de dados está em uso por outro programa; feche o ZEV+ e tente de novo");
    if (e == AccessDenied)
        return QStringLiteral("sem permissão de gravação na pasta de dados");
    return e.text();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2 || args[0].compare(QStringLiteral("auto"), Qt::CaseInsensitive) != 0) {
        err() << "uso: zevbd auto [PASTA]" << Qt::endl;
        return 2;
    }
    const QString name = args.size() == 2 ? args[1].trimmed() : install::defaultFolderName();
    if (!validFolderName(name)) {
        err() << "zevbd: nome de pasta de dados inválido: \"" << name << "\" (até 8 caracteres, sem barras)"
              << Qt::endl;
        return 2;
    }
    const QString folder = install::dataDir(name);
    out() << "Pasta de dados: " << QDir::toNativeSeparators(folder) << Qt::endl;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail(
            QStringLiteral("não foi possível criar a pasta de dados %1.").arg(QDir::toNativeSeparators(folder)));

    Result e;
    auto db = Database::openFile(folder, true, &e);
    if (!db) {
        if (e == KeyFileMustBeRebuilt)
            return fail(
                QStringLiteral(
                    "o arquivo %1 não é um banco de dados do ZEV+; renomeie-o ou restaure uma cópia de segurança.")
                    .arg(QDir::toNativeSeparators(folder + QStringLiteral("/zevplus.db"))));
        return fail(QStringLiteral("não foi possível abrir o banco de dados: %1.").arg(describe(e)));
    }
    if (!db->checkIntegrity().ok()) {
        out() << "Banco de dados danificado: reconstruindo as chaves..." << Qt::endl;
        e = db->rebuild();
        if (!e.ok())
            return fail(QStringLiteral("não foi possível reconstruir o banco de dados: %1.").arg(describe(e)));
        out() << "Chaves reconstruídas." << Qt::endl;
    }
    const int from = db->layoutVersion();
    const MigrationReport r = migrate(*db);
    if (!r.ok())
        return fail(
            QStringLiteral("a atualização do banco de dados falhou e nada foi alterado: %1.").arg(describe(r.error)));
    for (const QString &c : r.changes)
        out() << "  " << c << Qt::endl;
    db.reset();

    if (cfg::dbVersion(name) != Database::kLayoutVersion && !cfg::setDbVersion(name, Database::kLayoutVersion))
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
