/*
 * Builds one control per field of a FormModel and keeps them in step with it. The constructor's
 * build makes the page widgets (as tabs or as plain widgets) and an optional footer, then runs
 * make, place and wire for each field in declaration order. The model's changed signal runs
 * reload, which shows every field again from the model. Typed text goes back through acceptTyped:
 * on leaving a plain-text control (eventFilter), or for every control at once through
 * acceptPending before "&OK". The eventFilter also handles the page-switching keys and the
 * Ctrl+quote key that calls model_.ditto.
 */
#include "ui/form_panel.h"

#include "ui/accessibility.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace zev::ui {

namespace {

bool isDittoKey(const QKeyEvent *k)
{
    // Ctrl with the apostrophe, the backquote or either dead accent key, so layouts that deliver
    // the key as a dead key still match.
    return (k->modifiers() & Qt::ControlModifier)
           && (k->key() == Qt::Key_Apostrophe || k->key() == Qt::Key_QuoteLeft || k->key() == Qt::Key_Dead_Acute
               || k->key() == Qt::Key_Dead_Grave);
}

} // namespace

FormPanel::FormPanel(FormModel &model, QWidget *parent, bool tabbed) : QWidget(parent), model_(model)
{
    nameControlsByTheirPrompts();
    build(tabbed);
    connect(&model_, &FormModel::changed, this, &FormPanel::reload);
    connect(&model_, &FormModel::focusRequested, this,
            [this](int f) { QTimer::singleShot(0, this, [this, f] { focusField(f); }); });
    reload();
}

FormPanel::~FormPanel() = default;

void FormPanel::build(bool tabbed)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Tabs only when there is more than one page or the single page has a title; a lone untitled
    // page is laid out plain even when tabbed was asked for.
    tabbed = tabbed && (model_.pageCount() > 1 || !model_.pageTitle(0).isEmpty());
    if (tabbed) {
        tabs_ = new QTabWidget(this);
        tabs_->setObjectName(QStringLiteral("CURRENTTAB"));
        // The tab bar takes no focus, so Tab moves only between fields; pages are changed by
        // pageKey or by the mouse.
        tabs_->tabBar()->setFocusPolicy(Qt::NoFocus);
        outer->addWidget(tabs_);
    }
    for (int p = 0; p < model_.pageCount(); ++p) {
        Page page;
        page.widget = new QWidget(tabbed ? static_cast<QWidget *>(tabs_) : this);
        page.widget->setAccessibleName(accessibleText(model_.pageTitle(p)));
        auto *column = new QVBoxLayout(page.widget);
        if (!tabbed)
            column->setContentsMargins(0, 0, 0, 0);
        page.grid = new QGridLayout;
        // Column 0 holds prompts at their natural width; column 1, the controls, takes the free
        // width.
        page.grid->setColumnStretch(1, 1);
        column->addLayout(page.grid);
        // On a tab the stretch below the grid keeps the rows at the top of the page.
        if (tabbed)
            column->addStretch(1);
        if (tabbed) {
            tabs_->addTab(page.widget, model_.pageTitle(p));
            tabs_->tabBar()->setAccessibleTabName(p, accessibleText(model_.pageTitle(p)));
        } else
            outer->addWidget(page.widget);
        pages_.push_back(page);
    }
    // A footer is built only when some field is declared on kFooter, and only once, at the first
    // such field.
    for (int f = 0; f < model_.fieldCount(); ++f) {
        if (model_.field(f).page != FormModel::kFooter)
            continue;
        footer_.widget = new QWidget(this);
        footer_.grid = new QGridLayout(footer_.widget);
        footer_.grid->setContentsMargins(0, 0, 0, 0);
        footer_.grid->setColumnStretch(1, 1);
        outer->addWidget(footer_.widget);
        break;
    }
    if (tabs_) {
        connect(tabs_, &QTabWidget::currentChanged, this, [this](int p) { model_.pageShown(p); });
        connect(&model_, &FormModel::pageRequested, tabs_, &QTabWidget::setCurrentIndex);
    }
    // Sized before the loop so that control(f) can be indexed for every field.
    controls_.resize(size_t(model_.fieldCount()));
    for (int f = 0; f < model_.fieldCount(); ++f) {
        // pageOf sends footer fields to the footer and clamps any other page number into range.
        QWidget *parent = pageOf(model_.field(f).page).widget;
        Control c = make(f, parent);
        place(f, c);
        wire(f, c);
        controls_[size_t(f)] = c;
    }
}

void FormPanel::place(int f, Control &c)
{
    const FieldDecl &d = model_.field(f);
    Page &page = pageOf(d.page);
    // A group box lasts only while consecutive fields carry the same group: the same group name
    // after a different one starts a new box, and an empty group sends the fields that follow back
    // to the page grid.
    if (d.group != page.group) {
        page.group = d.group;
        page.groupGrid = nullptr;
        if (!d.group.isEmpty()) {
            auto *box = new QGroupBox(d.group, page.widget);
            box->setAccessibleName(accessibleText(d.group));
            page.groupGrid = new QGridLayout(box);
            page.groupGrid->setColumnStretch(1, 1);
            page.groupRows = 0;
            // The box takes a whole row of the page grid, across both the prompt and the control
            // column.
            page.grid->addWidget(box, page.rows++, 0, 1, 2);
        }
    }
    QGridLayout *grid = page.groupGrid ? page.groupGrid : page.grid;
    int &rows = page.groupGrid ? page.groupRows : page.rows;
    // These kinds show their own text, so they get no separate prompt label.
    const bool ownText = d.kind == FieldKind::Check || d.kind == FieldKind::Button || d.kind == FieldKind::Options
                         || d.kind == FieldKind::Note;
    if (!ownText && !d.prompt.isEmpty()) {
        // The buddy makes the prompt's "&" mnemonic focus the control.
        c.label = new QLabel(d.prompt, c.box->parentWidget());
        c.label->setBuddy(c.widget);
        c.label->setObjectName(d.name + QStringLiteral(":PROMPT"));
    }
    QHBoxLayout *row = nullptr;
    // A same-row field joins the row layout in column 1 of the previous row; when there is none
    // (the first row, or the first row of a new group box) it starts a row of its own.
    if (d.sameRow && rows > 0) {
        if (QLayoutItem *item = grid->itemAtPosition(rows - 1, 1))
            row = qobject_cast<QHBoxLayout *>(item->layout());
    }
    if (!row) {
        row = new QHBoxLayout;
        if (c.label)
            grid->addWidget(c.label, rows, 0);
        grid->addLayout(row, rows++, 1);
        // Every row ends in a stretch, and controls are inserted just before it, so they pack to
        // the left.
        row->addStretch(1);
    } else if (c.label) {
        // A joining field's prompt goes inline, between the previous control and its own.
        row->insertWidget(row->count() - 1, c.label);
    }
    // An entry counts as wide only with a text picture over 30 characters: a width of 31 is wide,
    // 30 is not.
    const bool wide = d.kind == FieldKind::Memo || d.kind == FieldKind::ChildRows || d.kind == FieldKind::Note
                      || d.kind == FieldKind::Rows || d.kind == FieldKind::Gauge
                      || (d.kind == FieldKind::Entry && Picture(d.picture).kind() == Picture::Kind::Text
                          && Picture(d.picture).width() > 30);
    // Stretch 100 against the trailing stretch of 1 gives a wide control nearly all the free room
    // of its row.
    row->insertWidget(row->count() - 1, c.box, wide ? 100 : 0);
}

bool FormPanel::acceptTyped(int f, const QString &typed)
{
    // While the model runs a rule, typed text is not handed on, and the caller is told it was
    // taken.
    if (model_.inRule())
        return true;
    // accepting_ names the field whose text the model is taking, and goes back to -1 once
    // model_.type returns.
    accepting_ = f;
    const bool ok = model_.type(f, typed);
    accepting_ = -1;
    // A false result without an error message is not a refusal: the text is taken and shown from
    // the model again.
    const bool refused = !ok && !model_.lastError().isEmpty();
    if (refused)
        return false; // the typed text stays for correction
    if (auto *e = qobject_cast<QLineEdit *>(control(f)))
        e->setModified(false);
    if (auto *m = qobject_cast<QPlainTextEdit *>(control(f)))
        m->document()->setModified(false);
    show(f);
    if (!ok)
        if (auto *e = qobject_cast<QLineEdit *>(control(f)))
            e->setModified(true); // leaving the field again runs its rule again
    return ok;
}

bool FormPanel::acceptPending()
{
    // Fields are tried in order, and the first refusal stops the loop, leaving the later fields
    // pending.
    for (int f = 0; f < model_.fieldCount(); ++f) {
        QWidget *w = control(f);
        // Pictured entries accept through their own acceptInput; plain-text controls go through
        // acceptTyped.
        if (auto *e = qobject_cast<PicturedEdit *>(w); e && e->isModified() && !e->isReadOnly()) {
            if (!e->acceptInput())
                return false;
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(w); m && !m->isReadOnly() && m->document()->isModified()) {
            if (!acceptTyped(f, m->toPlainText()))
                return false;
        }
    }
    return true;
}

bool FormPanel::hasPendingInput() const
{
    // The same tests as acceptPending, without handing anything on; the dialog passes this to
    // model_.cancel.
    for (int f = 0; f < model_.fieldCount(); ++f) {
        QWidget *w = control(f);
        if (auto *e = qobject_cast<PicturedEdit *>(w); e && e->isModified() && !e->isReadOnly())
            return true;
        if (auto *m = qobject_cast<QPlainTextEdit *>(w); m && !m->isReadOnly() && m->document()->isModified())
            return true;
    }
    return false;
}

void FormPanel::reload()
{
    // reloading_ stays true while every field is shown again, and is cleared only after the last
    // one.
    reloading_ = true;
    for (int p = 0; p < model_.pageCount(); ++p) {
        if (!tabs_)
            continue;
        tabs_->setTabVisible(p, model_.pageVisible(p));
        tabs_->setTabEnabled(p, model_.pageEnabled(p));
        tabs_->setTabText(p, model_.pageTitle(p));
    }
    for (int f = 0; f < model_.fieldCount(); ++f)
        show(f);
    reloading_ = false;
}

FormPanel::Page &FormPanel::pageOf(int p)
{
    // The footer exists only when a footer field was declared; otherwise any page number out of
    // range, kFooter included, is clamped: with 3 pages, 7 gives page 2 and -1 gives page 0.
    if (p == FormModel::kFooter && footer_.widget)
        return footer_;
    return pages_[size_t(qBound(0, p, model_.pageCount() - 1))];
}

QWidget *FormPanel::control(const QString &name) const
{
    const int f = model_.indexOf(name);
    return f < 0 ? nullptr : control(f);
}

int FormPanel::fieldOf(const QWidget *w) const
{
    // Walking up from w lets a widget inside a compound control (a viewport, say) map to its
    // field; the lowest matching field index wins.
    for (size_t f = 0; f < controls_.size(); ++f)
        for (const QWidget *p = w; p; p = p->parentWidget())
            if (p == controls_[f].widget)
                return int(f);
    return -1;
}

bool FormPanel::enterPressed(QWidget *control)
{
    for (int f = 0; f < model_.fieldCount(); ++f) {
        QWidget *w = controls_[size_t(f)].widget;
        if (w && (w == control || w->isAncestorOf(control))) {
            // A negative result means the field has no Enter rule of its own, so the caller moves
            // on as Tab would.
            const int next = model_.enter(f);
            if (next < 0)
                return false;
            focusField(next);
            return true;
        }
    }
    return false;
}

void FormPanel::focusField(int f)
{
    if (f < 0 || f >= model_.fieldCount())
        return;
    const FieldDecl &d = model_.field(f);
    // Negative page numbers switch no tab.
    if (tabs_ && d.page >= 0)
        tabs_->setCurrentIndex(qBound(0, d.page, model_.pageCount() - 1));
    QWidget *w = control(f);
    w->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets typing replace the value.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

void FormPanel::showPage(int p)
{
    if (tabs_)
        tabs_->setCurrentIndex(p);
}

// Ctrl+Tab / Ctrl+PgDown to the next page, Ctrl+Shift+Tab / Ctrl+PgUp to
// the one before, the focus on its first field.
bool FormPanel::pageKey(const QKeyEvent *k)
{
    if (!tabs_ || !(k->modifiers() & Qt::ControlModifier))
        return false;
    int step = 0;
    if (k->key() == Qt::Key_PageDown || (k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier)))
        step = 1;
    else if (k->key() == Qt::Key_PageUp || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Tab)
        step = -1;
    if (step == 0)
        return false;
    const int n = tabs_->count();
    // Tries every other tab once, wrapping, skipping hidden or disabled tabs: with 4 tabs at tab 3
    // going forward, i=1 gives (3+1+4)%4 = 0; at tab 0 going back, (0-1+4)%4 = 3.
    for (int i = 1; i < n; ++i) {
        const int p = (tabs_->currentIndex() + step * i + n) % n;
        if (!tabs_->isTabVisible(p) || !tabs_->isTabEnabled(p))
            continue;
        tabs_->setCurrentIndex(p);
        for (int f = 0; f < model_.fieldCount(); ++f) {
            QWidget *w = control(f);
            // A control that hands its focus to a proxy is judged by the proxy's focus policy.
            const QWidget *takes = w->focusProxy() ? w->focusProxy() : w;
            if (model_.field(f).page == p && w->isVisible() && w->isEnabled()
                && (takes->focusPolicy() & Qt::TabFocus)) {
                focusField(f);
                break;
            }
        }
        return true;
    }
    // With no other usable tab the key is still consumed.
    return true;
}

bool FormPanel::eventFilter(QObject *obj, QEvent *ev)
{
    // Page keys are checked first, before the Ctrl+quote key and focus handling.
    if (ev->type() == QEvent::KeyPress && pageKey(static_cast<QKeyEvent *>(ev)))
        return true;
    // The text edit's modified flag is cleared while the model applies ditto and set again once it
    // returns.
    if (ev->type() == QEvent::KeyPress && isDittoKey(static_cast<QKeyEvent *>(ev))) {
        const int f = fieldOf(qobject_cast<QWidget *>(obj));
        if (f >= 0) {
            auto *e = qobject_cast<QLineEdit *>(control(f));
            if (e)
                e->setModified(false);
            model_.ditto(f);
            if (e)
                e->setModified(true); // accepted, with its rule, when the field is left
            return true;
        }
    }
    if (ev->type() == QEvent::FocusOut) {
        auto *m = qobject_cast<QPlainTextEdit *>(obj);
        const int f = m ? fieldOf(m) : -1;
        // Losing focus to another window or to a popup does not hand the text over; the text is
        // handed over when the focus moves within the form.
        if (f >= 0 && !m->isReadOnly() && m->document()->isModified()
            && static_cast<QFocusEvent *>(ev)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(ev)->reason() != Qt::PopupFocusReason)
            acceptTyped(f, m->toPlainText());
    }
    return QWidget::eventFilter(obj, ev);
}

} // namespace zev::ui
