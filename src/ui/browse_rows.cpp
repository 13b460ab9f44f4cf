/*
 * Keeps a page-at-a-time window of a table's rows as a Qt table model: each row holds its record
 * position, its column texts and, when a column defines them, per-cell colours. Two table handles,
 * each reading into its own record buffer, walk the chosen order. The forward one fills the first
 * page and appends pages as the view scrolls down, and the backward one inserts earlier rows at
 * the top. reload, locate and locatePosition replace the rows, while fetchMore and fetchPrevious
 * extend them under a busy flag. A read error on a filtered view drops the filter once and reads
 * again without it.
 */
#include "ui/browse_rows.h"

#include "common/stddate.h"

namespace zev::ui {

using namespace zev::store;

// An explicit picture width wins; otherwise date and time pictures are measured by formatting a
// fixed sample value, and any other picture without a width gives 0.
int pictureWidth(const Picture &p)
{
    if (p.width() > 0)
        return p.width();
    if (p.kind() == Picture::Kind::Date)
        return int(p.formatDate(*stddate::fromYmd(2026, 12, 31)).size());
    if (p.kind() == Picture::Kind::Time)
        return int(p.formatTime(1).size());
    return 0;
}

QString formatField(const Picture &p, const Decimal &v)
{
    return p.format(v);
}
// Under a date picture the number is formatted as a day value, under a time picture as a time
// value, and under any other picture as a decimal.
QString formatField(const Picture &p, int32_t v)
{
    if (p.kind() == Picture::Kind::Date)
        return p.formatDate(v);
    if (p.kind() == Picture::Kind::Time)
        return p.formatTime(v);
    return p.format(Decimal(v));
}
QString formatField(const Picture &p, double v)
{
    return p.format(Decimal::fromDouble(v));
}
QString formatField(const Picture &p, const QString &v)
{
    return p.formatText(v);
}
QString formatField(const Picture &p, const Date &v)
{
    return p.formatDate(v.day());
}

// Views and checkers look at the rows while a change is announced; they must
// not start fetching in the middle of one.
struct BrowseRows::Busy {
    // Restores the earlier value instead of clearing it, so nested guards (a retrying reload,
    // locate calling prependPage) leave the flag set until the outermost one ends.
    explicit Busy(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Busy() { flag_ = was_; }
    bool &flag_;
    bool was_;
};

// The buffers are declared before the handles, so each handle is built over an existing buffer and
// destroyed before it; each buffer is freed through the definition's destroy function.
BrowseRows::BrowseRows(Database &db, const TableDef &def, QObject *parent)
    : QAbstractTableModel(parent), db_(db), def_(def), buffer_(def.create(), def.destroy),
      backBuffer_(def.create(), def.destroy), forward_(std::make_unique<TableHandle>(db, def, buffer_.get())),
      backward_(std::make_unique<TableHandle>(db, def, backBuffer_.get()))
{
}

BrowseRows::~BrowseRows() = default;

void BrowseRows::setColumns(QList<BrowseColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    rows_.clear();
    finishReset();
}

// Only stores the view; nothing is read until reload, locate or a fetch, and clearing
// filterDropped_ lets a new filter be dropped once more if it fails.
void BrowseRows::setView(const ScanOrder &order, const QString &filter, std::vector<SqlValue> args)
{
    order_ = order;
    filter_ = filter;
    args_ = std::move(args);
    filterDropped_ = false;
}

void BrowseRows::applyView(TableHandle &h) const
{
    if (filter_.isEmpty())
        h.clearFilter();
    else
        h.setFilter(filter_, args_);
}

BrowseRows::Row BrowseRows::rowFromBuffer(const TableHandle &h) const
{
    Row r;
    r.position = h.position();
    r.texts.reserve(columns_.size());
    for (const BrowseColumn &c : columns_)
        r.texts << (c.text ? c.text(h.buffer()) : QString());
    // The colour vector is sized only when some column defines a colour, so uncoloured rows keep
    // it empty and data() returns nothing for colour roles; resizing again for later columns
    // changes nothing.
    for (int i = 0; i < columns_.size(); ++i) {
        const BrowseColumn &c = columns_[i];
        if (!c.background && !c.foreground && !c.selectedBackground && !c.selectedForeground)
            continue;
        r.colours.resize(size_t(columns_.size()));
        const auto of = [&](const BrowseColumn::Colour &f) { return f ? f(h.buffer()) : QVariant(); };
        Colours &own = r.colours[size_t(i)];
        own.background = of(c.background);
        own.foreground = of(c.foreground);
        own.selectedBackground = c.selectedBackground ? of(c.selectedBackground) : own.background;
        own.selectedForeground = c.selectedForeground ? of(c.selectedForeground) : own.foreground;
    }
    return r;
}

// True for any error other than the end of the rows. The first such error under a filter clears
// it, marks it dropped and emits viewOpenError; later errors, or errors with no filter, emit
// readError.
bool BrowseRows::failed(const Result &e)
{
    if (e || e == RecordNotAvailable)
        return false;
    if (!filter_.isEmpty() && !filterDropped_) {
        // The view cannot be read with this filter: read it without.
        filterDropped_ = true;
        filter_.clear();
        args_.clear();
        emit viewOpenError(e);
        return true;
    }
    emit readError(e);
    return true;
}

// Reaching the end sets atEnd_ and counts as success; another error stops the loop and is
// returned, with the rows already read left in out.
Result BrowseRows::readForward(int max, std::vector<Row> *out)
{
    for (int n = 0; n < max; ++n) {
        Result r = forward_->next();
        if (r == RecordNotAvailable) {
            atEnd_ = true;
            return {};
        }
        if (!r)
            return r;
        out->push_back(rowFromBuffer(*forward_));
    }
    return {};
}

int BrowseRows::reload()
{
    Busy busy(busy_);
    beginResetModel();
    rows_.clear();
    atEnd_ = false;
    // The read starts from the beginning of the order, so there is nothing above the first row.
    atStart_ = true;
    applyView(*forward_);
    forward_->set(order_, false);
    std::vector<Row> page;
    const Result rc = readForward(kPage, &page);
    rows_.assign(page.begin(), page.end());
    finishReset();
    // Taken before failed(), which clears filter_ when dropping it; the retry needs both, so
    // reload recurses at most once until setView resets the flag.
    const bool hadFilter = !filter_.isEmpty();
    if (!failed(rc))
        return NoError;
    if (hadFilter && filterDropped_)
        return reload(); // read again without the filter
    return rc.code();
}

int BrowseRows::locate(const std::function<void(void *)> &fillKey)
{
    Busy busy(busy_);
    beginResetModel();
    rows_.clear();
    atEnd_ = false;
    atStart_ = false;
    applyView(*forward_);
    // The forward buffer is cleared, then filled by fillKey, and set with true starts the read
    // from those key values instead of the first row.
    forward_->clear();
    fillKey(buffer_.get());
    forward_->set(order_, true);
    std::vector<Row> page;
    const Result rc = readForward(kPage, &page);
    rows_.assign(page.begin(), page.end());
    finishReset();
    const bool hadFilter = !filter_.isEmpty();
    if (failed(rc))
        return hadFilter && filterDropped_ ? locate(fillKey) : -1; // again, without the filter
    if (rows_.empty()) {
        // Past the last row: show the end of the list.
        atStart_ = false;
        prependPage();
        // -1 even though the last page is now shown, because no row reaches the key.
        return -1;
    }
    // Near the end of the list: the rows before it fill the page.
    if (int(rows_.size()) < kPage)
        return prependPage();
    return 0;
}

int BrowseRows::locatePosition(int64_t position)
{
    // The record is reread by position into a temporary buffer, and its whole record, copied into
    // the forward buffer, serves as the key for locate.
    std::unique_ptr<void, void (*)(void *)> rec(def_.create(), def_.destroy);
    TableHandle h(db_, def_, rec.get());
    if (!h.reget(position)) {
        reload();
        return -1;
    }
    locate([&](void *buffer) { def_.copy(buffer, rec.get()); });
    const int row = rowOfPosition(position);
    if (row >= 0 || rows_.empty())
        return row;
    return -1;
}

int BrowseRows::fetchPrevious()
{
    // Nothing to do during another read or once the top of the order was reached.
    if (atStart_ || busy_)
        return 0;
    Busy busy(busy_);
    return prependPage();
}

int BrowseRows::prependPage()
{
    // With no rows the backward read starts from the end of the order; otherwise at the current
    // first row, and a first row that can no longer be positioned on counts as the top.
    if (rows_.empty()) {
        applyView(*backward_);
        backward_->set(order_, false);
    } else {
        applyView(*backward_);
        if (!backward_->setAt(order_, rows_.front().position)) {
            atStart_ = true;
            return 0;
        }
    }
    std::vector<Row> page;
    // Rows arrive nearest first and each is pushed to the front: with first row K and previous()
    // giving J, I, H, the list becomes H I J K.
    for (int n = 0; n < kPage; ++n) {
        const Result r = backward_->previous();
        if (r == RecordNotAvailable) {
            atStart_ = true;
            break;
        }
        if (!r) {
            failed(r);
            break;
        }
        page.push_back(rowFromBuffer(*backward_));
    }
    if (page.empty())
        return 0;
    beginInsertRows({}, 0, int(page.size()) - 1);
    for (Row &r : page)
        rows_.push_front(std::move(r));
    endInsertRows();
    return int(page.size());
}

int64_t BrowseRows::position(int row) const
{
    // Out-of-range rows give position 0.
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].position : 0;
}

int BrowseRows::rowOfPosition(int64_t pos) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].position == pos)
            return int(i);
    return -1;
}

// A temporary handle reads into the caller's buffer, leaving both browsing handles in place.
Result BrowseRows::reget(int row, void *buffer) const
{
    TableHandle h(db_, def_, buffer);
    return h.reget(position(row));
}

int BrowseRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}
int BrowseRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant BrowseRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columns_.size())
        return {};
    const Row &r = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return r.texts.value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[index.column()].alignment);
    case PositionRole:
        return QVariant::fromValue<qlonglong>(r.position);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case SelectedBackgroundRole:
    case SelectedForegroundRole: {
        if (size_t(index.column()) >= r.colours.size())
            return {};
        const Colours &c = r.colours[size_t(index.column())];
        const QVariant &v = role == Qt::BackgroundRole       ? c.background
                            : role == Qt::ForegroundRole     ? c.foreground
                            : role == SelectedBackgroundRole ? c.selectedBackground
                                                             : c.selectedForeground;
        return v.isNull() ? QVariant() : v;
    }
    default:
        return {};
    }
}

QVariant BrowseRows::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return columns_[section].header;
    if (role == GroupRole && !columns_[section].group.isEmpty())
        return columns_[section].group;
    return {};
}

void BrowseRows::finishReset()
{
    endResetModel();
}

bool BrowseRows::canFetchMore(const QModelIndex &parent) const
{
    // While a read is running no fetch starts, so a view asking during a reset or insertion cannot
    // nest a read.
    return !parent.isValid() && !atEnd_ && !busy_;
}

void BrowseRows::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    Busy busy(busy_);
    // When the forward handle no longer sits on the last loaded row it is moved back there, so the
    // next page follows it without a gap or repeat.
    if (rows_.empty()) {
        applyView(*forward_);
        forward_->set(order_, false);
    } else if (forward_->position() != rows_.back().position) {
        // The forward cursor was used elsewhere: go on after the last row.
        applyView(*forward_);
        forward_->setAt(order_, rows_.back().position).ignore(); // a row gone: readForward reports it
    }
    std::vector<Row> page;
    const Result rc = readForward(kPage, &page);
    if (!page.empty()) {
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size()) - 1);
        for (Row &r : page)
            rows_.push_back(std::move(r));
        endInsertRows();
    }
    // Reported only after the rows read before the error are inserted.
    failed(rc);
}

} // namespace zev::ui
