/*
 * Runs a form without widgets: it answers the view's questions about each control, and it carries
 * the form from open() through typing, accepting, the OK pass and the save, and then to cancel and
 * close. open() takes the request: a delete ends at once, and an insert primes a new row. It then
 * copies the record buffer into savedCopy_ and snapshots the field texts, so later changes can be
 * detected. type() and accept() run pictures, lookups and field rules, while inRule_ blocks a
 * nested accept. ok() runs okPass(), which accepts each value-holding field with okPass true, then
 * runs the save checks and then saveRecord() or save_. focus_ carries where a stopped step wants
 * the focus, and finish()/close() end the form, deleting a primed row that was never saved.
 */
#include "ui/form_model.h"

#include "store/warnings.h"
#include "ui/lookups.h"

#include <QHash>

namespace zev::ui {

using namespace zev::store;

namespace {
// The ditto copies: per form, the exact values of the last record it saved
// in this run of the program.
QHash<QString, QHash<QString, QString>> &dittoCopies()
{
    // A function-local static: one map shared by every FormModel in the process, keyed by
    // procedure_ and created on first use.
    static QHash<QString, QHash<QString, QString>> copies;
    return copies;
}

// The kinds the OK pass accepts and firstFocusField may focus; Display, Button, ChildRows, Note,
// Rows and Gauge are excluded.
bool holdsValue(FieldKind k)
{
    return k == FieldKind::Entry || k == FieldKind::Check || k == FieldKind::Options || k == FieldKind::DropList
           || k == FieldKind::Memo;
}

// A label for messages, falling back to the tip. Example: " &Nome: " loses the '&', trims to
// "Nome:", drops the colon and gives "Nome".
QString plainPrompt(const FieldDecl &d)
{
    QString p = d.prompt.isEmpty() ? d.tip : d.prompt;
    p.remove(u'&');
    p = p.trimmed();
    if (p.endsWith(u':'))
        p.chop(1);
    return p.trimmed();
}
} // namespace

FormModel::FormModel(const QString &title, const QString &procedure, TableHandle *record, Request request,
                     Presenter *presenter)
    : title_(title), procedure_(procedure), record_(record), request_(request), savedCopy_(nullptr, [](void *) {})
{
    presenter_.target = presenter;
    // Page 0 always exists, so pageCount() is at least 1.
    pages_.push_back(Page{});
    if (record_) {
        // Inserts number by the primary key unless setNumbering picks another key.
        numberingKey_ = record_->def().primaryKey();
        const TableDef &def = record_->def();
        // A buffer of the same layout, freed by the layout's destroy, that holds the row as
        // opened, for recordChanged().
        savedCopy_ = std::unique_ptr<void, void (*)(void *)>(def.create(), def.destroy);
    }
}

FormModel::~FormModel() = default;

void FormModel::pageShown(int page)
{
    // Stored before the hook runs, so the hook sees the new currentPage().
    currentPage_ = page;
    if (pageShown_)
        pageShown_(page);
}

void FormModel::chooseRow(int f, int row)
{
    // Stored before the callback, so rowChosen can read chosenRow().
    chosenRows_.insert(f, row);
    if (field(f).rowChosen)
        field(f).rowChosen(row);
}

void FormModel::setNumbering(int key, std::function<int64_t(int64_t)> assign)
{
    numberingKey_ = key;
    assign_ = std::move(assign);
}

void FormModel::setTitle(const QString &t)
{
    title_ = t;
    emit titleChanged();
}

// --- state for the view

int FormModel::indexOf(const QString &name) const
{
    // A linear scan; with duplicate names the first one wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name)
            return int(i);
    return -1;
}

bool FormModel::pageEnabled(int page) const
{
    // Out-of-range pages, kFooter (-1) among them, count as visible and enabled.
    if (page < 0 || page >= pageCount())
        return true;
    const Page &p = pages_[size_t(page)];
    return !p.enabled || p.enabled();
}

bool FormModel::pageVisible(int page) const
{
    if (page < 0 || page >= pageCount())
        return true;
    const Page &p = pages_[size_t(page)];
    return !p.visible || p.visible();
}

QString FormModel::text(int f) const
{
    const FieldDecl &d = field(f);
    if (d.kind == FieldKind::Display)
        return d.display ? d.display() : QString();
    if (d.kind == FieldKind::Gauge)
        return d.gauge ? d.gauge().text : QString();
    if (d.kind == FieldKind::Note || d.kind == FieldKind::Button)
        return d.prompt;
    return d.value.shown ? d.value.shown() : QString();
}

QString FormModel::prompt(int f) const
{
    const FieldDecl &d = field(f);
    return d.promptIf ? d.promptIf() : d.prompt;
}

bool FormModel::enabled(int f) const
{
    const FieldDecl &d = field(f);
    // In view mode, choice controls and buttons are disabled unless viewOnlyToo is set; entries
    // and memos stay enabled but become read-only in readOnly().
    if (viewOnly() && !d.viewOnlyToo
        && (d.kind == FieldKind::Check || d.kind == FieldKind::Options || d.kind == FieldKind::DropList
            || d.kind == FieldKind::Button))
        return false;
    return !d.enabledIf || d.enabledIf();
}

bool FormModel::visible(int f) const
{
    const FieldDecl &d = field(f);
    return pageVisible(d.page) && (!d.visibleIf || d.visibleIf());
}

bool FormModel::readOnly(int f) const
{
    const FieldDecl &d = field(f);
    // Display, Gauge and skip fields can never take input.
    if (d.kind == FieldKind::Display || d.kind == FieldKind::Gauge || d.skip)
        return true;
    if (viewOnly() && (d.kind == FieldKind::Entry || d.kind == FieldKind::Memo))
        return true;
    return d.readOnlyIf && d.readOnlyIf();
}

int FormModel::choiceIndex(int f) const
{
    const FieldDecl &d = field(f);
    // The match is on the exact stored text, not the shown text; the first matching choice wins.
    const QString v = d.value.exact ? d.value.exact() : QString();
    for (size_t i = 0; i < d.choices.size(); ++i)
        if (d.choices[i].value == v)
            return int(i);
    return -1;
}

// --- running

bool FormModel::open()
{
    // Cancelled by default, so an early exit reports a cancel unless deleteRequest sets Completed.
    response_ = Response::Cancelled;
    if (record_) {
        switch (request_) {
        case Request::Delete:
            deleteRequest();
            // closed_ is set directly, not through finish(), so no closeRequested is emitted and a
            // later close() does nothing.
            closed_ = true;
            return false;
        case Request::Insert:
            if (!primeRow()) {
                closed_ = true;
                return false;
            }
            break;
        default:
            break;
        }
        // The copy is taken after priming, so recordChanged() compares against the row as the form
        // opened it.
        record_->def().copy(savedCopy_.get(), record_->buffer());
    }
    if (opened_)
        opened_();
    refresh();
    // The baseline is taken after refresh(), so the hook's and choicesFrom's effects are not
    // counted as changes.
    openedTexts_ = snapshot();
    return true;
}

bool FormModel::primeRow()
{
    if (prime_)
        prime_();
    AddResult r;
    // A negative key means a plain add with no numbering.
    if (numberingKey_ < 0)
        r = record_->add() == NoError ? AddResult::Added : AddResult::Failed;
    else
        r = addNumbered(*record_, numberingKey_, presenter(), assign_);
    if (r != AddResult::Added)
        return false;
    // A nonzero primedPosition_ marks an added row not yet saved; close() deletes it unless the
    // response is Completed.
    primedPosition_ = record_->position();
    return true;
}

bool FormModel::deleteRequest()
{
    if (warn(presenter(), ConfirmDelete) != Button::Ok) {
        response_ = Response::Cancelled;
        return false;
    }
    // Retries while the person answers Yes to DeleteRetry; a result of 0 from deleteWithDependants
    // ends the loop as Completed.
    for (;;) {
        if (deleteWithDependants(*record_, presenter()) == 0) {
            response_ = Response::Completed;
            return true;
        }
        if (warn(presenter(), DeleteRetry) != Button::Yes) {
            response_ = Response::Cancelled;
            return false;
        }
    }
}

bool FormModel::type(int f, const QString &typed)
{
    // A bad index, or a call made while a rule runs, is let through as accepted.
    if (f < 0 || f >= fieldCount() || inRule_)
        return true;
    FieldDecl &d = field(f);
    if (!d.value.type || readOnly(f) || !enabled(f))
        return true;
    // An empty string means the text fitted; otherwise the value is left unchanged, the error is
    // shown and the focus is held.
    error_ = d.value.type(typed);
    if (!error_.isEmpty()) {
        if (presenter())
            presenter()->show(Message::notice(error_));
        focus_ = f;
        emit focusRequested(f);
        return false;
    }
    return accept(f, false);
}

bool FormModel::choose(int f, int choice)
{
    const FieldDecl &d = field(f);
    // An out-of-range index types an empty text, so choice -1 clears the value.
    if (choice < 0 || choice >= int(d.choices.size()))
        return type(f, QString());
    return type(f, d.choices[size_t(choice)].value);
}

bool FormModel::accept(int f, bool okPass)
{
    // A rule that sets other fields does not re-run their rules.
    if (inRule_)
        return true;
    const FieldDecl &d = field(f);
    // A read-only Entry still gets here, so its rule still runs.
    if (!visible(f) || !enabled(f) || (readOnly(f) && d.kind != FieldKind::Entry))
        return true;
    const int focusBefore = focus_;
    // Cleared so that a rule's own focus choice can be seen; restored when the accept succeeds.
    focus_ = -1;
    // The lookup opens only when typing, outside view mode, and only when found() says the code is
    // missing.
    if (d.lookup.any() && !okPass && !viewOnly() && d.lookup.found && !d.lookup.found()) {
        if (!runLookup(f))
            return false;
    }
    if (d.rule) {
        inRule_ = true;
        const bool ok = d.rule(okPass);
        inRule_ = false;
        if (!ok) {
            // A rule that fails without choosing a field keeps the focus on this one.
            if (focus_ < 0)
                focus_ = f;
            emit focusRequested(focus_);
            return false;
        }
    }
    focus_ = focusBefore;
    if (!okPass) {
        setStatus({}); // the field named there may be this one
        refresh();
    }
    return true;
}

bool FormModel::runLookup(int f)
{
    const FieldDecl &d = field(f);
    Response r = Response::Cancelled;
    // Without lookups_ there is only a warning naming the field; r stays Cancelled, so the lookup
    // fails.
    if (lookups_) {
        r = d.lookup.open(*lookups_);
    } else {
        warn(presenter(), ValidationError, plainPrompt(d));
    }
    if (r != Response::Completed) {
        focus_ = f;
        emit focusRequested(f);
        return false;
    }
    // Copies the chosen row's code into the field.
    if (d.lookup.take)
        d.lookup.take();
    emit changed();
    return true;
}

std::function<void()> FormModel::keyAction(QKeyCombination key) const
{
    // With a repeated key, the first action added wins.
    for (const auto &[k, action] : keys_)
        if (k == key)
            return action;
    return {};
}

bool FormModel::lookupPressed(int f)
{
    const FieldDecl &d = field(f);
    if (!d.lookup.any() || viewOnly() || !enabled(f) || readOnly(f))
        return false;
    // After a completed lookup, accept runs the field's rule as a Tab would.
    if (!runLookup(f))
        return false;
    return accept(f, false);
}

int FormModel::enter(int f)
{
    if (f < 0 || f >= fieldCount() || !field(f).enter)
        return -1;
    // Returns what enter() set through focus_, or -1 when it focused nothing.
    focus_ = -1;
    field(f).enter();
    return focus_;
}

bool FormModel::press(int f)
{
    const FieldDecl &d = field(f);
    if (!enabled(f) || !visible(f))
        return false;
    const int focusBefore = focus_;
    focus_ = -1;
    if (d.press)
        d.press();
    // No refresh when the button closed the form.
    if (!closed_) {
        refresh();
        if (focus_ >= 0) // the button put the focus on a field
            emit focusRequested(focus_);
    }
    focus_ = focusBefore;
    return true;
}

bool FormModel::ok()
{
    // Counts messages shown before the pass, so a stop that showed nothing can be told apart.
    const int shownBefore = presenter_.shown;
    setStatus({});
    const bool done = okPass();
    // A rule that only moves the focus: the person is told which field it is.
    if (!done && focus_ >= 0 && presenter_.shown == shownBefore)
        setStatus(QStringLiteral("Preencha o campo \"%1\".").arg(plainPrompt(field(focus_))));
    return done;
}

void FormModel::setStatus(const QString &text)
{
    // Emits only on a real change.
    if (text == status_)
        return;
    status_ = text;
    emit statusChanged();
}

bool FormModel::okPass()
{
    if (closed_)
        return true;
    // View mode's OK closes the form as cancelled, without a save.
    if (viewOnly()) {
        finish(Response::Cancelled);
        return true;
    }
    focus_ = -1;
    if (beforeOk_ && !beforeOk_()) {
        if (focus_ >= 0)
            emit focusRequested(focus_);
        return false;
    }
    // Fields are accepted in declaration order, and the first failing rule stops the pass;
    // accept() has already emitted the focus.
    for (int i = 0; i < fieldCount(); ++i) {
        if (!holdsValue(field(i).kind))
            continue;
        if (!accept(i, true))
            return false;
    }
    // Save checks see the displays recomputed from the accepted values.
    refresh();
    if (saveChecks_ && !saveChecks_()) {
        if (focus_ >= 0)
            emit focusRequested(focus_);
        return false;
    }
    if (!record_) {
        if (save_ && !save_()) {
            if (focus_ >= 0)
                emit focusRequested(focus_);
            return false;
        }
        if (saved_)
            saved_();
        finish(Response::Completed);
        return true;
    }
    return saveRecord();
}

bool FormModel::saveRecord()
{
    const bool inserting = request_ == Request::Insert;
    if (!(inserting ? saveInsert() : saveChange()))
        return closed_;
    rememberForDitto();
    if (saved_)
        saved_();
    // In batch mode the saved position is kept, the buffer is cleared and a new row is primed; if
    // priming fails, the form finishes as Completed.
    if (inserting && options_.batchInsert) {
        lastSavedPosition_ = record_->position();
        record_->release();
        primedPosition_ = 0;
        record_->clear();
        if (primeRow()) {
            record_->def().copy(savedCopy_.get(), record_->buffer());
            refresh();
            openedTexts_ = snapshot();
            focus_ = firstFocusField();
            emit focusRequested(focus_);
            return true;
        }
    }
    primedPosition_ = 0;
    finish(Response::Completed);
    return true;
}

int FormModel::firstFocusField() const
{
    // Returns the first value-holding field that is not skip, is visible and is enabled, or -1.
    for (int i = 0; i < fieldCount(); ++i)
        if (holdsValue(field(i).kind) && !field(i).skip && visible(i) && enabled(i))
            return i;
    return -1;
}

bool FormModel::saveInsert()
{
    const Result e = record_->put(true);
    if (e)
        return true;
    if (e == DuplicateKey) {
        const TableDef &def = record_->def();
        const int k = e.duplicateKey();
        // The key's name comes from setDuplicateText, else the layout's dupText, else "Id"; a
        // negative key skips the layout.
        QString what = QStringLiteral("Id");
        if (duplicateTexts_.contains(k))
            what = duplicateTexts_.value(k);
        else if (k >= 0 && !def.keys[size_t(k)].dupText.isEmpty())
            what = def.keys[size_t(k)].dupText;
        warn(presenter(), DuplicateKeyWarning, e, what);
    } else {
        warn(presenter(), AddError, e);
    }
    focus_ = firstFocusField();
    emit focusRequested(focus_);
    return false;
}

bool FormModel::recordChanged() const
{
    const TableDef &def = record_->def();
    for (int i = 0; i < int(def.fields.size()); ++i)
        if (fieldText(def, record_->buffer(), i) != fieldText(def, savedCopy_.get(), i))
            return true;
    return false;
}

bool FormModel::saveChange()
{
    // An unchanged record counts as saved without a write.
    if (options_.compareOnChange && !recordChanged())
        return true;
    for (;;) {
        switch (updateWithCheck(*record_, options_.changedWarning, presenter())) {
        case 0:
            return true;
        // Case 2: savedCopy_ and the baseline are retaken for the reloaded row, and the form stays
        // open.
        case 2:
            // The fresh row is shown; the person makes the changes again.
            record_->def().copy(savedCopy_.get(), record_->buffer());
            refresh();
            openedTexts_ = snapshot();
            return false;
        default:
            // Yes retries the update, No ends the form as cancelled, and any other answer keeps it
            // open.
            switch (warn(presenter(), SaveRetry)) {
            case Button::Yes:
                continue;
            case Button::No:
                finish(Response::Cancelled);
                return false;
            default:
                return false;
            }
        }
    }
}

bool FormModel::cancel(bool typedPending)
{
    if (closed_)
        return true;
    // The prompt appears only with confirmCancel, outside view mode, and when something was typed
    // or changed; any answer but Yes keeps the form open.
    if (options_.confirmCancel && !viewOnly() && (typedPending || changedSinceOpen())
        && warn(presenter(), CancelChanges) != Button::Yes)
        return false;
    finish(Response::Cancelled);
    return true;
}

void FormModel::finish(Response r)
{
    // The response is set before close(), which reads it to decide whether the primed row goes.
    response_ = r;
    close();
    emit closeRequested();
}

void FormModel::close()
{
    // Repeated closes do nothing.
    if (closed_)
        return;
    closed_ = true;
    if (!record_)
        return;
    // The primed row is deleted only when the form did not complete and the row can still be
    // fetched.
    if (primedPosition_ != 0 && response_ != Response::Completed && record_->reget(primedPosition_) == NoError) {
        // The primed row that was never saved goes.
        if (options_.cancelDeletesDependants)
            deleteWithDependants(*record_, presenter());
        else if (const Result gone = record_->del(); !gone)
            warn(presenter(), DeleteError, gone, record_->def().label);
    }
    primedPosition_ = 0;
    record_->release();
    // After a batch insert the caller sees Completed and the buffer holds the last saved row, even
    // if the next primed row was cancelled.
    if (lastSavedPosition_ != 0) {
        // The caller finds the last record saved.
        response_ = Response::Completed;
        record_->reget(lastSavedPosition_).ignore(); // a row deleted meanwhile leaves the buffer as saved
    }
}

void FormModel::rememberForDitto()
{
    QHash<QString, QString> copy;
    for (const FieldDecl &d : fields_)
        if (d.ditto && d.value.exact)
            copy.insert(d.name, d.value.exact());
    dittoCopies().insert(procedure_, copy);
}

void FormModel::ditto(int f)
{
    if (f < 0 || f >= fieldCount() || viewOnly() || readOnly(f) || !enabled(f))
        return;
    FieldDecl &d = field(f);
    if (!d.ditto || !d.value.setExact)
        return;
    const auto copy = dittoCopies().value(procedure_);
    // Before any save in this run the copy is an empty record.
    d.value.setExact(copy.value(d.name, QString()));
    emit changed();
}

void FormModel::refresh()
{
    if (refresh_)
        refresh_();
    // Reloaded after the refresh_ hook, so the hook can change what choicesFrom reads.
    for (FieldDecl &d : fields_)
        if (d.choicesFrom)
            d.choices = d.choicesFrom();
    emit changed();
}

QStringList FormModel::snapshot() const
{
    QStringList s;
    for (const FieldDecl &d : fields_)
        s << (d.value.exact ? d.value.exact() : QString());
    return s;
}

bool FormModel::changedSinceOpen() const
{
    // openedTexts_ is taken at open, after a batch re-prime and after a reload, so changes are
    // counted since the latest of these.
    return snapshot() != openedTexts_;
}

} // namespace zev::ui
