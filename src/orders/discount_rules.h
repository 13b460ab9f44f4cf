#pragma once

#include "orders/order_context.h"

#include <QList>

// How far a representative may lower prices: price-list tiers, net list
// price and flex, commission and its sharing, the flex balance and the
// discount limits checked when an order is saved.
namespace zev::orders {

// V:TX_DESC_PAUTA: the discount of the highest price-list tier whose order
// value is reached by VDA:TOTAL (tiers 5 down to 1).
void tierDiscount(OrderContext &ctx);

// VDAI:PR_PAUTA_LIQ and VDAI:VL_FLEX of an item in the order recompute
// (k = invoice fraction).
void netListPriceAndFlex(const OrderContext &ctx, VendasI &item, const Produto &product, const Decimal &k);

// The item form's commission of an item, with the sharing when a discount is given.
void itemCommission(OrderContext &ctx, VendasI &item, const Produto &product);

// The order recompute's commission of an item, with the sharing.
void commissionSharing(OrderContext &ctx, VendasI &item, const Produto &product);

// The flex values of the form: what other open orders used and earned, the
// current order's flex and the balance available (only for flex orders).
void flexBalance(OrderContext &ctx);

// The discount limits of every item; each failing item is reported. True
// when every item passes.
bool discountLimitCheck(OrderContext &ctx);

} // namespace zev::orders
