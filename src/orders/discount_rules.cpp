/*
 * Sets how far a representative may lower prices. tierDiscount picks the price-list tier rate and
 * netListPriceAndFlex derives an item's net list price and its flex. itemCommission and
 * commissionSharing set an item's commission and split any discount with it through share.
 * flexBalance totals flex over open orders, and discountLimitCheck applies the limits when an
 * order is saved. These functions communicate through ctx.form: share writes commissionExcess and
 * the excess values, tierDiscount writes txDescPauta for discountLimitCheck, and flexBalance
 * writes the flex totals read by saveChecks. Items are changed in memory only; none of these
 * functions writes an item back.
 */
#include "orders/discount_rules.h"

#include "common/picture.h"
#include "orders/arithmetic.h"
#include "orders/pricing.h"
#include "store/codes.h"
#include "store/handle.h"

namespace zev::orders {
namespace {

QString n62(const Decimal &v)
{
    return formatNumber(v, u"n6`2");
}
QString n72(const Decimal &v)
{
    return formatNumber(v, u"n7`2");
}

// The sharing of a discount with the commission ("rateio").
void share(OrderContext &ctx, VendasI &item, const Produto &product, bool withProduct)
{
    // d is the discount per unit below the net list price. For example, pr_pauta_liq 50,
    // vl_liquido 450 and qtd 10 give d = 5 and pct = 10.
    const Dec<17, 5> d = Decimal(item.pr_pauta_liq) - Decimal(item.vl_liquido) / item.qtd;
    const Dec<7, 2> pct = Decimal(d) / item.pr_pauta_liq * 100;
    // The limit is the smaller of the item's commission and the seller's sharing rate.
    const Dec<7, 2> lim = minOf(item.comis, ctx.seller.desc_rateio_com);
    // Within the limit, half the discount comes off the commission. With comis 8, rate 5 and pct
    // 4, the limit is 5 and the commission becomes 6. A pct of 0 or less changes nothing and
    // leaves commissionExcess as it was.
    if (pct <= lim) {
        if (pct > 0) {
            item.comis = Decimal(item.comis) - Decimal(pct) / 2;
            ctx.form.commissionExcess = false;
        }
    } else {
        QString text = QStringLiteral("Desconto de ") + n62(pct)
                       + QStringLiteral("% é superior a taxa de rateio da comissão ") + n62(lim)
                       + QStringLiteral("% do vendedor!");
        if (withProduct)
            text += QStringLiteral("|Produto: ") + QString::number(item.produ) + u' ' + product.nome.value();
        ctx.notice(text);
        item.comis = Decimal(item.comis) - Decimal(lim) / 2;
        ctx.form.commissionExcess = true;
        ctx.form.excessDiscount = pct;
        ctx.form.excessLimit = lim;
    }
    // The commission is clamped so it never goes below zero.
    if (item.comis < 0)
        item.comis = 0;
}

} // namespace

void tierDiscount(OrderContext &ctx)
{
    const Pauta &p = ctx.priceList; // cleared when the order has none
    const Decimal total = fromReal(ctx.order.total);
    // The tiers are listed from 5 down, so the highest tier reached wins, and a tier whose value
    // is 0 is skipped. For example, with tier 1 at 1000 for 2% and tier 2 at 5000 for 4%, a total
    // of 3000 takes 2%.
    const std::pair<Decimal, Decimal> tiers[] = {
        {p.vl_pedido5, p.tx_desconto5}, {p.vl_pedido4, p.tx_desconto4}, {p.vl_pedido3, p.tx_desconto3},
        {p.vl_pedido2, p.tx_desconto2}, {p.vl_pedido1, p.tx_desconto1},
    };
    for (const auto &[value, discount] : tiers) {
        if (!value.isZero() && !(value > total)) {
            ctx.form.txDescPauta = discount;
            return;
        }
    }
    ctx.form.txDescPauta = 0;
}

void netListPriceAndFlex(const OrderContext &ctx, VendasI &item, const Produto &product, const Decimal &k)
{
    Dec<17, 4> p = item.preco_pauta.value();
    // A list price that includes IPI is divided by 1 + rate × k. For example, 110 with IPI 10% and
    // k 1 becomes 100.
    if (item.preco_com_ipi)
        p = p / (1 + Decimal(product.aliq_ipi) / 100 * k);
    // The payment discount and the seller's flex discount compound. For example, 100 less 5% is
    // 95, and 95 less 2% is 93.10.
    p = minusPercent(p, ctx.payment.desco);
    p = minusPercent(p, ctx.seller.desc_pauta_flex);
    const Decimal lot = product.lote_mul_venda;
    // The lot discount applies when either the piece count or the quantity is a whole multiple of
    // the sales lot.
    if (!product.tx_desc_lote.isZero() && !lot.isZero()
        && ((item.qtd_pecas != 0 && isWholeMultiple(item.qtd_pecas, lot))
            || (!item.qtd.isZero() && isWholeMultiple(item.qtd, lot))))
        p = minusPercent(p, product.tx_desc_lote);
    item.pr_pauta_liq = p.value();
    // Flex is the net value minus net list price × quantity. It is positive when the item is sold
    // above the list and negative below it.
    if (ctx.order.ped_flex)
        item.vl_flex = Decimal(item.vl_liquido) - Decimal(item.pr_pauta_liq) * item.qtd;
    else
        item.vl_flex = 0;
}

void itemCommission(OrderContext &ctx, VendasI &item, const Produto &product)
{
    PauxPro row;
    // A commission on the price-list row wins. Otherwise origem_com 1 takes the seller's rate and
    // 2 the product's rate, and any other value leaves item.comis unchanged.
    ctx.priceListRow(product.id, &row);
    if (!row.tx_comissao.isZero())
        item.comis = row.tx_comissao.value();
    else if (ctx.seller.origem_com == 1)
        item.comis = ctx.seller.taxa_comissao.value();
    else if (ctx.seller.origem_com == 2)
        item.comis = product.taxa_comissao.value();
    // Sharing is skipped for network-customer orders and promotional products, and when the
    // commission, the sharing rate or the net value is zero. In those cases the excess flag is
    // cleared.
    if (!item.comis.isZero() && !ctx.seller.desc_rateio_com.isZero() && !item.vl_liquido.isZero()
        && !ctx.order.desc_cliente_rede && !product.preco_promocional)
        share(ctx, item, product, false);
    else
        ctx.form.commissionExcess = false;
}

void commissionSharing(OrderContext &ctx, VendasI &item, const Produto &product)
{
    // Unlike itemCommission, this ignores the price-list row. When there is no sharing rate or the
    // order is a network-customer order, it returns without touching commissionExcess.
    if (ctx.seller.desc_rateio_com.isZero() || ctx.order.desc_cliente_rede)
        return;
    if (ctx.seller.origem_com == 1)
        item.comis = ctx.seller.taxa_comissao.value();
    else if (ctx.seller.origem_com == 2)
        item.comis = product.taxa_comissao.value();
    if (item.comis.isZero())
        ctx.form.commissionExcess = false;
    else
        share(ctx, item, product, true);
}

void flexBalance(OrderContext &ctx)
{
    if (!ctx.order.ped_flex)
        return;
    FormValues &f = ctx.form;
    f.flexOutrosCre = Decimal();
    f.flexOutrosDeb = Decimal();

    // The flex of every item of pending and released orders, by order.
    QHash<int32_t, Decimal> flexOf;
    {
        // This sums each order's item flex for flex orders with situa 1 or 2; a value that fails
        // to parse counts as zero. Step result 100 is SQLite's row code.
        Stmt s = ctx.db.prepare(
            QStringLiteral("SELECT i.id_venda, i.vl_flex FROM vendas_i i JOIN vendas v ON v.id = i.id_venda "
                           "WHERE v.situa BETWEEN 1 AND 2 AND v.ped_flex <> 0"));
        while (s.valid() && s.step() == 100) {
            const auto v = Decimal::fromString(s.bytes(1).toStdString());
            flexOf[int32_t(s.int64(0))] += v ? *v : Decimal();
        }
    }
    Table<Vendas> other(ctx.db); // the second handle on the orders
    other.clear();
    other.rec.situa = OrderStatus::Pending;
    other.setFrom(Vendas::KEYSITUA);
    // The scan walks orders by status, from Pending until the status passes Released, and skips
    // the current order.
    while (other.next() == NoError && other.rec.situa <= OrderStatus::Released) {
        if (other.rec.id == ctx.order.id)
            continue;
        const Decimal flex = other.rec.ped_flex ? flexOf.value(other.rec.id) : Decimal();
        // A pending order is weighed against every other open order, while a released one is
        // weighed only against other released orders. Positive flex goes to credits and the rest
        // to debits.
        if (ctx.order.situa == OrderStatus::Pending
            || (ctx.order.situa == OrderStatus::Released && other.rec.situa == OrderStatus::Released)) {
            if (flex > 0)
                f.flexOutrosCre += flex;
            else
                f.flexOutrosDeb += flex;
        }
    }
    // The current order's own items, whatever its stored status says.
    f.vlFlex = Decimal();
    Stmt own = ctx.db.prepare(QStringLiteral("SELECT vl_flex FROM vendas_i WHERE id_venda = ?1"));
    if (own.valid()) {
        own.bind(1, int64_t(ctx.order.id));
        while (own.step() == 100) {
            const auto v = Decimal::fromString(own.bytes(0).toStdString());
            f.vlFlex += v ? *v : Decimal();
        }
    }
    // Credits of other orders never raise the balance; only their debits lower it. For example,
    // saldo_flex 1000 with debits of −300 gives 700.
    f.saldoFlex = Decimal(ctx.cfg.saldo_flex) + f.flexOutrosDeb;
}

bool discountLimitCheck(OrderContext &ctx)
{
    bool pass = true;
    Table<VendasI> t(ctx.db);
    t.clear();
    t.rec.id_venda = ctx.order.id;
    t.setFrom(VendasI::KEYID);
    const bool locked = restricted(ctx.cfg.bloqueios1, Restriction::DiscountsLocked);
    while (t.next() == NoError && t.rec.id_venda == ctx.order.id) {
        const VendasI &item = t.rec;
        Produto product = ctx.product(item.produ);
        PauxPro row;
        // When the order has a price list and the product has a row in it, the row's prices
        // replace the product's own prices for this check.
        if (ctx.order.cod_pauta != 0 && ctx.priceListRow(product.id, &row)) {
            product.preco = row.preco1.value();
            product.prec2 = row.preco2.value();
            product.prec3 = row.preco3.value();
        }
        // Items with no product limit, no list lock and no tier rate are skipped.
        if (product.desc_max.isZero() && !ctx.priceList.bloq_descontos && ctx.form.txDescPauta.isZero())
            continue;
        Decimal value = item.vl_liquido;
        // When the price includes IPI, the value compared includes IPI as well.
        if (item.preco_com_ipi)
            value += item.vl_ipi;
        const Decimal unit = value / item.qtd;
        // The discount is a percentage below the product price. For example, preco 100 and unit 92
        // give 8.00.
        const Dec<7, 2> disc = (Decimal(product.preco) - unit) * 100 / product.preco;
        const Decimal payDisc = ctx.payment.desco;
        const Decimal sellerMax = ctx.seller.tx_descmax, productMax = product.desc_max;
        // The limits compound with the payment discount. For example, a maximum of 10 with a
        // payment discount of 5 gives 10 + 5 − 0.5 = 14.5.
        const Decimal sellerLimit = payDisc.isZero() ? sellerMax : sellerMax + payDisc - sellerMax / 100 * payDisc;
        const Decimal productLimit = payDisc.isZero() ? productMax : productMax + payDisc - productMax / 100 * payDisc;
        const QString what =
            QStringLiteral("|Produto: ") + clip(product.codigo.value()) + u' ' + clip(product.nome.value());
        // Each item is reported for only the first rule it breaks, in this order.
        if (locked && !ctx.form.txDescPauta.isZero() && disc > ctx.form.txDescPauta) {
            ctx.notice(QStringLiteral("Desconto acima do permitido (") + n72(ctx.form.txDescPauta)
                       + QStringLiteral("%) para a pauta de preços!") + what + QStringLiteral("|Desconto: ") + n72(disc)
                       + u'%');
            pass = false;
        } else if (ctx.priceList.bloq_descontos && disc > 0) {
            ctx.notice(QStringLiteral("Pauta de preços não permite descontos!") + what + QStringLiteral("|Desconto: ")
                       + n72(disc) + u'%');
            pass = false;
        } else if (!sellerMax.isZero() && disc > sellerLimit) {
            ctx.notice(QStringLiteral("Desconto de ") + n72(disc)
                       + QStringLiteral("% acima do máximo permitido para o vendedor!|Desconto máximo: ")
                       + n72(sellerLimit) + u'%');
            pass = false;
        } else if (!productMax.isZero() && disc > productLimit) {
            ctx.notice(QStringLiteral("Desconto de ") + n72(disc)
                       + QStringLiteral("% acima do máximo permitido para o produto!") + what
                       + QStringLiteral("|Desconto máximo: ") + n72(productLimit) + u'%');
            if (!ctx.order.ped_flex)
                pass = false; // a flex order only gets the warning
        }
    }
    return pass;
}

} // namespace zev::orders
