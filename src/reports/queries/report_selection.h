#pragma once

#include "reports/listings/report_catalogue.h"
#include "store/tables.h"
#include "ui/form_model.h"

#include <functional>

namespace zev::reports {

// How a selection window's buttons produce the report: through the printer
// dialog and the preview, or into a PDF file (widgets in the program,
// scripts in tests).
struct ReportRunner {
    std::function<void(const listings::ReportDecl &, const listings::Selection &)> print;
    std::function<void(const listings::ReportDecl &, const listings::Selection &)> pdf;
};

// A report's selection window as a form of window variables declared from
// the report's selection fields: code fields with their lookup over the
// active company and the name beside them, remembered choices written when
// accepted, "&Emitir" after the report's checks and "&PDF"; it stays open
// after printing until "&Fechar".
class ReportSelectionForm {
public:
    ReportSelectionForm(store::Database &db, int32_t company, const listings::ReportDecl &report, Presenter *presenter,
                        ReportRunner runner);
    ReportSelectionForm(const ReportSelectionForm &) = delete;
    ReportSelectionForm &operator=(const ReportSelectionForm &) = delete;

    zev::ui::FormModel &form() { return form_; }
    const listings::Selection &selection() const { return selection_; }
    const listings::ReportDecl &report() const { return report_; }

private:
    void declare(const listings::SelectionField &f);
    bool checks();
    int32_t &number(const QString &name) { return selection_.numbers[name]; }

    store::Database &db_;
    int32_t company_;
    const listings::ReportDecl &report_;
    ReportRunner runner_;
    listings::Selection selection_;
    store::Clientes customer_;
    store::Vendedor seller_;
    store::Municip municipality_;
    bool toPdf_ = false; // the OK pass runs for "&PDF"
    zev::ui::FormModel form_;
};

} // namespace zev::reports
