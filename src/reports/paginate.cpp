/*
 * Places report bands on pages in millimetres, either all at once through layOut or one band at a
 * time through PageFlow. PageFlow keeps its state in State. Each added band is measured into rows,
 * and a keepWithNext band waits in pending until the following band arrives. placeItem and flow
 * then put rows between the page header and footer, opening a new page when a row does not fit.
 * Each finished page goes to the PageOut callback before the next one starts, and a false from it
 * marks the flow failed. layOut repeats the whole layout until the page count it assumed matches
 * the pages it produced.
 */
#include "reports/paginate.h"

#include "reports/band_measure.h"

#include <QHash>

#include <optional>

namespace zev::reports {
namespace {

using detail::MeasuredRow;
// Tolerance for comparing positions, so rounding in summed heights does not push a row that fits
// exactly onto the next page.
constexpr double kEps = 0.01;

struct Item {
    const Band *band = nullptr;
    std::vector<MeasuredRow> rows;
};

} // namespace

struct PageFlow::State {
    State(const Layout &l, Values c, PageOut o, int count)
        : layout(l), common(std::move(c)), out(std::move(o)), pageCount(count)
    {
    }

    const Layout &layout;
    Values common;
    PageOut out;
    int pageCount;
    int pages = 0;
    bool failed = false;
    std::optional<Page> page;
    std::optional<Item> pending; // a band kept with the one after it
    // y is the next free position. bodyTop lies just under the page header and bottom just above
    // the footer, so body rows go between bodyTop and bottom.
    double y = 0, bodyTop = 0, bottom = 0;
    // Names the column heads already placed on the current page. heads below caches each heads
    // band's rows after they are measured once, with the common values only.
    QString headsOnPage;
    QHash<QString, std::vector<MeasuredRow>> heads;

    Values pageValues() const
    {
        Values v = common;
        // The page number is the count of pages opened so far, so the first page shows 1.
        // kPageCount shows the count given to the constructor.
        v.insert(kPageNumber, Value(Decimal(pages)));
        v.insert(kPageCount, Value(Decimal(pageCount)));
        v.insert(kPageOfCount, Value(QStringLiteral("Página %1 de %2").arg(pages).arg(pageCount)));
        return v;
    }

    void handOn()
    {
        // Once a hand-on has failed, later pages are dropped instead of being passed to out.
        if (page && !failed && !out(std::move(*page)))
            failed = true;
        page.reset();
    }

    void newPage()
    {
        handOn();
        page.emplace();
        ++pages;
        const Values values = pageValues();
        y = layout.margins.top;
        bodyTop = y;
        placeRows(detail::measureBand(layout.pageHeader, {}, values));
        bodyTop = y;
        const auto footer = detail::measureBand(layout.pageFooter, {}, values);
        // Puts the footer so that it ends at the bottom margin. For example, a 297 mm page with a
        // 10 mm margin and an 8 mm footer gives bottom = 279.
        bottom = layout.pageHeight() - layout.margins.bottom - detail::totalHeight(footer);
        const double saved = y;
        y = bottom;
        placeRows(footer);
        // The footer is placed at bottom, and then y returns to the body start under the header.
        y = saved;
        headsOnPage.clear();
    }

    void placeRows(const std::vector<MeasuredRow> &rows)
    {
        for (const MeasuredRow &r : rows)
            placeOne(r);
    }

    void placeOne(const MeasuredRow &r)
    {
        // spaceBefore is left out at the top of the body and for the rest of a split row.
        if (!r.continued && y > bodyTop + kEps)
            y += r.row->spaceBefore;
        detail::placeRow(r, layout.margins.left, y, layout.bodyWidth(), *page);
        y += r.height;
    }

    const std::vector<MeasuredRow> &headsRows(const QString &name)
    {
        auto it = heads.find(name);
        if (it == heads.end())
            it = heads.insert(name, detail::measureBand(*layout.band(name), {}, common));
        return it.value();
    }

    // Column heads the item needs before it on this page.
    double headsHeight(const Item &it)
    {
        const QString &h = it.band->heads;
        return h.isEmpty() || headsOnPage == h ? 0 : detail::totalHeight(headsRows(h));
    }

    void placeHeads(const Item &it)
    {
        const QString &h = it.band->heads;
        if (h.isEmpty() || headsOnPage == h)
            return;
        placeRows(headsRows(h));
        headsOnPage = h;
    }

    void placeItem(const Item &it, const Item *next)
    {
        if (it.rows.empty())
            return;
        if (!page)
            newPage();
        double need = headsHeight(it) + detail::totalHeight(it.rows);
        // A keepWithNext band must have room for the next band's first row and that band's heads
        // too, so the pair is not split across pages.
        if (it.band->keepWithNext && next && !next->rows.empty())
            need += next->rows.front().height + headsHeight(*next);
        const bool together = it.band->keepTogether || it.band->keepWithNext;
        // Moves on only when a new page would help. For example, with bodyTop 40, bottom 280, y
        // 250 and need 50: 300 > 280, 250 > 40 and 50 ≤ 240, so a new page opens. A need above 240
        // stays on the current page and flows.
        if (together && y + need > bottom + kEps && y > bodyTop + kEps && need <= bottom - bodyTop)
            newPage();
        placeHeads(it);
        for (const MeasuredRow &r : it.rows)
            flow(it, r);
    }

    // A row that does not fit goes on the next page; one taller than a page
    // is split between lines.
    void flow(const Item &it, MeasuredRow row)
    {
        for (;;) {
            const double space = (!row.continued && y > bodyTop + kEps) ? row.row->spaceBefore : 0;
            if (y + space + row.height <= bottom + kEps) {
                placeOne(row);
                return;
            }
            const bool fresh = y <= bodyTop + kEps;
            MeasuredRow first, rest;
            // Splits only at the top of the body or when the row is taller than the whole body.
            // Any other row that does not fit moves whole to the next page.
            if ((fresh || row.height > bottom - bodyTop) && detail::splitRow(row, bottom - y - space, &first, &rest)) {
                placeOne(first);
                row = std::move(rest);
            } else if (fresh) {
                placeOne(row); // an image taller than a page: nothing else can be done
                return;
            }
            newPage();
            // After a break, the heads are repeated before the remainder of the row or the moved
            // row.
            placeHeads(it);
        }
    }

    void add(Item item)
    {
        // The held band is placed now, with the arriving band as its next, before the arriving
        // band is dealt with.
        if (pending) {
            placeItem(*pending, &item);
            pending.reset();
        }
        if (item.band->keepWithNext)
            pending = std::move(item);
        else
            placeItem(item, nullptr);
    }
};

PageFlow::PageFlow(const Layout &layout, Values common, PageOut out, int pageCount)
    : d_(std::make_unique<State>(layout, std::move(common), std::move(out), pageCount))
{
}

PageFlow::~PageFlow() = default;

void PageFlow::add(const QString &band, const Values &values)
{
    if (d_->failed)
        return;
    const Band *b = d_->layout.band(band);
    if (!b) {
        qWarning("Relatório %s: faixa \"%s\" não declarada", qPrintable(d_->layout.name), qPrintable(band));
        return;
    }
    // The band's rows are measured with its own values and the common ones.
    d_->add({b, detail::measureBand(*b, values, d_->common)});
}

bool PageFlow::finish()
{
    if (d_->pending) {
        // A held band with nothing after it is placed with no next, so only its own height counts.
        d_->placeItem(*d_->pending, nullptr);
        d_->pending.reset();
    }
    if (!d_->page && d_->pages == 0)
        d_->newPage(); // a report with nothing in it still has its page
    d_->handOn();
    return !d_->failed;
}

int PageFlow::pageCount() const
{
    return d_->pages;
}

bool PageFlow::failed() const
{
    return d_->failed;
}

Pages layOut(const Layout &layout, const ReportData &data)
{
    // The page count shows on the pages; lay out again until it holds.
    int count = 1;
    // Starts by assuming one page. If the layout gives another count, it runs again with that
    // count, because the count's text can change heights. For example, assuming 1 and getting 2
    // runs a second pass with 2. After four passes the last result is returned as it is.
    for (int pass = 0;; ++pass) {
        Pages pages;
        pages.title = data.title;
        pages.orientation = layout.orientation;
        pages.width = layout.pageWidth();
        pages.height = layout.pageHeight();
        PageFlow flow(
            layout, data.common, [&pages](Page &&p) { return pages.pages.push_back(std::move(p)), true; }, count);
        for (const BandData &b : data.body)
            flow.add(b.band, b.values);
        flow.finish();
        if (int(pages.pages.size()) == count || pass == 3)
            return pages;
        count = int(pages.pages.size());
    }
}

} // namespace zev::reports
