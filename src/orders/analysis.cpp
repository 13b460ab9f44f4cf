/*
 * Builds the profitability table of an order. Unless fconta is 2, it first reads the freight cost
 * for the customer's region and loading municipality; if that lookup fails it shows a notice and
 * returns with ok false and no rows. Otherwise it walks the order's items in key order and, for
 * each item, derives the unit price, the per-unit taxes, freight and commission, and the price per
 * weight before and after them. It adds every item into the order totals, then appends a totals
 * row whose prices per weight are weighted by each item's weight factor times its quantity.
 */
#include "orders/analysis.h"

#include "orders/tax_class.h"
#include "store/handle.h"

namespace zev::orders {

Analysis analyse(OrderContext &ctx)
{
    Analysis a;
    ctx.refresh();
    // When fconta is 2, no freight row is read, and a.freight keeps its default-constructed values
    // for the per-unit freight below.
    if (ctx.order.fconta != 2) {
        Table<CstFrete> f(ctx.db);
        f.clear();
        f.rec.id_regiao = ctx.customer.id_regiao;
        f.rec.id_mun_carreg = ctx.order.id_mun_carga;
        if (f.get(CstFrete::KEY_REGIAO_MUN_CARREG) != NoError) {
            ctx.show(Message{QStringLiteral("Aviso!"),
                             QStringLiteral("Frete inválido!|Região: %1|Município Carga: %2")
                                 .arg(ctx.customer.id_regiao)
                                 .arg(ctx.order.id_mun_carga),
                             Icon::Information, int(Button::Ok), Button::Ok});
            return a;
        }
        a.freight = f.rec;
    }
    Decimal g, n, w; // value, net value, weight
    Table<VendasI> t(ctx.db);
    t.clear();
    t.rec.id_venda = ctx.order.id;
    t.setFrom(VendasI::KEYID);
    // The items of an order are contiguous under KEYID, so the scan stops at the first record that
    // belongs to another order.
    while (t.next() == NoError && t.rec.id_venda == ctx.order.id) {
        const VendasI &item = t.rec;
        const Produto product = ctx.product(item.produ);
        const StIcms st = stRates(ctx, product, TaxpayerRule::Order);
        AnalysisRow r;
        r.productId = item.produ;
        r.description = product.nome.value().left(60);
        // The unit price is the item's net value over its quantity. For example, vl_liquido 120
        // and qtd 4 give 30.
        r.unitPrice = Decimal(item.vl_liquido) / item.qtd;
        r.icms = st.aliq_icms.value();
        r.pis = product.aliq_pis.value();
        r.cofins = product.aliq_cofins.value();
        r.volume = product.vol_m3.value();
        r.weightFactor = product.peso_fator.value();
        const Decimal pu = r.unitPrice;
        r.pricePerWeight = pu / r.weightFactor;
        // The tax rates are percentages of the unit price. For example, pu 40 with icms 12, pis
        // 1.65 and cofins 7.6 gives 40 / 100 × 21.25 = 8.50, which is stored at two places.
        const Dec<15, 2> taxes = pu / 100 * (Decimal(r.icms) + r.pis + r.cofins);
        const Dec<15, 2> freight = Decimal(r.volume) * a.freight.vl_custo_m3;
        Dec<15, 2> commission = pu / 100 * item.comis;
        if (ctx.company.adic_comissao)
            commission = Decimal(commission) + Decimal(commission) / 12;
        // This is the net per unit: what remains of the unit price after taxes, freight and
        // commission.
        const Decimal net = pu - taxes - freight - commission;
        r.netPricePerWeight = net / r.weightFactor;
        a.totalTaxes += Decimal(taxes) * item.qtd;
        a.totalFreight += Decimal(freight) * item.qtd;
        a.totalCommission += Decimal(commission) * item.qtd;
        g += pu * item.qtd;
        n += net * item.qtd;
        w += Decimal(r.weightFactor) * item.qtd;
        a.rows << r;
    }
    // The totals row keeps productId 0. Its figures are total value and total net, each divided by
    // the summed weight factor × quantity.
    AnalysisRow total;
    total.pricePerWeight = g / w;
    total.netPricePerWeight = n / w;
    a.rows << total;
    a.ok = true;
    return a;
}

} // namespace zev::orders
