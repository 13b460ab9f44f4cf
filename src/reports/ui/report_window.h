#pragma once

#include "reports/queries/report_selection.h"

class QWidget;

namespace zev::reports::ui {

// "&Emitir" and "&PDF" on widgets: the printer dialog "Imprimir" (the chosen
// printer first), the report built under "Generating Report" with its
// "Cancel", then the preview, whose print button prints; or a PDF file
// chosen in the system's dialog. The report reads the store of `folder` on
// a connection of its own thread.
ReportRunner reportRunner(QWidget *parent, const QString &folder, int32_t company);

// The report's selection window, modal, until "&Fechar". A report without
// a selection (AtDadosOrvane) is built and previewed at once.
void runReportWindow(store::Database &db, int32_t company, const listings::ReportDecl &report, QWidget *parent);

} // namespace zev::reports::ui
