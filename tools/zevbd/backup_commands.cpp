/*
 * Runs the "copia" (backup) and "restaura" (restore) commands of zevbd. One parser takes the
 * data-folder choice and only the archive option that fits the command. The folder comes either
 * from a path or from an installation folder name, and the work is then handed to the backup
 * library. A restore without --sim only inspects the archive, prints what would be replaced and
 * exits with 1. A finished restore runs updateFolder when the report asks for migration.
 */
#include "backup_commands.h"

#include "common/command_line.h"
#include "common/installation.h"
#include "common/layout_version.h"
#include "outside/backup/backup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zev::zevbd {
namespace {

// Exit code 2 marks misuse of the command line, as opposed to the 1 that fail returns when the
// work itself fails.
int usage(const QString &msg)
{
    err() << "zevbd: " << msg << Qt::endl;
    return 2;
}

// encodeName turns the path into the file-name encoding QFile uses, which is the std::string form
// the backup library takes.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Converts the library's strings back to QString, reading them as UTF-8.
QString text(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

int backupCommand(QCoreApplication &app, const QString &command)
{
    cli::loadQtTranslations();
    const bool backup = command == QStringLiteral("copia");
    QCommandLineParser p;
    p.setApplicationDescription(backup ? QStringLiteral("Faz a cópia de segurança de uma pasta de dados.")
                                       : QStringLiteral("Restaura uma cópia de segurança numa pasta de dados."));
    const QCommandLineOption folderName(QStringLiteral("pasta"),
                                        QStringLiteral("Pasta de dados da instalação (padrão: dados)."),
                                        QStringLiteral("NOME"));
    const QCommandLineOption folderPath(QStringLiteral("dados"), QStringLiteral("Caminho da pasta de dados."),
                                        QStringLiteral("CAMINHO"));
    const QCommandLineOption output(QStringLiteral("saida"),
                                    QStringLiteral("Arquivo da cópia a gravar (\"-\": a saída padrão)."),
                                    QStringLiteral("ARQUIVO"));
    const QCommandLineOption input(QStringLiteral("arquivo"), QStringLiteral("Arquivo da cópia a restaurar."),
                                   QStringLiteral("ARQUIVO"));
    const QCommandLineOption yes(QStringLiteral("sim"),
                                 QStringLiteral("Confirma a restauração (sem ela, só mostra o que seria trocado)."));
    p.addHelpOption();
    // Only the archive option for this command is registered, so --arquivo given to copia, or
    // --saida given to restaura, fails as an unknown option.
    p.addOptions({folderName, folderPath});
    p.addOption(backup ? output : input);
    if (!backup)
        p.addOption(yes);
    QStringList args = app.arguments();
    args.removeAt(1); // the command
    if (!p.parse(args))
        return usage(p.errorText());
    if (p.isSet(QStringLiteral("help"))) {
        out() << p.helpText();
        return 0;
    }
    if (!p.positionalArguments().isEmpty())
        return usage(QStringLiteral("argumento inesperado: %1").arg(p.positionalArguments().join(u' ')));
    if (p.isSet(folderName) && p.isSet(folderPath))
        return usage(QStringLiteral("use --pasta ou --dados, não os dois."));
    const QString name = p.value(folderName).trimmed();
    if (p.isSet(folderName) && !install::validFolderName(name))
        return usage(QStringLiteral("--pasta é o nome de uma pasta ao lado de \"dados\" (até 8 caracteres, não a do "
                                    "programa); para um caminho use --dados."));
    // --dados is made absolute and used as given; otherwise dataDir receives the validated --pasta
    // name, or an empty QString when --pasta is not set.
    const QString folder = p.isSet(folderPath) ? QDir(p.value(folderPath)).absolutePath()
                                               : install::dataDir(p.isSet(folderName) ? name : QString());
    const QString archive = p.value(backup ? output : input);
    if (archive.isEmpty())
        return usage(backup ? QStringLiteral("informe o arquivo da cópia com --saida.")
                            : QStringLiteral("informe o arquivo da cópia com --arquivo."));
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("a pasta de dados %1 não existe.").arg(QDir::toNativeSeparators(folder)));

    if (backup) {
        backup::Manifest made;
        // With "-" the archive is written to standard output, so the success note goes to stderr
        // and stays out of the archive bytes.
        const bool toStdout = archive == QStringLiteral("-");
        const backup::Outcome o = backup::makeBackup(local(folder), local(archive), {}, &made);
        if (!o)
            return fail(QStringLiteral("a cópia de segurança não foi feita: %1").arg(text(o.error)));
        (toStdout ? err() : out()) << "Cópia de segurança da pasta " << QDir::toNativeSeparators(folder)
                                   << " gravada em " << archive << "." << Qt::endl;
        return 0;
    }

    backup::Manifest m;
    if (!p.isSet(yes)) {
        // inspect checks the archive against this folder and the layout version, and changes
        // nothing.
        const backup::Outcome o = backup::inspect(local(archive), local(folder), kLayoutVersion, &m);
        if (!o)
            return fail(QStringLiteral("a cópia não pode ser restaurada: %1. Nada foi alterado.").arg(text(o.error)));
        backup::StoreFacts now;
        // If the folder's current facts cannot be read, describeRestore receives a null pointer
        // together with the read error.
        const backup::Outcome read = backup::folderFacts(local(folder), &now);
        out() << text(backup::describeRestore(m, read ? &now : nullptr, read.error)) << Qt::endl;
        // Exits with 1 even after a successful preview, since nothing was restored.
        return fail(QStringLiteral("nada foi alterado: para restaurar, repita o comando com --sim."));
    }
    backup::RestoreOptions options;
    options.layoutVersion = kLayoutVersion;
    backup::RestoreReport report;
    const backup::Outcome o = backup::restore(local(folder), local(archive), options, &report);
    if (!o)
        return fail(QStringLiteral("a cópia não foi restaurada: %1. Nada foi alterado.").arg(text(o.error)));
    out() << "Cópia de segurança de " << text(backup::madeText(report.restored)) << " restaurada na pasta "
          << QDir::toNativeSeparators(folder) << "." << Qt::endl;
    // When keptCopy is set, the replaced database was kept in that place and its path is reported.
    if (!report.keptCopy.empty())
        out() << "O banco de dados substituído ficou em " << text(report.keptCopy) << "." << Qt::endl;
    // When the report asks for migration, the restored store goes through updateFolder, and its
    // exit code becomes this command's.
    return report.needsMigration ? updateFolder(folder) : 0;
}

} // namespace zev::zevbd
