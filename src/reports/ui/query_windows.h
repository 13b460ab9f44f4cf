#pragma once

#include "orders/order_context.h"
#include "store/database.h"

#include <functional>

class QWidget;

// The query windows the program opens over other windows.
namespace zev::reports::ui {

// "&Imprimir" of "Consulta Pedidos": the printer dialog ("Imprimir"), then
// the preview, whose print button prints.
void printBackOfficeOrder(store::Database &db, int32_t company, int32_t idPedcon);

// The queries the order form offers, each opening over the window in front
// and waiting: the receivables of the order's customer (" Em Aberto") and
// the back office's orders of that customer. `company` gives the active one.
orders::OrderQueries orderFormQueries(store::Database &db, std::function<int32_t()> company);

} // namespace zev::reports::ui
