#pragma once

#include "reports/order_data.h"
#include "reports/pages.h"
#include "reports/report_data.h"

// The order printout: the values each layout shows, from an order read with
// loadPrintOrder.
namespace zev::reports::order {

// The report data of a layout (1 to 4). Logos are looked for in the program
// folder.
ReportData orderReport(const PrintOrder &order, int layout);
Pages orderPages(const PrintOrder &order, int layout);

// "Pedido # " + the number in eight digits: the PDF's title.
QString documentTitle(int32_t number);
// "pedido_" + the number in eight digits + ".pdf"
QString pdfFileName(int32_t number);

// What an item prints as its description.
QString itemDescription(const PrintItem &item);

// The landscape layout's values of an item (printout only: the stored order
// keeps its own values).
struct LandscapeItem {
    Decimal gross; // VDAI:TOTAL + VDAI:DESCV
    Decimal net;   // "Total Liquido"
    Decimal unit;  // "Preço Unitário"
    Decimal final; // "Preço Final"
    bool ipiInPrice = false;
};
LandscapeItem landscapeItem(const PrintItem &item);

} // namespace zev::reports::order
