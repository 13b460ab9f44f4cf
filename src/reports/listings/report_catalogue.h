#pragma once

#include "common/config_files.h"
#include "reports/listings/listing.h"

#include <map>
#include <optional>

// Every report of the "&Relatórios" menu declared once: its selection
// fields (the window's controls and zevrel's options come from the same
// declaration), the checks of "&Emitir" and what it prints.
namespace zev::reports::listings {

enum class SelectionKind { Date, Number, Choice, Check, Text, Note };
// What a code field looks up in the active company.
enum class SelectionLookup { None, Customer, Seller, Municipality };

struct SelectionChoice {
    QString text;
    int value = 0;
};

struct SelectionField {
    SelectionField(QString n, QString p, QString o, SelectionKind k, QString pic = {})
        : name(std::move(n)), prompt(std::move(p)), option(std::move(o)), kind(k), picture(std::move(pic))
    {
    }
    QString name;   // the window's control ("DT_INI")
    QString prompt; // its label or a check box's text
    QString option; // zevrel's option ("de")
    SelectionKind kind = SelectionKind::Number;
    QString picture;
    std::vector<SelectionChoice> choices;
    int initial = 0;
    const cfg::Pref *remembered = nullptr; // read at opening, written when accepted
    SelectionLookup lookup = SelectionLookup::None;
    bool allWhenZero = false; // the name beside a code says "Todos" while it is 0
    bool sameRow = false;     // beside the field before it
    // Whether the company allows the field (a check box that stays cleared).
    std::function<bool(store::Database &, int32_t company)> allowed;
};

// The values of a selection by field name: dates as day numbers, codes,
// choices' values, checks as 0 or 1, texts.
struct Selection {
    std::map<QString, int32_t> numbers;
    std::map<QString, QString> texts;
    int32_t number(const QString &name) const;
    QString text(const QString &name) const;
};

// What "&Emitir" refuses: the field the focus goes to and the message
// (none: only the focus moves, as the window does); zevrel always has a text.
struct SelectionProblem {
    SelectionProblem(QString f, QString m, QString c)
        : field(std::move(f)), message(std::move(m)), commandLine(std::move(c))
    {
    }
    QString field;
    QString message;     // "Aviso" with an exclamation, when not empty
    QString commandLine; // zevrel's reason when there is no message
};

struct ReportDecl {
    ReportDecl(QString n, QString p, QString t) : name(std::move(n)), procedure(std::move(p)), title(std::move(t)) {}
    QString name;      // zevrel --relatorio
    QString procedure; // the menu item and the window's placement
    QString title;     // the selection window's title
    QString closeText = QStringLiteral("&Fechar");
    std::vector<SelectionField> fields;
    std::function<std::optional<SelectionProblem>(const Selection &)> check;
    std::function<Outcome(const ListingContext &, const Selection &, ReportSink &)> run;

    const SelectionField *field(const QString &name) const;
};

const std::vector<ReportDecl> &reportCatalogue();
// The reports the program opens from elsewhere than the menu, by name in
// the code rather than by text.
enum class ReportId { Orders, BackOfficeOrders, Receivables, Commission, Customers, InactiveCustomers, CustomerData };
const ReportDecl &report(ReportId id);
// A report by zevrel's name or its procedure name; null when none.
const ReportDecl *findReport(const QString &nameOrProcedure);

// The selection a window opens with: the initial values and the remembered ones.
Selection initialSelection(const ReportDecl &report);
// The checks of "&Emitir": the report's own, then codes that match nothing.
std::optional<SelectionProblem> checkSelection(const ReportDecl &report, const Selection &sel, store::Database &db,
                                               int32_t company);

// The name a code field shows beside it; empty when the code matches
// nothing; "Todos" for 0 where the field says so.
QString lookupName(store::Database &db, int32_t company, const SelectionField &field, int32_t code);
bool lookupFound(store::Database &db, int32_t company, SelectionLookup lookup, int32_t code);

} // namespace zev::reports::listings
