#pragma once

#include "orders/order_context.h"

// The checks that guard an order: when its customer is chosen, the release
// code, and the checks of the save step.
namespace zev::orders {

// The customer field was accepted. The binding check runs always (false:
// the customer belongs to another representative and the focus stays on
// the field); open titles, credit and the customer's notes only outside the
// pass of all fields started by OK.
bool customerChecks(OrderContext &ctx, bool okPass);

// "Código de liberação:" was accepted: false (and the message shown) when a
// code is typed that does not fit the order.
bool releaseCodeCheck(OrderContext &ctx);

// The save checks, in order: minimum order, discount limits, commission
// excess, flex balance, credit limit, overdue titles. The first failure is
// reported and ends the checks; true when all passed.
bool saveChecks(OrderContext &ctx);

} // namespace zev::orders
