#pragma once

#include "reports/layout.h"

#include <QFont>
#include <QString>

#include <vector>

// Measuring text for the page: every length here is in millimetres, measured
// with the font's metrics at a printer resolution.
namespace zev::reports {

QFont makeFont(const FontSpec &spec, double points);

struct FittedText {
    std::vector<QString> lines;
    std::vector<double> widths; // of each line
    double points = 0;          // the size used (smaller after a shrink)
    double lineHeight = 0;
    double ascent = 0;

    double height() const { return lineHeight * double(lines.size()); }
    bool isEmpty() const { return lines.empty(); }
};

// Lays `text` out in a box `width` wide: explicit line breaks ("\n") kept,
// longer lines wrapped (Fit::Wrap) or first shrunk (Fit::Shrink). Empty text
// gives no lines.
FittedText fitText(const QString &text, const FontSpec &font, double width, Fit fit);

// Natural width of one line of text.
double textWidth(const QString &text, const FontSpec &font, double points);

} // namespace zev::reports
