#pragma once

#include "reports/layout.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/text_fit.h"

#include <QSizeF>

#include <vector>

// The rows of one printed band, measured: what each cell shows, on how many
// lines, and how tall the row is.
namespace zev::reports::detail {

inline constexpr double kPadX = 0.6; // mm inside each side of a cell
inline constexpr double kPadY = 0.35;

struct MeasuredCell {
    const Cell *cell = nullptr;
    FittedText caption;
    FittedText value;
    QString image;
    QSizeF imageSize;
    std::vector<MeasuredCell> parts; // of a stacked cell
    double height = 0;
};

struct MeasuredRow {
    const Row *row = nullptr;
    std::vector<MeasuredCell> cells;
    double height = 0;
    bool continued = false; // the rest of a row split over two pages
};

// Values of the band first, then the common ones.
std::vector<MeasuredRow> measureBand(const Band &band, const Values &own, const Values &common);
double totalHeight(const std::vector<MeasuredRow> &rows);

// Splits a row so that its first part is at most `height` tall, between
// lines of text. False when not even one line of each cell fits.
bool splitRow(const MeasuredRow &row, double height, MeasuredRow *first, MeasuredRow *rest);

// Puts the row's texts, frames, rules and images on the page, its top at `y`.
void placeRow(const MeasuredRow &row, double left, double y, double width, Page &page);

} // namespace zev::reports::detail
