#pragma once

#include "reports/listings/listing.h"
#include "store/codes.h"

// "Relatório de Pedidos - Consulta" (RelPedidoConsulta): the back office's
// orders of the active company in a period of one of their dates, in five
// models.
namespace zev::reports::listings {

struct BackOfficeListingSelection {
    enum DateChoice : uint8_t { OrderDate = 1, ForecastDate = 2, InvoiceDate = 3 };
    enum Model : uint8_t { Summary = 1, BySubgroup = 2, ProductRanking = 3, CustomerRanking = 4, SellerRanking = 5 };
    int32_t from = 0, to = 0;
    uint8_t date = OrderDate;
    int32_t customer = 0;                               // 0: every customer
    uint8_t situation = store::BackOfficeStatus::Every; // PEDCON:SITUACAO
    uint8_t model = Summary;
};

// Bands per model: 1 "cab", "pedido", "total"; 2 "cab", "subgrupo", "produto",
// "totais"; 3 "cab", "produto"; 4 "cab", "cliente"; 5 "cab", "vendedor".
Outcome backOfficeListing(const ListingContext &ctx, const BackOfficeListingSelection &sel, ReportSink &out);

// The value of an item: gross = price × quantity, then less its discount,
// each with 2 places.
Decimal backOfficeItemValue(const Decimal &price, const Decimal &quantity, const Decimal &discount);
// The column head of the date the summary shows: "Data" for the order date,
// "Previsão" for the others (which show the forecast date).
QString backOfficeDateHead(uint8_t date);

} // namespace zev::reports::listings
