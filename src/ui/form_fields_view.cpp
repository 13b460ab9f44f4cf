// The controls of each kind of field: how they are made, wired to the
// model and shown from it.
#include "ui/form_panel.h"

#include "ui/child_list.h"
#include "ui/pictured_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace zev::ui {

namespace {

// Width of an entry from its picture: enough for what the picture shows.
int entryWidth(const QWidget *w, const FieldDecl &d)
{
    // A width declared on the field wins; otherwise the count of characters comes from the
    // picture: text is capped at 50, a pattern takes its mask's length, a number gets one more
    // than its picture width, and an unknown kind gets 20.
    const Picture p(d.picture);
    int chars = d.width;
    if (chars <= 0) {
        switch (p.kind()) {
        case Picture::Kind::Text:
            chars = qMin(p.width(), 50);
            break;
        case Picture::Kind::Pattern:
            chars = p.mask().size();
            break;
        case Picture::Kind::Date:
            chars = 10;
            break;
        case Picture::Kind::Time:
            chars = 8;
            break;
        case Picture::Kind::Number:
            chars = p.width() + 1;
            break;
        default:
            chars = 20;
        }
    }
    // At least 3 characters, each as wide as a '0' in the control's font, plus 14 pixels. For
    // example, a date's 10 characters at 7 pixels a digit give 10 * 7 + 14 = 84.
    return qMax(3, chars) * w->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 14;
}

} // namespace

// Turns a prompt into an accessible name: "&Nome:" loses its mnemonic ampersand and its trailing
// colon and becomes "Nome".
QString FormPanel::accessibleText(const QString &prompt)
{
    QString p = prompt;
    p.remove(u'&');
    p = p.trimmed();
    if (p.endsWith(u':'))
        p.chop(1);
    return p.trimmed();
}

FormPanel::Control FormPanel::make(int f, QWidget *parent)
{
    const FieldDecl &d = model_.field(f);
    Control c;
    // The name comes from the prompt, or from the tip when there is no prompt; an empty result
    // falls back to the field's name further down.
    QString name = accessibleText(d.prompt.isEmpty() ? d.tip : d.prompt);
    if (name.isEmpty() && d.kind == FieldKind::ChildRows) // a page of rows is named by its page
        name = accessibleText(model_.pageTitle(d.page));
    switch (d.kind) {
    case FieldKind::Entry: {
        auto *e = new PicturedEdit(d.picture, parent);
        // The maximum is the picture's width. The minimum is the same width but capped at 34
        // digits, so a 50-character text entry may shrink to 34 characters and no further.
        e->setMaximumWidth(entryWidth(e, d));
        e->setMinimumWidth(qMin(entryWidth(e, d), 34 * e->fontMetrics().horizontalAdvance(QLatin1Char('0'))));
        if (d.secret)
            e->setEchoMode(QLineEdit::Password);
        c.widget = e;
        break;
    }
    case FieldKind::Check:
        c.widget = new QCheckBox(d.prompt, parent);
        break;
    case FieldKind::DropList: {
        // The list-box form of a drop list defaults to 40 characters by 5 rows when width or lines
        // are not declared.
        if (d.listBox) {
            auto *list = new QListWidget(parent);
            const int chars = d.width > 0 ? d.width : 40;
            const int rows = d.lines > 0 ? d.lines : 5;
            list->setMinimumSize(chars * list->fontMetrics().horizontalAdvance(QLatin1Char('0')),
                                 rows * (list->fontMetrics().height() + 2) + 6);
            c.widget = list;
            break;
        }
        auto *combo = new QComboBox(parent);
        combo->setEditable(d.editable);
        if (!d.picture.isEmpty())
            combo->setMinimumWidth(entryWidth(combo, d) + 24);
        if (d.editable) {
            // NoInsert keeps what is typed out of the item list. The text picture's width limits
            // how much can be typed.
            combo->setInsertPolicy(QComboBox::NoInsert);
            const Picture p(d.picture);
            if (p.kind() == Picture::Kind::Text)
                combo->lineEdit()->setMaxLength(p.width());
        }
        for (const Choice &ch : d.choices)
            combo->addItem(ch.text);
        c.widget = combo;
        break;
    }
    case FieldKind::Options: {
        auto *box = new QGroupBox(d.prompt, parent);
        auto *v = new QVBoxLayout(box);
        auto *group = new QButtonGroup(box);
        // Each radio button's id in the group is its choice index, which is what idClicked in wire
        // and button(i) in show rely on.
        for (int i = 0; i < int(d.choices.size()); ++i) {
            auto *r = new QRadioButton(d.choices[size_t(i)].text, box);
            r->setAccessibleName(accessibleText(d.choices[size_t(i)].text));
            group->addButton(r, i);
            v->addWidget(r);
        }
        c.widget = box;
        break;
    }
    case FieldKind::Memo: {
        auto *m = new QPlainTextEdit(parent);
        // Without this, Tab would type a tab character into the memo instead of moving to the next
        // field.
        m->setTabChangesFocus(true);
        m->setMinimumHeight(m->fontMetrics().height() * 4);
        c.widget = m;
        break;
    }
    case FieldKind::Display: {
        auto *e = new QLineEdit(parent);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        // A display field with neither picture nor width is shown 24 characters wide. Minimum and
        // maximum are equal, so its width is fixed.
        FieldDecl shown = d;
        if (shown.picture.isEmpty() && shown.width <= 0)
            shown.width = 24;
        e->setMaximumWidth(entryWidth(e, shown));
        e->setMinimumWidth(entryWidth(e, shown));
        c.widget = e;
        break;
    }
    case FieldKind::Button: {
        auto *b = new QPushButton(d.prompt, parent);
        // Not auto-default, so focus alone does not make a button take Enter; only a field
        // declared as the default does.
        b->setAutoDefault(false);
        b->setDefault(d.isDefault);
        if (!d.shortcut.isEmpty())
            b->setShortcut(QKeySequence(d.shortcut));
        c.widget = b;
        break;
    }
    case FieldKind::ChildRows:
        c.list = new ChildList(*d.rows, parent);
        c.widget = c.list;
        break;
    case FieldKind::Note: {
        auto *l = new QLabel(d.prompt, parent);
        l->setWordWrap(true);
        c.widget = l;
        break;
    }
    case FieldKind::Rows: {
        auto *t = new QTableWidget(0, int(d.headers.size()), parent);
        t->setHorizontalHeaderLabels(d.headers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab moves on to the next field instead of walking the table's cells.
        t->setTabKeyNavigation(false);
        t->verticalHeader()->hide();
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        t->horizontalHeader()->setStretchLastSection(true);
        // Headers that are all empty join to an empty string, and then the header row is hidden.
        t->horizontalHeader()->setVisible(!d.headers.join(QString()).isEmpty());
        t->setMinimumHeight(t->fontMetrics().height() * (d.lines > 0 ? d.lines : 7));
        c.widget = t;
        break;
    }
    case FieldKind::Gauge: {
        auto *bar = new QProgressBar(parent);
        bar->setTextVisible(true);
        bar->setMinimumWidth(40 * bar->fontMetrics().horizontalAdvance(QLatin1Char('0')));
        c.widget = bar;
        break;
    }
    }
    if (!d.name.isEmpty())
        c.widget->setObjectName(d.name);
    c.widget->setAccessibleName(name.isEmpty() ? d.name : name);
    // A row list's inner view gets the same accessible name as its outer widget.
    if (c.list)
        c.list->list()->setAccessibleName(c.widget->accessibleName());
    if (!d.tip.isEmpty()) {
        c.widget->setToolTip(d.tip);
        c.widget->setStatusTip(d.tip);
        c.widget->setAccessibleDescription(d.tip);
    }
    // A skipped field cannot take focus, so Tab passes over it.
    if (d.skip)
        c.widget->setFocusPolicy(Qt::NoFocus);
    // box is what show hides or shows; widget stays the control itself. With a lookup, the control
    // is moved into a holder next to a "…" button that takes no focus, and the holder becomes the
    // box.
    c.box = c.widget;
    if (d.lookup.any()) {
        auto *holder = new QWidget(parent);
        auto *h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        c.widget->setParent(holder);
        h->addWidget(c.widget);
        auto *b = new QToolButton(holder);
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setObjectName(d.name + QStringLiteral(":LOOKUP"));
        b->setAccessibleName(QStringLiteral("Pesquisar ") + name);
        b->setToolTip(QStringLiteral("Pesquisar"));
        h->addWidget(b);
        h->addStretch(1);
        c.lookupButton = b;
        c.box = holder;
    }
    return c;
}

void FormPanel::wire(int f, Control &c)
{
    const FieldDecl &d = model_.field(f);
    // Every control passes its events through this panel's eventFilter.
    c.widget->installEventFilter(this);
    switch (d.kind) {
    case FieldKind::Entry: {
        auto *e = static_cast<PicturedEdit *>(c.widget);
        // An entry hands typed text to acceptTyped and uses the result to decide whether the input
        // is taken.
        e->setAcceptor([this, f](const QString &typed) { return acceptTyped(f, typed); });
        break;
    }
    case FieldKind::Check:
        // clicked fires only on a person's click, not on setChecked from show. The state goes in
        // as "1" or "0", the same text show tests for.
        connect(static_cast<QCheckBox *>(c.widget), &QCheckBox::clicked, this,
                [this, f](bool on) { acceptTyped(f, on ? QStringLiteral("1") : QStringLiteral("0")); });
        break;
    case FieldKind::DropList: {
        if (auto *list = qobject_cast<QListWidget *>(c.widget)) {
            connect(list, &QListWidget::currentRowChanged, this, [this, f](int row) {
                // show's setCurrentRow emits currentRowChanged; reloading_ keeps that echo from
                // being fed back into the model.
                if (!reloading_)
                    model_.choose(f, row);
            });
            break;
        }
        auto *combo = static_cast<QComboBox *>(c.widget);
        if (d.editable) {
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, f, combo] {
                // Leaving an editable combo accepts only when its text differs from the model's,
                // so passing through unchanged does not run the field again.
                if (!reloading_ && combo->currentText() != model_.text(f))
                    acceptTyped(f, combo->currentText().trimmed());
            });
            connect(combo, &QComboBox::activated, this,
                    [this, f, combo](int i) { acceptTyped(f, combo->itemText(i)); });
        } else {
            connect(combo, &QComboBox::activated, this, [this, f](int i) {
                // After choosing, the field is shown again from the model, so the control shows
                // what the model kept.
                model_.choose(f, i);
                show(f);
            });
        }
        break;
    }
    case FieldKind::Options: {
        auto *group = c.widget->findChild<QButtonGroup *>();
        connect(group, &QButtonGroup::idClicked, this, [this, f](int i) {
            model_.choose(f, i);
            show(f);
        });
        break;
    }
    case FieldKind::Button:
        connect(static_cast<QPushButton *>(c.widget), &QPushButton::clicked, this, [this, f] { model_.press(f); });
        break;
    case FieldKind::Rows:
        // The first argument of currentCellChanged is the new current row. The guard stops
        // showRows' own selection from choosing a row.
        connect(static_cast<QTableWidget *>(c.widget), &QTableWidget::currentCellChanged, this, [this, f](int row) {
            if (!reloading_)
                model_.chooseRow(f, row);
        });
        break;
    default:
        break;
    }
    if (c.lookupButton)
        connect(static_cast<QToolButton *>(c.lookupButton), &QToolButton::clicked, this, [this, f] {
            // Text still pending in a control is accepted before the lookup runs, so the lookup
            // works from what was typed.
            acceptPending();
            model_.lookupPressed(f);
        });
}

void FormPanel::show(int f)
{
    const FieldDecl &d = model_.field(f);
    Control &c = controls_[size_t(f)];
    const bool visible = model_.visible(f);
    // Visibility applies to the box, so a lookup button hides with its control, and to the label.
    c.box->setVisible(visible);
    if (c.label) {
        c.label->setVisible(visible);
        c.label->setText(model_.prompt(f));
    }
    const bool enabled = model_.enabled(f);
    c.widget->setEnabled(enabled);
    if (c.lookupButton)
        c.lookupButton->setEnabled(enabled && !model_.readOnly(f));
    const QString text = model_.text(f);
    switch (d.kind) {
    case FieldKind::Entry:
    case FieldKind::Display: {
        auto *e = static_cast<QLineEdit *>(c.widget);
        e->setReadOnly(model_.readOnly(f));
        // Text typed and not yet accepted is the person's: it stays.
        if (f != accepting_ && !e->isModified())
            e->setText(text);
        break;
    }
    case FieldKind::Check:
        static_cast<QCheckBox *>(c.widget)->setChecked(text == QStringLiteral("1"));
        break;
    case FieldKind::DropList: {
        // The items are rebuilt only when the choice texts have changed, so an unchanged list
        // keeps its scroll and selection.
        QStringList texts;
        for (const Choice &ch : d.choices)
            texts << ch.text;
        if (auto *list = qobject_cast<QListWidget *>(c.widget)) {
            // The earlier value is saved and restored, so a nested show leaves the outer guard as
            // it found it.
            const bool was = reloading_;
            reloading_ = true;
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            if (shown != texts) {
                list->clear();
                list->addItems(texts);
            }
            const int row = model_.choiceIndex(f);
            list->setCurrentRow(row);
            // Row -1 marks no choice, and any leftover selection is cleared.
            if (row < 0)
                list->clearSelection();
            reloading_ = was;
            break;
        }
        auto *combo = static_cast<QComboBox *>(c.widget);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        if (items != texts) {
            combo->clear();
            combo->addItems(texts);
        }
        // An editable combo shows the model's text, which need not be one of the items; a fixed
        // combo shows the chosen index, and -1 shows none.
        if (d.editable)
            combo->setCurrentText(text);
        else
            combo->setCurrentIndex(model_.choiceIndex(f));
        break;
    }
    case FieldKind::Options: {
        auto *group = c.widget->findChild<QButtonGroup *>();
        const int i = model_.choiceIndex(f);
        // When the index has no button, nothing is changed, so in the group's default exclusive
        // mode the earlier checked button stays checked.
        if (QAbstractButton *b = group->button(i))
            b->setChecked(true);
        break;
    }
    case FieldKind::Memo: {
        auto *m = static_cast<QPlainTextEdit *>(c.widget);
        m->setReadOnly(model_.readOnly(f));
        // Text typed and not yet accepted is the person's: it stays.
        if (f != accepting_ && !m->document()->isModified() && m->toPlainText() != text) {
            m->setPlainText(text);
            m->document()->setModified(false);
        }
        break;
    }
    case FieldKind::Button:
        static_cast<QPushButton *>(c.widget)->setText(model_.prompt(f));
        break;
    case FieldKind::ChildRows:
        c.list->setViewOnly(model_.viewOnly());
        c.list->refreshTotals();
        break;
    case FieldKind::Note:
        static_cast<QLabel *>(c.widget)->setText(model_.prompt(f));
        break;
    case FieldKind::Rows:
        showRows(f, static_cast<QTableWidget *>(c.widget));
        break;
    case FieldKind::Gauge:
        // A field without a gauge callback shows an empty Gauge.
        showGauge(d.gauge ? d.gauge() : Gauge(), static_cast<QProgressBar *>(c.widget));
        break;
    }
}

void FormPanel::showGauge(const Gauge &g, QProgressBar *bar)
{
    // A bar counts in int: the share is shown in thousandths.
    if (g.total > 0) {
        bar->setRange(0, 1000);
        bar->setValue(int(std::clamp<int64_t>(g.done * 1000 / g.total, 0, 1000)));
    } else if (g.done > 0) {
        // A count with no known total shows as a busy bar, because the range 0–0 has no end.
        bar->setRange(0, 0); // busy: a count without an end known
    } else {
        // Nothing done and no total: an empty bar with a valid range.
        bar->setRange(0, 1);
        bar->setValue(0);
    }
    bar->setFormat(g.text);
    bar->setAccessibleDescription(g.text);
}

void FormPanel::showRows(int f, QTableWidget *t)
{
    const FieldDecl &d = model_.field(f);
    // Rows come from the field's callback, or none. A row shorter than the columns leaves its last
    // cells empty, through value(col).
    const QList<QStringList> rows = d.rowsFrom ? d.rowsFrom() : QList<QStringList>();
    const bool was = reloading_;
    reloading_ = true;
    // setRowCount keeps the items already there, so only missing cells get new items and the rest
    // just change text.
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < t->columnCount(); ++col) {
            auto *item = t->item(r, col);
            if (!item) {
                item = new QTableWidgetItem;
                t->setItem(r, col, item);
            }
            item->setText(rows[r].value(col));
        }
    const int chosen = model_.chosenRow(f);
    // A chosen row outside the rows, including -1, leaves nothing selected.
    if (chosen >= 0 && chosen < rows.size()) {
        t->selectRow(chosen);
        t->scrollTo(t->model()->index(chosen, 0));
    } else {
        t->clearSelection();
    }
    // Restored only after the selection is set, so selectRow's currentCellChanged is ignored by
    // the handler in wire.
    reloading_ = was;
}

} // namespace zev::ui
