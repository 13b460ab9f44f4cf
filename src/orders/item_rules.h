#pragma once

#include "orders/order_context.h"

#include <QList>

// Rules of the item form that are not pricing: the sale lot, the checks of
// the save step and the accessory prefix of the note.
namespace zev::orders {

// Products of these sub-categories are sold by pieces × length.
inline bool soldByPieces(const Produto &p)
{
    return p.subcategoria == 103 || p.subcategoria == 1;
}

// The lot check of the pieces (sold by pieces) or of the quantity: shows the
// message with the valid quantity when the value is not a whole multiple of
// the product's lot. False when the focus stays on the field.
bool lotCheck(OrderContext &ctx, const Produto &product, const VendasI &item);

// Where the item form's save step sends the person when a check fails.
enum class ItemCheck { Passed, FocusCode, FocusQuantity, FocusPrice, Stay };
// The checks of the item form's save step, in order (the product, a
// positive quantity, promotional price, commission excess, mandatory
// accessories, the product's maximum discount, the minimum price). The
// first failure shows its message. `product` is read again by the code.
ItemCheck itemSaveChecks(OrderContext &ctx, VendasI &item, const QString &productCode, Produto &product);

// The item's note without the accessory prefix ("Alça: Verniz # note" -> "note").
QString noteWithoutPrefix(const QString &note);
// The note with the descriptions of the item's accessories in front.
QString noteWithAccessories(Database &db, int32_t itemId, const QString &note);

// The last prices of this product for this customer in the back-office
// orders (not cancelled), newest first, at most 10.
struct PriceHistoryRow {
    int32_t number = 0;
    int32_t date = 0;
    Dec<15, 3> quantity;
    Dec<15, 4> price;
    Dec<11, 2> variation; // (1 − price / VDAI:PRUNI) × 100
};
QList<PriceHistoryRow> priceHistory(const OrderContext &ctx, const VendasI &item);

// Finds the product of a code as the item form does: by code, by the code
// as six digits with leading zeros, by bar code. False when none matches.
bool findProduct(const OrderContext &ctx, const QString &typed, Produto &product);

} // namespace zev::orders
