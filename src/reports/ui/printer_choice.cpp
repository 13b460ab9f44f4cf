/*
 * Keeps one printer choice for the whole process, seeded from zev.ini on first use and updated
 * from print dialogs. applyPrinterChoice copies it onto a QPrinter, rememberPrinterChoice reads
 * one back, and only configurePrinters also saves its name for the next start.
 */
#include "reports/ui/printer_choice.h"

#include "common/config_files.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

namespace zev::reports::ui {
namespace {

const QString kSection = QStringLiteral("Impressora");
const QString kName = QStringLiteral("Nome");

struct Choice {
    QString name;
    // Duplex and colour stay unset until a dialog is remembered; from the INI only the name comes.
    std::optional<QPrinter::DuplexMode> duplex;
    std::optional<QPrinter::ColorMode> color;
};

Choice &choice()
{
    // Read once, on the first call; later changes to the INI are not seen during the run.
    static Choice c{cfg::zevIni().readString(kSection, kName), {}, {}};
    return c;
}

} // namespace

void applyPrinterChoice(QPrinter &printer)
{
    const Choice &c = choice();
    // An empty name, or one no installed printer answers to, leaves `printer` untouched,
    // remembered duplex and colour included.
    if (c.name.isEmpty() || QPrinterInfo::printerInfo(c.name).isNull())
        return;
    printer.setPrinterName(c.name);
    if (c.duplex)
        printer.setDuplex(*c.duplex);
    if (c.color)
        printer.setColorMode(*c.color);
}

void rememberPrinterChoice(const QPrinter &printer, bool save)
{
    // File output, such as PDF, or a printer with no name leaves the choice as it was.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        return;
    Choice &c = choice();
    c.name = printer.printerName();
    c.duplex = printer.duplex();
    c.color = printer.colorMode();
    if (save)
        cfg::zevIni().write(kSection, kName, c.name);
}

QString chosenPrinterName()
{
    return choice().name;
}

bool configurePrinters(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    applyPrinterChoice(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Configurar Impressoras"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Also saved to the INI, unlike a choice made through choosePrinter.
    rememberPrinterChoice(printer, true);
    return true;
}

} // namespace zev::reports::ui
