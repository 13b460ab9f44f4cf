/*
 * Turns a report declaration and a selection into either a printer preview or a PDF file.
 * reportRunner returns two closures, print and pdf, that capture the parent widget, the data
 * folder and the company by value. Both closures go through build(), which runs the report under a
 * cancellable progress window on a read-only connection of its own and fills a sink.
 * runReportWindow prints a report without fields at once. Any other report gets the runner passed
 * to its selection form, which is shown modally.
 */
#include "reports/ui/report_window.h"

#include "common/stddate.h"
#include "reports/ui/print_output.h"
#include "reports/ui/printer_choice.h"
#include "ui/form_view.h"
#include "ui/long_work.h"
#include "ui/message_box.h"

#include <QPrinter>

namespace zev::reports::ui {

using namespace zev::reports::listings;

namespace {

// Builds the report into `sink` on a thread with its own connection, under
// the progress window. False when it was cancelled or failed (*error says
// why for a failure).
bool build(QWidget *parent, const QString &folder, int32_t company, const ReportDecl &report, const Selection &sel,
           ReportSink &sink, QString *error)
{
    // Starts as Failed, so a connection that cannot be opened ends as a failure carrying the
    // store's own error text.
    Outcome outcome = Outcome::Failed;
    const bool ran = zev::ui::runCancellable(parent, QStringLiteral("Generating Report"), [&](zev::ui::WorkControl &c) {
        store::Result err;
        // The connection is opened inside the work itself, read-only, and is never taken from the
        // caller's Database, which only supplied the folder.
        auto db = store::Database::openFile(folder, false, &err, store::Database::Mode::ReadOnly);
        if (!db) {
            *error = err.message();
            return;
        }
        ListingContext ctx(*db, company, stddate::today(), stdtime::now());
        ctx.cancel = &c.cancel;
        ctx.progress = [&c](int p) { c.percent = p; };
        outcome = report.run(ctx, sel, sink);
        // Only a finished run is completed with finish(), and a failing finish still turns the
        // result into Failed with the sink's error text. A cancelled or failed run calls abandon()
        // instead.
        if (outcome == Outcome::Done) {
            if (!sink.finish(error))
                outcome = Outcome::Failed;
        } else {
            sink.abandon();
        }
    });
    // The generic text appears only when nothing more specific was written. A cancel ends as
    // Cancelled, not Failed, so it leaves the text empty and the callers show no message.
    if (outcome == Outcome::Failed && error->isEmpty())
        *error = QStringLiteral("Não foi possível ler os dados do relatório.");
    // True only when the work ran and the report reached Done, so a cancel and a failure look
    // alike here and differ only by the error text.
    return ran && outcome == Outcome::Done;
}

void tell(QWidget *parent, const QString &text)
{
    zev::ui::WidgetPresenter(parent).show(Message::error(text));
}

} // namespace

ReportRunner reportRunner(QWidget *parent, const QString &folder, int32_t company)
{
    ReportRunner r;
    // Everything is captured by value, because the closures are called after reportRunner has
    // returned.
    r.print = [=](const ReportDecl &report, const Selection &sel) {
        QPrinter printer(QPrinter::HighResolution);
        // The saved printer choice is applied first. The dialog is shown only for reports with
        // fields, and it starts from that choice.
        applyPrinterChoice(printer);
        if (!report.fields.empty() && !choosePrinter(printer, parent))
            return; // the printer dialog cancelled: nothing is printed
        PagesCollector pages;
        QString error;
        // A cancelled build leaves the error empty and quietly returns without a preview.
        if (!build(parent, folder, company, report, sel, pages, &error)) {
            if (!error.isEmpty())
                tell(parent, error);
            return;
        }
        previewOnPrinter(printer, pages.pages(), parent);
    };
    r.pdf = [=](const ReportDecl &report, const Selection &sel) {
        const QString file =
            zev::ui::chooseFile(parent, true, QStringLiteral("Gravar PDF"), report.name + QStringLiteral(".pdf"),
                                QStringLiteral("Arquivos PDF (*.pdf)"), QStringLiteral(".pdf"));
        // An empty name means the file dialog was cancelled, and nothing is built.
        if (file.isEmpty())
            return;
        PdfStream pdf(file, PdfInfo{report.title, QStringLiteral("ZEV+"), report.title, QStringLiteral("ZEV+")});
        QString error;
        if (!build(parent, folder, company, report, sel, pdf, &error) && !error.isEmpty())
            tell(parent, error);
    };
    return r;
}

void runReportWindow(store::Database &db, int32_t company, const ReportDecl &report, QWidget *parent)
{
    const ReportRunner runner = reportRunner(parent, db.folder(), company);
    // A report without fields needs no selection, so it is printed at once with an empty
    // Selection.
    if (report.fields.empty()) {
        runner.print(report, {});
        return;
    }
    zev::ui::WidgetPresenter presenter(parent);
    ReportSelectionForm selection(db, company, report, &presenter, runner);
    zev::ui::runForm(selection.form(), parent, &db);
}

} // namespace zev::reports::ui
