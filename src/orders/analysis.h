#pragma once

#include "orders/order_context.h"

#include <QList>

// The profitability analysis of the order form's "Analise" tab.
namespace zev::orders {

struct AnalysisRow {
    int32_t productId = 0; // 0 on the totals row
    QString description;   // string(60)
    Dec<13, 2> unitPrice;
    Dec<7, 2> icms, pis, cofins;
    Dec<7, 4> volume;
    Dec<7, 3> weightFactor;
    Dec<7, 2> pricePerWeight;
    Dec<13, 2> netPricePerWeight;
};

struct Analysis {
    bool ok = false;                                   // false when the freight cost is missing ("Frete inválido!")
    QList<AnalysisRow> rows;                           // the items, then the totals row
    Decimal totalTaxes, totalFreight, totalCommission; // V:TT_TRIBUTOS, V:TT_FRETE, V:TT_COMISSAO
    CstFrete freight;                                  // region name and cost per m3 shown on the tab
};

Analysis analyse(OrderContext &ctx);

} // namespace zev::orders
