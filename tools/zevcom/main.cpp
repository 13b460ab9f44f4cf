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
};

int usage(const QString &text)
{
    QTextStream(stderr) << "zevcom: " << text << Qt::endl;
    return 2;
}

// One "chave=valor" of the settings; false for an unknown key or a value
// that is not a number where one is expected.
bool applySetting(ZevCfg &c, const QString &key, const QString &value)
{
    bool ok = true;
    auto number = [&] { return value.toInt(&ok); };
    if (key == u"bd_host")
        c.bd_host = value;
    else if (key == u"bd_porta")
        c.bd_porta = number();
    else if (key == u"bd_usuario")
        c.bd_usuario = value;
    else if (key == u"bd_senha")
        c.bd_senha = value;
    else if (key == u"bd_nome")
        c.bd_nome = value;
    else if (key == u"cod_vendedor")
        c.cod_vendedor = number();
    else if (key == u"senha_vendedor")
        c.senha_vendedor = value;
    else if (key == u"ponto_instalacao")
        c.ponto_instalacao = value;
    else if (key == u"id_empmatriz")
        c.id_empmatriz = number();
    else if (key == u"supervisor")
        c.supervisor = uint8_t(number());
    else if (key == u"ativa_leit_cod_barras")
        c.ativa_leit_cod_barras = uint8_t(number());
    else if (key == u"ativa_entrega_imediata")
        c.ativa_entrega_imediata = uint8_t(number());
    else if (key == u"id_estlocal")
        c.id_estlocal = number();
    else if (key == u"dias_historico")
        c.dias_historico = number();
    else if (key == u"zev_hub")
        c.zev_hub = uint8_t(number());
    else
        return false;
    return ok;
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
        if (!line.contains(u'=') || !applySetting(cfg, key, line.section(u'=', 1).trimmed()))
            return usage(QStringLiteral("configuração inválida: %1").arg(key));
    }
    return saveSettings(db, cfg, &presenter, &credentials) == SaveResult::Saved ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    ensureOdbcDriver(); // before any thread runs
    QCoreApplication app(argc, argv);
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
    p.addOptions({folderName, folderPath, company, type, setup});
    p.addHelpOption();
    p.process(app);

    if (p.isSet(folderName) && p.isSet(folderPath))
        return usage(QStringLiteral("use --pasta ou --dados, não os dois."));
    if (p.value(folderName).contains(u'/') || p.value(folderName).contains(u'\\')
        || p.value(folderName).startsWith(u'.'))
        return usage(
            QStringLiteral("--pasta é o nome de uma pasta ao lado de \"dados\"; para um caminho use --dados."));
    const QString folder = p.isSet(folderPath) ? QDir(p.value(folderPath)).absolutePath()
                                               : install::dataDir(p.value(folderName).trimmed());
    if (!QFile::exists(QDir(folder).filePath(QString::fromLatin1(Database::kFileName))))
        return usage(QStringLiteral("a pasta %1 não tem tabelas do ZEV+ (abra o programa uma vez nela).").arg(folder));

    ConsolePresenter presenter;
    OpenResult opened = openStore(folder, &presenter);
    if (!opened.ok())
        return usage(opened.endMessage.isEmpty() ? QStringLiteral("não foi possível abrir as tabelas.")
                                                 : opened.endMessage);
    Database &db = *opened.db;

    int32_t companyId = 0;
    if (p.isSet(company)) {
        bool ok = false;
        companyId = p.value(company).trimmed().toInt(&ok);
        if (!ok || companyId <= 0)
            return usage(QStringLiteral("--empresa inválida."));
    }
    if (p.isSet(setup)) {
        if (companyId == 0)
            return usage(QStringLiteral("--configurar precisa de --empresa."));
        return configure(db, folder, companyId, presenter);
    }

    const Credentials credentials(folder);
    ZevCfg cfg = settingsForWindow(db, companyId, &credentials);
    if (cfg.id_empresa == 0 || (companyId != 0 && cfg.id_empresa != companyId))
        return usage(companyId ? QStringLiteral("a empresa %1 não está configurada nesta pasta.").arg(companyId)
                               : QStringLiteral("nenhuma empresa configurada nesta pasta."));

    RunType runType = initialRunType(cfg);
    if (p.isSet(type)) {
        const QString t = p.value(type).trimmed().toLower();
        if (t == QStringLiteral("total"))
            runType = RunType::Total;
        else if (t == QStringLiteral("parcial"))
            runType = RunType::Parcial;
        else if (t == QStringLiteral("pedidos"))
            runType = RunType::SomentePedidos;
        else
            return usage(QStringLiteral("--tipo deve ser total, parcial ou pedidos."));
    }

    if (!mayStartRun(folder, cfg, &presenter))
        return 1;
    ConsoleObserver observer;
    CommunicationRun run(db, cfg.id_empresa, &presenter, &observer);
    run.cfg = cfg;
    run.type = runType;
    return run.run() ? 0 : 1;
}
