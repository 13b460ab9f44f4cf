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
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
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
enum Tab { RunTab, SettingsTab, AdvancedTab };
} // namespace

CommunicationWindow::CommunicationWindow(Database &db, int32_t activeCompany, QWidget *parent)
    : QDialog(parent), db_(db), credentials_(db.folder()), activeCompany_(activeCompany), ownPresenter_(this),
      presenter_(&ownPresenter_), settings_(QStringLiteral("Comunicação"), kProcedure, nullptr, ui::Request::None,
                                            &ownPresenter_)
{
    setWindowTitle(QStringLiteral("Comunicação"));
    setObjectName(QStringLiteral("P12$WINDOW"));
    openPage_ = [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kDownloadPage))); };

    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildRunTab(), QStringLiteral("Comunicação"));
    declareSettings();
    settingsPanel_ = new ui::FormPanel(settings_, this, false);
    for (int page = 0; page < settings_.pageCount(); ++page) {
        tabs_->addTab(settingsPanel_->page(page), settings_.pageTitle(page));
        tabs_->tabBar()->setAccessibleTabName(page + 1, settings_.pageTitle(page));
    }
    settingsPanel_->hide();
    tabs_->setTabEnabled(SettingsTab, false);
    tabs_->setTabEnabled(AdvancedTab, false);
    layout->addWidget(tabs_);

    auto *settingsKey = new QShortcut(kSettingsKey, this);
    connect(settingsKey, &QShortcut::activated, this, &CommunicationWindow::enableSettings);
    auto *supervisorKey = new QShortcut(kSupervisorKey, this);
    connect(supervisorKey, &QShortcut::activated, this, &CommunicationWindow::showSupervisor);

    cfg_ = settingsForWindow(db_, activeCompany_, &credentials_);
    shownCompany_ = cfg_.id_empresa;
    settings_.open();
    type_->setCurrentIndex(int(initialRunType(cfg_)) - 1);

    ui::installKeyboardRules(this);
    ui::restorePlacement(this, kProcedure);
    runButton_->setFocus();
}

CommunicationWindow::~CommunicationWindow()
{
    if (thread_)
        thread_->wait();
    ui::savePlacement(this, kProcedure);
}

QWidget *CommunicationWindow::buildRunTab()
{
    auto *tab = new QWidget(this);
    auto *v = new QVBoxLayout(tab);
    log_ = new QTreeWidget(tab);
    log_->setObjectName(QStringLiteral("L1"));
    log_->setColumnCount(2);
    log_->setHeaderHidden(true);
    log_->setRootIsDecorated(false);
    log_->setUniformRowHeights(true);
    log_->setColumnWidth(0, 70);
    log_->setMinimumSize(520, 260);
    log_->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(log_, 1);

    action_ = new QLabel(tab);
    action_->setObjectName(QStringLiteral("V:ACAO"));
    v->addWidget(action_);

    auto *row = new QHBoxLayout;
    auto *prompt = new QLabel(QStringLiteral("Comunicação:"), tab);
    type_ = new QComboBox(tab);
    type_->setObjectName(QStringLiteral("V:TPCOM"));
    type_->addItems({QStringLiteral("Total"), QStringLiteral("Parcial"), QStringLiteral("Somente Pedidos")});
    prompt->setBuddy(type_);
    runButton_ = new QPushButton(QStringLiteral("&Comunicar"), tab);
    runButton_->setObjectName(QStringLiteral("BUTTON2"));
    runButton_->setDefault(true);
    closeButton_ = new QPushButton(QStringLiteral("&Fechar"), tab);
    closeButton_->setObjectName(QStringLiteral("BUTTON3"));
    closeButton_->setAutoDefault(false);
    row->addWidget(prompt);
    row->addWidget(type_);
    row->addStretch(1);
    row->addWidget(runButton_);
    row->addWidget(closeButton_);
    v->addLayout(row);

    connect(runButton_, &QPushButton::clicked, this, &CommunicationWindow::communicate);
    connect(closeButton_, &QPushButton::clicked, this, &CommunicationWindow::reject);
    return tab;
}

void CommunicationWindow::declareSettings()
{
    using ui::Choice;
    const int basic = 0;
    const int advanced = settings_.addPage(QStringLiteral("Configuração Avançada"));
    settings_.setPageTitle(basic, QStringLiteral("Configuração"));
    auto entry = [this](const char *field, const char *prompt, const char *picture, auto *value, int page) {
        return settings_.entry(QStringLiteral("ZEVCFG:") + QString::fromLatin1(field).toUpper(),
                               QString::fromUtf8(prompt), QString::fromLatin1(picture), value, page);
    };
    entry("id_empresa", "Empresa:", "n06", &cfg_.id_empresa, basic).onAccept([this](bool okPass) {
        return okPass || companyAccepted();
    });
    entry("id_empmatriz", "Empresa Matriz:", "n06b", &cfg_.id_empmatriz, basic);
    entry("bd_nome", "Nome BD:", "s29", &cfg_.bd_nome, basic);
    entry("bd_host", "Host BD:", "s39", &cfg_.bd_host, basic);
    entry("bd_porta", "Porta BD:", "n6.`0", &cfg_.bd_porta, basic);
    entry("bd_usuario", "Usuário BD:", "s19", &cfg_.bd_usuario, basic);
    entry("bd_senha", "Senha BD:", "s19", &cfg_.bd_senha, basic).secret().noDitto();
    entry("cod_vendedor", "Vendedor:", "n06", &cfg_.cod_vendedor, basic);
    entry("senha_vendedor", "Senha do Vendedor:", "s20", &cfg_.senha_vendedor, basic).secret().noDitto();
    entry("ponto_instalacao", "Ponto de Instalação:", "s1", &cfg_.ponto_instalacao, basic);
    settings_.check(QStringLiteral("ZEVCFG:SUPERVISOR"), QStringLiteral("Supervisor de Vendas"), &cfg_.supervisor, basic)
        .visibleIf([this] { return supervisorShown_; });
    entry("dias_historico", "Dias Histórico:", "n3", &cfg_.dias_historico, basic);
    settings_.button(QStringLiteral("BUTTON1"), QStringLiteral("&Grava"), [this] { saveSettings(); }, basic);
    settings_.button(QStringLiteral("BUTTON5"), QStringLiteral("Transf. Pedidos Matriz"), [this] { transferOrders(); },
                     basic)
        .sameRow();

    settings_.note(QStringLiteral("Atenção: altere estas configurações somente com a orientação do suporte técnico."),
                   advanced);
    settings_.check(QStringLiteral("ZEVCFG:ATIVA_LEIT_COD_BARRAS"), QStringLiteral("Permite uso leitor código de barras"),
                    &cfg_.ativa_leit_cod_barras, advanced);
    settings_.check(QStringLiteral("ZEVCFG:ATIVA_ENTREGA_IMEDIATA"),
                    QStringLiteral("Ativar opção para entrega imediata dos produtos"), &cfg_.ativa_entrega_imediata,
                    advanced);
    entry("id_estlocal", "Local do Estoque:", "n06", &cfg_.id_estlocal, advanced);
    settings_.dropList(QStringLiteral("ZEVCFG:ZEV_HUB"), QStringLiteral("ZEV Hub:"),
                       {Choice{QStringLiteral("0-Inativo"), QStringLiteral("0")},
                        Choice{QStringLiteral("1-Orvane"), QStringLiteral("1")}},
                       &cfg_.zev_hub, advanced);
    settings_.button(QStringLiteral("BUTTON4"), QStringLiteral("&Grava"), [this] { saveSettings(); }, advanced);
}

RunType CommunicationWindow::runType() const
{
    return RunType(type_->currentIndex() + 1);
}

bool CommunicationWindow::read()
{
    return settingsPanel_->acceptPending();
}

bool CommunicationWindow::companyAccepted()
{
    if (cfg_.id_empresa == shownCompany_)
        return true; // the same company: what was typed in the other fields stays
    cfg_ = settingsOfCompany(db_, cfg_.id_empresa, &credentials_);
    shownCompany_ = cfg_.id_empresa;
    if (initialRunType(cfg_) == RunType::Total)
        type_->setCurrentIndex(int(RunType::Total) - 1);
    return true;
}

void CommunicationWindow::enableSettings()
{
    if (running())
        return;
    settingsEnabled_ = true;
    tabs_->setTabEnabled(SettingsTab, true);
    tabs_->setTabEnabled(AdvancedTab, true);
}

void CommunicationWindow::showSupervisor()
{
    supervisorShown_ = true;
    settings_.refresh();
}

void CommunicationWindow::focusField(const QString &field)
{
    if (!settingsEnabled_)
        return; // the settings stay hidden from the representative
    if (running()) {
        pendingFocus_ = field; // the tabs open again when the run ends
        return;
    }
    const int f = settings_.indexOf(QStringLiteral("ZEVCFG:") + field.toUpper());
    tabs_->setCurrentIndex(settings_.field(f).page == 0 ? SettingsTab : AdvancedTab);
    settingsPanel_->focusField(f);
}

void CommunicationWindow::saveSettings()
{
    if (!read())
        return;
    const SaveResult r = sync::saveSettings(db_, cfg_, presenter_, &credentials_);
    if (r == SaveResult::InvalidCompany) {
        focusField(QStringLiteral("id_empresa"));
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
    if (cfg_.id_empresa == 0) {
        focusField(QStringLiteral("id_empresa"));
        return;
    }
    if (cfg_.id_empmatriz == 0) {
        focusField(QStringLiteral("id_empmatriz"));
        return;
    }
    transferOrdersToHead(db_, cfg_.id_empresa, cfg_.id_empmatriz, presenter_);
}

void CommunicationWindow::appendLog(const QString &text)
{
    auto *item = new QTreeWidgetItem(log_, QStringList{formatTime(stdtime::now(), u"@t04"), text});
    log_->setCurrentItem(item);
    log_->scrollToItem(item);
}

void CommunicationWindow::setBusy(bool busy)
{
    runButton_->setEnabled(!busy);
    closeButton_->setEnabled(!busy);
    type_->setEnabled(!busy);
    for (int i = SettingsTab; i <= AdvancedTab; ++i)
        tabs_->setTabEnabled(i, !busy && settingsEnabled_);
    if (busy)
        tabs_->setCurrentIndex(RunTab);
}

void CommunicationWindow::communicate()
{
    if (running() || !read())
        return;
    if (!mayStartRun(db_.folder(), cfg_, presenter_))
        return;
    log_->clear();
    action_->clear();
    completed_ = false;
    thread_ = new RunThread(db_.folder(), activeCompany_, cfg_, runType(), presenter_, this);
    connect(thread_, &RunThread::logged, this, &CommunicationWindow::appendLog);
    connect(thread_, &RunThread::actionChanged, action_, &QLabel::setText);
    connect(thread_, &RunThread::focusSetting, this, &CommunicationWindow::focusField);
    connect(thread_, &RunThread::downloadPageRequested, this, [this] {
        if (openPage_)
            openPage_();
    });
    connect(thread_, &QThread::finished, this, &CommunicationWindow::runEnded);
    setBusy(true);
    thread_->start();
}

void CommunicationWindow::runEnded()
{
    completed_ = thread_->completed();
    thread_->deleteLater();
    thread_ = nullptr;
    setBusy(false);
    action_->clear();
    if (!pendingFocus_.isEmpty())
        focusField(std::exchange(pendingFocus_, QString()));
    emit runFinished(completed_);
    if (completed_)
        accept();
}

void CommunicationWindow::reject()
{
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
