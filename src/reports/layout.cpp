/*
 * Looks up bands, gives A4 page sizes by orientation, builds the common kinds of cells, and checks
 * a layout's cells for placement mistakes.
 */
#include "reports/layout.h"

#include <QStringList>

#include <algorithm>

namespace zev::reports {

// Returns the first band with the name, or null; the page header and footer are not among the
// bands searched.
const Band *Layout::band(const QString &name) const
{
    for (const Band &b : bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

double Layout::pageWidth() const
{
    return orientation == Orientation::Portrait ? 210 : 297;
}

double Layout::pageHeight() const
{
    return orientation == Orientation::Portrait ? 297 : 210;
}

double Layout::bodyWidth() const
{
    // In landscape with the default 10 mm margins this is 297 − 20 = 277 mm.
    return pageWidth() - margins.left - margins.right;
}

Cell label(double x, double width, const QString &text)
{
    Cell c;
    c.x = x;
    c.width = width;
    c.text = text;
    return c;
}

// Each builder starts from the simpler one, so a value cell has empty text, and a boxed or image
// cell is a value cell with more set.
Cell value(double x, double width, const QString &field, const QString &picture)
{
    Cell c = label(x, width, {});
    c.field = field;
    c.picture = picture;
    return c;
}

Cell boxed(double x, double width, const QString &caption, const QString &field, const QString &picture)
{
    Cell c = value(x, width, field, picture);
    c.caption = caption;
    c.border = true;
    return c;
}

Cell image(double x, double width, const QString &field, double height)
{
    Cell c = value(x, width, field);
    c.imageHeight = height;
    return c;
}

Cell stacked(double x, double width, std::vector<Cell> cells)
{
    Cell c = label(x, width, {});
    c.stack = std::move(cells);
    return c;
}

namespace {
// Sorts pointers to the row's cells by x so each cell is compared only with its right-hand
// neighbour; 0.01 mm of slack lets a cell ending at 277.005 in a 277 mm body pass. Rows are
// numbered from one in the messages, and the parts of stacked cells are not checked.
void checkBand(const Layout &layout, const Band &band, QStringList &problems)
{
    constexpr double kSlack = 0.01;
    for (size_t r = 0; r < band.rows.size(); ++r) {
        std::vector<const Cell *> cells;
        for (const Cell &c : band.rows[r].cells)
            cells.push_back(&c);
        std::sort(cells.begin(), cells.end(), [](const Cell *a, const Cell *b) { return a->x < b->x; });
        const QString where = QStringLiteral("%1/%2, linha %3").arg(layout.name, band.name).arg(r + 1);
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell &c = *cells[i];
            const QString what = c.field.isEmpty() ? c.text : c.field;
            if (c.width <= 0 || c.x < -kSlack || c.x + c.width > layout.bodyWidth() + kSlack)
                problems << QStringLiteral("%1: \"%2\" fora da página").arg(where, what);
            if (i + 1 < cells.size() && c.x + c.width > cells[i + 1]->x + kSlack)
                problems << QStringLiteral("%1: \"%2\" sobrepõe a célula seguinte").arg(where, what);
        }
    }
    if (!band.heads.isEmpty() && !layout.band(band.heads))
        problems << QStringLiteral("%1/%2: cabeçalho \"%3\" não existe").arg(layout.name, band.name, band.heads);
}
} // namespace

QStringList checkLayout(const Layout &layout)
{
    QStringList problems;
    checkBand(layout, layout.pageHeader, problems);
    checkBand(layout, layout.pageFooter, problems);
    for (const Band &b : layout.bands)
        checkBand(layout, b, problems);
    return problems;
}

} // namespace zev::reports
