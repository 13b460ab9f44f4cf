/*
 * Builds the dialog that shows a browse model: a tab bar, a locator row with code entry, search
 * label and a stack of per-tab control pages, the list, the model's form panel and a row of
 * action, select and close buttons. Widget signals become calls on the model, and the model's
 * signals update the widgets. The syncing_ flag marks changes the window makes itself so they are
 * not sent back to the model. The window lends the model its presenter, itself as form parent and,
 * when the model has none, its own lookups, and withdraws them in the destructor. Key presses on
 * the list pass through an event filter that maps edit keys, upward paging and typed text to the
 * model.
 */
#include "ui/browse_window.h"

#include "ui/form_panel.h"
#include "ui/form_view.h"
#include "ui/keyboard.h"
#include "ui/list_view.h"
#include "ui/lookups_provider.h"
#include "ui/pictured_edit.h"
#include "ui/placement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

namespace zev::ui {

using namespace zev::store;

BrowseWindow::BrowseWindow(BrowseModel &model, QWidget *parent) : QDialog(parent), model_(model), presenter_(this)
{
    setWindowTitle(model_.title());
    setObjectName(model_.procedure());
    setSizeGripEnabled(true);
    // Cleared again in the destructor, so the model never keeps a presenter of a destroyed window.
    model_.setPresenter(&presenter_);
    // Forms the model opens get this window as parent only when the model has no runner of its
    // own.
    if (!model_.formRunner())
        model_.setFormRunner([this](FormModel &m) { return runForm(m, this, &model_.db()); });
    // The window owns lookups it creates; the destructor detaches them only when the model still
    // points at them.
    if (!model_.lookups() && (lookups_ = lookupsFor(model_.db(), this)))
        model_.setLookups(lookups_.get());

    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("CURRENTTAB"));
    tabs_->setFocusPolicy(Qt::NoFocus);
    for (int t = 0; t < model_.tabCount(); ++t) {
        const int index = tabs_->addTab(model_.tab(t).title);
        // The '&' mnemonic marker is removed from the accessible name.
        tabs_->setAccessibleTabName(index, QString(model_.tab(t).title).remove(u'&'));
    }
    // The bar is hidden for a browse without tabs or with a single untitled tab.
    tabs_->setVisible(model_.tabCount() > 1 || (model_.tabCount() == 1 && !model_.tab(0).title.isEmpty()));
    layout->addWidget(tabs_);

    auto *locatorRow = new QHBoxLayout;
    codePrompt_ = new QLabel(this);
    codeEntry_ = new PicturedEdit(QStringLiteral("n08"), this);
    codeEntry_->setObjectName(QStringLiteral("locator"));
    codeEntry_->setMaximumWidth(120);
    codePrompt_->setBuddy(codeEntry_);
    searchLabel_ = new QLabel(this);
    searchLabel_->setObjectName(QStringLiteral("search"));
    // One placeholder page per tab keeps the stack's indexes equal to tab indexes; buildControls
    // replaces placeholders with real pages.
    tabControls_ = new QStackedWidget(this);
    for (int t = 0; t < model_.tabCount(); ++t)
        tabControls_->addWidget(new QWidget(tabControls_));
    locatorRow->addWidget(codePrompt_);
    locatorRow->addWidget(codeEntry_);
    locatorRow->addWidget(searchLabel_);
    locatorRow->addWidget(tabControls_, 1);
    layout->addLayout(locatorRow);

    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("BROWSE:1"));
    list_->setAccessibleName(model_.title());
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    showAsList(list_, model_.rows());
    list_->installEventFilter(this);
    layout->addWidget(list_, 1);
    buildControls();
    if (controls_)
        layout->addWidget(controls_);
    buildButtons();

    // showTab sets syncing_ while moving the bar, so its own change is not echoed back into
    // setCurrentTab.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int t) {
        if (!syncing_)
            model_.setCurrentTab(t);
    });
    connect(codeEntry_, &PicturedEdit::accepted, this, [this] { model_.locateCode(codeEntry_->number()); });
    connect(codeEntry_, &PicturedEdit::rejected, this, [this](const QString &e) { refuseWithMessage(codeEntry_, e); });
    connect(list_, &QTableView::doubleClicked, &model_, &BrowseModel::activate);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { showPopup(list_->viewport()->mapToGlobal(p)); });
    // The check against the model's highlight, like syncing_, stops showHighlight's selection from
    // being sent back to the model.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!syncing_ && current.isValid() && current.row() != model_.highlighted())
            model_.highlight(current.row());
    });
    // Scrolling to the top loads the previous page; scrolling to the row at index added keeps the
    // old first row at the top, e.g. 50 rows inserted put it at index 50.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v != list_->verticalScrollBar()->minimum())
            return;
        if (const int added = model_.fetchPrevious(); added > 0)
            list_->scrollTo(model_.rows()->index(added, 0), QAbstractItemView::PositionAtTop);
    });
    connect(&model_, &BrowseModel::highlightChanged, this, &BrowseWindow::showHighlight);
    connect(&model_, &BrowseModel::actionsChanged, this, &BrowseWindow::updateButtons);
    connect(&model_, &BrowseModel::tabShown, this, &BrowseWindow::showTab);
    connect(&model_, &BrowseModel::searchChanged, this, [this] { searchLabel_->setText(model_.searchLabel()); });
    connect(&model_, &BrowseModel::listFocusRequested, this, [this] { list_->setFocus(); });
    connect(&model_, &BrowseModel::closeRequested, this, &QDialog::close);
    installKeyboardRules(this);
    // The width fits the list's columns plus a margin, never under 560.
    resize(std::max(listWidth(list_, model_.rows()) + 24, 560), 480);
}

BrowseWindow::~BrowseWindow()
{
    if (model_.lookups() == lookups_.get())
        model_.setLookups(nullptr);
    model_.setPresenter(nullptr);
}

// Page 0 stays in the panel under the list; a tab's page in the valid range replaces that tab's
// placeholder, which is deleted later, and inserting it into the stack reparents it.
void BrowseWindow::buildControls()
{
    FormModel *controls = model_.controls();
    if (!controls)
        return;
    controls_ = new FormPanel(*controls, this, false);
    // A tab's page stands beside the tab's locator; page 0 under the list.
    for (int t = 0; t < model_.tabCount(); ++t) {
        const int page = model_.tab(t).page;
        if (page <= 0 || page >= controls->pageCount())
            continue;
        QWidget *old = tabControls_->widget(t);
        tabControls_->removeWidget(old);
        old->deleteLater();
        tabControls_->insertWidget(t, controls_->page(page));
    }
    // Pages still parented to the panel were not taken by any tab and are hidden there.
    for (int p = 1; p < controls->pageCount(); ++p)
        if (controls_->page(p)->parentWidget() == controls_)
            controls_->page(p)->hide();
}

void BrowseWindow::buildButtons()
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < model_.actionCount(); ++i) {
        const BrowseActionDecl &a = model_.action(i);
        // A null slot keeps actionButtons_ indexed like the model's actions, which actionButton
        // and updateButtons rely on.
        if (!a.button) {
            actionButtons_.push_back(nullptr);
            continue;
        }
        auto *b = new QPushButton(a.text, this);
        b->setObjectName(a.name);
        b->setAccessibleName(QString(a.text).remove(u'&'));
        // Only the button declared default answers Enter; focusing another does not make it
        // default.
        b->setAutoDefault(false);
        b->setDefault(a.isDefault);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { model_.runAction(i); });
        actionButtons_.push_back(b);
    }
    selectButton_ = new QPushButton(model_.selectText(), this);
    selectButton_->setObjectName(QStringLiteral("SELECT"));
    selectButton_->setAccessibleName(QString(model_.selectText()).remove(u'&'));
    selectButton_->hide();
    row->addWidget(selectButton_);
    closeButton_ = new QPushButton(QStringLiteral("&Fechar"), this);
    closeButton_->setObjectName(QStringLiteral("CLOSE"));
    closeButton_->setAccessibleName(QStringLiteral("Fechar"));
    row->addWidget(closeButton_);
    closeButton_->setVisible(model_.closeShown());
    connect(selectButton_, &QPushButton::clicked, &model_, &BrowseModel::doSelect);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    // The constructor installed a QVBoxLayout on this dialog, which makes the cast hold.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

QPushButton *BrowseWindow::actionButton(int i) const
{
    return i >= 0 && size_t(i) < actionButtons_.size() ? actionButtons_[size_t(i)] : nullptr;
}

void BrowseWindow::showTab(int t)
{
    // syncing_ keeps the currentChanged handler from calling back into the model.
    syncing_ = true;
    tabs_->setCurrentIndex(t);
    syncing_ = false;
    tabControls_->setCurrentIndex(t);
    const BrowseTab &tab = model_.tab(t);
    const bool entry = model_.showsCodeEntry();
    codePrompt_->setVisible(entry);
    codeEntry_->setVisible(entry);
    searchLabel_->setVisible(tab.locator == BrowseTab::Locator::Name);
    if (entry) {
        codePrompt_->setText(tab.codePrompt);
        // The prompt's '&', ':' and surrounding spaces are stripped, so "&Code:" gives "Code".
        codeEntry_->setAccessibleName(QString(tab.codePrompt).remove(u'&').remove(u':').trimmed());
        codeEntry_->setPicture(tab.codePicture);
    }
}

void BrowseWindow::showHighlight(int row)
{
    // syncing_ stops the selection change from being sent back as a new highlight; a negative row
    // clears the selection.
    syncing_ = true;
    if (row < 0) {
        list_->clearSelection();
    } else {
        list_->selectRow(row);
        list_->scrollTo(model_.rows()->index(row, 0));
    }
    syncing_ = false;
}

void BrowseWindow::updateButtons()
{
    for (size_t i = 0; i < actionButtons_.size(); ++i)
        if (actionButtons_[i])
            actionButtons_[i]->setEnabled(model_.actionEnabled(int(i)));
    // Select is enabled only while the list has rows.
    selectButton_->setEnabled(model_.rows()->rowCount() > 0);
}

Response BrowseWindow::select()
{
    // In select mode the select button becomes the default and no action button stays default, so
    // Enter selects.
    selectButton_->show();
    selectButton_->setDefault(true);
    for (QPushButton *b : actionButtons_)
        if (b)
            b->setDefault(false);
    model_.open(true);
    setModal(true);
    exec();
    // After the modal run the parent's window is activated again when it is visible.
    if (QWidget *p = parentWidget(); p && p->window()->isVisible())
        p->window()->activateWindow(); // the keyboard goes back to the window that asked
    return model_.response();
}

void BrowseWindow::open()
{
    model_.open(false);
    show();
}

void BrowseWindow::runModal()
{
    model_.open(false);
    setModal(true);
    exec();
    if (QWidget *p = parentWidget(); p && p->window()->isVisible())
        p->window()->activateWindow();
}

void BrowseWindow::showEvent(QShowEvent *e)
{
    // Placement is restored and focus put on the list only on the first show, so later shows keep
    // where the user moved the window.
    if (!placed_) {
        placed_ = true;
        if (model_.placementKept())
            restorePlacement(this, model_.procedure());
        list_->setFocus();
    }
    QDialog::showEvent(e);
}

void BrowseWindow::closeEvent(QCloseEvent *e)
{
    // The placement is saved before the model is told, under the same procedure name used to
    // restore it.
    if (model_.placementKept())
        savePlacement(this, model_.procedure());
    model_.close();
    QDialog::closeEvent(e);
}

void BrowseWindow::showPopup(const QPoint &at)
{
    QMenu menu(this);
    // Built fresh on each request from the model's current entries, with their enabled state.
    for (const BrowseModel::PopupEntry &entry : model_.popupEntries()) {
        if (entry.separatorBefore)
            menu.addSeparator();
        menu.addAction(entry.text, this, entry.run)->setEnabled(entry.enabled);
    }
    menu.exec(at);
}

bool BrowseWindow::typeOnList(const QString &text)
{
    switch (model_.typeOnList(text)) {
    case BrowseModel::Typed::Ignored:
        return false;
    case BrowseModel::Typed::Searched:
        return true;
    case BrowseModel::Typed::ToCodeEntry:
        codeEntry_->setFocus();
        codeEntry_->clear();
        codeEntry_->insert(text);
        return true;
    case BrowseModel::Typed::ToTabEntry:
        // Only a tab entry that is a QLineEdit takes the text; otherwise false lets the key
        // continue to normal handling.
        if (auto *e = controls_ ? qobject_cast<QLineEdit *>(controls_->control(model_.tab(model_.currentTab()).entry))
                                : nullptr) {
            e->setFocus();
            e->clear();
            e->insert(text);
            return true;
        }
        return false;
    }
    return false;
}

bool BrowseWindow::eventFilter(QObject *obj, QEvent *ev)
{
    // Only key presses on the list are handled; all other events go to QDialog.
    if (obj != list_ || ev->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, ev);
    auto *k = static_cast<QKeyEvent *>(ev);
    switch (listKey(k)) {
    case ListKey::Insert:
        model_.doInsert();
        return true;
    case ListKey::Change:
        model_.doChange();
        return true;
    case ListKey::Delete:
        model_.doDelete();
        return true;
    case ListKey::Popup:
        showPopup(list_->viewport()->mapToGlobal(list_->visualRect(list_->currentIndex()).center()));
        return true;
    default:
        break;
    }
    // Up on the first row loads the previous page and highlights the row just above the old first:
    // with 50 rows added, the old first is at 50 and row 49 is highlighted.
    if (k->key() == Qt::Key_Up && model_.highlighted() <= 0) {
        if (const int added = model_.fetchPrevious(); added > 0) {
            model_.highlight(added - 1);
            return true;
        }
    }
    if (k->key() == Qt::Key_Backspace && model_.backspaceOnList())
        return true;
    // Text typed without Ctrl goes to the model, which decides whether it searches, moves to an
    // entry or is ignored.
    if (!(k->modifiers() & Qt::ControlModifier) && typeOnList(k->text()))
        return true;
    return QDialog::eventFilter(obj, ev);
}

} // namespace zev::ui
