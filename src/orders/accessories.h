#pragma once

#include "orders/order_context.h"

#include <QList>

// The accessories of an item and the search of a product by its
// characteristics. No widgets.
namespace zev::orders {

struct AccessoryChoice {
    int32_t id = 0;
    int32_t subgroup = 0;
    QString description;
    Decimal price;
};
struct SubgroupChoice {
    int32_t code = 0;
    QString name;
};
// An accessory row of an item, with its accessory's names.
struct ItemAccessory {
    int64_t position = 0;
    int32_t accessoryId = 0;
    int32_t subgroup = 0;
    QString subgroupName, description;
    Decimal value;
};

// The subgroups offered for a product: every subgroup of the company's active
// accessories when it allows accessories ("S"), else those it names.
QList<SubgroupChoice> subgroupsFor(Database &db, int32_t company, const Produto &product);
// The active accessories of a subgroup.
QList<AccessoryChoice> accessoriesOf(Database &db, int32_t company, int32_t subgroup);
QList<ItemAccessory> itemAccessories(Database &db, int32_t company, int32_t itemId);

// "&Adicionar": false (with the message) when nothing is chosen, the item has
// an accessory of that subgroup already, or the row cannot be written.
bool addAccessory(OrderContext &ctx, int32_t itemId, const AccessoryChoice *chosen, const Decimal &value);
// "&Remover": asks, then removes the row. True when removed.
bool removeAccessory(OrderContext &ctx, const ItemAccessory *chosen);
// Writes the item's row of the accessory's subgroup (replacing another
// accessory of the subgroup). False with the message on a failed write.
bool storeAccessory(OrderContext &ctx, int32_t itemId, const AccessoryChoice &a);

// Characteristics: the distinct values of characteristic k (1..5) among the
// company's active products whose first k-1 characteristics equal `chosen`
// (an empty value matches anything), and the products matching all chosen.
QStringList characteristicValues(Database &db, int32_t company, int k, const QStringList &chosen);
QList<Produto> productsWith(Database &db, int32_t company, const QStringList &chosen);

} // namespace zev::orders
