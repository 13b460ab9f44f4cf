/*
 * Shows the rows of a ChildRows model as a table, with buttons for the actions it allows, one
 * label per total, a popup menu and list keys that repeat the buttons. Every action goes to
 * ChildRows (insert, change, remove), which runs the child's form, reloads and emits reloaded. On
 * that signal the widget selects again the row ChildRows reports as current, then updates the
 * buttons and totals. Selection changes flow back the other way through setCurrent. The viewOnly_
 * flag blocks every action path, not only the buttons.
 */
#include "ui/child_list.h"

#include "ui/keyboard.h"
#include "ui/list_view.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace zev::ui {

// The widget keeps a reference to rows, so the ChildRows must outlive it.
ChildList::ChildList(ChildRows &rows, QWidget *parent) : QWidget(parent), rows_(rows)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("LIST"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    showAsList(list_, rows_.rows());
    // The table is never shorter than eight text lines of the widget's font.
    list_->setMinimumHeight(fontMetrics().height() * 8);
    list_->setMinimumWidth(listWidth(list_, rows_.rows()));
    // The filter lets eventFilter see the table's focus and key events before the table handles
    // them.
    list_->installEventFilter(this);
    // Giving focus to the ChildList moves it to the table.
    setFocusProxy(list_);
    v->addWidget(list_, 1);

    auto *bottom = new QHBoxLayout;
    // The number of totals is read once here, so totals added to rows_ after construction get no
    // label; labels are named TOTAL1, TOTAL2 and so on.
    for (int i = 0; i < rows_.totalCount(); ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("TOTAL%1").arg(i + 1));
        totals_ << l;
        bottom->addWidget(l);
    }
    bottom->addStretch(1);
    // Creates a button into the given member, so later code can test that member for null; the
    // accessible name drops the mnemonic marker ("&Novo" gives "Novo"), and autoDefault is off so
    // Enter in the form does not press it.
    auto make = [this, bottom](QPushButton *&b, const QString &text, const char *name, void (ChildList::*slot)()) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString(text).remove(u'&'));
        b->setAutoDefault(false);
        bottom->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    // allows() needs the form to be set, so setForm must be called before this widget is built;
    // any action not allowed leaves its button null.
    if (rows_.allows(ChildRows::Insert))
        make(insert_, QStringLiteral("&Novo"), "INSERT", &ChildList::doInsert);
    if (rows_.allows(ChildRows::Change))
        make(change_, QStringLiteral("&Editar"), "CHANGE", &ChildList::doChange);
    if (rows_.allows(ChildRows::Delete))
        make(delete_, QStringLiteral("E&xcluir"), "DELETE", &ChildList::doDelete);
    v->addLayout(bottom);

    // Mirrors the selection into rows_, so a button of the form can act on the highlighted row
    // through current().
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { rows_.setCurrent(currentRow()); });
    connect(list_, &QTableView::doubleClicked, this, &ChildList::doChange);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { showPopup(list_->viewport()->mapToGlobal(p)); });
    // After each reload, current() names the row to highlight (-1 for none). The buttons and
    // totals are redone because the row count and the values may have changed.
    connect(&rows_, &ChildRows::reloaded, this, [this] {
        if (rows_.current() >= 0)
            list_->selectRow(rows_.current());
        updateButtons();
        refreshTotals();
    });
    // This first read must come after the connection above, so the initial selection, buttons and
    // totals are set through the reloaded handler.
    rows_.reload();
}

void ChildList::setViewOnly(bool on)
{
    // Besides disabling the buttons, the flag is checked again in each action slot, because keys,
    // the popup and double clicks reach those slots directly.
    viewOnly_ = on;
    updateButtons();
}

int ChildList::currentRow() const
{
    const QModelIndexList sel = list_->selectionModel()->selectedRows();
    // Only the first fully selected row is used; with no selection the result is -1, which
    // ChildRows::change and remove refuse.
    return sel.isEmpty() ? -1 : sel.first().row();
}

void ChildList::updateButtons()
{
    // Change and Delete need at least one row, Insert only needs the list not to be view-only.
    const bool any = rows_.count() > 0;
    if (insert_)
        insert_->setEnabled(!viewOnly_);
    if (change_)
        change_->setEnabled(!viewOnly_ && any);
    if (delete_)
        delete_->setEnabled(!viewOnly_ && any);
}

void ChildList::refreshTotals()
{
    for (int i = 0; i < totals_.size(); ++i)
        totals_[i]->setText(rows_.totalLabel(i) + u' ' + rows_.totalText(i));
}

void ChildList::doInsert()
{
    if (!viewOnly_)
        rows_.insert();
}

void ChildList::doChange()
{
    if (!viewOnly_)
        rows_.change(currentRow());
}

void ChildList::doDelete()
{
    if (!viewOnly_)
        rows_.remove(currentRow());
}

void ChildList::showPopup(const QPoint &at)
{
    // The menu repeats only the buttons that exist, with their texts and the same enabling rules
    // as updateButtons; exec blocks until the menu closes.
    QMenu menu(this);
    const bool any = rows_.count() > 0;
    if (insert_)
        menu.addAction(insert_->text(), this, &ChildList::doInsert)->setEnabled(!viewOnly_);
    if (change_)
        menu.addAction(change_->text(), this, &ChildList::doChange)->setEnabled(!viewOnly_ && any);
    if (delete_)
        menu.addAction(delete_->text(), this, &ChildList::doDelete)->setEnabled(!viewOnly_ && any);
    menu.exec(at);
}

bool ChildList::eventFilter(QObject *obj, QEvent *ev)
{
    // Casts to QFocusEvent, so it is called only after the event type is known to be FocusIn (the
    // && chain checks it first).
    const auto arrived = [ev] {
        // The person moved to the list (a window coming back is not that).
        const Qt::FocusReason r = static_cast<QFocusEvent *>(ev)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    // Focus reaching an empty table acts as "&Novo" when enabled. The insert is posted through a
    // zero timer so the focus change completes first, and false lets the table still take the
    // focus.
    if (obj == list_ && ev->type() == QEvent::FocusIn && rows_.insertWhenEmptyFocus() && rows_.count() == 0
        && !viewOnly_ && arrived()) {
        QTimer::singleShot(0, this, &ChildList::doInsert);
        return false;
    }
    // Only key presses on the table are mapped; anything else goes to the base filter untouched.
    if (obj != list_ || ev->type() != QEvent::KeyPress)
        return QWidget::eventFilter(obj, ev);
    // Each mapped key runs its action and returns true so the table does not also handle it;
    // unmapped keys fall through to the base filter.
    switch (listKey(static_cast<QKeyEvent *>(ev))) {
    case ListKey::Insert:
        doInsert();
        return true;
    case ListKey::Change:
        doChange();
        return true;
    case ListKey::Delete:
        doDelete();
        return true;
    case ListKey::Popup:
        // The popup opens at the centre of the current cell, mapped from viewport to screen
        // coordinates.
        showPopup(list_->viewport()->mapToGlobal(list_->visualRect(list_->currentIndex()).center()));
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(obj, ev);
}

} // namespace zev::ui
