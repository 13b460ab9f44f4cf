#pragma once

#include "orders/order_context.h"

#include <QList>

// How an item gets its price and how the items and the order are computed:
// price-list price, payment surcharge, lot discount, accessories, discounts,
// net value, IPI, ICMS-ST, weights, totals.
namespace zev::orders {

// The price list's prices of the product into the product buffer, by the
// configured standard price (1, 2, 3 or all three); zero prices when the
// product is not in the list; the buffer is left alone without a list.
void takeListPrices(const OrderContext &ctx, Produto &product);

// A product was chosen (or a quantity may have earned the lot discount):
// list price, unit price and product value, surcharge, lot discount, then
// the item is recomputed and its commission set.
void selectProductPrice(OrderContext &ctx, VendasI &item, Produto &product);

// The prices the unit-price combo offers (one or three).
QList<Decimal> priceOptions(const OrderContext &ctx, const Produto &product);

// A unit price was typed: it becomes the product value and the item is recomputed.
void typedUnitPrice(OrderContext &ctx, VendasI &item, const Produto &product);

// Notes like "120X080 ...": asks whether to price by the measure; on Yes the
// product value is a × b × price / 10000. True when the price was set.
bool priceByMeasure(OrderContext &ctx, VendasI &item, const Produto &product);

// A commission rate was typed: the product value follows the price list's
// divisor. True when the price changed.
bool priceFromCommission(OrderContext &ctx, VendasI &item, const Produto &product);

// The item form's recompute of one item.
void recomputeItem(OrderContext &ctx, VendasI &item, const Produto &product);

// The order form's recompute: every item's values (written to the store),
// the order totals in ctx.order and the flex values. Returns the number of
// items whose write failed (each was reported).
int recomputeOrder(OrderContext &ctx);

// Adds one unit of the product with this bar code to the order (a new item,
// numbered like any other, or one more of the item without notes).
enum class QuickAdd { Added, InvalidCode, WriteFailed };
QuickAdd quickAdd(OrderContext &ctx, const QString &barCode, VendasI *itemOut = nullptr);

// The payment method changed: when its surcharge differs from the one the
// prices contain, every item is re-priced. True when prices changed.
bool repriceForPaymentSurcharge(OrderContext &ctx, int32_t paymentCode);

// Freight value from the freight rate (when the rate is above 0.01).
void freightFromRate(OrderContext &ctx);
// The freight value is typed by hand only while the rate is at most 0.01.
bool freightIsTyped(const Vendas &order);

// Sum of the values of the item's accessory rows.
Decimal accessoriesValue(Database &db, int32_t itemId);

} // namespace zev::orders
