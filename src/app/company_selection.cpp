/*
 * Lists the data folders named in the configuration slots plus the default folder, opens the store
 * of the chosen folder, and lets the user pick a company from that store's company table.
 * declare() builds the fields and buttons, whose enabled rules read unlocked_, folders_ and
 * communication_. The constructor must run declare() and readFolders() before model_.open() and
 * before the panel is built; loadFolder() then opens the store. db_ holds the open store of
 * folder_ and is replaced on each successful loadFolder(). choose() accepts only a company id
 * found in that store, and done() writes the folder list and current folder back to the
 * configuration on accept and on reject alike.
 */
#include "app/company_selection.h"

#include "app/startup.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "store/conventions.h"
#include "store/handle.h"
#include "store/salvage.h"
#include "store/tables.h"
#include "ui/form_panel.h"
#include "ui/keyboard.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

#include <cerrno>
#include <sys/stat.h>

namespace zev::app {

using namespace zev::store;
using ui::Choice;

// presenter_ is declared before model_ in the class, so it is already constructed when its address
// is handed to the model here.
CompanySelection::CompanySelection(QWidget *parent)
    : QDialog(parent), presenter_(this),
      model_(QStringLiteral("Selecionar Empresa"), QStringLiteral("SelecionaEmpresa"), nullptr, ui::Request::None,
             &presenter_)
{
    setWindowTitle(model_.title());
    setObjectName(model_.procedure());
    // declare() must come before readFolders(), because readFolders() writes the folder choices
    // into folderField_'s declaration, which declare() assigns.
    declare();
    readFolders();
    // The model is opened only after every field and the folder choices are declared, and the
    // panel is built from the opened model.
    model_.open();
    panel_ = new ui::FormPanel(model_, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    if (auto *label = panel_->label(companyField_.index()))
        label->setObjectName(QStringLiteral("GEMPRESA:PROMPT"));
    // readFolders() has already forced folder_ into folders_, so this first load passes the
    // existence check and goes straight to opening the store.
    loadFolder(folder_);
    ui::installKeyboardRules(this);
    // Each child that exists at this point gets the dialog as its filter, so Ctrl+A reaches
    // unlock() even when an entry has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    panel_->focusField(0);
}

CompanySelection::~CompanySelection() = default;

void CompanySelection::declare()
{
    companyField_ =
        model_.entry(QStringLiteral("ID_EMP_ATIVA"), QStringLiteral("Empresa:"), QStringLiteral("n06"), &v_.company)
            .width(8);
    // The companies of the folder; choosing none leaves no company.
    model_.dropList(QStringLiteral("L1"), QString(), {}, &v_.company).listBox().width(48).lines(10).choicesFrom([this] {
        // The choices are read from the store each time the list asks for them, so they follow the
        // current folder; with no store the list is empty.
        return companies();
    });
    model_.button(QStringLiteral("BUTTON2"), QStringLiteral("&Selecionar"), [this] { choose(); }).defaultButton();
    model_
        .button(QStringLiteral("CANCEL"), QStringLiteral("&Cancelar"),
                [this] {
                    // The id is zeroed before rejecting, so companyId() reads 0 after a cancel,
                    // which main treats as no selection.
                    v_.company = 0;
                    reject();
                })
        .sameRow();
    folderField_ = model_.dropList(QStringLiteral("V:PASTA"), QStringLiteral("Pasta:"), {}, &v_.folder);
    folderField_.decl().picture = QStringLiteral("s8");
    folderField_.editable()
        .tip(QStringLiteral("Pasta"))
        .enabledIf([this] { return unlocked_ || folders_.size() > 1; })
        .onAccept([this](bool okPass) {
            // When okPass is false, the trimmed text is loaded as the folder. The accept always
            // succeeds; an unknown name only brings up the notice from loadFolder().
            if (!okPass)
                loadFolder(v_.folder.value().trimmed());
            return true;
        });
    model_
        .button(QStringLiteral("CRIAR"), QStringLiteral("Criar/Gravar"),
                [this] { createFolder(v_.folder.value().trimmed()); })
        .sameRow()
        .enabledIf([this] { return unlocked_; });
    model_
        .button(QStringLiteral("COMUNICACAO"), QStringLiteral("Comunicação"),
                [this] {
                    if (!communication_)
                        return;
                    communication_(*this);
                    // Reloading the current folder reopens its store, so the company list and the
                    // preselected last company are read again after the communication window
                    // returns.
                    loadFolder(folder_);
                })
        .sameRow()
        .enabledIf([this] { return communication_ && (unlocked_ || companies().empty()); });
}

std::vector<Choice> CompanySelection::companies() const
{
    std::vector<Choice> list;
    if (!db_)
        return list;
    Table<Empresa> e(*db_);
    e.set(Empresa::KEYID);
    // The walk follows KEYID order and stops at the first status other than NoError. Each choice
    // shows the name and carries the id as text.
    while (e.next() == NoError)
        list.push_back(Choice{e.rec.nome.value(), QString::number(e.rec.id_empresa)});
    return list;
}

void CompanySelection::setCommunication(std::function<void(CompanySelection &)> open)
{
    communication_ = std::move(open);
    // The refresh re-evaluates the enabled rules that read communication_ and unlocked_.
    model_.refresh();
}

void CompanySelection::unlock()
{
    unlocked_ = true;
    model_.refresh();
}

void CompanySelection::readFolders()
{
    folder_ = cfg::currentFolder();
    QStringList found;
    for (int slot = 1; slot <= cfg::kFolderSlots; ++slot) {
        const QString name = cfg::knownFolder(slot);
        // A slot name is kept only if it is valid, its data directory exists and it is not already
        // listed. For example, slots holding "loja2", empty, "loja1", "loja2", with both
        // directories present, give loja1, loja2 and the default name after the sort.
        if (!name.isEmpty() && isValidFolderName(name) && QFileInfo(install::dataDir(name)).isDir()
            && !found.contains(name))
            found << name;
    }
    if (!found.contains(install::defaultFolderName()))
        found << install::defaultFolderName();
    found.sort();
    folders_ = found;
    std::vector<Choice> choices;
    for (const QString &f : folders_)
        choices.push_back(Choice{f, f});
    folderField_.decl().choices = choices;
    // A current folder that was filtered out falls back to the default, which is always in the
    // list.
    if (!folders_.contains(folder_))
        folder_ = install::defaultFolderName();
}

void CompanySelection::loadFolder(const QString &name)
{
    // The name goes into the combo first, so it stays visible even when the folder is refused.
    v_.folder = name;
    if (!folders_.contains(name)) {
        presenter_.show(Message::notice(QStringLiteral("Pasta \"..\\%1\" não existe!").arg(name)));
        model_.refresh();
        return;
    }
    // The old store is released before opening the new one. If opening fails, db_ stays empty and
    // the dialog ends with endMessage_, which main shows before exiting with 1.
    db_.reset();
    versionCheck(name);
    OpenResult r = openStore(install::dataDir(name), &presenter_);
    if (!r.ok()) {
        endMessage_ = r.endMessage;
        reject();
        return;
    }
    if (r.salvage && !r.salvage->everyRowKept()) // the representative must know what to type again
        presenter_.show(Message::error(salvageText(*r.salvage).join(u'|')));
    db_ = std::move(r.db);
    // folder_ changes only after a successful open. The company is preset to the one last chosen
    // in this folder, which choose() records.
    folder_ = name;
    v_.company = int32_t(cfg::lastCompany(name));
    model_.refresh();
}

void CompanySelection::choose()
{
    // An edit still pending in the panel must be accepted first; if it is refused, nothing is
    // chosen.
    if (!panel_->acceptPending())
        return;
    bool found = false;
    if (db_) {
        Table<Empresa> e(*db_);
        e.rec.id_empresa = v_.company;
        // Id 0 is never valid, and any other id must be found by key in the open store.
        found = v_.company != 0 && e.get(Empresa::KEYID) == NoError;
    }
    if (!found) {
        presenter_.show(Message::notice(QStringLiteral("Empresa inválida!")));
        return;
    }
    cfg::setLastCompany(folder_, v_.company);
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
    // An existing directory counts as success (EEXIST), so a directory already on disk but missing
    // from the list is added. Any other errno is shown in the error message.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) {
        presenter_.show(Message::error(QStringLiteral("Erro (%1) ao criar pasta \"..\\%2\"!").arg(errno).arg(name)));
        return;
    }
    // This check comes after mkdir, so a listed name gets the notice without changing the list.
    if (folders_.contains(name)) {
        presenter_.show(Message::notice(QStringLiteral("Pasta já esiste!")));
        return;
    }
    folders_ << name;
    folders_.sort();
    std::vector<Choice> choices;
    for (const QString &f : folders_)
        choices.push_back(Choice{f, f});
    // The list is rebuilt and sorted the same way as in readFolders(), so the combo keeps the same
    // order.
    folderField_.decl().choices = choices;
    loadFolder(name);
}

void CompanySelection::keyPressEvent(QKeyEvent *e)
{
    // Only Ctrl alone with A counts. The filter catches the key on children; this catches it when
    // the dialog itself has the focus.
    if (e->key() == Qt::Key_A && e->modifiers() == Qt::ControlModifier) {
        unlock();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool CompanySelection::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        model_.refresh(); // the row of the active company, selected again
    return QDialog::event(e);
}

bool CompanySelection::eventFilter(QObject *obj, QEvent *e)
{
    // Ctrl+A belongs to the window, not to "select all" of an entry.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier) {
            unlock();
            // Returning true consumes the key, so the focused entry never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void CompanySelection::done(int r)
{
    // The folder list goes back to zev.cfg by position; "dados" is never written.
    for (int slot = 1; slot <= cfg::kFolderSlots; ++slot) {
        // value() gives an empty string past the end of the list, so slots beyond the known
        // folders are cleared; folders beyond kFolderSlots are not written.
        const QString name = folders_.value(slot - 1);
        cfg::setKnownFolder(slot, name == install::defaultFolderName() ? QString() : name);
    }
    cfg::setCurrentFolder(folder_);
    QDialog::done(r);
}

} // namespace zev::app
