// zevcom: the communication run without the window, for computers without a
// desktop session and for scheduled runs.
//   zevcom [--pasta NOME | --dados CAMINHO] [--empresa ID] [--tipo total|parcial|pedidos]
//   zevcom [--pasta NOME | --dados CAMINHO] --empresa ID --configurar < chave=valor...
// Runs with the company's saved settings. Prints the progress log with its
// times and every message the run shows; the run's confirmation is answered
// yes and every other question no (no page is opened). Exit 0 when the run
// completed, 1 when it was refused or stopped, 2 for a wrong command line or
// a data folder that cannot be used.
// --configurar saves the settings of the window's settings tabs from
// "chave=valor" lines on standard input (the passwords never appear on a
// command line), as "&Grava" does.
#include "common/command_line.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "store/conventions.h"
#include "store/handle.h"
#include "sync/communication_settings.h"
#include "sync/odbc.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QString stamp()
{
    return formatTime(stdtime::now(), u"@t04");
}

class ConsolePresenter : public Presenter {
public:
    Button show(const Message &m) override
    {
        out() << stamp() << "  [" << m.caption << "] " << QString(m.text).replace(u'|', QStringLiteral(" / "))
              << Qt::endl;
        if (m.text == QStringLiteral("Confirma comunicação?"))
            return Button::Yes;
        if (m.buttons & int(Button::No))
            return Button::No;
        return m.defaultButton;
    }
};

class ConsoleObserver : public RunObserver {
public:
    void log(const QString &text) override { out() << stamp() << "  " << text << Qt::endl; }
    void action(const QString &) override {}
    bool actionWanted() override { return false; }
};

int usage(const QString &text)
{
    QTextStream(stderr) << "zevcom: " << text << Qt::endl;
    return 2;
}

int configure(Database &db, const QString &folder, int32_t company, Presenter &presenter)
{
    const Credentials credentials(folder);
    ZevCfg cfg = settingsOfCompany(db, company, &credentials);
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString key = line.section(u'=', 0, 0).trimmed();
        const QString refused = line.contains(u'=') ? takeSetting(cfg, key, line.section(u'=', 1).trimmed())
                                                    : QStringLiteral(" (sem \"=\")");
        if (!refused.isEmpty()) // nothing is saved
            return usage(QStringLiteral("configuração inválida: %1").arg(key) + refused);
    }
    return saveSettings(db, cfg, &presenter, &credentials) == SaveResult::Saved ? 0 : 1;
}

// The data folder of the command line; empty after the message (exit 2).
QString dataFolder(const QCommandLineParser &p, const QCommandLineOption &name, const QCommandLineOption &path)
{
    QString refusal;
    const QString n = p.value(name).trimmed();
    const QString folder = p.isSet(path) ? QDir(p.value(path)).absolutePath() : install::dataDir(n);
    if (p.isSet(name) && p.isSet(path))
        refusal = QStringLiteral("use --pasta ou --dados, não os dois.");
    else if (p.isSet(name) && !install::validFolderName(n))
        refusal = QStringLiteral("--pasta é o nome de uma pasta ao lado de \"dados\" (até 8 caracteres, não a do "
                                 "programa); para um caminho use --dados.");
    else if (!QFile::exists(QDir(folder).filePath(QString::fromLatin1(Database::kFileName))))
        refusal = QStringLiteral("a pasta %1 não tem tabelas do ZEV+ (abra o programa uma vez nela).").arg(folder);
    if (refusal.isEmpty())
        return folder;
    usage(refusal);
    return {};
}

// The type of the command line, else the company's own.
bool runType(const QCommandLineParser &p, const QCommandLineOption &type, const ZevCfg &cfg, RunType *out)
{
    *out = initialRunType(cfg);
    if (!p.isSet(type))
        return true;
    const QString t = p.value(type).trimmed().toLower();
    *out = t == QStringLiteral("total")     ? RunType::Total
           : t == QStringLiteral("parcial") ? RunType::Parcial
                                            : RunType::SomentePedidos;
    return t == QStringLiteral("total") || t == QStringLiteral("parcial") || t == QStringLiteral("pedidos");
}

int communicate(Database &db, const QString &folder, int32_t companyId, const QCommandLineParser &p,
                const QCommandLineOption &type, ConsolePresenter &presenter)
{
    const Credentials credentials(folder);
    ZevCfg cfg = settingsForWindow(db, companyId, &credentials);
    if (cfg.id_empresa == 0 || (companyId != 0 && cfg.id_empresa != companyId))
        return usage(companyId ? QStringLiteral("a empresa %1 não está configurada nesta pasta.").arg(companyId)
                               : QStringLiteral("nenhuma empresa configurada nesta pasta."));
    RunType t;
    if (!runType(p, type, cfg, &t))
        return usage(QStringLiteral("--tipo deve ser total, parcial ou pedidos."));
    if (!mayStartRun(folder, cfg, &presenter))
        return 1;
    ConsoleObserver observer;
    CommunicationRun run(db, cfg.id_empresa, &presenter, &observer);
    run.cfg = cfg;
    run.type = t;
    return run.run() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    ensureOdbcDriver(); // before any thread runs
    cli::silenceQtWarnings();
    QCoreApplication app(argc, argv);
    cli::loadQtTranslations();
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Comunicação com o banco de dados central, sem janela."));
    const QCommandLineOption folderName(QStringLiteral("pasta"),
                                        QStringLiteral("Pasta de dados da instalação (padrão: dados)."),
                                        QStringLiteral("NOME"));
    const QCommandLineOption folderPath(QStringLiteral("dados"), QStringLiteral("Caminho da pasta de dados."),
                                        QStringLiteral("CAMINHO"));
    const QCommandLineOption company(QStringLiteral("empresa"),
                                     QStringLiteral("Empresa (padrão: a primeira configurada)."), QStringLiteral("ID"));
    const QCommandLineOption type(QStringLiteral("tipo"), QStringLiteral("total, parcial ou pedidos."),
                                  QStringLiteral("TIPO"));
    const QCommandLineOption setup(QStringLiteral("configurar"),
                                   QStringLiteral("Grava as configurações da empresa lidas da entrada (chave=valor)."));
    p.addHelpOption();
    p.addOptions({folderName, folderPath, company, type, setup});
    if (const int wrong = cli::parse(p, QStringLiteral("zevcom")))
        return wrong;
    for (const QString &problem : cfg::configProblems())
        out() << "zevcom: aviso: " << problem << Qt::endl;

    const QString folder = dataFolder(p, folderName, folderPath);
    if (folder.isEmpty())
        return 2;
    ConsolePresenter presenter;
    OpenResult opened = openStore(folder, nullptr, Asking::Never);
    if (!opened.ok())
        return usage(
            QStringLiteral("não foi possível usar o banco de dados: %1.").arg(openFailureText(opened.error, folder)));

    int32_t companyId = 0;
    if (p.isSet(company)) {
        bool ok = false;
        companyId = p.value(company).trimmed().toInt(&ok);
        if (!ok || companyId <= 0)
            return usage(QStringLiteral("--empresa inválida."));
    }
    if (!p.isSet(setup))
        return communicate(*opened.db, folder, companyId, p, type, presenter);
    if (companyId == 0)
        return usage(QStringLiteral("--configurar precisa de --empresa."));
    return configure(*opened.db, folder, companyId, presenter);
}
