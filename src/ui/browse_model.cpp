/*
 * Implements the widget-free browse. Tabs give BrowseRows its order and filter. The model keeps
 * the highlighted row, and the standard actions prepare the caller's record buffer, check the
 * guard, call the form and then re-highlight by record position. Tabs are added before open(),
 * which reads the current tab. Standard actions take their slots in actions_ at setForm time. Read
 * errors warn and close the browse, except those with driver message "S1000".
 */
#include "ui/browse_model.h"

#include "store/warnings.h"
#include "ui/lookups.h"

namespace zev::ui {

using namespace zev::store;

namespace {
// Caps the name search text at 30 characters, in setNameSearch and in typeOnList.
constexpr int kSearchLength = 30;

// Maps a single action flag to its slot in standard_; any other value gives -1.
int standardIndex(BrowseAction a)
{
    switch (a) {
    case BrowseInsert:
        return 0;
    case BrowseChange:
        return 1;
    case BrowseDelete:
        return 2;
    case BrowseView:
        return 3;
    }
    return -1;
}
} // namespace

BrowseModel::BrowseModel(Database &db, const TableDef &def, void *buffer, const QString &title,
                         const QString &procedure)
    : db_(db), def_(def), buffer_(buffer), title_(title), procedure_(procedure), rows_(new BrowseRows(db, def, this))
{
    connect(rows_, &BrowseRows::readError, this, &BrowseModel::onReadError);
    connect(rows_, &BrowseRows::viewOpenError, this, [this](const Result &e) { warn(&presenter_, ViewOpenError, e); });
    connect(rows_, &QAbstractItemModel::modelReset, this, &BrowseModel::actionsChanged);
    // Rows inserted at or above the highlight shift it, so the same record stays highlighted. For
    // example, fetching 20 earlier rows moves row 0 to row 20.
    connect(rows_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (highlighted_ >= first) // rows came before the highlighted one
            highlighted_ += last - first + 1;
        emit actionsChanged();
    });
}

BrowseModel::~BrowseModel() = default;

void BrowseModel::setColumns(QList<BrowseColumn> columns)
{
    rows_->setColumns(std::move(columns));
}

void BrowseModel::addTab(BrowseTab tab)
{
    tabs_.push_back(std::move(tab));
}

void BrowseModel::setForm(FormCall form, int actions)
{
    form_ = std::move(form);
    struct Standard {
        BrowseAction action;
        const char *text;
        const char *name;
        void (BrowseModel::*run)();
    };
    // This array order sets the button order: View, Insert, Change, Delete, each included only
    // when its flag is in `actions`.
    const Standard standard[] = {{BrowseView, "&Consulta", "VIEW", &BrowseModel::doView},
                                 {BrowseInsert, "&Novo", "INSERT", &BrowseModel::doInsert},
                                 {BrowseChange, "&Editar", "CHANGE", &BrowseModel::doChange},
                                 {BrowseDelete, "E&xcluir", "DELETE", &BrowseModel::doDelete}};
    for (const Standard &s : standard) {
        if (!(actions & s.action))
            continue;
        BrowseActionDecl d;
        d.text = QString::fromUtf8(s.text);
        d.name = QString::fromLatin1(s.name);
        d.run = [this, run = s.run] { (this->*run)(); };
        d.needsRow = s.action != BrowseInsert;
        standard_[standardIndex(s.action)] = int(actions_.size());
        actions_.push_back(std::move(d));
    }
    // Enter (and a double click) edits, or views where the browse only views.
    const int view = standard_[standardIndex(BrowseView)], change = standard_[standardIndex(BrowseChange)];
    // View is the default when present, otherwise Change. A browse with only Insert and Delete has
    // no default.
    if (view >= 0 || change >= 0)
        actions_[size_t(view >= 0 ? view : change)].isDefault = true;
}

void BrowseModel::setGuard(Request r, std::function<bool()> allowed)
{
    guards_[int(r)] = std::move(allowed);
}

int BrowseModel::addAction(BrowseActionDecl action)
{
    actions_.push_back(std::move(action));
    return int(actions_.size()) - 1;
}

int BrowseModel::addAction(const QString &text, std::function<void()> run, const QString &name)
{
    BrowseActionDecl d;
    d.text = text;
    d.name = name;
    d.run = std::move(run);
    d.needsRow = false;
    return addAction(std::move(d));
}

BrowseActionDecl *BrowseModel::standardAction(BrowseAction a)
{
    const int i = standard_[standardIndex(a)];
    return i >= 0 ? &actions_[size_t(i)] : nullptr;
}

void BrowseModel::setControls(FormModel &controls)
{
    controls_ = &controls;
    // Lookups reach the controls only when the controls have none of their own, so setControls and
    // setLookups can come in either order.
    if (lookups_ && !controls.lookups())
        controls.setLookups(lookups_);
}

void BrowseModel::setLookups(Lookups *lookups)
{
    lookups_ = lookups;
    if (controls_ && !controls_->lookups())
        controls_->setLookups(lookups);
}

int64_t BrowseModel::highlightedPosition() const
{
    return rows_->position(highlighted_);
}

bool BrowseModel::showsCodeEntry() const
{
    const BrowseTab &t = tabs_[size_t(currentTab_)];
    return t.locator == BrowseTab::Locator::Code && t.entry.isEmpty();
}

QString BrowseModel::searchLabel() const
{
    return search_.isEmpty() ? QString() : QStringLiteral("Localizar: ") + search_;
}

bool BrowseModel::actionEnabled(int i) const
{
    const BrowseActionDecl &a = actions_[size_t(i)];
    // An action is enabled when it has a row if it needs one, and its own rule, if any, allows it.
    return (!a.needsRow || rows_->rowCount() > 0) && (!a.enabled || a.enabled());
}

void BrowseModel::runAction(int i)
{
    // Out-of-range indexes (such as -1 from defaultAction), disabled actions and actions without a
    // run do nothing.
    if (i >= 0 && i < actionCount() && actionEnabled(i) && actions_[size_t(i)].run)
        actions_[size_t(i)].run();
}

std::vector<BrowseModel::PopupEntry> BrowseModel::popupEntries()
{
    std::vector<PopupEntry> out;
    const bool any = rows_->rowCount() > 0;
    // A custom popup replaces the generated one entirely, including the select entry. Its items
    // are enabled by having rows or onEmptyList, together with their own rule.
    if (!popup_.empty()) {
        for (const PopupItem &item : popup_)
            out.push_back({item.text, (any || item.onEmptyList) && (!item.enabled || item.enabled()),
                           item.separatorBefore, item.action});
        return out;
    }
    if (selectMode_)
        out.push_back({selectText_, any, false, [this] { doSelect(); }});
    for (int i = 0; i < actionCount(); ++i)
        if (actions_[size_t(i)].inPopup)
            out.push_back({actions_[size_t(i)].text, actionEnabled(i), false, actions_[size_t(i)].run});
    return out;
}

void BrowseModel::open(bool select)
{
    selectMode_ = select;
    // Select mode starts as Cancelled and only doSelect makes it Completed. Browsing starts as
    // Completed.
    response_ = select ? Response::Cancelled : Response::Completed;
    // The select tab applies only in select mode and only when it is a valid tab.
    if (select && selectTab_ >= 0 && selectTab_ < tabCount())
        currentTab_ = selectTab_;
    readTab();
    if (opened_)
        opened_();
}

void BrowseModel::setCurrentTab(int tab)
{
    if (tab < 0 || tab >= tabCount() || tab == currentTab_)
        return;
    // The position is read before the tab changes, so refreshAt can find the same record in the
    // new order.
    const int64_t keep = highlightedPosition();
    currentTab_ = tab;
    search_.clear();
    emit tabShown(tab);
    emit searchChanged();
    refreshAt(keep); // the same record, in the new order, when it is listed there
}

void BrowseModel::applyTabView()
{
    if (tabs_.empty())
        return;
    const BrowseTab &t = tabs_[size_t(currentTab_)];
    // The filter and its values are asked for again on every read, so they follow the window's
    // variables.
    rows_->setView(t.order, t.filter ? t.filter() : QString(), t.filterArgs ? t.filterArgs() : std::vector<SqlValue>());
}

void BrowseModel::readTab()
{
    if (tabs_.empty())
        return;
    search_.clear();
    emit tabShown(currentTab_);
    emit searchChanged();
    applyTabView();
    rows_->reload();
    highlight(0);
}

void BrowseModel::highlight(int row)
{
    // Clamping example: with 5 rows, row 9 becomes 4 and row -3 becomes 0.
    highlighted_ = rows_->rowCount() == 0 ? -1 : qBound(0, row, rows_->rowCount() - 1);
    emit highlightChanged(highlighted_);
    emit actionsChanged();
}

bool BrowseModel::readHighlighted()
{
    if (highlighted_ < 0)
        return false;
    if (const Result r = rows_->reget(highlighted_, buffer_); !r) {
        onReadError(r);
        return false;
    }
    return true;
}

void BrowseModel::refresh()
{
    refreshAt(highlightedPosition());
}

void BrowseModel::refreshAt(int64_t position)
{
    applyTabView();
    // Position 0 means no record: the rows are reloaded and the first one is highlighted.
    // Otherwise the list is located at that position, falling back to the first row when it is not
    // found.
    const int row = position ? rows_->locatePosition(position) : -1;
    if (!position)
        rows_->reload();
    highlight(row < 0 ? 0 : row);
}

bool BrowseModel::locateWith(const std::function<void(void *buffer)> &fill)
{
    const int row = rows_->locate(fill);
    // When no row reaches the key values, the last row is highlighted.
    highlight(row < 0 ? rows_->rowCount() - 1 : row);
    return row >= 0;
}

void BrowseModel::locateCode(const Decimal &code)
{
    const BrowseTab &t = tabs_[size_t(currentTab_)];
    // A zero code locates nothing.
    if (!t.setCode || code.isZero())
        return;
    locateWith([&](void *buffer) { t.setCode(buffer, code); });
    emit listFocusRequested();
}

void BrowseModel::setNameSearch(const QString &text)
{
    search_ = text.left(kSearchLength);
    emit searchChanged();
}

void BrowseModel::search(const QString &text)
{
    setNameSearch(text);
    locateName();
}

void BrowseModel::locateName()
{
    const BrowseTab &t = tabs_[size_t(currentTab_)];
    if (!t.setName)
        return;
    applyTabView(); // a filter may follow the search text
    locateWith([&](void *buffer) { t.setName(buffer, search_); });
}

BrowseModel::Typed BrowseModel::typeOnList(const QString &text)
{
    if (tabs_.empty() || text.isEmpty() || !text.at(0).isPrint())
        return Typed::Ignored;
    const BrowseTab &t = tabs_[size_t(currentTab_)];
    // On a Code tab, a non-space character goes to the shared code entry, or to the tab's own
    // entry when controls exist. A space, or a tab entry without controls, is ignored.
    if (t.locator == BrowseTab::Locator::Code && text.at(0) != u' ')
        return t.entry.isEmpty() ? Typed::ToCodeEntry : controls_ ? Typed::ToTabEntry : Typed::Ignored;
    if (t.locator == BrowseTab::Locator::Name) {
        // Typing stops at the cap: with 28 characters searched, typing "XYZ" adds only "XY".
        if (search_.size() < kSearchLength)
            search_ += text.left(kSearchLength - search_.size());
        emit searchChanged();
        locateName();
        return Typed::Searched;
    }
    return Typed::Ignored;
}

bool BrowseModel::backspaceOnList()
{
    if (tabs_.empty() || tabs_[size_t(currentTab_)].locator != BrowseTab::Locator::Name)
        return false;
    search_.chop(1);
    emit searchChanged();
    locateName();
    return true;
}

int BrowseModel::fetchPrevious()
{
    return rows_->canFetchPrevious() ? rows_->fetchPrevious() : 0;
}

bool BrowseModel::guarded(Request r)
{
    const auto &g = guards_[int(r)];
    return !g || g();
}

void BrowseModel::doInsert()
{
    if (!form_ || !standardAction(BrowseInsert) || !guarded(Request::Insert))
        return;
    // The buffer is cleared first, so a preset only has to set the fields it cares about.
    TableHandle h(db_, def_, buffer_);
    h.clear();
    if (insertPreset_)
        insertPreset_(buffer_);
    // A cancelled insert keeps the previous highlight through refresh.
    if (form_(Request::Insert) != Response::Completed) {
        refresh();
        return;
    }
    // The form leaves the new record in the buffer: list from it.
    TableHandle at(db_, def_, buffer_);
    const int key = def_.primaryKey();
    // The new record is found again by its primary key. When there is no key or the read fails,
    // position 0 reloads the list from the first row.
    refreshAt(key >= 0 && at.get(key) == NoError ? at.position() : 0);
}

void BrowseModel::doChange()
{
    if (!form_ || !standardAction(BrowseChange) || !readHighlighted() || !guarded(Request::Change))
        return;
    // The position is taken before the form runs, because the form uses the same buffer.
    const int64_t pos = highlightedPosition();
    form_(Request::Change);
    refreshAt(pos);
}

void BrowseModel::doDelete()
{
    if (!form_ || !standardAction(BrowseDelete) || !readHighlighted() || !guarded(Request::Delete))
        return;
    const int row = highlighted_;
    // The record after the deleted one is highlighted next, or the one before it when the deleted
    // row was last. Deleting row 2 of 3 rows highlights row 1's record.
    const int64_t next = rows_->position(row + 1) ? rows_->position(row + 1) : rows_->position(row - 1);
    if (form_(Request::Delete) == Response::Completed)
        refreshAt(next);
    else
        refresh();
}

void BrowseModel::doView()
{
    if (!form_ || !standardAction(BrowseView) || !readHighlighted() || !guarded(Request::View))
        return;
    const int64_t pos = highlightedPosition();
    form_(Request::View);
    refreshAt(pos);
}

void BrowseModel::doSelect()
{
    if (!selectMode_ || !readHighlighted())
        return;
    // Only a successful read completes the selection, leaving the chosen record in the caller's
    // buffer.
    response_ = Response::Completed;
    emit closeRequested();
}

int BrowseModel::defaultAction() const
{
    for (int i = 0; i < actionCount(); ++i)
        if (actions_[size_t(i)].isDefault)
            return i;
    return -1;
}

void BrowseModel::activate()
{
    // Select mode takes precedence over a custom double click.
    if (selectMode_)
        doSelect();
    else if (doubleClick_)
        doubleClick_();
    else
        runAction(defaultAction());
}

void BrowseModel::close()
{
    if (closing_)
        closing_();
    // In select mode the response is left as it is, so closing without choosing stays Cancelled.
    if (!selectMode_)
        response_ = Response::Completed;
}

void BrowseModel::onReadError(const Result &e)
{
    // Errors with this driver message are dropped without a warning and without closing.
    if (e.driverMessage() == QStringLiteral("S1000"))
        return;
    warn(&presenter_, RecordRetrievalError, e, def_.label);
    // Any other read error cancels the browse and asks the window to close.
    response_ = Response::Cancelled;
    emit closeRequested();
}

} // namespace zev::ui
