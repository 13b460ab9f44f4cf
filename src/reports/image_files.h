#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Images a report prints (logos): raster files and SVG drawings.
namespace zev::reports {

// The first of base + ".png", ".bmp", ".jpg", ".jpeg", ".svg" that exists and
// can be read; empty when none. A base given with an extension the toolkit
// cannot draw ("logo2.wmf") is looked for under those names instead.
QString findImage(const QString &base);

// Natural size of the image (any unit, for its proportions); empty when the
// file cannot be read.
QSizeF imageSize(const QString &file);

void drawImage(QPainter &painter, const QRectF &box, const QString &file);

} // namespace zev::reports
