#include "app/company_selection.h"

#include "app/startup.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "store/conventions.h"
#include "store/handle.h"
#include "store/tables.h"
#include "ui/keyboard.h"
#include "ui/pictured_edit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cerrno>
#include <sys/stat.h>

namespace zev::app {

using namespace zev::store;

CompanySelection::CompanySelection(QWidget *parent) : QDialog(parent), presenter_(this)
{
    setWindowTitle(QStringLiteral("Selecionar Empresa"));
    setObjectName(QStringLiteral("SelecionaEmpresa"));
    auto *grid = new QGridLayout(this);

    auto *prompt = new QLabel(QStringLiteral("&Empresa:"), this);
    prompt->setObjectName(QStringLiteral("GEMPRESA:PROMPT"));
    idEntry_ = new ui::PicturedEdit(QStringLiteral("n06"), this);
    idEntry_->setObjectName(QStringLiteral("ID_EMP_ATIVA"));
    idEntry_->setMaximumWidth(90);
    prompt->setBuddy(idEntry_);
    grid->addWidget(prompt, 0, 0);
    grid->addWidget(idEntry_, 0, 1, Qt::AlignLeft);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("L1"));
    list_->setMinimumSize(380, 200);
    grid->addWidget(list_, 1, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    selectButton_ = new QPushButton(QStringLiteral("&Selecionar"), this);
    selectButton_->setObjectName(QStringLiteral("BUTTON2"));
    selectButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelButton_->setObjectName(QStringLiteral("CANCEL"));
    buttons->addStretch(1);
    buttons->addWidget(selectButton_);
    buttons->addWidget(cancelButton_);
    grid->addLayout(buttons, 2, 0, 1, 3);

    auto *folderPrompt = new QLabel(QStringLiteral("&Pasta:"), this);
    folderPrompt->setObjectName(QStringLiteral("V:PASTA:PROMPT"));
    folderCombo_ = new QComboBox(this);
    folderCombo_->setObjectName(QStringLiteral("V:PASTA"));
    folderCombo_->setEditable(true);
    folderCombo_->setInsertPolicy(QComboBox::NoInsert);
    folderCombo_->lineEdit()->setMaxLength(8);
    folderCombo_->setToolTip(QStringLiteral("Pasta"));
    folderPrompt->setBuddy(folderCombo_);
    createButton_ = new QPushButton(QStringLiteral("Criar/Gravar"), this);
    createButton_->setObjectName(QStringLiteral("CRIAR"));
    communicationButton_ = new QPushButton(QStringLiteral("Comunicação"), this);
    communicationButton_->setObjectName(QStringLiteral("COMUNICACAO"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folderPrompt);
    folderRow->addWidget(folderCombo_, 1);
    folderRow->addWidget(createButton_);
    folderRow->addWidget(communicationButton_);
    grid->addLayout(folderRow, 3, 0, 1, 3);
    for (QPushButton *b : {selectButton_, cancelButton_, createButton_, communicationButton_})
        b->setAutoDefault(false);
    selectButton_->setDefault(true);

    folderCombo_->setEnabled(false);
    createButton_->setEnabled(false);
    communicationButton_->setEnabled(false);

    connect(idEntry_, &ui::PicturedEdit::accepted, this, [this] {
        companyId_ = int32_t(idEntry_->number().toInt64());
        selectCompanyRow();
    });
    connect(idEntry_, &ui::PicturedEdit::rejected, this,
            [this](const QString &e) { ui::refuseWithMessage(idEntry_, e); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < ids_.size()) {
            companyId_ = ids_[row];
            idEntry_->setNumber(companyId_);
        }
    });
    connect(selectButton_, &QPushButton::clicked, this, &CompanySelection::choose);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        companyId_ = 0;
        reject();
    });
    connect(folderCombo_, &QComboBox::activated, this,
            [this](int index) { loadFolder(folderCombo_->itemText(index)); });
    connect(folderCombo_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { loadFolder(folderCombo_->currentText().trimmed()); });
    connect(createButton_, &QPushButton::clicked, this,
            [this] { createFolder(folderCombo_->currentText().trimmed()); });
    connect(communicationButton_, &QPushButton::clicked, this, [this] {
        if (!communication_)
            return;
        communication_(*this);
        loadFolder(folder_);
    });

    readFolders();
    loadFolder(folder_);
    ui::installKeyboardRules(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    idEntry_->setFocus();
}

CompanySelection::~CompanySelection() = default;

void CompanySelection::setCommunication(std::function<void(CompanySelection &)> open)
{
    communication_ = std::move(open);
    enableCommunication(list_->count() == 0);
}

void CompanySelection::enableCommunication(bool on)
{
    communicationButton_->setEnabled(on && communication_ != nullptr);
}

void CompanySelection::readFolders()
{
    folder_ = cfg::currentFolder();
    QStringList found;
    for (int slot = 1; slot <= cfg::kFolderSlots; ++slot) {
        const QString name = cfg::knownFolder(slot);
        if (!name.isEmpty() && isValidFolderName(name) && QFileInfo(install::dataDir(name)).isDir()
            && !found.contains(name))
            found << name;
    }
    if (!found.contains(install::defaultFolderName()))
        found << install::defaultFolderName();
    found.sort();
    folders_ = found;
    folderCombo_->clear();
    folderCombo_->addItems(folders_);
    folderCombo_->setEnabled(folders_.size() > 1);
    if (!folders_.contains(folder_))
        folder_ = install::defaultFolderName();
}

void CompanySelection::loadFolder(const QString &name)
{
    folderCombo_->setCurrentText(name);
    if (!folders_.contains(name)) {
        presenter_.show(Message::notice(QStringLiteral("Pasta \"..\\%1\" não existe!").arg(name)));
        return;
    }
    db_.reset();
    versionCheck(name, name == install::defaultFolderName());
    OpenResult r = openStore(install::dataDir(name), &presenter_);
    if (!r.ok()) {
        endMessage_ = r.endMessage;
        reject();
        return;
    }
    db_ = std::move(r.db);
    folder_ = name;
    companyId_ = int32_t(cfg::lastCompany(name));
    idEntry_->setNumber(companyId_);
    fillCompanies();
}

void CompanySelection::fillCompanies()
{
    list_->blockSignals(true);
    list_->clear();
    ids_.clear();
    Table<Empresa> e(*db_);
    e.set(Empresa::KEYID);
    while (e.next() == NoError) {
        list_->addItem(e.rec.nome.value());
        ids_ << e.rec.id_empresa;
    }
    list_->blockSignals(false);
    selectCompanyRow();
    enableCommunication(list_->count() == 0);
}

void CompanySelection::selectCompanyRow()
{
    const int row = ids_.indexOf(companyId_);
    list_->blockSignals(true);
    if (row >= 0) {
        list_->setCurrentRow(row);
    } else {
        list_->setCurrentRow(-1);
        list_->clearSelection();
    }
    list_->blockSignals(false);
}

void CompanySelection::choose()
{
    if (idEntry_->isModified() && idEntry_->acceptInput())
        companyId_ = int32_t(idEntry_->number().toInt64());
    bool found = false;
    if (db_) {
        Table<Empresa> e(*db_);
        e.rec.id_empresa = companyId_;
        found = companyId_ != 0 && e.get(Empresa::KEYID) == NoError;
    }
    if (!found) {
        presenter_.show(Message::notice(QStringLiteral("Empresa inválida!")));
        return;
    }
    cfg::setLastCompany(folder_, companyId_);
    accept();
}

void CompanySelection::createFolder(const QString &name)
{
    if (!isValidFolderName(name)) {
        presenter_.show(Message::notice(
            QStringLiteral("Nome de pasta inválido: \"%1\".|Use até 8 caracteres, sem barras nem dois-pontos.")
                .arg(name)));
        return;
    }
    const QString path = install::dataDir(name);
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) {
        presenter_.show(Message::error(QStringLiteral("Erro (%1) ao criar pasta \"..\\%2\"!").arg(errno).arg(name)));
        return;
    }
    if (folders_.contains(name)) {
        presenter_.show(Message::notice(QStringLiteral("Pasta já esiste!")));
        return;
    }
    folders_ << name;
    folders_.sort();
    folderCombo_->clear();
    folderCombo_->addItems(folders_);
    folderCombo_->setEnabled(true);
    loadFolder(name);
}

void CompanySelection::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_A && e->modifiers() == Qt::ControlModifier) {
        folderCombo_->setEnabled(true);
        createButton_->setEnabled(true);
        enableCommunication(true);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool CompanySelection::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        selectCompanyRow();
    return QDialog::event(e);
}

bool CompanySelection::eventFilter(QObject *obj, QEvent *e)
{
    // Ctrl+A belongs to the window, not to "select all" of an entry.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier) {
            keyPressEvent(k);
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void CompanySelection::done(int r)
{
    // The folder list goes back to zev.cfg by position; "dados" is never written.
    for (int slot = 1; slot <= cfg::kFolderSlots; ++slot) {
        const QString name = folders_.value(slot - 1);
        cfg::setKnownFolder(slot, name == install::defaultFolderName() ? QString() : name);
    }
    cfg::setCurrentFolder(folder_);
    QDialog::done(r);
}

} // namespace zev::app
