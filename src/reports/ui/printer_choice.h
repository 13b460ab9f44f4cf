#pragma once

#include <QString>

class QPrinter;
class QWidget;

// The printer every printout and report uses: the one chosen in
// "Configurar &Impressoras" (remembered for the run and saved in zev.ini,
// section "Impressora", key "Nome", for the next start), or the one last
// chosen in a print dialog during the run; the system's default otherwise.
namespace zev::reports::ui {

// Sets the chosen printer on `printer`; a printer that no longer exists
// leaves the system's default.
void applyPrinterChoice(QPrinter &printer);
// Remembers the printer of `printer` for the run, and for the next start
// when `save`. A file output (PDF) is not a printer choice.
void rememberPrinterChoice(const QPrinter &printer, bool save);
// The name remembered (empty: the system's default).
QString chosenPrinterName();

// "Configurar &Impressoras": the system's printer set-up dialog; true when
// a printer was chosen.
bool configurePrinters(QWidget *parent);

} // namespace zev::reports::ui
