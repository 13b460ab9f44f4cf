#include "ui/browse_window.h"

#include "store/warnings.h"
#include "ui/form_panel.h"
#include "ui/keyboard.h"
#include "ui/lookup_registry.h"
#include "ui/pictured_edit.h"
#include "ui/placement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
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

BrowseWindow::BrowseWindow(Database &db, const TableDef &def, void *buffer, const QString &title,
                           const QString &procedure, QWidget *parent)
    : QDialog(parent), db_(db), def_(def), buffer_(buffer), procedure_(procedure), presenter_(this)
{
    setWindowTitle(title);
    setObjectName(procedure);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("CURRENTTAB"));
    tabs_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(tabs_);

    auto *locatorRow = new QHBoxLayout;
    codePrompt_ = new QLabel(this);
    codeEntry_ = new PicturedEdit(QStringLiteral("n08"), this);
    codeEntry_->setObjectName(QStringLiteral("locator"));
    codeEntry_->setMaximumWidth(120);
    searchLabel_ = new QLabel(this);
    searchLabel_->setObjectName(QStringLiteral("search"));
    tabControls_ = new QStackedWidget(this);
    locatorRow->addWidget(codePrompt_);
    locatorRow->addWidget(codeEntry_);
    locatorRow->addWidget(searchLabel_);
    locatorRow->addWidget(tabControls_, 1);
    layout->addLayout(locatorRow);

    model_ = new BrowseModel(db, def, this);
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("BROWSE:1"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setTabKeyNavigation(false);
    list_->installEventFilter(this);
    layout->addWidget(list_, 1);

    controlsRow_ = new QHBoxLayout;
    layout->addLayout(controlsRow_);
    buttonRow_ = new QHBoxLayout;
    buttonRow_->addStretch(1);
    layout->addLayout(buttonRow_);
    selectButton_ = new QPushButton(QStringLiteral("&Selecionar"), this);
    selectButton_->setObjectName(QStringLiteral("SELECT"));
    selectButton_->hide();
    buttonRow_->addWidget(selectButton_);
    closeButton_ = new QPushButton(QStringLiteral("&Fechar"), this);
    closeButton_->setObjectName(QStringLiteral("CLOSE"));
    buttonRow_->addWidget(closeButton_);

    connect(selectButton_, &QPushButton::clicked, this, &BrowseWindow::doSelect);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int) {
        const int64_t keep = highlightedPosition();
        showTabControls();
        refreshAt(keep); // the same record, in the new order, when it is listed there
    });
    connect(codeEntry_, &PicturedEdit::accepted, this, &BrowseWindow::locateCode);
    connect(codeEntry_, &PicturedEdit::rejected, this, [this](const QString &e) { refuseWithMessage(codeEntry_, e); });
    connect(list_, &QTableView::doubleClicked, this, [this] {
        if (selectMode_)
            doSelect();
        else if (doubleClick_)
            doubleClick_();
        else if (changeButton_ && changeButton_->isEnabled())
            doChange();
    });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { showPopup(list_->viewport()->mapToGlobal(p)); });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v == list_->verticalScrollBar()->minimum() && model_->canFetchPrevious()) {
            const int added = model_->fetchPrevious();
            if (added > 0)
                list_->scrollTo(model_->index(added, 0), QAbstractItemView::PositionAtTop);
        }
    });
    connect(model_, &BrowseModel::readError, this, &BrowseWindow::onReadError);
    connect(model_, &BrowseModel::viewOpenError, this,
            [this](const Result &e) { warn(&presenter_, ViewOpenError, e); });
    connect(model_, &QAbstractItemModel::modelReset, this, &BrowseWindow::updateButtons);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &BrowseWindow::updateButtons);
    installKeyboardRules(this);
    resize(760, 480);
}

BrowseWindow::~BrowseWindow() = default;

void BrowseWindow::setColumns(QList<BrowseColumn> columns)
{
    QList<int> widths;
    for (const BrowseColumn &c : columns)
        widths << c.width;
    model_->setColumns(std::move(columns));
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < widths.size(); ++i)
        if (widths[i] > 0)
            list_->setColumnWidth(i, widths[i] * charWidth + 12);
}

void BrowseWindow::addTab(BrowseTab tab)
{
    tabs_->blockSignals(true);
    const int index = tabs_->addTab(tab.title);
    tabs_->setAccessibleTabName(index, QString(tab.title).remove(u'&'));
    tabs_->blockSignals(false);
    tabControls_->addWidget(tab.controls ? tab.controls : new QWidget(tabControls_));
    tabList_ << std::move(tab);
    tabs_->setVisible(tabList_.size() > 1 || !tabList_.first().title.isEmpty());
}

QPushButton *BrowseWindow::makeButton(const QString &text, const char *name, void (BrowseWindow::*slot)())
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(QString(text).remove(u'&'));
    b->setAutoDefault(false);
    buttonRow_->insertWidget(buttonRow_->count() - 1, b);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

void BrowseWindow::setForm(FormCall form, int actions)
{
    form_ = std::move(form);
    if (actions & BrowseView)
        viewButton_ = makeButton(QStringLiteral("&Consulta"), "VIEW", &BrowseWindow::doView);
    if (actions & BrowseInsert)
        insertButton_ = makeButton(QStringLiteral("&Novo"), "INSERT", &BrowseWindow::doInsert);
    if (actions & BrowseChange)
        changeButton_ = makeButton(QStringLiteral("&Editar"), "CHANGE", &BrowseWindow::doChange);
    if (actions & BrowseDelete)
        deleteButton_ = makeButton(QStringLiteral("E&xcluir"), "DELETE", &BrowseWindow::doDelete);
    if (viewButton_)
        viewButton_->setDefault(true);
    else if (changeButton_)
        changeButton_->setDefault(true);
    updateButtons();
}

void BrowseWindow::setControls(FormModel &controls)
{
    if (!controls.lookups()) {
        lookups_ = std::make_unique<WidgetLookups>(db_, this);
        controls.setLookups(lookups_.get());
    }
    controls_ = new FormPanel(controls, this, false);
    controlsRow_->addWidget(controls_, 1);
    // A tab's page stands beside the tab's locator; page 0 under the list.
    for (int t = 0; t < tabList_.size(); ++t) {
        const int page = tabList_[t].page;
        if (page <= 0 || page >= controls.pageCount())
            continue;
        QWidget *old = tabControls_->widget(t);
        tabControls_->removeWidget(old);
        old->deleteLater();
        tabControls_->insertWidget(t, controls_->page(page));
    }
    for (int p = 1; p < controls.pageCount(); ++p)
        if (controls_->page(p)->parentWidget() == controls_)
            controls_->page(p)->hide();
    showTabControls();
}

bool BrowseWindow::guarded(Request r)
{
    const auto it = guards_.constFind(int(r));
    return it == guards_.constEnd() || (*it)();
}

QPushButton *BrowseWindow::addButton(const QString &text, std::function<void()> action)
{
    auto *b = new QPushButton(text, this);
    b->setAccessibleName(QString(text).remove(u'&'));
    b->setAutoDefault(false);
    buttonRow_->insertWidget(buttonRow_->count() - 1, b);
    connect(b, &QPushButton::clicked, this, [action] { action(); });
    ownButtons_ << qMakePair(b, action);
    return b;
}

int BrowseWindow::currentTab() const
{
    return tabs_->currentIndex();
}

void BrowseWindow::setCurrentTab(int tab)
{
    tabs_->setCurrentIndex(tab);
}

void BrowseWindow::readTab()
{
    const int t = qMax(0, tabs_->currentIndex());
    if (t >= tabList_.size())
        return;
    showTabControls();
    const BrowseTab &tab = tabList_[t];
    model_->setView(tab.order, tab.filter ? tab.filter() : QString(),
                    tab.filterArgs ? tab.filterArgs() : std::vector<SqlValue>());
    model_->reload();
    highlight(0);
}

void BrowseWindow::showTabControls()
{
    const int t = qMax(0, tabs_->currentIndex());
    if (t >= tabList_.size())
        return;
    const BrowseTab &tab = tabList_[t];
    tabControls_->setCurrentIndex(t);
    const bool builtInEntry = tab.locator == BrowseTab::Locator::Code && tab.entry.isEmpty();
    codePrompt_->setVisible(builtInEntry);
    codeEntry_->setVisible(builtInEntry);
    searchLabel_->setVisible(tab.locator == BrowseTab::Locator::Name);
    if (tab.locator == BrowseTab::Locator::Code) {
        codePrompt_->setText(tab.codePrompt);
        codeEntry_->setPicture(tab.codePicture);
    }
    search_.clear();
    searchLabel_->clear();
}

void BrowseWindow::refresh()
{
    refreshAt(highlightedPosition());
}

void BrowseWindow::refreshAt(int64_t position)
{
    const int t = qMax(0, tabs_->currentIndex());
    if (t < tabList_.size()) {
        const BrowseTab &tab = tabList_[t];
        model_->setView(tab.order, tab.filter ? tab.filter() : QString(),
                        tab.filterArgs ? tab.filterArgs() : std::vector<SqlValue>());
    }
    int row = position ? model_->locatePosition(position) : -1;
    if (!position)
        model_->reload();
    highlight(row < 0 ? 0 : row);
}

void BrowseWindow::highlight(int row)
{
    if (model_->rowCount() == 0) {
        list_->clearSelection();
        updateButtons();
        return;
    }
    row = qBound(0, row, model_->rowCount() - 1);
    list_->selectRow(row);
    list_->scrollTo(model_->index(row, 0));
    updateButtons();
    emit highlightedChanged();
}

int64_t BrowseWindow::highlightedPosition() const
{
    const QModelIndexList rows = list_->selectionModel() ? list_->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? 0 : model_->position(rows.first().row());
}

bool BrowseWindow::readHighlighted()
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return false;
    if (const Result r = model_->reget(rows.first().row(), buffer_); !r) {
        onReadError(r);
        return false;
    }
    return true;
}

void BrowseWindow::updateButtons()
{
    const bool any = model_->rowCount() > 0;
    if (changeButton_)
        changeButton_->setEnabled(any);
    if (deleteButton_)
        deleteButton_->setEnabled(any);
    if (viewButton_)
        viewButton_->setEnabled(any);
    selectButton_->setEnabled(any);
}

void BrowseWindow::doInsert()
{
    if (!form_ || !insertButton_ || !guarded(Request::Insert))
        return;
    TableHandle h(db_, def_, buffer_);
    h.clear();
    if (insertPreset_)
        insertPreset_(buffer_);
    if (form_(Request::Insert) == Response::Completed) {
        TableHandle at(db_, def_, buffer_);
        // The form leaves the new record in the buffer: list from it.
        const int64_t pos = [&] {
            const int key = def_.primaryKey();
            return key >= 0 && at.get(key) == NoError ? at.position() : 0;
        }();
        refreshAt(pos);
    } else {
        refresh();
    }
}

void BrowseWindow::doChange()
{
    if (!form_ || !changeButton_ || !readHighlighted() || !guarded(Request::Change))
        return;
    const int64_t pos = highlightedPosition();
    form_(Request::Change);
    refreshAt(pos);
}

void BrowseWindow::doDelete()
{
    if (!form_ || !deleteButton_ || !readHighlighted() || !guarded(Request::Delete))
        return;
    const int row = list_->selectionModel()->selectedRows().first().row();
    const int64_t next = model_->position(row + 1) ? model_->position(row + 1) : model_->position(row - 1);
    if (form_(Request::Delete) == Response::Completed)
        refreshAt(next);
    else
        refresh();
}

void BrowseWindow::doView()
{
    if (!form_ || !viewButton_ || !readHighlighted() || !guarded(Request::View))
        return;
    const int64_t pos = highlightedPosition();
    form_(Request::View);
    refreshAt(pos);
}

void BrowseWindow::doSelect()
{
    if (!selectMode_ || !readHighlighted())
        return;
    response_ = Response::Completed;
    accept();
}

Response BrowseWindow::select()
{
    selectMode_ = true;
    response_ = Response::Cancelled;
    selectButton_->show();
    selectButton_->setDefault(true);
    if (changeButton_)
        changeButton_->setDefault(false);
    if (viewButton_)
        viewButton_->setDefault(false);
    if (selectTab_ >= 0)
        setCurrentTab(selectTab_);
    setModal(true);
    exec();
    return response_;
}

void BrowseWindow::open()
{
    selectMode_ = false;
    response_ = Response::Completed;
    show();
}

void BrowseWindow::showEvent(QShowEvent *e)
{
    if (!placed_) {
        placed_ = true;
        if (keepPlacement_)
            restorePlacement(this, procedure_);
        if (tabs_->count() > 0 && model_->rowCount() == 0)
            readTab();
        list_->setFocus();
    }
    QDialog::showEvent(e);
}

void BrowseWindow::closeEvent(QCloseEvent *e)
{
    if (keepPlacement_)
        savePlacement(this, procedure_);
    if (!selectMode_)
        response_ = Response::Completed;
    QDialog::closeEvent(e);
}

void BrowseWindow::showPopup(const QPoint &at)
{
    QMenu menu(this);
    const bool any = model_->rowCount() > 0;
    if (!popup_.empty()) {
        for (const PopupItem &item : popup_) {
            if (item.separatorBefore)
                menu.addSeparator();
            QAction *a = menu.addAction(item.text, this, item.action);
            a->setEnabled((any || item.onEmptyList) && (!item.enabled || item.enabled()));
        }
        menu.exec(at);
        return;
    }
    if (selectMode_)
        menu.addAction(selectButton_->text(), this, &BrowseWindow::doSelect)->setEnabled(any);
    if (insertButton_)
        menu.addAction(insertButton_->text(), this, &BrowseWindow::doInsert);
    if (changeButton_)
        menu.addAction(changeButton_->text(), this, &BrowseWindow::doChange)->setEnabled(any);
    if (deleteButton_)
        menu.addAction(deleteButton_->text(), this, &BrowseWindow::doDelete)->setEnabled(any);
    for (const auto &[button, action] : ownButtons_) {
        QAction *a = menu.addAction(button->text(), this, action);
        a->setEnabled(button->isEnabled());
    }
    menu.exec(at);
}

void BrowseWindow::locateCode()
{
    const int t = tabs_->currentIndex();
    if (t < 0 || t >= tabList_.size() || !tabList_[t].setCode)
        return;
    const Decimal code = codeEntry_->number();
    if (code.isZero())
        return;
    const auto set = tabList_[t].setCode;
    const int row = model_->locate([&](void *buffer) { set(buffer, code); });
    highlight(row < 0 ? model_->rowCount() - 1 : row);
    list_->setFocus();
}

bool BrowseWindow::locateWith(const std::function<void(void *buffer)> &fill)
{
    const int row = model_->locate(fill);
    highlight(row < 0 ? model_->rowCount() - 1 : row);
    return row >= 0;
}

void BrowseWindow::setNameSearch(const QString &text)
{
    search_ = text.left(30);
    searchLabel_->setText(search_.isEmpty() ? QString() : QStringLiteral("Localizar: ") + search_);
}

void BrowseWindow::locateName()
{
    const int t = tabs_->currentIndex();
    if (t < 0 || t >= tabList_.size() || !tabList_[t].setName)
        return;
    searchLabel_->setText(QStringLiteral("Localizar: ") + search_);
    const auto set = tabList_[t].setName;
    const int row = model_->locate([&](void *buffer) { set(buffer, search_); });
    highlight(row < 0 ? model_->rowCount() - 1 : row);
}

void BrowseWindow::onReadError(const Result &e)
{
    if (e.driverMessage() == QStringLiteral("S1000"))
        return;
    warn(&presenter_, RecordRetrievalError, e, def_.label);
    response_ = Response::Cancelled;
    close();
}

bool BrowseWindow::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj != list_ || ev->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, ev);
    auto *k = static_cast<QKeyEvent *>(ev);
    const int t = tabs_->currentIndex();
    const BrowseTab::Locator locator = t >= 0 && t < tabList_.size() ? tabList_[t].locator : BrowseTab::Locator::None;
    if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) {
        doInsert();
        return true;
    }
    if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
        doDelete();
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
        doChange();
        return true;
    }
    if (k->key() == Qt::Key_Menu) {
        showPopup(list_->viewport()->mapToGlobal(list_->visualRect(list_->currentIndex()).center()));
        return true;
    }
    if (k->key() == Qt::Key_Up && list_->currentIndex().row() <= 0 && model_->canFetchPrevious()) {
        const int added = model_->fetchPrevious();
        highlight(qMax(0, added - 1));
        return true;
    }
    const QString text = k->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier);
    if (locator == BrowseTab::Locator::Code && printable && text.at(0) != u' ' && controls_
        && !tabList_[t].entry.isEmpty()) {
        if (auto *e = qobject_cast<QLineEdit *>(controls_->control(tabList_[t].entry))) {
            e->setFocus();
            e->clear();
            e->insert(text);
            return true;
        }
    }
    if (locator == BrowseTab::Locator::Code && printable && text.at(0) != u' ') {
        codeEntry_->setFocus();
        codeEntry_->clear();
        codeEntry_->insert(text);
        return true;
    }
    if (locator == BrowseTab::Locator::Name) {
        if (k->key() == Qt::Key_Backspace) {
            search_.chop(1);
            locateName();
            return true;
        }
        if (printable) {
            if (search_.size() < 30)
                search_ += text;
            locateName();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

} // namespace zev::ui
