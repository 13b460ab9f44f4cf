/*
 * Drives the hub's chain from a dialog. update() checks that no order form is open, starts a
 * HubThread with a copy of the current settings and points the log view at it. runEnded() collects
 * the result when the thread's finished signal arrives. While thread_ is set the window counts as
 * running, which decides which buttons show and makes closing refused. The settings page opens
 * only through enableSettings() while idle, and the settings are saved whenever the window is
 * rejected or closed.
 */
#include "hub/ui/hub_window.h"

#include "hub/hub_run.h"
#include "store/order_form_lock.h"
#include "ui/form_panel.h"
#include "ui/keyboard.h"
#include "ui/placement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QShortcut>

namespace zev::hub {

const QKeySequence HubWindow::kSettingsKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F11);

namespace {
const QString kProcedure = QStringLiteral("P63");
enum Tab { LogTab, SettingsTab };
} // namespace

// The chain on a thread of its own.
class HubThread : public sync::BackgroundRun {
public:
    // The settings are held by value, so edits made in the window after the start do not reach the
    // running chain.
    HubThread(const QString &folder, int32_t company, const HubSettings &settings, Presenter *presenter, QObject *owner)
        : BackgroundRun(folder, presenter, owner), company_(company), settings_(settings)
    {
    }

protected:
    // The cancel hook points at the local HubRun only while run() executes and is cleared before r
    // goes out of scope. A cancel request that arrives later is therefore not routed to r.
    bool work(store::Database &db, Presenter &presenter, sync::RunObserver &observer,
              const std::function<void(std::function<void()>)> &cancel) override
    {
        HubRun r(db, company_, settings_, &presenter, &observer);
        cancel([&r] { r.requestCancel(); });
        const bool completed = r.run();
        cancel(nullptr);
        return completed;
    }

private:
    int32_t company_;
    HubSettings settings_;
};

HubWindow::HubWindow(store::Database &db, int32_t activeCompany, const ProfileFile &cfg, QWidget *parent)
    : QDialog(parent), db_(db), activeCompany_(activeCompany), cfg_(cfg), settings_(readHubSettings(cfg)),
      ownPresenter_(this), presenter_(&ownPresenter_),
      form_(QStringLiteral("Integração Orvane"), kProcedure, nullptr, ui::Request::None, &ownPresenter_)
{
    setWindowTitle(QStringLiteral("Integração Orvane"));
    setObjectName(QStringLiteral("P63$WINDOW"));
    // Shared by the buttons that must stay inert while a run goes on.
    auto idle = [this] { return !running(); };

    form_.setPageTitle(LogTab, QStringLiteral("Log Integração"));
    log_.declare(form_, LogTab, 16, QStringLiteral("Progresso:"));
    form_
        .button(
            QStringLiteral("BUTTON1"), QStringLiteral("&Atualizar"), [this] { update(); }, LogTab)
        .defaultButton()
        .enabledIf(idle)
        .visibleIf(idle); // "&Cancelar" takes its place
    form_
        .button(
            QStringLiteral("BUTTON3"), QStringLiteral("&Cancelar"), [this] { cancelRun(); }, LogTab)
        .sameRow()
        .visibleIf([this] { return running(); })
        .enabledIf([this] { return running() && !thread_->cancelRequested(); });
    form_
        .button(
            QStringLiteral("BUTTON2"), QStringLiteral("&Fechar"), [this] { reject(); }, LogTab)
        .sameRow()
        .enabledIf(idle);

    const int cfgTab = form_.addPage(QStringLiteral("Configuração"));
    // The page stays disabled until the reserved key has called enableSettings, and again during
    // any run.
    form_.setPageEnabledIf(cfgTab, [this] { return settingsEnabled_ && !running(); });
    form_.entry(QStringLiteral("V:BD_HOST"), QStringLiteral("Servidor:"), QStringLiteral("s29"), &settings_.host,
                cfgTab);
    // Five digits: a port goes up to 65535.
    form_.entry(QStringLiteral("V:BD_PORTA"), QStringLiteral("Porta:"), QStringLiteral("n5"), &settings_.porta, cfgTab);
    form_.entry(QStringLiteral("V:BD_NOME"), QStringLiteral("Nome:"), QStringLiteral("s29"), &settings_.nome, cfgTab);
    form_.entry(QStringLiteral("V:BD_USUARIO"), QStringLiteral("Usuário:"), QStringLiteral("s29"), &settings_.usuario,
                cfgTab);
    form_.entry(QStringLiteral("V:BD_SENHA"), QStringLiteral("Senha:"), QStringLiteral("s29"), &settings_.senha, cfgTab)
        .secret()
        .noDitto();
    form_.entry(QStringLiteral("V:PASTA_TPS"), QStringLiteral("Pasta TPS:"), QStringLiteral("s199"),
                &settings_.pastaTps, cfgTab);
    form_.entry(QStringLiteral("V:ID_EMPRESA"), QStringLiteral("Empresa:"), QStringLiteral("n06"), &settings_.empresa,
                cfgTab);

    auto *layout = new QVBoxLayout(this);
    panel_ = new ui::FormPanel(form_, this);
    layout->addWidget(panel_);
    auto *settingsKey = new QShortcut(kSettingsKey, this);
    connect(settingsKey, &QShortcut::activated, this, &HubWindow::enableSettings);
    form_.open();
    ui::installKeyboardRules(this);
    ui::restorePlacement(this, kProcedure);
}

HubWindow::~HubWindow()
{
    // Waits for a running chain to end before the window goes away, since the thread was given
    // this window as owner and its presenter.
    if (thread_)
        thread_->wait();
    ui::savePlacement(this, kProcedure);
}

void HubWindow::enableSettings()
{
    if (running())
        return;
    settingsEnabled_ = true;
    form_.refresh();
}

void HubWindow::update()
{
    // A pending entry that the panel refuses stops the start.
    if (running() || !panel_->acceptPending())
        return;
    // Any open order form in the database folder blocks the run, with a notice.
    if (store::orderFormsOpen(db_.folder()) > 0) { // nothing starts
        presenter_->show(Message::notice(kOrderFormOpen));
        return;
    }
    log_.clear();
    completed_ = false;
    // Setting thread_ here is what makes running() true from now on.
    thread_ = new HubThread(db_.folder(), activeCompany_, settings_, presenter_, this);
    log_.follow(thread_);
    connect(thread_, &QThread::finished, this, &HubWindow::runEnded);
    form_.showPage(LogTab);
    form_.refresh();
    thread_->start();
}

void HubWindow::cancelRun()
{
    if (!running() || thread_->cancelRequested())
        return;
    thread_->requestCancel();
    log_.setAction(QStringLiteral("Cancelando..."));
}

void HubWindow::runEnded()
{
    // Called on the thread's finished signal. deleteLater is used rather than delete because the
    // thread object is still emitting that signal.
    completed_ = thread_->completed();
    thread_->deleteLater();
    thread_ = nullptr;
    log_.setAction(QString());
    form_.refresh();
    emit runFinished(completed_);
    if (completed_)
        reject(); // "Fim de atualização!" was shown: the window closes, its settings kept
}

bool HubWindow::saveSettings()
{
    // Returns false only when the panel refuses a pending entry. A failed write shows an error but
    // still returns true, so the window closes anyway.
    if (!panel_->acceptPending())
        return false;
    if (!saveHubSettings(cfg_, settings_))
        presenter_->show(
            Message::error(QStringLiteral("Não foi possível gravar as configurações em %1!").arg(cfg_.path())));
    return true;
}

void HubWindow::reject()
{
    if (running() || !saveSettings())
        return;
    QDialog::reject();
}

void HubWindow::closeEvent(QCloseEvent *e)
{
    // Same rule as reject for the close event: the close is ignored while running or while an
    // entry is refused.
    if (running() || !saveSettings()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace zev::hub
