/*
 * Wires the order form's queries to modal browse windows over the window in front, and prints a
 * back-office order through the printer dialog and then the preview.
 */
#include "reports/ui/query_windows.h"

#include "common/stddate.h"
#include "reports/queries/backoffice_order_printout.h"
#include "reports/queries/backoffice_orders_query.h"
#include "reports/queries/receivables_query.h"
#include "reports/ui/print_output.h"
#include "reports/ui/report_window.h"
#include "ui/browse_window.h"

#include <QApplication>

namespace zev::reports::ui {

void printBackOfficeOrder(store::Database &db, int32_t company, int32_t idPedcon)
{
    backoffice::PrintedOrder order;
    // When the order does not load, nothing is shown and no pages are built.
    if (backoffice::loadOrder(db, company, idPedcon, &order))
        printThroughPreview(backoffice::pages(order), QApplication::activeWindow());
}

orders::OrderQueries orderFormQueries(store::Database &db, std::function<int32_t()> company)
{
    orders::OrderQueries q;
    // The lambdas hold `db` by reference, so the database must outlive the queries returned;
    // `company` is called each time, so a change of active company is seen.
    q.receivables = [&db, company](int32_t customer) {
        ReceivablesList list(db, company(), receivables::Open, customer, stddate::today());
        // The list's report opens the receivables report for the company active at that moment.
        list.setReport([&db, company] {
            runReportWindow(db, company(), listings::report(listings::ReportId::Receivables),
                            QApplication::activeWindow());
        });
        zev::ui::BrowseWindow w(list, QApplication::activeWindow());
        // runModal waits until the browse closes, so the list on this stack lives exactly as long
        // as it is needed.
        w.runModal();
    };
    q.backOfficeOrders = [&db, company](int32_t customer) {
        BackOfficeOrdersList list(db, company(), customer, printBackOfficeOrder);
        zev::ui::BrowseWindow w(list, QApplication::activeWindow());
        w.runModal();
    };
    return q;
}

} // namespace zev::reports::ui
