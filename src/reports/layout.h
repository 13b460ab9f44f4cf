#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include <vector>

// A report layout as a declaration: bands of rows of cells, positions in
// millimetres from the left margin. The writer measures every text with the
// font's metrics, so a text wider than its cell wraps onto more lines (or
// shrinks, for cells that ask for it); a row is as tall as its tallest cell,
// so nothing is cut or printed over something else.
namespace zev::reports {

struct FontSpec {
    double points = 8;
    bool bold = false;
    bool italic = false;
};

// What a text wider than its cell does.
enum class Fit {
    Wrap,   // more lines, broken between words (inside a word when it must)
    Shrink, // a smaller font, down to kMinShrink of its size; then more lines
};
inline constexpr double kMinShrink = 0.6;

struct Cell {
    double x = 0;     // mm from the left margin
    double width = 0; // mm
    QString caption;  // small text at the top of the cell ("Código do Cliente")
    QString text;     // fixed text, when `field` is empty
    QString field;    // name of the value shown ("CLI:RAZAO")
    QString picture;  // display picture of the value ("@n12`2"); none: as it is
    Qt::Alignment align = Qt::AlignLeft;
    FontSpec font;
    Fit fit = Fit::Wrap;
    bool border = false;
    // An image cell shows the image file named by `field` (or `text`) at this
    // height, keeping its proportions inside the width; nothing when the
    // file is missing or unreadable.
    double imageHeight = 0;
    // A rule over the top of the cell (a signature line).
    bool lineAbove = false;
    // Cells shown one under the other inside this one (their x and width are
    // this cell's); the last one reaches down to the bottom of the row.
    std::vector<Cell> stack;

    Cell &right() { return align = Qt::AlignRight, *this; }
    Cell &centred() { return align = Qt::AlignHCenter, *this; }
    Cell &bold() { return font.bold = true, *this; }
    Cell &pt(double points) { return font.points = points, *this; }
    Cell &shrinking() { return fit = Fit::Shrink, *this; }
    Cell &framed() { return border = true, *this; }
    Cell &italic() { return font.italic = true, *this; }
    Cell &signature() { return lineAbove = true, *this; }
};

// A fixed text; a value by name (with its picture); a framed value with its
// caption at the top; an image file named by a value.
Cell label(double x, double width, const QString &text);
Cell value(double x, double width, const QString &field, const QString &picture = {});
Cell boxed(double x, double width, const QString &caption, const QString &field, const QString &picture = {});
Cell image(double x, double width, const QString &field, double height);
Cell stacked(double x, double width, std::vector<Cell> cells);

struct Row {
    std::vector<Cell> cells;
    double minHeight = 0;   // mm
    double spaceBefore = 0; // mm
    bool ruleAbove = false;
    bool ruleBelow = false;
    // Printed only when this value is not blank.
    QString onlyWith;

    Row() = default;
    Row(std::vector<Cell> c) : cells(std::move(c)) {}
    Row &spaced(double mm) { return spaceBefore = mm, *this; }
    Row &atLeast(double mm) { return minHeight = mm, *this; }
    Row &ruledAbove() { return ruleAbove = true, *this; }
    Row &ruledBelow() { return ruleBelow = true, *this; }
    Row &when(const QString &field) { return onlyWith = field, *this; }
};

struct Band {
    QString name;
    std::vector<Row> rows;
    // A band whose rows would fall on two pages starts on the next page,
    // unless it is taller than a page.
    bool keepTogether = true;
    // Kept on the same page as the first row of the band printed after it.
    bool keepWithNext = false;
    // Name of the band of column headings printed before the first band of
    // this kind on each page ("" for none).
    QString heads;

    Band() = default;
    Band(QString n, std::vector<Row> r) : name(std::move(n)), rows(std::move(r)) {}
    Band &headedBy(const QString &band) { return heads = band, *this; }
    Band &splittable() { return keepTogether = false, *this; }
    Band &withNext() { return keepWithNext = true, *this; }
};

enum class Orientation { Portrait, Landscape };

struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10; // mm
};

struct Layout {
    QString name;
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    Band pageHeader; // every page
    Band pageFooter; // bottom of every page
    std::vector<Band> bands;

    const Band *band(const QString &name) const;
    // Width of the printable area, mm.
    double bodyWidth() const;
    double pageWidth() const;  // A4, mm
    double pageHeight() const; // A4, mm
};

// Values every page can show: page number, page count, and both as
// "Página 2 de 5".
inline const QString kPageNumber = QStringLiteral("#PAGINA");
inline const QString kPageCount = QStringLiteral("#PAGINAS");
inline const QString kPageOfCount = QStringLiteral("#PAGINA_DE");

// Declaration mistakes: cells of one row that overlap or leave the page,
// bands named as heads that do not exist. Empty when the layout is sound.
QStringList checkLayout(const Layout &layout);

} // namespace zev::reports
