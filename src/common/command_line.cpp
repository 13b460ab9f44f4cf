/*
 * Shared command-line plumbing: process-wide setup (a Qt translator, a message handler, the
 * platform variable) and argument checking. Errors are printed in Portuguese, prefixed by the
 * tool's name. The translator is a function-local static that is installed once. parse reports
 * through its return value and exits only for --help. dataFolderOption turns --dados into an
 * absolute path, and turns --pasta (or the configured current folder) into a path through
 * install::dataDir.
 */
#include "common/command_line.h"

#include "common/config_files.h"
#include "common/installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

namespace zev::cli {

bool loadQtTranslations()
{
    static QTranslator translator; // lives as long as the application
    // A later call finds the translator loaded and does not install it twice.
    if (!translator.isEmpty())
        return true;
    if (!translator.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

void silenceQtWarnings()
{
    // This replaces Qt's handler for the whole process and chains to no other handler, so messages
    // of lower severity are simply dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            QTextStream(stderr) << QCoreApplication::applicationName() << ": erro interno do Qt (" << message << ")"
                                << Qt::endl;
    });
}

int parse(QCommandLineParser &parser, const QString &tool)
{
    QString wrong;
    // A failed parse with no unknown option means a missing or bad value; otherwise the first
    // unknown option is named.
    if (!parser.parse(QCoreApplication::arguments()))
        wrong = parser.unknownOptionNames().isEmpty()
                    ? QStringLiteral("opção sem valor ou inválida (%1).").arg(parser.errorText())
                    : QStringLiteral("opção desconhecida: %1 (veja %2 --help).")
                          .arg(parser.unknownOptionNames().first(), tool);
    else if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    else if (!parser.positionalArguments().isEmpty())
        wrong = QStringLiteral("argumento inesperado: \"%1\" (as opções começam com --; veja %2 --help).")
                    .arg(parser.positionalArguments().first(), tool);
    if (wrong.isEmpty())
        return 0;
    QTextStream(stderr) << tool << ": " << wrong << Qt::endl;
    return 2;
}

void paintWithoutDisplay()
{
    // Only when the variable is unset or empty; a platform the user set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QList<QCommandLineOption> dataFolderOptions()
{
    return {
        {QStringLiteral("pasta"), QStringLiteral("Pasta de dados (padrão: a do programa)."), QStringLiteral("NOME")},
        {QStringLiteral("dados"), QStringLiteral("Caminho da pasta de dados."), QStringLiteral("CAMINHO")}};
}

QString dataFolderOption(const QCommandLineParser &p, QString *folder)
{
    const QString name = p.value(QStringLiteral("pasta")).trimmed(), path = p.value(QStringLiteral("dados"));
    if (!name.isEmpty() && !path.isEmpty())
        return QStringLiteral("use --pasta ou --dados, não os dois.");
    // The name must be a bare folder name, with no separator and no leading dot, which also rules
    // out "." and "..".
    if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return QStringLiteral("--pasta é o nome de uma pasta ao lado de \"dados\"; para um caminho use --dados.");
    *folder =
        !path.isEmpty() ? QDir(path).absolutePath() : install::dataDir(name.isEmpty() ? cfg::currentFolder() : name);
    return {};
}

} // namespace zev::cli
