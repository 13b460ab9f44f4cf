/*
 * Sends finished pages to a QPrinter through Qt's print dialog and print preview, painting them
 * with paintPages. Each entry point makes a high-resolution printer, applies the remembered
 * printer choice and the page set-up through setUpPrinter, then asks for a printer, shows the
 * preview, or both. choosePrinter keeps an accepted native printer for the rest of the run, so the
 * next printout starts on it.
 */
#include "reports/ui/print_output.h"

#include "reports/page_painter.h"
#include "reports/ui/printer_choice.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

namespace zev::reports::ui {
namespace {

QString previewTitle(const Pages &pages)
{
    const QString t = QStringLiteral("Visualizar Impressão");
    return pages.title.isEmpty() ? t : t + QStringLiteral(" - ") + pages.title;
}

// Runs the preview; true when its print button printed the pages.
bool runPreview(QPrinter &printer, const Pages &pages, QWidget *parent)
{
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(previewTitle(pages));
    // The preview opens at 85% of the primary screen's free area; without a screen it keeps Qt's
    // own size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.resize(screen->availableSize() * 0.85);
    // The preview asks for the pages each time it redraws and again when its print button prints;
    // both paint the same pages, which outlive the dialog because exec() blocks here.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&pages](QPrinter *p) { paintPages(*p, pages); });
    // Accepted means the print button was used.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void setUpPrinter(QPrinter &printer, const Pages &pages)
{
    applyPrinterChoice(printer);
    // Full page puts the origin at the paper's corner rather than at the printable area's.
    printer.setFullPage(true);
    printer.setDocName(pages.title);
    printer.setCreator(QStringLiteral("ZEV+"));
    setUpPage(printer, pages);
}

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // Printing to a file is offered; such a choice is not remembered, since rememberPrinterChoice
    // ignores non-native output.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rememberPrinterChoice(printer, false); // the next printout of the run starts there
    return true;
}

bool printPages(QPrinter &printer, const Pages &pages)
{
    return paintPages(printer, pages);
}

bool printWithDialog(const Pages &pages, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, pages);
    if (!choosePrinter(printer, parent))
        return false;
    // The page set-up is applied again because the paper or orientation may have been changed in
    // the dialog.
    setUpPage(printer, pages); // the dialog may have changed the paper
    return printPages(printer, pages);
}

void showPreview(const Pages &pages, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, pages);
    runPreview(printer, pages, parent);
}

bool printThroughPreview(const Pages &pages, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, pages);
    // The preview is not shown when the printer dialog is cancelled.
    return choosePrinter(printer, parent) && runPreview(printer, pages, parent);
}

bool previewOnPrinter(QPrinter &printer, const Pages &pages, QWidget *parent)
{
    // As setUpPrinter but without applyPrinterChoice, so the printer already chosen is kept.
    printer.setFullPage(true);
    printer.setDocName(pages.title);
    printer.setCreator(QStringLiteral("ZEV+"));
    setUpPage(printer, pages);
    return runPreview(printer, pages, parent);
}

PrintOutputs printOutputs(QWidget *parent)
{
    PrintOutputs o;
    // Only preview and print are filled in; the other members of PrintOutputs keep their defaults.
    o.preview = [parent](const Pages &p) { showPreview(p, parent); };
    o.print = [parent](const Pages &p) { return printWithDialog(p, parent); };
    return o;
}

} // namespace zev::reports::ui
