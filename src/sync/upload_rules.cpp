/*
 * Works out the order-upload values that need no server: the order's server name, the freight code
 * each back office expects, a bar's unit text and price, the TES taken from the configuration, the
 * next free central number, and an item's commission text. All of these are plain functions of
 * their arguments, except two. skipUsedNumbers also reports through its `gap` pointer.
 * commissionValue raises the order-wide `usesGroups` mark. The commission text can be a SQL
 * expression, which the server evaluates when the item is written.
 */
#include "sync/upload_rules.h"

#include "common/picture.h"
#include "common/text.h"
#include "sync/sql_helpers.h"

namespace zev::sync::upload {

QString orderIdentity(int32_t sellerCode, const QString &installationPoint, int32_t localNumber)
{
    return formatNumber(Decimal(sellerCode), u"n06") + u'.' + installationPoint + u'.'
           + formatNumber(Decimal(localNumber), u"n08");
}

int sentFreightRule(bool sig, int fconta)
{
    if (fconta == 1)
        return 3;
    // With fconta 0, "sig" sends 0 and "orvane" sends 2.
    return sig ? fconta : 2;
}

QString barUnit(int32_t lengthMm)
{
    // A 6000 mm bar gives "BR6000" and a 12000 mm bar gives "B12000".
    if (lengthMm < 10000)
        return QStringLiteral("BR") + formatNumber(Decimal(lengthMm), u"n04");
    return QStringLiteral("B") + formatNumber(Decimal(lengthMm), u"n05");
}

int32_t configuredTes(const store::ZevCfg &cfg, const QString &state, bool finalConsumer)
{
    if (clip(state) == QStringLiteral("SC"))
        return finalConsumer ? cfg.id_tes_dentro_cf : cfg.id_tes_dentro;
    return finalConsumer ? cfg.id_tes_fora_cf : cfg.id_tes_fora;
}

int32_t orvaneItemTes(const store::ZevCfg &cfg, const QString &state, const QString &productType, bool finalConsumer)
{
    const bool inside = clip(state) == QStringLiteral("SC");
    // Product type "04" gets the same TES as a "sig" order and ignores the _rv fields, so `inside`
    // only matters for other types.
    if (clip(productType) == QStringLiteral("04"))
        return configuredTes(cfg, state, finalConsumer);
    if (inside)
        return finalConsumer ? cfg.id_tes_dentro_cf_rv : cfg.id_tes_dentro_rv;
    return finalConsumer ? cfg.id_tes_fora_cf_rv : cfg.id_tes_fora_rv;
}

Decimal barPrice(const Decimal &unitPrice, const Decimal &weightPerMetre, int32_t lengthMm)
{
    // The millimetres become metres through the scaled factor. For example, unit 10, weight 2 and
    // 6000 mm give 10 × 2 × 6000 × 0.001 = 120.0000.
    return (unitPrice * weightPerMetre * Decimal(lengthMm) * Decimal::scaled(1, 3)).rounded(4);
}

int32_t skipUsedNumbers(int32_t candidate, const QStringList &numbers, bool *gap)
{
    *gap = false;
    // Take candidate 5 with the list "3","5","6","8". Number 3 is below the candidate and is
    // skipped. Numbers 5 and 6 are taken, moving the candidate to 7. Number 8 is past 7, so `gap`
    // is set and 7 is returned.
    for (const QString &text : numbers) {
        const long long n = text.trimmed().toLongLong();
        if (n < candidate)
            continue; // a number used twice
        if (n > candidate) {
            *gap = true;
            break;
        }
        ++candidate;
    }
    return candidate;
}

QString commissionValue(const CommissionInput &in, bool *usesGroups)
{
    QString group;
    // A group is looked up only when the price-list item has no rate of its own. It falls back
    // from the item's group to the price list's group, then to the seller's group.
    if (!in.listHasRate) {
        group = clip(in.listGroup);
        if (group.isEmpty())
            group = clip(in.priceListGroup);
        if (group.isEmpty())
            group = clip(in.sellerGroup);
    }
    // Nothing here resets the mark, so once any item of the order uses a group, it stays set for
    // the later items.
    if (!group.isEmpty())
        *usesGroups = true;
    // A zero list price skips the lookup, since the variation divides by it.
    if (!group.isEmpty() && !in.listPrice.isZero()) {
        // The net unit price is the unit price when there is no discount, and the total shared
        // over the quantity otherwise.
        const Decimal net = in.discountValue.isZero() ? in.unitPrice : in.total / in.quantity;
        // The variation is the net price as a percentage of the list price: net 90 against list
        // 100 gives 90.00. The SQL then scales the commission by the matching band's rate over
        // 100, or leaves it as is (100) when no band matches.
        const Decimal variation = (net / in.listPrice * Decimal(100)).rounded(2);
        // The group goes without the blanks of its field: the server's
        // column is a varchar, where trailing blanks would never match.
        return u'(' + numberText(in.commission, 2)
               + QStringLiteral(" * COALESCE((SELECT tx_bc_comissao FROM gestao.bccomissao WHERE id_empresa=")
               + numberText(in.headCompany) + QStringLiteral(" AND grupo=") + sqlTexto(group) + QStringLiteral(" AND ")
               + numberText(variation, 2)
               + QStringLiteral(" BETWEEN tx_var_preco1 AND tx_var_preco2 ORDER BY faixa LIMIT 1),100) / 100)");
    }
    // The "0" only applies to "sig" with the seller's commission from origin, and only while no
    // item of the order has used a group.
    if (!*usesGroups && in.sellerCommissionFromOrigin && in.sig)
        return QStringLiteral("0");
    return numberText(in.commission, 2);
}

} // namespace zev::sync::upload
