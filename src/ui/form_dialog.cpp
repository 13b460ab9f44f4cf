/*
 * Runs a modal dialog over one record of a TableHandle. run() first acts on the request: it
 * confirms and deletes for Delete, primes a new row for Insert, holds the record for Change, or
 * makes fields read-only for View. It then loads the fields and runs the dialog. Fields are
 * widgets laid out in a grid per page, with callbacks that load, store, check and ditto their
 * values. OK stores and checks each field in order, runs the save checks and updates the record; a
 * batch insert then primes the next row. The inRule_ and closing_ flags keep field acceptance from
 * firing while code loads values, runs rules or closes.
 */
#include "ui/form_dialog.h"

#include "store/warnings.h"
#include "ui/keyboard.h"
#include "ui/placement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace zev::ui {

using namespace zev::store;

namespace {
// The ditto copies: per form, the texts of the last record it saved in this
// run of the program.
QHash<QString, QHash<QString, QString>> &dittoCopies()
{
    // A function-local static, shared by every dialog in the process and keyed by procedure, then
    // by field name.
    static QHash<QString, QHash<QString, QString>> copies;
    return copies;
}

bool isDittoKey(const QKeyEvent *k)
{
    // Ctrl with the apostrophe or backquote key, including the dead-key forms some keyboard
    // layouts send.
    return (k->modifiers() & Qt::ControlModifier)
           && (k->key() == Qt::Key_Apostrophe || k->key() == Qt::Key_QuoteLeft || k->key() == Qt::Key_Dead_Acute
               || k->key() == Qt::Key_Dead_Grave);
}
} // namespace

FormDialog::FormDialog(TableHandle &record, Request request, const QString &title, const QString &procedure,
                       QWidget *parent)
    : QDialog(parent), record_(record), request_(request), procedure_(procedure), presenter_(this)
{
    setWindowTitle(title);
    setObjectName(procedure);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    // The tab bar takes no focus, so Tab moves only among the fields.
    pages_->tabBar()->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(pages_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton_ = new QPushButton(QStringLiteral("&OK"), this);
    okButton_->setObjectName(QStringLiteral("OK"));
    cancelButton_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelButton_->setObjectName(QStringLiteral("CANCEL"));
    // autoDefault is off so Enter in a field does not press OK or Cancel.
    okButton_->setAutoDefault(false);
    cancelButton_->setAutoDefault(false);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(okButton_, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(cancelButton_, &QPushButton::clicked, this, &FormDialog::cancelPressed);
    // Page 0 always exists; with an empty title and no other page its tab bar stays hidden.
    addPage(QString());
    const int primary = record.def().primaryKey();
    // Numbering defaults to the primary key; setNumbering can change the key and the assign
    // function, and a negative key makes prime do a plain add.
    numberingKey_ = primary;
}

int FormDialog::addPage(const QString &title)
{
    auto *page = new QWidget(pages_);
    auto *column = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    grids_ << grid;
    gridRows_ << 0;
    pages_->addTab(page, title);
    // The tabs show once there are two pages, or when the only page has a title.
    pages_->tabBar()->setVisible(pages_->count() > 1 || !title.isEmpty());
    return pages_->count() - 1;
}

QGridLayout *FormDialog::pageGrid(int page)
{
    // A page number out of range falls back to the first page's grid.
    return grids_.value(page, grids_.first());
}

void FormDialog::addWidget(int page, const QString &prompt, FormField field)
{
    QGridLayout *g = pageGrid(page);
    const int at = grids_.indexOf(g);
    // Each widget takes the next row of its page: the prompt goes in column 0, the widget in
    // column 1, which stretches.
    const int row = gridRows_[at]++;
    if (!prompt.isEmpty()) {
        auto *label = new QLabel(prompt, field.widget->parentWidget());
        label->setBuddy(field.widget);
        g->addWidget(label, row, 0);
    }
    g->addWidget(field.widget, row, 1);
    if (field.attach)
        field.attach(field.widget);
    // Every field is filtered so the ditto key works on whichever field has the focus.
    field.widget->installEventFilter(this);
    // Taken before the append, so it equals this field's place in fields_.
    const int index = int(fields_.size());
    if (auto *edit = qobject_cast<PicturedEdit *>(field.widget)) {
        // A field is accepted when it is left with something typed.
        connect(edit, &PicturedEdit::accepted, this, [this, index] {
            // Skipped while code loads values or runs a rule, so changes made by code do not
            // trigger acceptance, and while the dialog closes.
            if (!inRule_ && !closing_)
                acceptField(index, false);
        });
        connect(edit, &PicturedEdit::rejected, this, [edit](const QString &e) { refuseWithMessage(edit, e); });
    }
    fields_ << std::move(field);
}

PicturedEdit *FormDialog::addEntry(int page, const QString &prompt, const QString &picture, FormField field,
                                   const QString &tip)
{
    // A page beyond the last one puts the widget on the last page.
    auto *edit = new PicturedEdit(picture, pages_->widget(qMin(page, pages_->count() - 1)));
    edit->setObjectName(field.name);
    if (!tip.isEmpty())
        edit->setToolTip(tip), edit->setStatusTip(tip);
    field.widget = edit;
    addWidget(page, prompt, std::move(field));
    return edit;
}

QCheckBox *FormDialog::addCheck(int page, const QString &text, FormField field, const QString &tip)
{
    auto *box = new QCheckBox(text, pages_->widget(qMin(page, pages_->count() - 1)));
    box->setObjectName(field.name);
    if (!tip.isEmpty())
        box->setToolTip(tip), box->setStatusTip(tip);
    field.widget = box;
    const int index = int(fields_.size());
    // A check box is accepted each time it toggles, not when it is left.
    connect(box, &QCheckBox::toggled, this, [this, index] {
        if (!inRule_ && !closing_)
            acceptField(index, false);
    });
    addWidget(page, QString(), std::move(field));
    return box;
}

void FormDialog::setNumbering(int key, std::function<int64_t(int64_t)> assign)
{
    numberingKey_ = key;
    assign_ = std::move(assign);
}

void FormDialog::reloadFields()
{
    // inRule_ stays on during loading so the accepted and toggled signals the loads cause are
    // ignored.
    inRule_ = true;
    for (const FormField &f : fields_)
        if (f.load)
            f.load();
    // A snapshot per field index (empty for fields without ditto text) that anythingChanged
    // compares against.
    loadedTexts_.clear();
    for (const FormField &f : fields_)
        loadedTexts_ << (f.dittoText ? f.dittoText() : QString());
    inRule_ = false;
}

bool FormDialog::anythingChanged() const
{
    for (int i = 0; i < fields_.size(); ++i) {
        const FormField &f = fields_[i];
        if (f.dittoText && f.dittoText() != loadedTexts_.value(i))
            return true;
        if (auto *e = qobject_cast<PicturedEdit *>(f.widget); e && e->isModified())
            return true;
    }
    return false;
}

bool FormDialog::acceptField(int index, bool okPass)
{
    const FormField &f = fields_[index];
    // A disabled field always passes, without storing or checking.
    if (!f.widget->isEnabled())
        return true;
    // A failing store stops here, before the rule runs.
    if (f.store && !f.store())
        return false;
    if (f.rule) {
        inRule_ = true;
        const bool ok = f.rule(okPass);
        inRule_ = false;
        if (!ok) {
            // Refocusing is posted so it happens after the current focus change, returning the
            // person to the refused field.
            QTimer::singleShot(0, f.widget, [w = f.widget] { w->setFocus(Qt::OtherFocusReason); });
            return false;
        }
    }
    return true;
}

bool FormDialog::okPressed()
{
    // In View mode OK only closes, reporting Cancelled.
    if (request_ == Request::View) {
        response_ = Response::Cancelled;
        closing_ = true;
        close();
        return true;
    }
    // Fields are checked in declaration order; a modified edit is accepted first, and the first
    // refusal switches to its page and focuses it.
    for (int i = 0; i < fields_.size(); ++i) {
        auto *edit = qobject_cast<PicturedEdit *>(fields_[i].widget);
        if (edit && edit->isModified() && !edit->acceptInput()) {
            edit->setFocus();
            return false;
        }
        if (!acceptField(i, true)) {
            pages_->setCurrentWidget(fields_[i].widget->parentWidget());
            fields_[i].widget->setFocus();
            return false;
        }
    }
    if (saveChecks_ && !saveChecks_())
        return false;
    // 0 means saved; 2 reloads the fields and keeps the dialog open; any other code only keeps it
    // open.
    const int rc = updateWithCheck(record_, changed_, &presenter_);
    if (rc == 2) {
        reloadFields(); // the fresh row is shown; the person does the changes again
        return false;
    }
    if (rc != 0)
        return false;
    rememberForDitto();
    response_ = Response::Completed;
    // Releases the hold on the record once it is saved.
    record_.release();
    // In a batch insert the dialog stays open on a freshly primed row; if priming fails it closes
    // like a normal insert.
    if (batch_ && request_ == Request::Insert) {
        // The next new row, primed from a cleared buffer.
        record_.clear();
        if (prime()) {
            reloadFields();
            if (!fields_.isEmpty())
                fields_.first().widget->setFocus();
            return true;
        }
    }
    closing_ = true;
    close();
    return true;
}

void FormDialog::rememberForDitto()
{
    QHash<QString, QString> copy;
    for (const FormField &f : fields_)
        if (f.dittoText)
            copy.insert(f.name, f.dittoText());
    // Replaces the previous copy for this procedure, so only the last saved record is dittoed.
    dittoCopies().insert(procedure_, copy);
}

void FormDialog::ditto(QWidget *focus)
{
    const auto copy = dittoCopies().value(procedure_);
    for (const FormField &f : fields_) {
        // Only the field whose widget had the focus is filled, and only when the copy holds a text
        // for that field's name.
        if (f.widget != focus || !f.setDittoText || !copy.contains(f.name))
            continue;
        f.setDittoText(copy.value(f.name));
        return;
    }
}

void FormDialog::cancelPressed()
{
    // The question is asked only outside View mode and when something changed; any answer but Yes
    // keeps the dialog open.
    if (request_ != Request::View && anythingChanged() && warn(&presenter_, CancelChanges) != Button::Yes)
        return;
    response_ = Response::Cancelled;
    closing_ = true;
    close();
}

void FormDialog::closeEvent(QCloseEvent *e)
{
    // A close the dialog did not start, such as the window's close button, goes through Cancel and
    // its change check.
    if (!closing_) {
        // The window's close button is Cancel.
        e->ignore();
        cancelPressed();
        return;
    }
    // An insert that was not completed deletes the row prime added, with its dependants. In a
    // batch, rows saved before stay, and only the last primed row goes, because cancelPressed sets
    // Cancelled.
    if (response_ != Response::Completed && request_ == Request::Insert && record_.position() != 0) {
        // The primed row goes, with whatever was added under it.
        const int64_t pos = record_.position();
        if (record_.reget(pos) == NoError)
            deleteWithDependants(record_, &presenter_);
    }
    record_.release();
    savePlacement(this, procedure_, false);
    QDialog::closeEvent(e);
}

void FormDialog::keyPressEvent(QKeyEvent *e)
{
    // Escape goes through cancelPressed rather than the default reject, so the change check still
    // runs.
    if (e->key() == Qt::Key_Escape) {
        cancelPressed();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool FormDialog::eventFilter(QObject *obj, QEvent *ev)
{
    // The ditto key is consumed even when no copy exists for the field.
    if (ev->type() == QEvent::KeyPress && isDittoKey(static_cast<QKeyEvent *>(ev))) {
        ditto(qobject_cast<QWidget *>(obj));
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

bool FormDialog::prime()
{
    // With no numbering key the row is simply added; otherwise addNumbered must report Added.
    if (numberingKey_ < 0)
        return record_.add() == NoError;
    return addNumbered(record_, numberingKey_, &presenter_, assign_) == AddResult::Added;
}

Response FormDialog::run()
{
    switch (request_) {
    // Delete never shows the dialog: it confirms, then tries again while the delete fails and the
    // person answers Yes.
    case Request::Delete: {
        if (warn(&presenter_, ConfirmDelete) != Button::Ok)
            return Response::Cancelled;
        for (;;) {
            if (deleteWithDependants(record_, &presenter_) == 0)
                return Response::Completed;
            if (warn(&presenter_, DeleteRetry) != Button::Yes)
                return Response::Cancelled;
        }
    }
    case Request::Insert:
        if (!prime())
            return Response::Cancelled;
        break;
    case Request::Change:
        // Change holds the record first; a failed hold shows its error code and ends as Cancelled.
        if (const Result held = record_.hold(); !held) {
            presenter_.show(Message{QStringLiteral("Aviso"),
                                    QStringLiteral("Erro (%1) ao bloquear registro.").arg(held.code()),
                                    Icon::Exclamation, int(Button::Ok), Button::Ok});
            return Response::Cancelled;
        }
        break;
    case Request::View:
        // In View mode line edits become read-only, so their text can still be selected, while
        // other widgets are disabled.
        for (const FormField &f : fields_) {
            if (auto *e = qobject_cast<QLineEdit *>(f.widget))
                e->setReadOnly(true);
            else
                f.widget->setEnabled(false);
        }
        break;
    default:
        break;
    }
    reloadFields();
    installKeyboardRules(this);
    restorePlacement(this, procedure_, false);
    if (!fields_.isEmpty())
        fields_.first().widget->setFocus();
    // The response stays Cancelled unless a successful OK sets Completed.
    response_ = Response::Cancelled;
    exec();
    return response_;
}

bool FormDialog::lookup(const std::function<Response()> &browse, const std::function<void()> &take)
{
    // take runs only when the browse completed; otherwise the field is left as it was.
    if (browse() != Response::Completed)
        return false;
    take();
    return true;
}

} // namespace zev::ui
