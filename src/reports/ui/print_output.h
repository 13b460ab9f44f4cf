#pragma once

#include "reports/order_print_model.h"
#include "reports/pages.h"

class QPrinter;
class QWidget;

// The report writer's own widgets: the printer dialog and the print preview.
namespace zev::reports::ui {

// A printer set up for the pages (A4, their orientation, the page's corner
// as origin).
void setUpPrinter(QPrinter &printer, const Pages &pages);

// The printer dialog, captioned "Imprimir". False when cancelled.
bool choosePrinter(QPrinter &printer, QWidget *parent);

// The pages on the printer.
bool printPages(QPrinter &printer, const Pages &pages);

// Printer dialog, then the pages; nothing printed when the dialog is cancelled.
bool printWithDialog(const Pages &pages, QWidget *parent);

// The print preview; its print button sends the pages to the printer.
void showPreview(const Pages &pages, QWidget *parent);

// The way reports print: the printer dialog first, then the preview; the
// pages go to the printer only when the preview's print button is pressed.
// False when either was cancelled.
bool printThroughPreview(const Pages &pages, QWidget *parent);

// The preview on a printer already chosen; its print button prints there.
// True when it printed.
bool previewOnPrinter(QPrinter &printer, const Pages &pages, QWidget *parent);

// The outputs of the window "Pedido" on these widgets.
PrintOutputs printOutputs(QWidget *parent);

} // namespace zev::reports::ui
