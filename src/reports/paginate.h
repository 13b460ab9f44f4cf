#pragma once

#include "reports/layout.h"
#include "reports/pages.h"
#include "reports/report_data.h"

#include <functional>
#include <memory>

// Lays a report out on pages: the page heading at the top of each page, the
// footer at its bottom, the bands of the body in order between them, a band
// that does not fit moved to the next page (split between lines of text
// when it is taller than a page), column heads repeated on each page.
namespace zev::reports {

Pages layOut(const Layout &layout, const ReportData &data);

// The same, a band at a time: each page is handed on as soon as it is full,
// so a long report never holds more than a page or two. The page count is
// not known while the pages flow (kPageCount shows `pageCount`, 0 when not
// given).
class PageFlow {
public:
    // `out` takes each finished page; false from it stops the flow (a write
    // that failed), and the later bands are dropped.
    using PageOut = std::function<bool(Page &&page)>;
    PageFlow(const Layout &layout, Values common, PageOut out, int pageCount = 0);
    ~PageFlow();
    PageFlow(const PageFlow &) = delete;
    PageFlow &operator=(const PageFlow &) = delete;

    void add(const QString &band, const Values &values);
    // Hands on the last page; false when a page could not be taken.
    bool finish();
    int pageCount() const;
    bool failed() const;

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace zev::reports
