#pragma once

#include "reports/listings/listing.h"
#include "store/order_status.h"

// "Relatório de Pedidos" (RelPedidos): the orders typed on this computer in
// a period, one line each with eight running totals, or each in full with
// its items and totals.
namespace zev::reports::listings {

struct OrderListingSelection {
    int32_t seller = 0; // 0: every seller
    int32_t from = 0, to = 0;
    uint8_t situation = store::OrderStatus::Every; // VDA:SITUA
    bool complete = false;
};

// Bands: "cab", "pedido", "total" (summary); "empresa", "pedido", "itens_cab",
// "item", "totais", "fim" (complete).
Outcome orderListing(const ListingContext &ctx, const OrderListingSelection &sel, ReportSink &out);

// "Pen", "Lib", "Tra", "Can"; "***" for any other value.
QString orderStatusShort(int situa);
// "Pendente", "Liberado p/ trx", "Trasmitido", "Cancelado"; "*******" else.
QString orderStatusLong(int situa);

} // namespace zev::reports::listings
