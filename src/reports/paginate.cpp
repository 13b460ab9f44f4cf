#include "reports/paginate.h"

#include "reports/band_measure.h"

#include <QHash>

namespace zev::reports {
namespace {

using detail::MeasuredRow;
constexpr double kEps = 0.01;

struct Item {
    const Band *band = nullptr;
    std::vector<MeasuredRow> rows;
};

class Paginator {
public:
    Paginator(const Layout &layout, const ReportData &data, const std::vector<Item> &items, int pageCount)
        : layout_(layout), data_(data), items_(items), pageCount_(pageCount)
    {
        out_.title = data.title;
        out_.orientation = layout.orientation;
        out_.width = layout.pageWidth();
        out_.height = layout.pageHeight();
    }

    Pages run()
    {
        newPage();
        for (size_t i = 0; i < items_.size(); ++i)
            placeItem(i);
        return std::move(out_);
    }

private:
    Values pageValues() const
    {
        Values v = data_.common;
        v.insert(kPageNumber, Value(Decimal(int(out_.pages.size()))));
        v.insert(kPageCount, Value(Decimal(pageCount_)));
        v.insert(kPageOfCount, Value(QStringLiteral("Página %1 de %2").arg(out_.pages.size()).arg(pageCount_)));
        return v;
    }

    void newPage()
    {
        out_.pages.emplace_back();
        const Values values = pageValues();
        y_ = layout_.margins.top;
        bodyTop_ = y_;
        placeRows(detail::measureBand(layout_.pageHeader, {}, values));
        bodyTop_ = y_;
        const auto footer = detail::measureBand(layout_.pageFooter, {}, values);
        bottom_ = layout_.pageHeight() - layout_.margins.bottom - detail::totalHeight(footer);
        const double saved = y_;
        y_ = bottom_;
        placeRows(footer);
        y_ = saved;
        headsOnPage_.clear();
    }

    void placeRows(const std::vector<MeasuredRow> &rows)
    {
        for (const MeasuredRow &r : rows)
            placeOne(r);
    }

    void placeOne(const MeasuredRow &r)
    {
        if (!r.continued && y_ > bodyTop_ + kEps)
            y_ += r.row->spaceBefore;
        detail::placeRow(r, layout_.margins.left, y_, layout_.bodyWidth(), out_.pages.back());
        y_ += r.height;
    }

    const std::vector<MeasuredRow> &headsRows(const QString &name)
    {
        auto it = heads_.find(name);
        if (it == heads_.end())
            it = heads_.insert(name, detail::measureBand(*layout_.band(name), {}, data_.common));
        return it.value();
    }

    // Column heads the item needs before it on this page.
    double headsHeight(const Item &it)
    {
        const QString &h = it.band->heads;
        return h.isEmpty() || headsOnPage_ == h ? 0 : detail::totalHeight(headsRows(h));
    }

    void placeHeads(const Item &it)
    {
        const QString &h = it.band->heads;
        if (h.isEmpty() || headsOnPage_ == h)
            return;
        placeRows(headsRows(h));
        headsOnPage_ = h;
    }

    void placeItem(size_t i)
    {
        const Item &it = items_[i];
        if (it.rows.empty())
            return;
        double need = headsHeight(it) + detail::totalHeight(it.rows);
        if (it.band->keepWithNext && i + 1 < items_.size() && !items_[i + 1].rows.empty())
            need += items_[i + 1].rows.front().height + headsHeight(items_[i + 1]);
        const bool together = it.band->keepTogether || it.band->keepWithNext;
        if (together && y_ + need > bottom_ + kEps && y_ > bodyTop_ + kEps && need <= bottom_ - bodyTop_)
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
            const double space = (!row.continued && y_ > bodyTop_ + kEps) ? row.row->spaceBefore : 0;
            if (y_ + space + row.height <= bottom_ + kEps) {
                placeOne(row);
                return;
            }
            const bool fresh = y_ <= bodyTop_ + kEps;
            MeasuredRow first, rest;
            if ((fresh || row.height > bottom_ - bodyTop_)
                && detail::splitRow(row, bottom_ - y_ - space, &first, &rest)) {
                placeOne(first);
                row = std::move(rest);
            } else if (fresh) {
                placeOne(row); // an image taller than a page: nothing else can be done
                return;
            }
            newPage();
            placeHeads(it);
        }
    }

    const Layout &layout_;
    const ReportData &data_;
    const std::vector<Item> &items_;
    int pageCount_;
    Pages out_;
    double y_ = 0, bodyTop_ = 0, bottom_ = 0;
    QString headsOnPage_;
    QHash<QString, std::vector<MeasuredRow>> heads_;
};

} // namespace

Pages layOut(const Layout &layout, const ReportData &data)
{
    std::vector<Item> items;
    items.reserve(data.body.size());
    for (const BandData &b : data.body) {
        const Band *band = layout.band(b.band);
        if (!band) {
            qWarning("Relatório %s: faixa \"%s\" não declarada", qPrintable(layout.name), qPrintable(b.band));
            continue;
        }
        items.push_back({band, detail::measureBand(*band, b.values, data.common)});
    }
    // The page count shows on the pages; lay out again until it holds.
    int count = 1;
    for (int pass = 0;; ++pass) {
        Pages pages = Paginator(layout, data, items, count).run();
        if (int(pages.pages.size()) == count || pass == 3)
            return pages;
        count = int(pages.pages.size());
    }
}

} // namespace zev::reports
