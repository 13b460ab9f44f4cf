#pragma once

#include "orders/order_context.h"

// The two tax classifications the pricing rules share.
namespace zev::orders {

// Share of the value on which IPI and ICMS are computed (0, 0.10 … 0.90 or
// 1), read from codes in the order notes. With switch 53596 on, "N0", "$$",
// "N1" … in that order; with it off, "#N0#" … "#N9#" in the order recompute
// and always 1 in the item form.
enum class FractionRule { OrderRecompute, ItemForm };
Decimal invoiceFraction(Database &db, const QString &orderNotes, FractionRule rule);

// Taxpayer class that selects the ICMS-ST rate row.
enum class TaxpayerRule { Order, ItemForm };
int taxpayerClass(const Clientes &c, TaxpayerRule rule);

// The ICMS-ST rate row of a product for the order's customer (all zero when
// there is none).
StIcms stRates(const OrderContext &ctx, const Produto &p, TaxpayerRule rule);

} // namespace zev::orders
