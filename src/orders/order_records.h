#pragma once

#include "common/message.h"
#include "store/database.h"
#include "store/tables.h"

#include <optional>

// Orders as whole records: duplicating one with its items, and the orders a
// form primed and never saved.
namespace zev::orders {

using namespace zev::store;

// A copy of the order with its items: the next id and number, today's date,
// pending, no release code, every other header field as it was; the items
// get consecutive new ids; their accessories are not copied. All or nothing:
// a failure shows "Erro (n) ao gravar pedido!" or "Erro (n) ao gravar item
// do pedido!" and leaves no part of the copy. The copy's header, or nothing.
std::optional<Vendas> duplicateOrder(Database &db, Presenter *presenter, int32_t orderId, int32_t today);

// An order form adds its order when it opens and writes the header only when
// it is saved: an order row without a customer was never saved. When no order
// form is open on the folder (this program or another), such orders are
// removed with their items; they were never offered for sending. Returns how
// many were removed.
int removeAbandonedOrders(Database &db);

// Why the order may only be looked at, not changed or deleted; empty when it
// may be. A transmitted order is the server's; an order with the upload's
// mark may be on the server already (a communication was interrupted after
// the server took it) and a change now would be lost when the next
// communication settles it.
QString whyViewOnly(Database &db, const Vendas &order);

} // namespace zev::orders
