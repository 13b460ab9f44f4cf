#pragma once

#include "reports/layout.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

// Laid-out pages: every text line, rule, frame and image with its place on
// the page in millimetres. The PDF, the printer, the preview and the text
// rendering all draw from this.
namespace zev::reports {

struct TextRun {
    QPointF origin; // start of the baseline
    double top = 0; // top of the line
    double width = 0;
    QString text;
    FontSpec font; // font.points: the size used
};

struct ImageRun {
    QRectF box;
    QString file;
};

struct Page {
    std::vector<TextRun> texts;
    std::vector<QLineF> rules;
    std::vector<QRectF> frames;
    std::vector<ImageRun> images;
};

struct Pages {
    QString title;
    Orientation orientation = Orientation::Portrait;
    double width = 210, height = 297; // mm
    std::vector<Page> pages;
};

} // namespace zev::reports
