// zevcom: the communication run without the window, for computers without a
// desktop session and for scheduled runs.
//   zevcom [--pasta NOME | --dados CAMINHO] [--empresa ID] [--tipo total|parcial|pedidos]
//   zevcom [--pasta NOME | --dados CAMINHO] --empresa ID --configurar < chave=valor...
//   zevcom [--pasta NOME | --dados CAMINHO] [--empresa ID] --integracao
//   zevcom --integracao --configurar < chave=valor...
// Runs with the company's saved settings. Prints the progress log with its
// times and every message the run shows; the run's confirmation is answered
// yes and every other question no (no page is opened). On a terminal the
// step under way shows as a progress line; Ctrl+C or SIGTERM stops the run
// where that is safe. Exit 0 when the run completed, 1 when it was refused,
// stopped or cancelled, 2 for a wrong command line or a data folder that
// cannot be used.
// --configurar saves the settings of the window's settings tabs from
// "chave=valor" lines on standard input (the passwords never appear on a
// command line), as "&Grava" does.
// --integracao runs a hub's back-office integration ("Integração Orvane")
// with the settings of section "BD Orvane" of zev.cfg; with --configurar it
// saves those settings (nome, host, porta, usuario, senha, pasta_tps,
// empresa), the password to the credential store.
#include "common/command_line.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "hub/hub_run.h"
#include "store/conventions.h"
#include "store/handle.h"
#include "sync/communication_settings.h"
#include "sync/odbc.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <csignal>
#include <functional>
#include <thread>

#include <unistd.h>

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

// The log's lines as they come; on a terminal also the step's progress,
// on one line written over until the next line of the log.
class ConsoleObserver : public RunObserver {
public:
    void log(const QString &text) override
    {
        clearProgress();
        out() << stamp() << "  " << text << Qt::endl;
    }
    void action(const QString &) override {}
    bool actionWanted() override { return false; }
    void progress(const StepProgress &p) override
    {
        if (!terminal_)
            return;
        out() << "\r" << stamp() << "  " << progressText(p) << "\x1b[K" << Qt::flush;
        progressShown_ = true;
    }
    void clearProgress()
    {
        if (progressShown_)
            out() << "\r\x1b[K";
        progressShown_ = false;
    }

private:
    const bool terminal_ = isatty(STDOUT_FILENO) == 1;
    bool progressShown_ = false;
};

// Ctrl+C and SIGTERM cancel the run: the handler only writes a byte, and a
// thread of its own tells the run.
template <class Run>
class CancelOnSignals {
public:
    explicit CancelOnSignals(Run &run)
    {
        if (pipe(fds_) != 0)
            return;
        writeEnd = fds_[1];
        struct sigaction sa {};
        sa.sa_handler = [](int) {
            const char cancel = 1;
            [[maybe_unused]] const ssize_t n = write(writeEnd, &cancel, 1);
        };
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
        watcher_ = std::thread([this, &run] {
            char c = 0;
            while (read(fds_[0], &c, 1) == 1 && c == 1)
                run.requestCancel();
        });
    }
    ~CancelOnSignals()
    {
        if (!watcher_.joinable())
            return;
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        const char stop = 0;
        [[maybe_unused]] const ssize_t n = write(fds_[1], &stop, 1);
        watcher_.join();
        close(fds_[0]);
        close(fds_[1]);
        writeEnd = -1;
    }
    CancelOnSignals(const CancelOnSignals &) = delete;
    CancelOnSignals &operator=(const CancelOnSignals &) = delete;

private:
    static inline volatile sig_atomic_t writeEnd = -1;
    int fds_[2] = {-1, -1};
    struct sigaction oldInt_ {
    }, oldTerm_{};
    std::thread watcher_;
};

int usage(const QString &text)
{
    QTextStream(stderr) << "zevcom: " << text << Qt::endl;
    return 2;
}

// The "chave=valor" lines of standard input, each handed to `take` (which
// answers why it refused one, or nothing). False after the message of the
// first refused line: then nothing is to be saved.
bool takeSettingLines(const std::function<QString(const QString &, const QString &)> &take)
{
    QTextStream in(stdin);
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString key = line.section(u'=', 0, 0).trimmed();
        const QString refused =
            line.contains(u'=') ? take(key, line.section(u'=', 1).trimmed()) : QStringLiteral(" (sem \"=\")");
        if (!refused.isEmpty()) {
            usage(QStringLiteral("configuração inválida: %1").arg(key) + refused);
            return false;
        }
    }
    return true;
}

int configure(Database &db, const QString &folder, int32_t company, Presenter &presenter)
{
    const Credentials credentials(folder);
    ZevCfg cfg = settingsOfCompany(db, company, &credentials);
    if (!takeSettingLines([&](const QString &key, const QString &value) { return takeSetting(cfg, key, value); }))
        return 2;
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
    const CancelOnSignals<CommunicationRun> cancelOnSignals(run);
    const bool completed = run.run();
    observer.clearProgress();
    return completed ? 0 : 1;
}

int configureHub(Presenter &presenter)
{
    const ProfileFile file = cfg::zevCfg();
    hub::HubSettings settings = hub::readHubSettings(file);
    if (!takeSettingLines(
            [&](const QString &key, const QString &value) { return hub::takeHubSetting(settings, key, value); }))
        return 2;
    if (hub::saveHubSettings(file, settings))
        return 0;
    presenter.show(Message::error(QStringLiteral("Não foi possível gravar as configurações em %1!").arg(file.path())));
    return 1;
}

int integrate(Database &db, int32_t companyId, ConsolePresenter &presenter)
{
    const ZevCfg cfg = settingsForWindow(db, companyId, nullptr);
    if (cfg.id_empresa == 0 || (companyId != 0 && cfg.id_empresa != companyId))
        return usage(companyId ? QStringLiteral("a empresa %1 não está configurada nesta pasta.").arg(companyId)
                               : QStringLiteral("nenhuma empresa configurada nesta pasta."));
    if (cfg.zev_hub != 1)
        return usage(QStringLiteral("a empresa %1 não é um hub da integração (ZEV_HUB).").arg(cfg.id_empresa));
    ConsoleObserver observer;
    hub::HubRun run(db, cfg.id_empresa, hub::readHubSettings(cfg::zevCfg()), &presenter, &observer);
    const CancelOnSignals<hub::HubRun> cancelOnSignals(run);
    const bool completed = run.run();
    observer.clearProgress();
    return completed ? 0 : 1;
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
    const QCommandLineOption integration(
        QStringLiteral("integracao"), QStringLiteral("Integração Orvane de um hub (seção \"BD Orvane\" do zev.cfg)."));
    p.addOptions({folderName, folderPath, company, type, setup, integration});
    if (const int wrong = cli::parse(p, QStringLiteral("zevcom")))
        return wrong;
    for (const QString &problem : cfg::configProblems())
        out() << "zevcom: aviso: " << problem << Qt::endl;

    if (p.isSet(integration) && p.isSet(setup)) {
        ConsolePresenter presenter;
        return configureHub(presenter);
    }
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
    if (p.isSet(integration))
        return integrate(*opened.db, companyId, presenter);
    if (!p.isSet(setup))
        return communicate(*opened.db, folder, companyId, p, type, presenter);
    if (companyId == 0)
        return usage(QStringLiteral("--configurar precisa de --empresa."));
    return configure(*opened.db, folder, companyId, presenter);
}
