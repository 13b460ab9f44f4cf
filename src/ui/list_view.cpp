/*
 * Sets a QTableView up as a read-only, single-row-selection list over BrowseRows, and works out
 * how wide such a list needs to be. showAsList installs a delegate that keeps a cell's own colours
 * in selected rows, a two-row header when any column declares a group, a row height from the
 * tallest column's line count, and column widths from declaredWidth. listWidth adds up the same
 * declared widths, capping stretching columns, so the window can be sized to the list.
 */
#include "ui/list_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace zev::ui {
namespace {

// Cells with colours of their own keep them when their row is highlighted,
// unless they declare others for it.
class OwnColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Cells in unselected rows are painted as usual.
        if (!(option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        const QVariant back = index.data(BrowseRows::SelectedBackgroundRole);
        const QVariant fore = index.data(BrowseRows::SelectedForegroundRole);
        // Both colour groups are set, so the cell's colours stay when the view loses focus.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            if (back.isValid())
                o.palette.setColor(g, QPalette::Highlight, back.value<QColor>());
            if (fore.isValid())
                o.palette.setColor(g, QPalette::HighlightedText, fore.value<QColor>());
        }
        QStyledItemDelegate::paint(painter, o, index);
    }
};

// A header of two rows: the groups over their columns, then the columns.
class GroupedHeader : public QHeaderView {
public:
    explicit GroupedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        // Twice the usual height, leaving room for the group row above the column titles.
        s.setHeight(s.height() * 2);
        return s;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        const QString group = model()->headerData(logical, Qt::Horizontal, BrowseRows::GroupRole).toString();
        // The lower half takes the odd pixel: a 41-pixel section gives a 20-pixel group row and a
        // 21-pixel title row.
        const QRect lower(rect.left(), rect.top() + rect.height() / 2, rect.width(), rect.height() - rect.height() / 2);
        painter->save();
        QHeaderView::paintSection(painter, lower, logical);
        painter->restore();
        // The upper half: the group's title over the run of its columns,
        // painted by the run's first visible column.
        QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
        if (!group.isEmpty()) {
            const int visual = visualIndex(logical);
            // Runs follow visual order, so moving a column changes which columns a group title
            // spans.
            if (visual > 0 && groupAt(logicalIndex(visual - 1)) == group)
                return; // painted with the run's first column
            int width = 0;
            // The title spans the summed widths of the run's consecutive columns.
            for (int v = visual; v < count() && groupAt(logicalIndex(v)) == group; ++v)
                width += sectionSize(logicalIndex(v));
            upper.setWidth(width);
        }
        // A column without a group gets an empty header cell above it.
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = upper;
        opt.text = group;
        opt.textAlignment = Qt::AlignCenter;
        opt.section = logical;
        painter->save();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }

private:
    QString groupAt(int logical) const
    {
        return model()->headerData(logical, Qt::Horizontal, BrowseRows::GroupRole).toString();
    }
};

int declaredWidth(const QFontMetrics &fm, const BrowseColumn &c)
{
    // The wider of the header text and the declared number of digit widths, plus 12: a header 50
    // pixels wide and a width of 8 with 7-pixel digits gives max(62, 68) = 68.
    return std::max(fm.horizontalAdvance(c.header) + 12, c.width * fm.horizontalAdvance(QLatin1Char('0')) + 12);
}

} // namespace

void showAsList(QTableView *view, BrowseRows *rows)
{
    view->setModel(rows);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list instead of moving between its cells.
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setItemDelegate(new OwnColourDelegate(view));
    const QList<BrowseColumn> &columns = rows->columns();
    bool grouped = false;
    int lines = 1;
    for (const BrowseColumn &c : columns) {
        grouped = grouped || !c.group.isEmpty();
        lines = std::max(lines, c.lines);
    }
    if (grouped)
        view->setHorizontalHeader(new GroupedHeader(view));
    view->verticalHeader()->hide();
    // Rows are as tall as the most lines any column declares, plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() * lines + 6);
    QHeaderView *header = view->horizontalHeader();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(view->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 8);
    bool anyStretch = false;
    for (int i = 0; i < columns.size(); ++i) {
        const BrowseColumn &c = columns[i];
        view->setColumnWidth(i, declaredWidth(view->fontMetrics(), c));
        header->setSectionResizeMode(i, c.stretch ? QHeaderView::Stretch : QHeaderView::Interactive);
        anyStretch = anyStretch || c.stretch;
    }
    // With no stretching column the last one fills the free width.
    if (!anyStretch)
        header->setStretchLastSection(true);
}

int listWidth(const QTableView *view, const BrowseRows *rows)
{
    constexpr int kShortestDescription = 24; // characters of the description still legible
    // Twice the frame for its two sides, plus room for the vertical scroll bar.
    int width = view->frameWidth() * 2 + 24; // the vertical scroll bar's room
    // Columns are copied, so capping a stretching column here leaves the rows' own columns
    // unchanged.
    for (BrowseColumn c : rows->columns()) {
        if (c.stretch)
            c.width = std::min(c.width, kShortestDescription);
        width += declaredWidth(view->fontMetrics(), c);
    }
    return width;
}

} // namespace zev::ui
