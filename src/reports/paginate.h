#pragma once

#include "reports/layout.h"
#include "reports/pages.h"
#include "reports/report_data.h"

// Lays a report out on pages: the page heading at the top of each page, the
// footer at its bottom, the bands of the body in order between them, a band
// that does not fit moved to the next page (split between lines of text
// when it is taller than a page), column heads repeated on each page.
namespace zev::reports {

Pages layOut(const Layout &layout, const ReportData &data);

} // namespace zev::reports
