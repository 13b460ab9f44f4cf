#include "sync/ui/communication_window.h"

#include "common/picture.h"
#include "common/stddate.h"
#include "sync/communication_settings.h"
#include "sync/ui/run_thread.h"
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
      presenter_(&ownPresenter_)
{
    setWindowTitle(QStringLiteral("Comunicação"));
    setObjectName(QStringLiteral("P12$WINDOW"));
    openPage_ = [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kDownloadPage))); };

    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildRunTab(), QStringLiteral("Comunicação"));
    tabs_->addTab(buildSettingsTab(), QStringLiteral("Configuração"));
    tabs_->addTab(buildAdvancedTab(), QStringLiteral("Configuração Avançada"));
    tabs_->setTabEnabled(SettingsTab, false);
    tabs_->setTabEnabled(AdvancedTab, false);
    layout->addWidget(tabs_);

    auto *settingsKey = new QShortcut(kSettingsKey, this);
    connect(settingsKey, &QShortcut::activated, this, &CommunicationWindow::enableSettings);
    auto *supervisorKey = new QShortcut(kSupervisorKey, this);
    connect(supervisorKey, &QShortcut::activated, this, &CommunicationWindow::showSupervisor);

    cfg_ = settingsForWindow(db_, activeCompany_, &credentials_);
    load();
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

ui::PicturedEdit *CommunicationWindow::entry(QWidget *tab, const QString &name, const QString &picture)
{
    auto *e = new ui::PicturedEdit(picture, tab);
    e->setObjectName(QStringLiteral("ZEVCFG:") + name.toUpper());
    connect(e, &ui::PicturedEdit::rejected, this, [e](const QString &error) { ui::refuseWithMessage(e, error); });
    entries_ << e;
    return e;
}

QWidget *CommunicationWindow::buildSettingsTab()
{
    auto *tab = new QWidget(this);
    auto *form = new QFormLayout(tab);
    const struct {
        const char *field, *picture, *prompt;
        bool secret;
    } fields[] = {
        {"id_empresa", "n06", "Empresa:", false},
        {"id_empmatriz", "n06b", "Empresa Matriz:", false},
        {"bd_nome", "s29", "Nome BD:", false},
        {"bd_host", "s39", "Host BD:", false},
        {"bd_porta", "n6.`0", "Porta BD:", false},
        {"bd_usuario", "s19", "Usuário BD:", false},
        {"bd_senha", "s19", "Senha BD:", true},
        {"cod_vendedor", "n06", "Vendedor:", false},
        {"senha_vendedor", "s20", "Senha do Vendedor:", true},
        {"ponto_instalacao", "s1", "Ponto de Instalação:", false},
        {"dias_historico", "n3", "Dias Histórico:", false},
    };
    for (const auto &f : fields) {
        ui::PicturedEdit *e = entry(tab, QString::fromLatin1(f.field), QString::fromLatin1(f.picture));
        if (f.secret)
            e->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromUtf8(f.prompt), e);
    }
    supervisor_ = new QCheckBox(QStringLiteral("Supervisor de Vendas"), tab);
    supervisor_->setObjectName(QStringLiteral("ZEVCFG:SUPERVISOR"));
    supervisor_->setVisible(false);
    form->addRow(QString(), supervisor_);

    auto *save = new QPushButton(QStringLiteral("&Grava"), tab);
    save->setObjectName(QStringLiteral("BUTTON1"));
    auto *transfer = new QPushButton(QStringLiteral("Transf. Pedidos Matriz"), tab);
    transfer->setObjectName(QStringLiteral("BUTTON5"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(transfer);
    form->addRow(buttons);
    connect(save, &QPushButton::clicked, this, &CommunicationWindow::saveSettings);
    connect(transfer, &QPushButton::clicked, this, &CommunicationWindow::transferOrders);

    ui::PicturedEdit *company = findChild<ui::PicturedEdit *>(QStringLiteral("ZEVCFG:ID_EMPRESA"));
    connect(company, &ui::PicturedEdit::accepted, this, &CommunicationWindow::companyAccepted);
    return tab;
}

QWidget *CommunicationWindow::buildAdvancedTab()
{
    auto *tab = new QWidget(this);
    auto *form = new QFormLayout(tab);
    auto *note = new QLabel(QStringLiteral("Atenção: altere estas configurações somente com a orientação do suporte "
                                           "técnico."),
                            tab);
    note->setWordWrap(true);
    form->addRow(note);
    barcode_ = new QCheckBox(QStringLiteral("Permite uso leitor código de barras"), tab);
    barcode_->setObjectName(QStringLiteral("ZEVCFG:ATIVA_LEIT_COD_BARRAS"));
    form->addRow(barcode_);
    immediate_ = new QCheckBox(QStringLiteral("Ativar opção para entrega imediata dos produtos"), tab);
    immediate_->setObjectName(QStringLiteral("ZEVCFG:ATIVA_ENTREGA_IMEDIATA"));
    form->addRow(immediate_);
    form->addRow(QStringLiteral("Local do Estoque:"), entry(tab, QStringLiteral("id_estlocal"), QStringLiteral("n06")));
    hub_ = new QComboBox(tab);
    hub_->setObjectName(QStringLiteral("ZEVCFG:ZEV_HUB"));
    hub_->addItems({QStringLiteral("0-Inativo"), QStringLiteral("1-Orvane")});
    form->addRow(QStringLiteral("ZEV Hub:"), hub_);
    auto *save = new QPushButton(QStringLiteral("&Grava"), tab);
    save->setObjectName(QStringLiteral("BUTTON4"));
    form->addRow(save);
    connect(save, &QPushButton::clicked, this, &CommunicationWindow::saveSettings);
    return tab;
}

RunType CommunicationWindow::runType() const
{
    return RunType(type_->currentIndex() + 1);
}

void CommunicationWindow::load()
{
    auto set = [this](const char *field, auto value) {
        auto *e = findChild<ui::PicturedEdit *>(QStringLiteral("ZEVCFG:") + QString::fromLatin1(field).toUpper());
        if constexpr (std::is_arithmetic_v<decltype(value)>)
            e->setNumber(Decimal(int64_t(value)));
        else
            e->setValueText(value);
    };
    set("id_empresa", cfg_.id_empresa);
    set("id_empmatriz", cfg_.id_empmatriz);
    set("bd_nome", cfg_.bd_nome.value());
    set("bd_host", cfg_.bd_host.value());
    set("bd_porta", cfg_.bd_porta);
    set("bd_usuario", cfg_.bd_usuario.value());
    set("bd_senha", cfg_.bd_senha.value());
    set("cod_vendedor", cfg_.cod_vendedor);
    set("senha_vendedor", cfg_.senha_vendedor.value());
    set("ponto_instalacao", cfg_.ponto_instalacao.value());
    set("dias_historico", cfg_.dias_historico);
    set("id_estlocal", cfg_.id_estlocal);
    supervisor_->setChecked(cfg_.supervisor != 0);
    barcode_->setChecked(cfg_.ativa_leit_cod_barras != 0);
    immediate_->setChecked(cfg_.ativa_entrega_imediata != 0);
    hub_->setCurrentIndex(cfg_.zev_hub == 1 ? 1 : 0);
}

bool CommunicationWindow::read()
{
    for (ui::PicturedEdit *e : std::as_const(entries_)) {
        if (e->hasPendingInput() && !e->acceptInput())
            return false;
    }
    auto number = [this](const char *field) {
        return int32_t(findChild<ui::PicturedEdit *>(QStringLiteral("ZEVCFG:") + QString::fromLatin1(field).toUpper())
                           ->number()
                           .toInt64());
    };
    auto text = [this](const char *field) {
        return findChild<ui::PicturedEdit *>(QStringLiteral("ZEVCFG:") + QString::fromLatin1(field).toUpper())
            ->valueText()
            .trimmed();
    };
    cfg_.id_empresa = number("id_empresa");
    cfg_.id_empmatriz = number("id_empmatriz");
    cfg_.bd_nome = text("bd_nome");
    cfg_.bd_host = text("bd_host");
    cfg_.bd_porta = number("bd_porta");
    cfg_.bd_usuario = text("bd_usuario");
    cfg_.bd_senha = text("bd_senha");
    cfg_.cod_vendedor = number("cod_vendedor");
    cfg_.senha_vendedor = text("senha_vendedor");
    cfg_.ponto_instalacao = text("ponto_instalacao");
    cfg_.dias_historico = number("dias_historico");
    cfg_.id_estlocal = number("id_estlocal");
    cfg_.supervisor = supervisor_->isChecked() ? 1 : 0;
    cfg_.ativa_leit_cod_barras = barcode_->isChecked() ? 1 : 0;
    cfg_.ativa_entrega_imediata = immediate_->isChecked() ? 1 : 0;
    cfg_.zev_hub = uint8_t(hub_->currentIndex());
    return true;
}

void CommunicationWindow::companyAccepted()
{
    auto *company = findChild<ui::PicturedEdit *>(QStringLiteral("ZEVCFG:ID_EMPRESA"));
    const auto id = int32_t(company->number().toInt64());
    if (id == cfg_.id_empresa)
        return; // the same company: what was typed in the other fields stays
    cfg_ = settingsOfCompany(db_, id, &credentials_);
    if (initialRunType(cfg_) == RunType::Total)
        type_->setCurrentIndex(int(RunType::Total) - 1);
    load();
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
    supervisor_->setVisible(true);
}

void CommunicationWindow::focusField(const QString &field)
{
    if (!settingsEnabled_)
        return; // the settings stay hidden from the representative
    if (running()) {
        pendingFocus_ = field; // the tabs open again when the run ends
        return;
    }
    tabs_->setCurrentIndex(SettingsTab);
    if (auto *e = findChild<ui::PicturedEdit *>(QStringLiteral("ZEVCFG:") + field.toUpper()))
        e->setFocus(Qt::OtherFocusReason);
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
