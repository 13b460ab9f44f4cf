/*
 * Turns laid-out pages, measured in millimetres, into drawing on a Qt paged device. setUpPage must
 * come first: it makes the device page A4 in the report's orientation with zero margins, which
 * puts the device origin at the page corner that paintPage assumes. paintPages then opens one
 * painter, reads the device's logical dpi and paints each page in turn, starting a new device page
 * before every page after the first.
 */
#include "reports/page_painter.h"

#include "reports/image_files.h"
#include "reports/text_fit.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace zev::reports {
namespace {
constexpr double kLineWidth = 0.2; // mm
} // namespace

void paintPage(QPainter &painter, const Page &page, double dpi)
{
    // At 1200 dpi, k is about 47.24 dots per mm, so a 0.2 mm line is about 9.4 dots wide and a 190
    // mm frame is about 8976 dots wide.
    const double k = dpi / 25.4; // device dots per mm
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black);
    pen.setWidthF(kLineWidth * k);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Frames and rules are drawn first, then images, then texts, so text lands on top of any image
    // it overlaps.
    for (const QRectF &r : page.frames)
        painter.drawRect(QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k));
    for (const QLineF &l : page.rules)
        painter.drawLine(QLineF(l.p1() * k, l.p2() * k));
    for (const ImageRun &img : page.images) {
        const QRectF &b = img.box;
        drawImage(painter, QRectF(b.x() * k, b.y() * k, b.width() * k, b.height() * k), img.file);
    }
    for (const TextRun &t : page.texts) {
        painter.setFont(makeFont(t.font, t.font.points));
        painter.drawText(t.origin * k, t.text);
    }
    // restore undoes the pen, brush, font and render hint, so the caller's painter state is
    // unchanged for the next page.
    painter.restore();
}

void setUpPage(QPagedPaintDevice &device, const Pages &pages)
{
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4),
                    pages.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool paintPages(QPagedPaintDevice &device, const Pages &pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpi = device.logicalDpiX();
    for (size_t i = 0; i < pages.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, pages.pages[i], dpi);
    }
    // Returns the result of end, so a failure that only shows when the device is closed still
    // gives false.
    return painter.end();
}

} // namespace zev::reports
