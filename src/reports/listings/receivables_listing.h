#pragma once

#include "reports/listings/listing.h"

// "Relatório de Contas a Receber" (RelCTR): the open titles of the active
// company due in a period, by customer, with the commission they yield;
// "Relatório de Comissão" (RelComissao): the titles paid in a period with
// the commission on each.
namespace zev::reports::listings {

struct ReceivablesListingSelection {
    int32_t customer = 0; // 0: every customer
    int32_t from = 0, to = 0;
    bool commission = false; // only where the company allows it (ATIVA_REL_COM)
};

// Bands: "cliente", "cab", "titulo", "total_cliente", "total_geral".
Outcome receivablesListing(const ListingContext &ctx, const ReceivablesListingSelection &sel, ReportSink &out);

struct CommissionListingSelection {
    int32_t seller = 0; // the customers of this seller; 0: every customer
    int32_t from = 0, to = 0;
    bool byName = false; // by customer name, else by title number
};

// Bands: "cab", "titulo", "total".
Outcome commissionListing(const ListingContext &ctx, const CommissionListingSelection &sel, ReportSink &out);

// "(" + the four characters of the area code + ") " + the number, the
// financial one when there is one.
QString financialPhone(const QString &ddd, const QString &financial, const QString &phone);
// BCOMIS × COMIS / 100 with `places`.
Decimal commissionOf(const Decimal &base, const Decimal &rate, int places);

} // namespace zev::reports::listings
