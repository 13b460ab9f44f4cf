/*
 * Item rules that need the database but not the form: the sale lot check, the ordered save checks,
 * the accessory prefix of the note, the customer's price history and the product lookup by code.
 * Each opens short-lived Table handles on the context's database and reports problems through
 * ctx.notice, leaving the caller to act on the returned value. The item form and itemSaveChecks
 * both find products through findProduct, so the save step accepts the same codes as the entry.
 */
#include "orders/item_rules.h"

#include "common/picture.h"
#include "orders/arithmetic.h"
#include "orders/pricing.h"
#include "store/codes.h"
#include "store/handle.h"

#include <algorithm>
#include <limits>

namespace zev::orders {

namespace {

// A number as the messages write it: no grouping, no trailing zeros.
QString plain(const Decimal &v)
{
    // Trailing zeros are cut only when there is a point, then a bare point is dropped: "12.500"
    // gives "12.5" and "24.000" gives "24", while "100" keeps its zeros.
    QString s = QString::fromStdString(v.toString(6));
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

QString n72(const Decimal &v)
{
    return formatNumber(v, u"n7`2");
}

// True when the item has a stored accessory row of that subgroup, found by an exact key read.
bool hasAccessoryOf(Database &db, int32_t itemId, int32_t subgroup)
{
    Table<PedAcessorio> a(db);
    a.rec.cod_subgrupo = subgroup;
    a.rec.id_vendasi = itemId;
    return a.get(PedAcessorio::KEYID_SUBGRUPO) == NoError;
}

// The accessories of the subgroup are scanned in key order, and the first one of the company gives
// the subgroup's description. The result is empty when none belongs to the company.
QString subgroupName(Database &db, int32_t company, int32_t subgroup)
{
    Table<Acessorio> a(db);
    a.set(Acessorio::KEY_SUBGRUPO);
    a.rec.cod_subgrupo = subgroup;
    a.setFrom(Acessorio::KEY_SUBGRUPO);
    while (a.next() == NoError && a.rec.cod_subgrupo == subgroup)
        if (a.rec.id_empresa == company)
            return a.rec.descr_subgrupo.value();
    return {};
}

} // namespace

// A product with no lot passes any value. Otherwise pieces are checked for products sold by pieces
// and the quantity for the rest. With lot 12 and value 30, the message offers (2 + 1) × 12 = 36.
// The message shows when permitir_dif_lote is below 2. The field is held only when bloq_volumes is
// "S" and permitir_dif_lote is 0, so at 1 the message shows but the value passes.
bool lotCheck(OrderContext &ctx, const Produto &product, const VendasI &item)
{
    const Decimal lot = product.lote_mul_venda;
    if (lot.isZero())
        return true;
    const bool pieces = soldByPieces(product);
    const Decimal value = pieces ? Decimal(item.qtd_pecas) : Decimal(item.qtd);
    if (isWholeMultiple(value, lot))
        return true;
    if (product.permitir_dif_lote < 2) {
        const Decimal valid = ((value / lot).truncated() + 1) * lot;
        ctx.notice(QStringLiteral("Quantidade diverge da volume na embalagem do produto!|Quantidade válida: ")
                   + plain(valid) + (pieces ? QStringLiteral(" PÇS") : u' ' + product.unida.value()));
    }
    return !(ctx.cfg.bloq_volumes.value() == QStringLiteral("S") && product.permitir_dif_lote == 0);
}

ItemCheck itemSaveChecks(OrderContext &ctx, VendasI &item, const QString &productCode, Produto &product)
{
    if (!findProduct(ctx, productCode, product))
        return ItemCheck::FocusCode;
    // From here on produ holds the found product's id, whatever number the code gave before.
    item.produ = product.id;
    // An item of no quantity, or a negative one, is not an order line.
    if (!(Decimal(item.qtd) > 0)) {
        ctx.notice(QStringLiteral("Quantidade inválida! Informe uma quantidade maior que zero."));
        return ItemCheck::FocusQuantity;
    }
    // The check looks only at the discount value, descv.
    if (product.preco_promocional && !item.descv.isZero()) {
        ctx.notice(QStringLiteral("Produto com preço promocional. Desconto não permitido!"));
        return ItemCheck::Stay;
    }
    // Reads the excess flag and the two percentages kept in ctx.form.
    if (ctx.form.commissionExcess) {
        ctx.notice(QStringLiteral("Desconto de ") + formatNumber(ctx.form.excessDiscount, u"n6`2")
                   + QStringLiteral("% é superior a taxa de rateio da comissão ")
                   + formatNumber(ctx.form.excessLimit, u"n6`2") + QStringLiteral("% do vendedor!"));
        return ItemCheck::Stay;
    }
    // The first mandatory subgroup with no stored accessory stops the save; a subgroup of 0 means
    // none is required.
    for (int32_t subgroup : {product.cod_acess1, product.cod_acess2, product.cod_acess3}) {
        if (subgroup == 0 || hasAccessoryOf(ctx.db, item.id_vendasi, subgroup))
            continue;
        ctx.notice(QStringLiteral("Produto sem acessório (") + QString::number(subgroup) + u'-'
                   + subgroupName(ctx.db, ctx.order.id_empresa, subgroup) + QStringLiteral(") obrigatório!"));
        return ItemCheck::Stay;
    }
    // List prices are taken again so the discount and minimum-price checks compare with the
    // product's current list price.
    takeListPrices(ctx, product);
    if (!product.desc_max.isZero()) {
        // The discount is measured from the total per unit against the list price: price 50.00,
        // total 400.00 and quantity 10 give (50 − 40) × 100 / 50 = 20%. The quantity is known to
        // be positive here.
        const Dec<7, 2> disc = (Decimal(product.preco) - Decimal(item.total) / item.qtd) * 100 / product.preco;
        if (disc > product.desc_max) {
            ctx.notice(QStringLiteral("Desconto de ") + n72(disc) + QStringLiteral("% acima do máximo permitido!|")
                       + QStringLiteral("Desconto máximo: ") + n72(product.desc_max) + u'%');
            // A flexible order (ped_flex) shows the message and goes on to the next check.
            if (!ctx.order.ped_flex)
                return ItemCheck::Stay;
        }
    }
    if (restricted(ctx.cfg.bloqueios1, Restriction::MinimumPrice)) {
        const int standard = ctx.cfg.preco_padrao;
        // With preco_padrao from 1 to 3 the floor is preco; any other setting uses prec3.
        const Decimal minimum = (standard >= 1 && standard <= 3) ? Decimal(product.preco) : Decimal(product.prec3);
        if (Decimal(item.pruni) < minimum) {
            ctx.notice(QStringLiteral("Preço de venda não pode ser menor que o preço de pauta!"));
            if (!ctx.order.ped_flex)
                return ItemCheck::FocusPrice;
        }
    }
    return ItemCheck::Passed;
}

// Drops everything up to the '#' and the character after it, so "Alça: Verniz # note" gives
// "note". A note with no '#' comes back whole.
QString noteWithoutPrefix(const QString &note)
{
    const qsizetype hash = note.indexOf(u'#');
    return hash < 0 ? note : note.mid(hash + 2);
}

// Descriptions are joined by ": " in the order of the item's rows. Any old prefix is removed
// first, so saving twice does not double it. With no accessory rows found, the bare note is
// returned.
QString noteWithAccessories(Database &db, int32_t itemId, const QString &note)
{
    QStringList names;
    Table<PedAcessorio> rows(db);
    rows.rec.id_vendasi = itemId;
    rows.setFrom(PedAcessorio::KEYID_VENDASI);
    Table<Acessorio> acc(db);
    while (rows.next() == NoError && rows.rec.id_vendasi == itemId) {
        acc.rec.id_acessorio = rows.rec.id_acessorio;
        if (acc.get(Acessorio::PK_ACESSORIO) == NoError)
            names << acc.rec.descricao.value().trimmed();
    }
    const QString bare = noteWithoutPrefix(note);
    const QString prefix = names.join(QStringLiteral(": "));
    return prefix.isEmpty() ? bare : prefix + QStringLiteral(" # ") + bare;
}

// An item without a product has no history. The customer's orders in the company with situacao
// other than 4 are read on the customer key from the largest date. Each order number counts once,
// and only when it has a line of this product. Variation: item price 10.00 and a past price of
// 9.00 give (1 − 0.9) × 100 = 10; a zero item price gives 0.
QList<PriceHistoryRow> priceHistory(const OrderContext &ctx, const VendasI &item)
{
    QList<PriceHistoryRow> rows;
    if (item.produ == 0)
        return rows;
    Table<PedCon> o(ctx.db);
    o.rec.id_cliente = ctx.order.clien;
    o.rec.data_pedido = Date(std::numeric_limits<int32_t>::max());
    o.setFilter(QStringLiteral("id_cliente = ? AND situacao <> 4 AND id_empresa = ?"),
                {SqlValue::integer(ctx.order.clien), SqlValue::integer(ctx.order.id_empresa)});
    o.set(PedCon::KEYID_CLIENTE);
    Table<PedICon> i(ctx.db);
    i.setFilter(QStringLiteral("id_produto = ?"), {SqlValue::integer(item.produ)});
    // At most ten rows are gathered; the stable sort then puts the newest date first and keeps the
    // read order among equal dates.
    while (rows.size() < 10 && o.next() == NoError) {
        bool seen = false;
        for (const PriceHistoryRow &r : rows)
            seen = seen || r.number == o.rec.numero;
        if (seen)
            continue;
        i.rec.id_pedcon = o.rec.id_pedcon;
        i.rec.ordem = 0;
        i.setFrom(PedICon::KEYID_PEDCON);
        if (i.next() != NoError || i.rec.id_pedcon != o.rec.id_pedcon)
            continue;
        PriceHistoryRow r;
        r.number = o.rec.numero;
        r.date = o.rec.data_pedido;
        r.quantity = i.rec.qtdade.value();
        r.price = i.rec.preco_unit.value();
        r.variation = item.pruni.isZero() ? Decimal() : (1 - Decimal(i.rec.preco_unit) / item.pruni) * 100;
        rows << r;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PriceHistoryRow &a, const PriceHistoryRow &b) { return a.date > b.date; });
    return rows;
}

// Three reads in turn within the order's company: the code as typed, then a numeric code padded to
// six digits ("123" → "000123"), then the bar code. A blank entry finds nothing. `product` is
// written only on success, so a failed search leaves the caller's product unchanged.
bool findProduct(const OrderContext &ctx, const QString &typed, Produto &product)
{
    Table<Produto> p(ctx.db);
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return false;
    p.rec.id_empresa = ctx.order.id_empresa;
    p.rec.codigo = code;
    bool found = p.get(Produto::KEYCODIGO) == NoError;
    if (!found) {
        bool number = false;
        const qlonglong n = code.toLongLong(&number);
        if (number) {
            p.rec.codigo = QString::number(n).rightJustified(6, u'0');
            found = p.get(Produto::KEYCODIGO) == NoError;
        }
    }
    if (!found) {
        p.rec.cod_barras = code;
        p.rec.id_empresa = ctx.order.id_empresa;
        found = p.get(Produto::KEYCOD_BARRAS) == NoError;
    }
    if (found)
        product = p.rec;
    return found;
}

} // namespace zev::orders
