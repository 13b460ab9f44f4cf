#pragma once

#include "reports/listings/listing.h"

// The customer lists: "Relatório de Clientes" (RelClientes), "Clientes
// Inativos" (RelClientesInativos) and the plain list of every customer
// "Report clientes file" (AtDadosOrvane).
namespace zev::reports::listings {

struct CustomerListingSelection {
    int32_t seller = 0;       // 0: every seller
    int32_t municipality = 0; // 0: every municipality
    QString state;            // blank: every state
    uint8_t active = 1;       // CLI:ATIVO; 2: every customer
};

// Bands: "cab", "cliente".
Outcome customerListing(const ListingContext &ctx, const CustomerListingSelection &sel, ReportSink &out);

struct InactiveCustomersSelection {
    int32_t from = 0, to = 0; // the period of the last order; empty dates count as 0
};

// The customers whose last back-office order of the active company falls
// outside the period. Bands: "cab", "cliente".
Outcome inactiveCustomersListing(const ListingContext &ctx, const InactiveCustomersSelection &sel, ReportSink &out);

// Every customer by name. Bands: "cliente".
Outcome customerDataListing(const ListingContext &ctx, ReportSink &out);

// "(" + the four characters of the area code + ") " + the number, cut to 20.
QString customerPhone(const QString &ddd, const QString &phone);
// "P", "L", "F", "C" for the back office's situations 1 to 4; blank else.
QString backOfficeStatusLetter(int situacao);

} // namespace zev::reports::listings
