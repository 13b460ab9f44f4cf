/*
 * Prices order items and totals the order. selectProductPrice, typedUnitPrice, priceByMeasure and
 * priceFromCommission each set an item's product value and end in recomputeItem, which derives the
 * unit price, total, discount, net value, IPI and ICMS-ST as the item form sees them.
 * recomputeOrder makes two passes over the stored items: it sums the products total, then shares
 * the header discount among the items, writes them in one transaction and sets the header totals.
 * quickAdd adds or increments an item from a bar code. repriceForPaymentSurcharge swaps the
 * surcharge in stored prices and keeps ctx.form.paymentSurcharge as the rate those prices carry.
 */
#include "orders/pricing.h"

#include "orders/arithmetic.h"
#include "orders/discount_rules.h"
#include "orders/tax_class.h"
#include "store/codes.h"
#include "store/conventions.h"
#include "store/handle.h"

#include <cmath>

namespace zev::orders {
namespace {

// When the restriction is set, item and header discounts are always computed from their
// percentages. A typed discount value with a zero percentage then becomes 0.
bool discountsLocked(const OrderContext &ctx)
{
    return restricted(ctx.cfg.bloqueios1, Restriction::DiscountsLocked);
}

// Turns a percentage into a factor: 10 gives 1.10.
Decimal onePlusPercent(const Decimal &pct)
{
    return 1 + pct / 100;
}

QString writeError(int code)
{
    return QStringLiteral("Erro (%1) ao gravar item do pedido!").arg(code);
}

QString missingStListValue(const Produto &p)
{
    return QStringLiteral("Pauta de Preço/Taxa MVA não definido para o produto %1 com substituição tributária do ICMS!")
        .arg(p.id);
}

// Item discount from its percentage: INT(total × pct) / 100, when a
// percentage is given or discounts are locked; otherwise the typed value stays.
void applyItemDiscount(const OrderContext &ctx, VendasI &item)
{
    // Worked example: total 123.45 and descp 10 give 1234.5, truncated to 1234, divided by 100 =
    // 12.34.
    if (!item.descp.isZero() || discountsLocked(ctx))
        item.descv = (Decimal(item.total) * item.descp).truncated() / 100;
}

// The items of the order in VDAI:KEYID order: their positions.
std::vector<int64_t> itemPositions(Database &db, int32_t orderId)
{
    std::vector<int64_t> out;
    Table<VendasI> t(db);
    t.clear();
    t.rec.id_venda = orderId;
    t.setFrom(VendasI::KEYID);
    // The scan starts at this order's first key and stops at the first row of another order.
    while (t.next() == NoError && t.rec.id_venda == orderId)
        out.push_back(t.position());
    return out;
}

} // namespace

// Sums valor over the item's accessory rows; the result is zero when there are none.
Decimal accessoriesValue(Database &db, int32_t itemId)
{
    Decimal sum;
    Table<PedAcessorio> t(db);
    t.clear();
    t.rec.id_vendasi = itemId;
    t.setFrom(PedAcessorio::KEYID_VENDASI);
    while (t.next() == NoError && t.rec.id_vendasi == itemId)
        sum += t.rec.valor;
    return sum;
}

void takeListPrices(const OrderContext &ctx, Produto &product)
{
    // Product prices stay as read when the order has no price list or the list is not loaded.
    if (ctx.order.cod_pauta == 0 || !ctx.hasPriceList)
        return;
    PauxPro row;
    ctx.priceListRow(product.id, &row); // not in the list: zero prices
    // A standard price of 1 to 3 replaces only that one price; any other value replaces all three.
    switch (ctx.cfg.preco_padrao) {
    case 1:
        product.preco = row.preco1;
        break;
    case 2:
        product.prec2 = row.preco2;
        break;
    case 3:
        product.prec3 = row.preco3;
        break;
    default:
        product.preco = row.preco1;
        product.prec2 = row.preco2;
        product.prec3 = row.preco3;
        break;
    }
}

// The list price goes into preco_pauta and valor_produto, then the payment surcharge and the lot
// discount are applied. For example, a price of 100 with a surcharge of 5 gives 105. The lot
// discount applies only when the quantity is a whole multiple of lote_mul_venda. recomputeItem
// then rebuilds pruni from valor_produto plus accessories.
void selectProductPrice(OrderContext &ctx, VendasI &item, Produto &product)
{
    takeListPrices(ctx, product);
    item.preco_pauta = product.preco;
    item.pruni = product.preco;
    item.valor_produto = product.preco;
    if (!ctx.payment.acresc.isZero()) {
        item.pruni = item.pruni * onePlusPercent(ctx.payment.acresc);
        item.valor_produto = item.valor_produto * onePlusPercent(ctx.payment.acresc);
    }
    if (!product.tx_desc_lote.isZero() && !item.qtd.isZero() && !product.lote_mul_venda.isZero()
        && isWholeMultiple(item.qtd, product.lote_mul_venda)) {
        item.pruni = minusPercent(item.pruni, product.tx_desc_lote);
        item.valor_produto = minusPercent(item.valor_produto, product.tx_desc_lote);
    }
    recomputeItem(ctx, item, product);
    itemCommission(ctx, item, product);
}

// Offers the three prices from the price-list row when the order has a list, otherwise the
// product's own prices. When preco_padrao is 1 to 3, the list is cut to its first entry.
QList<Decimal> priceOptions(const OrderContext &ctx, const Produto &product)
{
    QList<Decimal> all;
    if (ctx.order.cod_pauta != 0) {
        PauxPro row;
        ctx.priceListRow(product.id, &row);
        all << row.preco1.value() << row.preco2.value() << row.preco3.value();
    } else {
        all << product.preco.value() << product.prec2.value() << product.prec3.value();
    }
    const int standard = ctx.cfg.preco_padrao;
    if (standard >= 1 && standard <= 3)
        return {all.first()};
    return all;
}

// The typed unit price becomes valor_produto; recomputeItem then adds the accessories to it again.
void typedUnitPrice(OrderContext &ctx, VendasI &item, const Produto &product)
{
    item.valor_produto = item.pruni.value();
    recomputeItem(ctx, item, product);
}

// Applies only when the notes have at least four characters, with X as the fourth, and the user
// confirms. The price is the one whose term starts with the customer's state; when none matches,
// the price is 0. For example, notes "120X250" with a price of 10 give 120 × 250 × 10 / 10000 =
// 3.00.
bool priceByMeasure(OrderContext &ctx, VendasI &item, const Produto &product)
{
    const QString notes = item.obs;
    if (notes.size() < 4 || notes.at(3).toUpper() != u'X')
        return false;
    if (ctx.show(Message::question(QStringLiteral("Confirma calculo preço?"),
                                   QStringLiteral("Deseja cacular o preço de venda pela medida?")))
        != Button::Yes)
        return false;
    const QString state = ctx.customerState();
    auto sameState = [&](const QString &term) { return term.left(2) == state.left(2); };
    Decimal price;
    if (sameState(product.prazo))
        price = product.preco;
    else if (sameState(product.praz2))
        price = product.prec2;
    else if (sameState(product.praz3))
        price = product.prec3;
    // Characters 1-3 and 5-7 read as numbers; what is not a number counts 0.
    auto number = [](const QString &s) {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        return ok ? v : 0;
    };
    const Decimal a = number(notes.mid(0, 3)), b = number(notes.mid(4, 3));
    item.valor_produto = (a * b * price / 10000).roundTo(Decimal::scaled(1, 2));
    recomputeItem(ctx, item, product);
    return true;
}

bool priceFromCommission(OrderContext &ctx, VendasI &item, const Produto &product)
{
    PauxPro row;
    ctx.priceListRow(product.id, &row);
    // Returns false and leaves the item unchanged when the commission rate or the divisor is zero.
    if (row.tx_comissao.isZero() || row.divisor.isZero())
        return false;
    // For example, preco1 100, divisor 100, tx_comissao 10 and comis 5 give 100 × 100 / 105 =
    // 95.2381.
    item.valor_produto = Decimal(row.preco1) * row.divisor / (Decimal(row.divisor) + row.tx_comissao - item.comis);
    recomputeItem(ctx, item, product);
    return true;
}

// ICMS-ST of an item: on the list value (modal 5) or on the margin over
// its net value and IPI, less its own ICMS. `k` is the invoiced fraction the
// order applies to the net value (1 on the item form).
static Decimal icmsSt(OrderContext &ctx, const VendasI &item, const Produto &product, TaxpayerRule rule,
                      const Decimal &k)
{
    // With modal 5, the base is the quantity times the list's ST value; a missing value shows a
    // notice and gives 0. Otherwise, for example, a net of 100 with k = 1, IPI 10 and a 40% margin
    // gives a base of 154. At an ST rate of 18 that is 27.72, less an own ICMS of 12 (base share
    // 100, rate 12), which leaves 15.72.
    const StIcms st = stRates(ctx, product, rule);
    if (st.modal_bc_icmsst == QStringLiteral("5") && !st.aliq_icmsst.isZero()) {
        PauxPro row;
        if (!ctx.priceListRow(product.id, &row) || row.valor_pauta_icms_st <= 0) {
            ctx.notice(missingStListValue(product));
            return {};
        }
        const Dec<15, 2> base = Decimal(item.qtd) * row.valor_pauta_icms_st;
        const Dec<15, 2> own = Decimal(item.vl_liquido) / 100 * st.perc_bc_icms / 100 * st.aliq_icms;
        return Decimal(base) / 100 * st.aliq_icmsst - own;
    }
    if (st.aliq_icmsst.isZero() || st.perc_marg_vl_icmsst.isZero())
        return {};
    Dec<15, 2> base = Decimal(item.vl_liquido) * k + item.vl_ipi;
    base = Decimal(base) + Decimal(base) / 100 * st.perc_marg_vl_icmsst;
    base = minusPercent(base, st.perc_red_bc_icmsst);
    const Dec<15, 2> own = Decimal(item.vl_liquido) / 100 * st.perc_bc_icms / 100 * st.aliq_icms * k;
    return Decimal(base) / 100 * st.aliq_icmsst - own;
}

void recomputeItem(OrderContext &ctx, VendasI &item, const Produto &product)
{
    // The fraction comes from the order's notes under the item-form rule.
    const Dec<7, 2> k = invoiceFraction(ctx.db, ctx.order.obs, FractionRule::ItemForm);
    const Decimal ipiRate = product.aliq_ipi;

    // 1. Net list price, with the lot discount.
    Dec<17, 4> p = item.preco_pauta.value();
    // A price that includes IPI is brought back to its value without IPI: with IPI at 10 and k =
    // 1, 110 becomes 100.
    if (item.preco_com_ipi)
        p = p / (1 + ipiRate / 100 * k);
    p = minusPercent(p, ctx.payment.desco);
    p = minusPercent(p, ctx.seller.desc_pauta_flex);
    item.pr_pauta_liq = p.value();
    const Decimal lot = product.lote_mul_venda;
    // The lot discount applies when either the pieces or the quantity is a whole multiple of the
    // lot.
    if (!product.tx_desc_lote.isZero() && !lot.isZero()
        && ((item.qtd_pecas != 0 && isWholeMultiple(item.qtd_pecas, lot))
            || (!item.qtd.isZero() && isWholeMultiple(item.qtd, lot))))
        item.pr_pauta_liq = minusPercent(p, product.tx_desc_lote);

    // 2. Quantity by length: pieces × millimetres × kg per metre / 1000.
    if (product.subcategoria == 103 || product.subcategoria == 1)
        item.qtd = Decimal(item.qtd_pecas) * item.comprimento * product.peso_metro / 1000;

    // 3-7. Accessories, unit price, total, discount.
    item.valor_acessorios = accessoriesValue(ctx.db, item.id_vendasi);
    // pruni is rebuilt on every call, so any earlier change to it that is not in valor_produto is
    // lost.
    item.pruni = Decimal(item.valor_produto) + item.valor_acessorios;
    item.total = Decimal(item.qtd) * item.pruni;
    applyItemDiscount(ctx, item);
    item.total = (Decimal(item.total) - item.descv).roundTo(Decimal::scaled(1, 2));

    // 8. Net value: the header discount percentage is real, so this step is
    // floating point.
    item.vl_liquido = item.total.value();
    const double net = real(item.vl_liquido);
    // For example, a total of 200 with a header descp of 5 gives a net value of 190.
    item.vl_liquido = fromReal(net - net / 100 * ctx.order.descp);
    if (item.preco_com_ipi)
        item.vl_liquido = Decimal(item.vl_liquido) / onePlusPercent(ipiRate);

    // 9. IPI.
    Decimal unit = item.pruni;
    // The unit price without IPI is rounded to 4 places before it is multiplied by the quantity.
    if (item.preco_com_ipi)
        unit = (Decimal(item.pruni) / onePlusPercent(ipiRate)).roundTo(Decimal::scaled(1, 4));
    item.bc_ipi = (Decimal(item.qtd) * unit).roundTo(Decimal::scaled(1, 2));
    item.vl_ipi = Decimal(item.bc_ipi) * ipiRate / 100;

    // 10. ICMS-ST, item-form taxpayer class.
    item.vl_icmsst = icmsSt(ctx, item, product, TaxpayerRule::ItemForm, Decimal(1));
}

// An item of the order with its share of the header discount: net value,
// IPI, ICMS-ST, flex and commission.
static void itemWithShare(OrderContext &ctx, VendasI &item, const Produto &product, const Decimal &share,
                          const Decimal &k)
{
    const Decimal ipiRate = product.aliq_ipi;
    // The item's total discount is its own discount plus its share of the header discount; the net
    // value is the total less the share only.
    item.vl_desc_total = Decimal(item.descv) + share;
    item.vl_liquido = Decimal(item.total) - share;
    if (item.preco_com_ipi)
        item.vl_liquido = Decimal(item.vl_liquido) / onePlusPercent(ipiRate);

    Decimal ipiBase;
    // There are three IPI bases: the unit price with IPI taken out, the gross value less the whole
    // discount when the product has desc_ipi_bc, or the gross value. Each is then scaled by the
    // invoiced fraction k.
    if (item.preco_com_ipi) {
        const Dec<15, 4> unit = (Decimal(item.pruni) / onePlusPercent(ipiRate)).roundTo(Decimal::scaled(1, 4));
        ipiBase = Decimal(item.qtd) * unit;
    } else if (product.desc_ipi_bc) {
        ipiBase = Decimal(item.qtd) * item.pruni - item.vl_desc_total;
    } else {
        ipiBase = Decimal(item.qtd) * item.pruni;
    }
    item.bc_ipi = (ipiBase * k).roundTo(Decimal::scaled(1, 2));
    item.vl_ipi = Decimal(item.bc_ipi) * ipiRate / 100;

    // ICMS-ST, order taxpayer class.
    item.vl_icmsst = icmsSt(ctx, item, product, TaxpayerRule::Order, k);

    netListPriceAndFlex(ctx, item, product, k);
    commissionSharing(ctx, item, product);
}

// The first pass of the recompute: the order's totals cleared, the
// products' total; the positions of its items.
static std::vector<int64_t> productsTotal(OrderContext &ctx, Table<VendasI> &t)
{
    // The header totals are zeroed first, so that a rerun does not add onto the last one. totpr is
    // summed from the item totals, and rows that cannot be re-read are skipped.
    Vendas &o = ctx.order;
    o.vl_icmsst = 0;
    o.totpr = 0;
    o.ipi = 0;
    o.peso_liquido = 0;
    o.peso_bruto = 0;
    o.vol_m3 = 0;
    const std::vector<int64_t> items = itemPositions(ctx.db, o.id);
    for (int64_t pos : items)
        if (t.reget(pos) == NoError)
            o.totpr += real(t.rec.total);
    return items;
}

// Returns how many item writes failed; a failed commit is noticed but not counted.
int recomputeOrder(OrderContext &ctx)
{
    Vendas &o = ctx.order;
    const Dec<5, 2> k = invoiceFraction(ctx.db, o.obs, FractionRule::OrderRecompute);
    ctx.refresh();
    Dec<15, 3> totalQuantity; // V:TOT_QTDADE
    Table<VendasI> t(ctx.db);
    const std::vector<int64_t> items = productsTotal(ctx, t);
    const size_t n = items.size();

    // The value discount is recomputed only above 0.009% or when discounts are locked; otherwise
    // the typed descv stays. For example, totpr 1000 and descp 2.5 give trunc(2500) / 100 = 25.00.
    if (o.descp > 0.009 || discountsLocked(ctx))
        o.descv = std::trunc(o.totpr * o.descp) / 100;

    // Second pass: each item's share of the header discount, net value,
    // taxes, flex and commission. The items are written together.
    Transaction tx(ctx.db, std::chrono::seconds(2));
    Dec<17, 4> allocated;
    int failures = 0;
    for (size_t i = 0; i < n; ++i) {
        if (t.reget(items[i]) != NoError)
            continue;
        VendasI &item = t.rec;
        const Produto product = ctx.product(item.produ);
        totalQuantity += item.qtd;

        Dec<17, 4> share;
        // With a percentage, each item's share comes from its own total. Otherwise descv is spread
        // in proportion to each item's total, and the last item takes the remainder, so the shares
        // add up to descv. For example, 10 over totals of 30, 30 and 40 gives 3, 3 and 10 − 6 = 4.
        if (o.descp != 0)
            share = fromReal(real(item.total) / 100 * o.descp);
        else if (i + 1 == n)
            share = fromReal(o.descv - real(allocated));
        else
            share = fromReal(divide(o.descv, o.totpr) * real(item.total));
        allocated += share;

        o.peso_liquido += Decimal(item.qtd) * product.pesol;
        o.peso_bruto += Decimal(item.qtd) * product.pesob;
        o.vol_m3 += Decimal(item.qtd) * product.vol_m3;
        itemWithShare(ctx, item, product, share, k);

        if (const Result r = t.put(); !r) {
            ++failures;
            ctx.notice(writeError(r.code()));
        }
        // Only items priced without IPI add their IPI to the header.
        if (!item.preco_com_ipi)
            o.ipi += real(item.vl_ipi);
        o.vl_icmsst += item.vl_icmsst;
    }

    if (tx.started())
        if (const Result r = tx.commit(); !r)
            ctx.notice(writeError(r.code()));
    // The order total is the products, plus ICMS-ST and IPI, less the discount, plus freight when
    // fconta is 2.
    o.total = o.totpr + real(o.vl_icmsst) + o.ipi - o.descv;
    if (o.fconta == 2)
        o.total += o.frete;
    ctx.form.totalQuantity = totalQuantity;
    flexBalance(ctx);
    return failures;
}

// The order's item of the product, added at its list price when there is
// none; false after the message.
static bool quickAddItem(OrderContext &ctx, Table<VendasI> &t, Produto &product)
{
    // Reuses the order's item for this product when the lookup finds one. Otherwise it starts a
    // new item at the list price, with the seller's commission when origem_com is 1, the product's
    // when it is 2, and none otherwise.
    t.clear();
    t.rec.id_venda = ctx.order.id;
    t.rec.produ = product.id;
    if (t.get(VendasI::KEYID))
        return true;
    t.clear();
    t.rec.id_venda = ctx.order.id;
    t.rec.produ = product.id;
    takeListPrices(ctx, product);
    t.rec.preco_pauta = product.preco.value();
    t.rec.pruni = product.preco.value();
    t.rec.valor_produto = product.preco.value();
    if (ctx.seller.origem_com == 1)
        t.rec.comis = ctx.seller.taxa_comissao.value();
    else if (ctx.seller.origem_com == 2)
        t.rec.comis = product.taxa_comissao.value();
    // Numbered like every new item, so that no two items share an id.
    Result failure;
    // On failure the code goes into failure and is noticed, and the function returns false.
    if (addNumbered(t, VendasI::KEYID_VENDASI, ctx.presenter, {}, &failure) != AddResult::Added) {
        ctx.notice(writeError(failure.code()));
        return false;
    }
    return true;
}

QuickAdd quickAdd(OrderContext &ctx, const QString &barCode, VendasI *itemOut)
{
    Table<Produto> pt(ctx.db);
    pt.clear();
    pt.rec.id_empresa = ctx.activeCompany;
    // Only the first 14 characters of the code are used to look up the product within the active
    // company.
    pt.rec.cod_barras = barCode.left(14);
    if (pt.get(Produto::KEYCOD_BARRAS) != NoError) {
        ctx.notice(QStringLiteral("Código inválido!"));
        return QuickAdd::InvalidCode;
    }
    Produto product = pt.rec;
    const Decimal ipiRate = product.aliq_ipi;

    Table<VendasI> t(ctx.db);
    if (!quickAddItem(ctx, t, product))
        return QuickAdd::WriteFailed;
    VendasI &item = t.rec;
    // Each scan adds one unit to the item, whether it was found or just added.
    item.qtd += Decimal(1);
    item.valor_acessorios = accessoriesValue(ctx.db, item.id_vendasi);
    item.pruni = Decimal(item.valor_produto) + item.valor_acessorios;
    item.total = Decimal(item.qtd) * item.pruni;
    // This discount is rounded to 2 places rather than truncated as in applyItemDiscount.
    if (!item.descp.isZero())
        item.descv = (Decimal(item.total) / 100 * item.descp).roundTo(Decimal::scaled(1, 2));
    item.total = (Decimal(item.total) - item.descv).roundTo(Decimal::scaled(1, 2));
    item.vl_liquido = item.total.value();
    if (item.preco_com_ipi)
        item.vl_liquido = Decimal(item.vl_liquido) / onePlusPercent(ipiRate);
    // IPI is zero for a price that includes IPI.
    item.vl_ipi = item.preco_com_ipi ? Decimal() : Decimal(item.vl_liquido) * ipiRate / 100;

    const StIcms st = stRates(ctx, product, TaxpayerRule::Order);
    if (!st.aliq_icmsst.isZero() && !st.perc_marg_vl_icmsst.isZero()) {
        Dec<15, 2> base = Decimal(item.vl_liquido) + item.vl_ipi;
        base = Decimal(base) + Decimal(base) / 100 * st.perc_marg_vl_icmsst;
        Decimal net = item.vl_liquido;
        if (item.preco_com_ipi && !ipiRate.isZero())
            net = net / onePlusPercent(ipiRate);
        const Dec<15, 2> own = net / 100 * st.aliq_icms;
        item.vl_icmsst = Decimal(base) / 100 * st.aliq_icmsst - own;
    } else {
        item.vl_icmsst = 0;
    }
    // The record is released before the write result is checked. itemOut is filled only after a
    // successful write.
    const Result written = t.put();
    t.release();
    if (!written) {
        ctx.notice(writeError(written.code()));
        return QuickAdd::WriteFailed;
    }
    if (itemOut)
        *itemOut = item;
    return QuickAdd::Added;
}

// Returns false when the payment code cannot be read or the surcharge equals the one the stored
// prices carry. With no items, it only records the new rate. Otherwise the old surcharge is
// divided out and the new one applied: with old 5 and new 10, 105 becomes 100 and then 110. The
// totals and discounts are rebuilt, and it returns true even when some writes failed.
bool repriceForPaymentSurcharge(OrderContext &ctx, int32_t paymentCode)
{
    Table<FormaPag> f(ctx.db);
    f.clear();
    f.rec.codigo = paymentCode;
    f.rec.id_empresa = ctx.order.id_empresa;
    if (f.get(FormaPag::KEYCODIGO) != NoError)
        return false;
    const Decimal oldPct = ctx.form.paymentSurcharge, newPct = f.rec.acresc;
    if (newPct == oldPct)
        return false;
    const std::vector<int64_t> items = itemPositions(ctx.db, ctx.order.id);
    if (items.empty()) {
        ctx.form.paymentSurcharge = newPct;
        return false;
    }
    Transaction tx(ctx.db, std::chrono::seconds(2));
    Table<VendasI> t(ctx.db);
    for (int64_t pos : items) {
        if (t.reget(pos) != NoError)
            continue;
        VendasI &item = t.rec;
        item.pruni = Decimal(item.pruni) / onePlusPercent(oldPct);
        item.valor_produto = Decimal(item.valor_produto) / onePlusPercent(oldPct);
        item.pruni = Decimal(item.pruni) * onePlusPercent(newPct);
        item.valor_produto = Decimal(item.valor_produto) * onePlusPercent(newPct);
        item.total = Decimal(item.qtd) * item.pruni;
        applyItemDiscount(ctx, item);
        item.total = (Decimal(item.total) - item.descv).roundTo(Decimal::scaled(1, 2));
        if (const Result r = t.put(); !r)
            ctx.notice(writeError(r.code()));
    }
    if (tx.started())
        if (const Result r = tx.commit(); !r)
            ctx.notice(writeError(r.code()));
    ctx.form.paymentSurcharge = newPct;
    ctx.notice(QStringLiteral("Preços foram alterados devido a alteração da forma de pagamento!"));
    return true;
}

void freightFromRate(OrderContext &ctx)
{
    // Freight follows the rate only above 0.01%: for example, totpr 2000 at 1.5 gives 30.
    // freightIsTyped is true in exactly the other cases.
    if (ctx.order.tx_frete > Decimal::scaled(1, 2))
        ctx.order.frete = ctx.order.totpr * real(ctx.order.tx_frete) / 100;
}

bool freightIsTyped(const Vendas &order)
{
    return !(order.tx_frete > Decimal::scaled(1, 2));
}

} // namespace zev::orders
