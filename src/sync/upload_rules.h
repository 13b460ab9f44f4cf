#pragma once

#include "common/decimal.h"
#include "store/tables.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The rules of the order upload that need no server: how an order is named
// on the server, the values that the two back offices code differently, the
// TES chosen from the configuration, bar units and the commission value.
namespace zev::sync::upload {

// The order's name on the server (num_ped_zev): seller in six digits, the
// installation point and the local number in eight ("000012.A.00000123").
QString orderIdentity(int32_t sellerCode, const QString &installationPoint, int32_t localNumber);

// Who pays the freight as each back office codes it: 1 (CIF) goes as 3 in
// both; "sig" sends any other value as it is, "orvane" sends 2.
int sentFreightRule(bool sig, int fconta);

// The unit of a profile sold by the bar: "BR" and four digits of the length
// in millimetres below 10000, else "B" and five digits.
QString barUnit(int32_t lengthMm);

// The TES that the configuration gives a "sig" order (by the customer's
// state and whether he is a final consumer) ...
int32_t configuredTes(const store::ZevCfg &cfg, const QString &state, bool finalConsumer);
// ... and the one it gives an "orvane" item, by the product type as well.
int32_t orvaneItemTes(const store::ZevCfg &cfg, const QString &state, const QString &productType, bool finalConsumer);

// A profile billed by the bar: the unit price of one bar.
Decimal barPrice(const Decimal &unitPrice, const Decimal &weightPerMetre, int32_t lengthMm);

// Walks the central numbers at or after a candidate (ascending, as the
// server lists them) while they are in use: the candidate moves past each
// number taken. `gap` tells whether a free number showed before the list
// ended (else the next part of the list is to be read).
int32_t skipUsedNumbers(int32_t candidate, const QStringList &numbers, bool *gap);

// What the commission value of an item depends on.
struct CommissionInput {
    QString listGroup;        // PAUXPRO:BC_COMISSAO of the item's product in the price list
    bool listHasRate = false; // PAUXPRO:DIVISOR and PAUXPRO:TX_COMISSAO both set
    QString priceListGroup;   // PAUTA:BC_COMISSAO
    QString sellerGroup;      // VEN:BC_COMISSAO
    Decimal commission;       // VDAI:COMIS
    Decimal total, quantity, unitPrice, discountValue, listPrice; // VDAI:TOTAL, QTD, PRUNI, DESCV, PRECO_PAUTA
    int32_t headCompany = 0;
    bool sellerCommissionFromOrigin = false; // VEN:ORIGEM_COM is 1
    bool sig = false;
};
// The text placed in the item's comis column: the server's commission-base
// lookup by group and price variation, "0", or the item's rate. `usesGroups`
// is the order's mark that an item used a commission group; it is set here.
QString commissionValue(const CommissionInput &in, bool *usesGroups);

} // namespace zev::sync::upload
