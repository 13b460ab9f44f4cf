#pragma once

#include "reports/layout.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "store/handle.h"
#include "store/tables.h"

#include <vector>

// The printout of an order of the back office ("&Imprimir" of "Consulta
// Pedidos"): company block and logo, the order, its items, the total and the
// volume.
namespace zev::reports::backoffice {

struct PrintedOrder {
    store::PedCon order;
    store::Empresa company;   // the active company (cleared when missing)
    store::Clientes customer; // cleared when missing
    std::vector<store::PedICon> items;
};

// The order `idPedcon` with the items of that order only (not those of
// another delivery that shares its number). False when it does not exist.
bool loadOrder(store::Database &db, int32_t company, int32_t idPedcon, PrintedOrder *out);

Layout layout();
ReportData report(const PrintedOrder &p);
Pages pages(const PrintedOrder &p);

} // namespace zev::reports::backoffice
