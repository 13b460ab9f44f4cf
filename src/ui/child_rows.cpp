/*
 * Keeps the child table's rows in a BrowseRows model, filtered to the parent record, and runs the
 * child's form for insert, change and delete. Before each form call it prepares the shared child_
 * buffer: cleared and preset for an insert, or the row's record read for change and delete. Every
 * form call ends in finish, which reloads the rows, keeps a chosen record highlighted and then
 * calls the changed_ callback. current_ holds the highlighted row between reloads.
 */
#include "ui/child_rows.h"

namespace zev::ui {

using namespace zev::store;

// The model is parented to this object, so it is destroyed with it.
ChildRows::ChildRows(TableHandle &child, ScanOrder order, QObject *parent)
    : QObject(parent), child_(child), order_(std::move(order)), model_(new BrowseRows(child.db(), child.def(), this))
{
}

void ChildRows::setParentFilter(std::function<QString()> filter, std::function<std::vector<SqlValue>()> args)
{
    filter_ = std::move(filter);
    args_ = std::move(args);
}

void ChildRows::setForm(FormCall form, int actions)
{
    form_ = std::move(form);
    actions_ = actions;
}

void ChildRows::addTotal(const QString &label, std::function<QString()> value)
{
    totals_.push_back(Total{label, std::move(value)});
}

int ChildRows::reload(int64_t position)
{
    // Filter and arguments are asked for on every reload, so they follow the parent's current
    // record; without them the view has no filter and no arguments.
    model_->setView(order_, filter_ ? filter_() : QString(), args_ ? args_() : std::vector<SqlValue>());
    // A parent's rows are few: read from the first, as far as the row to show.
    const int rc = model_->reload();
    // A position of 0 means no record to keep. While that record is not among the rows read so
    // far, more rows are fetched until it appears or nothing is left.
    current_ = position != 0 ? model_->rowOfPosition(position) : -1;
    while (position != 0 && current_ < 0 && model_->canFetchMore({})) {
        model_->fetchMore({});
        current_ = model_->rowOfPosition(position);
    }
    // When the record is not found, or none was asked for, the first row is highlighted; an empty
    // list leaves -1.
    if (current_ < 0 && model_->rowCount() > 0)
        current_ = 0;
    emit reloaded();
    return rc;
}

bool ChildRows::guarded(Action a)
{
    // An action with no guard registered is allowed.
    const auto it = guards_.constFind(a);
    return it == guards_.constEnd() || (*it)();
}

Response ChildRows::finish(Response r, int64_t position)
{
    // The reload comes before changed_, so that callback already sees the new rows.
    reload(position);
    if (changed_)
        changed_();
    return r;
}

Response ChildRows::insert()
{
    if (!allows(Insert) || !guarded(Insert))
        return Response::None;
    // Clearing and then presetting means a new child record starts empty except for what the
    // preset sets, such as the link to the parent.
    child_.clear();
    if (preset_)
        preset_();
    const Response r = form_(Request::Insert);
    // A completed insert highlights the new record; otherwise position 0 falls back to the first
    // row.
    return finish(r, r == Response::Completed ? child_.position() : 0);
}

Response ChildRows::change(int row)
{
    // The checks short-circuit, so the guard runs only for a valid row, and the form is never
    // called when the row's record cannot be read into the buffer.
    if (!allows(Change) || row < 0 || row >= count() || !guarded(Change)
        || child_.reget(model_->position(row)) != NoError)
        return Response::None;
    const int64_t pos = model_->position(row);
    return finish(form_(Request::Change), pos);
}

Response ChildRows::remove(int row)
{
    if (!allows(Delete) || row < 0 || row >= count() || !guarded(Delete)
        || child_.reget(model_->position(row)) != NoError)
        return Response::None;
    // With 3 rows, deleting row 0 gives row 1's position, deleting row 2 gives row 1's; deleting
    // the only row gives 0, so nothing is highlighted.
    const int64_t next = row + 1 < count() ? model_->position(row + 1) : (row > 0 ? model_->position(row - 1) : 0);
    const Response r = form_(Request::Delete);
    // When the delete is not completed, the same record stays highlighted.
    return finish(r, r == Response::Completed ? next : model_->position(row));
}

} // namespace zev::ui
