/*
 * The "Comunicação" dialog: a form whose run page and two settings pages are bound to a ZevCfg
 * record, and whose Comunicar button starts a RunThread on the database folder. While thread_ is
 * set the window counts as running. Comunicar gives way to Cancelar, the settings pages are
 * disabled, closing and rejecting are refused, and focus requests from the run wait. runEnded
 * takes the result, schedules the thread's deletion, restores a waiting focus, emits runFinished
 * and accepts the window when the run completed. Saving settings for another company makes it the
 * active one and emits activeCompanyChanged.
 */
#include "sync/ui/communication_window.h"

#include "common/picture.h"
#include "common/stddate.h"
#include "sync/communication_settings.h"
#include "sync/ui/run_thread.h"
#include "ui/form_panel.h"
#include "ui/keyboard.h"
#include "ui/pictured_edit.h"
#include "ui/placement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QShortcut>
#include <QUrl>

#include <type_traits>
#include <utility>

namespace zev::sync {

using namespace zev::store;

const QKeySequence CommunicationWindow::kSettingsKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F11);
const QKeySequence CommunicationWindow::kSupervisorKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
const char *const CommunicationWindow::kDownloadPage = "https://www.zevplus.com.br/download";

namespace {
const QString kProcedure = QStringLiteral("P12");
// RunTab is also the index of the form's first page, which declareRun fills before addPage creates
// the settings pages.
enum Tab { RunTab, SettingsTab, AdvancedTab };
} // namespace

CommunicationWindow::CommunicationWindow(Database &db, int32_t activeCompany, QWidget *parent)
    : QDialog(parent), db_(db), credentials_(db.folder()), activeCompany_(activeCompany), ownPresenter_(this),
      presenter_(&ownPresenter_),
      form_(QStringLiteral("Comunicação"), kProcedure, nullptr, ui::Request::None, &ownPresenter_)
{
    setWindowTitle(QStringLiteral("Comunicação"));
    setObjectName(QStringLiteral("P12$WINDOW"));

    // shownCompany_ records whose settings cfg_ holds, so companyAccepted can tell when another
    // company is typed.
    cfg_ = settingsForWindow(db_, activeCompany_, &credentials_);
    shownCompany_ = cfg_.id_empresa;
    type_ = uint8_t(initialRunType(cfg_));
    // The run page is declared first, so it is page 0.
    declareRun();
    declareSettings();
    auto *layout = new QVBoxLayout(this);
    panel_ = new ui::FormPanel(form_, this);
    layout->addWidget(panel_);

    auto *settingsKey = new QShortcut(kSettingsKey, this);
    connect(settingsKey, &QShortcut::activated, this, &CommunicationWindow::enableSettings);
    auto *supervisorKey = new QShortcut(kSupervisorKey, this);
    connect(supervisorKey, &QShortcut::activated, this, &CommunicationWindow::showSupervisor);

    // The form is opened only after every field has been declared.
    form_.open();
    ui::installKeyboardRules(this);
    ui::restorePlacement(this, kProcedure);
    // The focus starts on Comunicar, the default button.
    panel_->focusField(communicateButton_.index());
}

CommunicationWindow::~CommunicationWindow()
{
    // RunThread is a child of this window; waiting here keeps a running QThread from being
    // destroyed with it.
    if (thread_)
        thread_->wait();
    ui::savePlacement(this, kProcedure);
}

void CommunicationWindow::declareRun()
{
    using ui::Choice;
    const int run = RunTab;
    form_.setPageTitle(run, QStringLiteral("Comunicação"));
    // The enabledIf and visibleIf predicates are evaluated again on each form refresh, so
    // setBusy's refresh switches them.
    auto idle = [this] { return !running(); };
    log_.declare(form_, run, 16, QStringLiteral("Progresso:"));
    // The chosen item's value, the RunType as a number, is stored in type_.
    form_
        .dropList(QStringLiteral("V:TPCOM"), QStringLiteral("Comunicação:"),
                  {Choice{QStringLiteral("Total"), QString::number(int(RunType::Total))},
                   Choice{QStringLiteral("Parcial"), QString::number(int(RunType::Parcial))},
                   Choice{QStringLiteral("Somente Pedidos"), QString::number(int(RunType::SomentePedidos))}},
                  &type_, run)
        .enabledIf(idle);
    communicateButton_ =
        form_
            .button(
                QStringLiteral("BUTTON2"), QStringLiteral("&Comunicar"), [this] { communicate(); }, run)
            .sameRow()
            .defaultButton()
            .enabledIf(idle)
            .visibleIf(idle); // "&Cancelar" takes its place, and its Alt+C
    form_
        .button(
            QStringLiteral("BUTTON3"), QStringLiteral("&Fechar"), [this] { reject(); }, run)
        .sameRow()
        .enabledIf(idle);
    form_
        .button(
            QStringLiteral("BUTTON6"), QStringLiteral("&Cancelar"), [this] { cancelRun(); }, run)
        .sameRow()
        .visibleIf([this] { return running(); })
        .enabledIf([this] { return running() && !thread_->cancelRequested(); });
}

void CommunicationWindow::declareSettings()
{
    using ui::Choice;
    const int basic = form_.addPage(QStringLiteral("Configuração"));
    const int advanced = form_.addPage(QStringLiteral("Configuração Avançada"));
    // The technicians open them with a reserved key; never during a run.
    for (int page : {basic, advanced})
        form_.setPageEnabledIf(page, [this] { return settingsEnabled_ && !running(); });
    // Each entry is also registered in settingFields_ under its column, so focusSetting can find
    // it. Its form name is ZEVCFG: plus the column in upper case: "bd_host" becomes
    // "ZEVCFG:BD_HOST".
    auto entry = [this](const char *field, const char *prompt, const char *picture, auto *value, int page) {
        return settingFields_[QString::fromLatin1(field)] =
                   form_.entry(QStringLiteral("ZEVCFG:") + QString::fromLatin1(field).toUpper(),
                               QString::fromUtf8(prompt), QString::fromLatin1(picture), value, page);
    };
    // With okPass true the entry is accepted as is; otherwise companyAccepted runs, which may
    // reload the settings.
    companyField_ = entry("id_empresa", "Empresa:", "n06", &cfg_.id_empresa, basic).onAccept([this](bool okPass) {
        return okPass || companyAccepted();
    });
    headCompanyField_ = entry("id_empmatriz", "Empresa Matriz:", "n06b", &cfg_.id_empmatriz, basic);
    entry("bd_nome", "Nome BD:", "s29", &cfg_.bd_nome, basic);
    entry("bd_host", "Host BD:", "s39", &cfg_.bd_host, basic);
    entry("bd_porta", "Porta BD:", "n6.`0", &cfg_.bd_porta, basic);
    entry("bd_usuario", "Usuário BD:", "s19", &cfg_.bd_usuario, basic);
    entry("bd_senha", "Senha BD:", "s19", &cfg_.bd_senha, basic).secret().noDitto();
    entry("cod_vendedor", "Vendedor:", "n06", &cfg_.cod_vendedor, basic);
    entry("senha_vendedor", "Senha do Vendedor:", "s20", &cfg_.senha_vendedor, basic).secret().noDitto();
    entry("ponto_instalacao", "Ponto de Instalação:", "s1", &cfg_.ponto_instalacao, basic);
    // Hidden until kSupervisorKey.
    form_.check(QStringLiteral("ZEVCFG:SUPERVISOR"), QStringLiteral("Supervisor de Vendas"), &cfg_.supervisor, basic)
        .visibleIf([this] { return supervisorShown_; });
    entry("dias_historico", "Dias Histórico:", "n3", &cfg_.dias_historico, basic);
    form_.button(
        QStringLiteral("BUTTON1"), QStringLiteral("&Grava"), [this] { saveSettings(); }, basic);
    form_
        .button(
            QStringLiteral("BUTTON5"), QStringLiteral("Transf. Pedidos Matriz"), [this] { transferOrders(); }, basic)
        .sameRow();

    form_.note(QStringLiteral("Atenção: altere estas configurações somente com a orientação do suporte técnico."),
               advanced);
    form_.check(QStringLiteral("ZEVCFG:ATIVA_LEIT_COD_BARRAS"), QStringLiteral("Permite uso leitor código de barras"),
                &cfg_.ativa_leit_cod_barras, advanced);
    form_.check(QStringLiteral("ZEVCFG:ATIVA_ENTREGA_IMEDIATA"),
                QStringLiteral("Ativar opção para entrega imediata dos produtos"), &cfg_.ativa_entrega_imediata,
                advanced);
    entry("id_estlocal", "Local do Estoque:", "n06", &cfg_.id_estlocal, advanced);
    form_.dropList(QStringLiteral("ZEVCFG:ZEV_HUB"), QStringLiteral("ZEV Hub:"),
                   {Choice{QStringLiteral("0-Inativo"), QStringLiteral("0")},
                    Choice{QStringLiteral("1-Orvane"), QStringLiteral("1")}},
                   &cfg_.zev_hub, advanced);
    form_.button(
        QStringLiteral("BUTTON4"), QStringLiteral("&Grava"), [this] { saveSettings(); }, advanced);
}

RunType CommunicationWindow::runType() const
{
    return RunType(type_);
}

bool CommunicationWindow::read()
{
    return panel_->acceptPending();
}

bool CommunicationWindow::companyAccepted()
{
    // Another company replaces all of cfg_ with that company's settings, which drops what was
    // typed in the other fields. The run type is forced to Total only when that company's initial
    // type is Total.
    if (cfg_.id_empresa == shownCompany_)
        return true; // the same company: what was typed in the other fields stays
    cfg_ = settingsOfCompany(db_, cfg_.id_empresa, &credentials_);
    shownCompany_ = cfg_.id_empresa;
    if (initialRunType(cfg_) == RunType::Total)
        type_ = uint8_t(RunType::Total);
    return true;
}

void CommunicationWindow::enableSettings()
{
    // The reserved key does nothing during a run.
    if (running())
        return;
    settingsEnabled_ = true;
    form_.refresh();
}

void CommunicationWindow::showSupervisor()
{
    supervisorShown_ = true;
    form_.refresh();
}

void CommunicationWindow::focusField(ui::FieldRef field)
{
    // Focus requests are dropped while the settings pages are not enabled.
    if (!settingsEnabled_)
        return; // the settings stay hidden from the representative
    if (running()) {
        // Only the latest request waits; runEnded applies it.
        pendingFocus_ = field; // the tabs open again when the run ends
        return;
    }
    panel_->focusField(field.index());
}

void CommunicationWindow::focusSetting(const QString &column)
{
    // A column with no entry is ignored.
    if (const auto it = settingFields_.constFind(column); it != settingFields_.constEnd())
        focusField(*it);
}

void CommunicationWindow::saveSettings()
{
    if (!read())
        return;
    // InvalidCompany moves the focus to the company field. Only a save that changes the company
    // updates activeCompany_ and emits the signal.
    const SaveResult r = sync::saveSettings(db_, cfg_, presenter_, &credentials_);
    if (r == SaveResult::InvalidCompany) {
        focusField(companyField_);
        return;
    }
    if (r == SaveResult::Saved && activeCompany_ != cfg_.id_empresa) {
        activeCompany_ = cfg_.id_empresa;
        emit activeCompanyChanged(activeCompany_);
    }
}

void CommunicationWindow::transferOrders()
{
    if (!read())
        return;
    // Both companies are needed; the focus goes to the first one missing.
    if (cfg_.id_empresa == 0) {
        focusField(companyField_);
        return;
    }
    if (cfg_.id_empmatriz == 0) {
        focusField(headCompanyField_);
        return;
    }
    transferOrdersToHead(db_, cfg_.id_empresa, cfg_.id_empmatriz, presenter_);
}

void CommunicationWindow::setBusy(bool busy)
{
    // The refresh re-evaluates the idle predicates in either direction.
    if (busy)
        form_.showPage(RunTab);
    form_.refresh();
}

void CommunicationWindow::communicate()
{
    // read() commits pending typed text into cfg_ before the run is given it.
    if (running() || !read())
        return;
    if (!mayStartRun(db_.folder(), cfg_, presenter_))
        return;
    // The log is cleared and the result reset for the new run.
    log_.clear();
    completed_ = false;
    thread_ = new RunThread(db_.folder(), activeCompany_, cfg_, runType(), presenter_, this);
    // The signals are connected before start(), so none of them is lost.
    log_.follow(thread_);
    connect(thread_, &RunThread::focusSetting, this, &CommunicationWindow::focusSetting);
    connect(thread_, &RunThread::downloadPageRequested, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kDownloadPage))); });
    connect(thread_, &QThread::finished, this, &CommunicationWindow::runEnded);
    // thread_ is already set, so this refresh shows the running state.
    setBusy(true);
    thread_->start();
}

void CommunicationWindow::cancelRun()
{
    if (!running() || thread_->cancelRequested())
        return;
    thread_->requestCancel();
    // The text stays until the run sends an action or runEnded clears it.
    log_.setAction(QStringLiteral("Cancelando..."));
}

void CommunicationWindow::runEnded()
{
    // The result is read before deleteLater. The thread is deleted through the event loop because
    // this slot is called from its finished signal.
    completed_ = thread_->completed();
    thread_->deleteLater();
    // Cleared before setBusy(false), so its refresh sees the window idle.
    thread_ = nullptr;
    log_.setAction(QString());
    setBusy(false);
    // std::exchange empties pendingFocus_ before focusField uses the field.
    if (pendingFocus_.index() >= 0)
        focusField(std::exchange(pendingFocus_, ui::FieldRef()));
    emit runFinished(completed_);
    // A completed run closes the window; a failed or cancelled one leaves it open with its log.
    if (completed_)
        accept();
}

void CommunicationWindow::reject()
{
    // Refused during a run, as the close event is, so the window never closes while its thread is
    // still running.
    if (running())
        return; // the run ends first
    QDialog::reject();
}

void CommunicationWindow::closeEvent(QCloseEvent *e)
{
    if (running()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace zev::sync
