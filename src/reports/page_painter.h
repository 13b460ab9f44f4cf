#pragma once

#include "reports/pages.h"

class QPainter;
class QPagedPaintDevice;

namespace zev::reports {

// Draws one page on a painter whose device has `dpi` dots per inch and its
// origin at the corner of the page.
void paintPage(QPainter &painter, const Page &page, double dpi);

// Sets A4 in the report's orientation, without margins of its own (the
// report's margins are in its layout).
void setUpPage(QPagedPaintDevice &device, const Pages &pages);

// Draws every page, starting a new device page for each after the first.
// False when the painter could not start on the device.
bool paintPages(QPagedPaintDevice &device, const Pages &pages);

} // namespace zev::reports
