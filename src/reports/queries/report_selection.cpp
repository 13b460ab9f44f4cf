/*
 * Builds a report's selection window from the report's declared fields, binding each one to a
 * number or text in selection_, and produces the report through the injected ReportRunner.
 * "&Emitir" passes the form's save checks and then calls the print runner; "&PDF" raises toPdf_
 * around an ordinary OK pass, so the same save callback picks the pdf runner instead. The save
 * callback returns false, which keeps the window open for another run.
 */
#include "reports/queries/report_selection.h"

#include "common/config_files.h"

namespace zev::reports {

using namespace zev::ui;
using namespace zev::reports::listings;

ReportSelectionForm::ReportSelectionForm(store::Database &db, int32_t company, const ReportDecl &report,
                                         Presenter *presenter, ReportRunner runner)
    : db_(db), company_(company), report_(report), runner_(std::move(runner)), selection_(initialSelection(report)),
      form_(report.title, report.procedure, nullptr, Request::None, presenter)
{
    FormOptions o;
    o.okText = QStringLiteral("&Emitir");
    o.cancelText = report.closeText;
    form_.setOptions(o);
    for (const SelectionField &f : report.fields)
        declare(f);
    form_.onSaveChecks([this] { return checks(); });
    // The window stays open: every "&Emitir" prints again.
    form_.onSave([this] {
        // toPdf_ picks the runner; a runner that was not supplied does nothing, and the window
        // still stays open.
        const auto &run = toPdf_ ? runner_.pdf : runner_.print;
        if (run)
            run(report_, selection_);
        return false;
    });
    form_
        .button(QStringLiteral("PDF"), QStringLiteral("&PDF"),
                [this] {
                    // toPdf_ is true only for the duration of form_.ok(), so the next "&Emitir"
                    // prints again.
                    toPdf_ = true;
                    form_.ok();
                    toPdf_ = false;
                })
        .tip(QStringLiteral("Gravar o relatório em um arquivo PDF"));
}

void ReportSelectionForm::declare(const SelectionField &f)
{
    switch (f.kind) {
    case SelectionKind::Date: {
        // Dates are kept as numbers in selection_.numbers under the field's name.
        FieldRef r = form_.entry(f.name, f.prompt, f.picture, &number(f.name));
        if (f.sameRow)
            r.sameRow();
        return;
    }
    case SelectionKind::Number: {
        FieldRef r = form_.entry(f.name, f.prompt, f.picture, &number(f.name));
        if (f.sameRow)
            r.sameRow();
        const QString name = f.name;
        const SelectionLookup kind = f.lookup;
        // Fields without a lookup get neither the list nor the name display.
        if (kind != SelectionLookup::None) {
            // A code that matches nothing in the active company opens its list.
            r.lookup(
                [this, kind](Lookups &l) {
                    switch (kind) {
                    case SelectionLookup::Customer:
                        return l.customer(customer_);
                    case SelectionLookup::Seller:
                        return l.seller(seller_);
                    case SelectionLookup::Municipality:
                        return l.municipality(municipality_);
                    case SelectionLookup::None:
                        break;
                    }
                    return Response::Cancelled;
                },
                [this, name, kind] { return number(name) == 0 || lookupFound(db_, company_, kind, number(name)); },
                [this, name, kind] {
                    // Copies the chosen record's code back: the customer's id, the seller's
                    // codigo, otherwise the municipality's id.
                    number(name) = kind == SelectionLookup::Customer ? customer_.id
                                   : kind == SelectionLookup::Seller ? seller_.codigo
                                                                     : municipality_.id;
                });
            // The name display keeps a pointer into report_.fields, so the report declaration must
            // outlive this form.
            const SelectionField *decl = &f;
            form_
                .display(f.name + QStringLiteral(":NOME"), QString(),
                         [this, decl] { return lookupName(db_, company_, *decl, number(decl->name)); })
                .sameRow();
        }
        return;
    }
    case SelectionKind::Choice: {
        std::vector<Choice> choices;
        for (const SelectionChoice &c : f.choices)
            choices.push_back({c.text, QString::number(c.value)});
        FieldRef r = form_.dropList(f.name, f.prompt, std::move(choices), &number(f.name));
        if (f.sameRow)
            r.sameRow();
        if (const cfg::Pref *pref = f.remembered) {
            const QString name = f.name;
            // The preference is written only when the field is accepted with okPass false.
            r.onAccept([this, pref, name](bool okPass) {
                if (!okPass)
                    cfg::writePref(*pref, number(name));
                return true;
            });
        }
        return;
    }
    case SelectionKind::Check: {
        FieldRef r = form_.check(f.name, f.prompt, &number(f.name));
        if (f.allowed) {
            const auto allowed = f.allowed;
            // allowed is asked once when the window is built; when it refuses, the box is forced
            // to 0 and stays disabled.
            const bool yes = allowed(db_, company_);
            if (!yes)
                number(f.name) = 0;
            r.enabledIf([yes] { return yes; });
        }
        return;
    }
    case SelectionKind::Text: {
        FieldRef r = form_.entry(f.name, f.prompt, f.picture, &selection_.texts[f.name]);
        if (f.sameRow)
            r.sameRow();
        return;
    }
    case SelectionKind::Note: {
        FieldRef r = form_.note(f.prompt);
        if (f.sameRow)
            r.sameRow();
        return;
    }
    }
}

bool ReportSelectionForm::checks()
{
    // No problem means the save goes ahead and the report runs.
    const auto problem = checkSelection(report_, selection_, db_, company_);
    if (!problem)
        return true;
    if (!problem->message.isEmpty() && form_.presenter()) {
        Message m = Message::notice(problem->message);
        m.icon = Icon::Exclamation;
        form_.presenter()->show(m);
    }
    // The focus moves to the offending field even when the problem carries no message or there is
    // no presenter.
    form_.setFocusField(form_.indexOf(problem->field));
    return false;
}

} // namespace zev::reports
