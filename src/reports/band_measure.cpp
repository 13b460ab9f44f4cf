/*
 * Lays out report bands. measureBand turns each row's cells into fitted captions, values, images
 * and stacked parts with heights, and totalHeight adds them up with row spacing. splitRow cuts a
 * measured row at a page break, and placeRow emits frames, rules, texts and images onto a Page.
 * Field values come from the own Values first, then the common ones. Measured rows and cells keep
 * pointers to their Row and Cell, so the band must outlive them.
 */
#include "reports/band_measure.h"

#include "reports/image_files.h"

#include <algorithm>

namespace zev::reports::detail {
namespace {

FontSpec captionFont(const FontSpec &f)
{
    // Captions use three quarters of the cell's font size, never below 5.5 points: 10 pt gives
    // 7.5, and 6 pt gives 5.5.
    return FontSpec{std::max(5.5, f.points * 0.75), false, false};
}

const Value *lookup(const QString &name, const Values &own, const Values &common)
{
    auto it = own.constFind(name);
    if (it != own.constEnd())
        return &it.value();
    it = common.constFind(name);
    return it != common.constEnd() ? &it.value() : nullptr;
}

QString cellText(const Cell &c, const Values &own, const Values &common)
{
    // A cell without a field shows its literal text; a field found in neither set shows nothing.
    if (c.field.isEmpty())
        return c.text;
    const Value *v = lookup(c.field, own, common);
    return v ? v->formatted(c.picture) : QString();
}

double cellHeight(const MeasuredCell &m)
{
    // A stacked cell is exactly as tall as its parts together; its own caption and value do not
    // add to that.
    if (!m.parts.empty()) {
        double sum = 0;
        for (const MeasuredCell &p : m.parts)
            sum += p.height;
        return sum;
    }
    double h = m.caption.height() + m.value.height();
    if (!m.imageSize.isEmpty())
        h = std::max(h, m.caption.height() + m.imageSize.height());
    return h + 2 * kPadY;
}

MeasuredCell measureCell(const Cell &c, const Values &own, const Values &common)
{
    MeasuredCell m;
    m.cell = &c;
    for (const Cell &part : c.stack) {
        Cell sized = part;
        // Parts share the parent's column. The cell pointer is then moved from the local copy to
        // the part in c.stack, which outlives this call.
        sized.x = c.x;
        sized.width = c.width;
        m.parts.push_back(measureCell(sized, own, common));
        m.parts.back().cell = &part;
    }
    const double inner = c.width - 2 * kPadX;
    m.caption = fitText(c.caption, captionFont(c.font), inner, Fit::Wrap);
    if (c.imageHeight > 0) {
        m.image = cellText(c, own, common);
        const QSizeF natural = imageSize(m.image);
        if (!natural.isEmpty()) {
            // Scales to the cell's image height keeping the aspect ratio, then shrinks to the
            // inner width if wider. For example, 200×100 at height 40 gives 80×40, and with only
            // 60 of room it gives 60×30.
            QSizeF shown(c.imageHeight * natural.width() / natural.height(), c.imageHeight);
            if (shown.width() > inner)
                shown = QSizeF(inner, inner * natural.height() / natural.width());
            m.imageSize = shown;
        }
    } else {
        m.value = fitText(cellText(c, own, common), c.font, inner, c.fit);
    }
    m.height = cellHeight(m);
    return m;
}

void finishRow(MeasuredRow &r)
{
    r.height = r.row->minHeight;
    for (const MeasuredCell &c : r.cells)
        r.height = std::max(r.height, c.height);
}

FittedText takeLines(const FittedText &t, size_t from, size_t to)
{
    FittedText part = t;
    part.lines.assign(t.lines.begin() + long(from), t.lines.begin() + long(to));
    part.widths.assign(t.widths.begin() + long(from), t.widths.begin() + long(to));
    return part;
}

double alignedX(Qt::Alignment align, double left, double width, double textWidth)
{
    if (align & Qt::AlignRight)
        return left + width - textWidth;
    if (align & Qt::AlignHCenter)
        return left + (width - textWidth) / 2;
    return left;
}

void placeText(const FittedText &t, const FontSpec &font, Qt::Alignment align, double left, double width, double top,
               Page &page)
{
    FontSpec used = font;
    used.points = t.points;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        if (t.lines[i].isEmpty())
            continue;
        const double lineTop = top + double(i) * t.lineHeight;
        const double x = alignedX(align, left, width, t.widths[i]);
        page.texts.push_back({QPointF(x, lineTop + t.ascent), lineTop, t.widths[i], t.lines[i], used});
    }
}

} // namespace

std::vector<MeasuredRow> measureBand(const Band &band, const Values &own, const Values &common)
{
    std::vector<MeasuredRow> rows;
    for (const Row &row : band.rows) {
        // Rows tied to a value are dropped when that value is missing or blank.
        if (!row.onlyWith.isEmpty()) {
            const Value *v = lookup(row.onlyWith, own, common);
            if (!v || v->isBlank())
                continue;
        }
        MeasuredRow m;
        m.row = &row;
        for (const Cell &c : row.cells)
            m.cells.push_back(measureCell(c, own, common));
        finishRow(m);
        rows.push_back(std::move(m));
    }
    return rows;
}

double totalHeight(const std::vector<MeasuredRow> &rows)
{
    double h = 0;
    for (const MeasuredRow &r : rows)
        h += r.height + (r.continued ? 0 : r.row->spaceBefore);
    return h;
}

bool splitRow(const MeasuredRow &row, double height, MeasuredRow *first, MeasuredRow *rest)
{
    *first = row;
    *rest = row;
    rest->continued = true;
    bool movesSomething = false;
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const MeasuredCell &c = row.cells[i];
        // A cell without value lines stays whole in the first piece if it fits, and the rest keeps
        // an empty cell in its column.
        if (c.value.lines.empty()) {
            if (c.height > height)
                return false; // an image or a caption alone does not split
            rest->cells[i].caption = {};
            rest->cells[i].imageSize = {};
            rest->cells[i].parts.clear();
            rest->cells[i].height = 0;
            continue;
        }
        const double room = height - 2 * kPadY - c.caption.height();
        // Counts the whole lines that fit below the caption. The epsilon keeps a quotient that
        // lands just under a whole number, such as 2.9999999 for three lines, from losing a line.
        const size_t fits = room > 0 ? size_t(room / c.value.lineHeight + 1e-9) : 0;
        if (fits == 0)
            return false;
        const size_t keep = std::min(fits, c.value.lines.size());
        movesSomething = movesSomething || keep < c.value.lines.size();
        first->cells[i].value = takeLines(c.value, 0, keep);
        first->cells[i].height = cellHeight(first->cells[i]);
        MeasuredCell &r = rest->cells[i];
        r.caption = {};
        r.value = takeLines(c.value, keep, c.value.lines.size());
        r.height = r.value.lines.empty() ? 0 : cellHeight(r);
    }
    // If every cell fits whole, splitting gains nothing, so the caller gets false.
    if (!movesSomething)
        return false;
    finishRow(*first);
    // minHeight can exceed the room, so the first piece is clipped to it.
    first->height = std::min(first->height, height);
    finishRow(*rest);
    return true;
}

namespace {
void placeCell(const MeasuredCell &m, double x, double width, double y, double height, Page &page)
{
    const Cell &c = *m.cell;
    if (c.border)
        page.frames.push_back(QRectF(x, y, width, height));
    if (c.lineAbove)
        page.rules.push_back(QLineF(x + kPadX, y, x + width - kPadX, y));
    double top = y;
    for (size_t i = 0; i < m.parts.size(); ++i) {
        const bool last = i + 1 == m.parts.size();
        // Parts are placed top down at their own heights, except the last, which stretches to fill
        // the row.
        placeCell(m.parts[i], x, width, top, last ? y + height - top : m.parts[i].height, page);
        top += m.parts[i].height;
    }
    const double inner = width - 2 * kPadX;
    top = y + kPadY;
    // Caption text uses a FontSpec built from the size fitText chose for the caption.
    placeText(m.caption, FontSpec{m.caption.points, false, false}, Qt::AlignLeft, x + kPadX, inner, top, page);
    top += m.caption.height();
    if (!m.imageSize.isEmpty()) {
        const double ix = alignedX(c.align, x + kPadX, inner, m.imageSize.width());
        page.images.push_back({QRectF(QPointF(ix, top), m.imageSize), m.image});
    }
    placeText(m.value, c.font, c.align, x + kPadX, inner, top, page);
}
} // namespace

void placeRow(const MeasuredRow &row, double left, double y, double width, Page &page)
{
    const Row &r = *row.row;
    // The rule above is drawn once, on the first piece of a split row; the rule below is drawn on
    // every piece.
    if (r.ruleAbove && !row.continued)
        page.rules.push_back(QLineF(left, y, left + width, y));
    for (const MeasuredCell &m : row.cells)
        placeCell(m, left + m.cell->x, m.cell->width, y, row.height, page);
    if (r.ruleBelow)
        page.rules.push_back(QLineF(left, y + row.height, left + width, y + row.height));
}

} // namespace zev::reports::detail
