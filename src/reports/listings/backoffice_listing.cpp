/*
 * Produces the back-office order listings: a summary of orders, their items totalled by subgroup
 * and product, a product ranking, and rankings of customers or sellers by order value.
 * backOfficeListing builds a landscape layout for the chosen model and hands it to that model's
 * function. That function begins the sink, reads the orders of the selected company, period,
 * customer and situation, and adds values under the band names layoutFor declares, so the names on
 * both sides must agree. Every reader shares the filter of OrderQuery and sizes ProgressCount from
 * countOrders, returning Cancelled when a step is refused.
 */
#include "reports/listings/backoffice_listing.h"

#include "store/codes.h"

#include <algorithm>
#include <map>

namespace zev::reports::listings {

using Sel = BackOfficeListingSelection;

// Rounds the gross to cents before taking the discount as a percentage of it: price 12.50,
// quantity 4 and discount 10 give 50.00 − 5.00 = 45.00.
Decimal backOfficeItemValue(const Decimal &price, const Decimal &quantity, const Decimal &discount)
{
    const Decimal gross = (price * quantity).rounded(2);
    return (gross - gross / Decimal(100) * discount).rounded(2);
}

// Only the order date is headed "Data"; forecast and invoice dates both get "Previsão".
QString backOfficeDateHead(uint8_t date)
{
    return date == Sel::OrderDate ? QStringLiteral("Data") : QStringLiteral("Previsão");
}

namespace {

const QString kMoney = QStringLiteral("@n12`2");
const QString kBig = QStringLiteral("@n15`2");
const QString kTotals = QStringLiteral("@n13`2");

// The order date column also serves any date code not named here.
QString dateColumn(uint8_t date)
{
    switch (date) {
    case Sel::ForecastDate:
        return QStringLiteral("data_prev_fatur");
    case Sel::InvoiceDate:
        return QStringLiteral("data_fatur");
    }
    return QStringLiteral("data_pedido");
}

// Any model not named here, the summary included, gets the orders title.
QString modelTitle(uint8_t model)
{
    switch (model) {
    case Sel::ProductRanking:
        return QStringLiteral("Ranking de Produtos");
    case Sel::CustomerRanking:
        return QStringLiteral("Ranking de Clientes");
    case Sel::SellerRanking:
        return QStringLiteral("Ranking de Vendedores");
    }
    return QStringLiteral("Relatório de Pedidos/Consulta");
}

// The orders chosen: the active company's, in the period of the chosen date,
// of the customer and situation asked for.
struct OrderQuery {
    // The FROM and WHERE part shared by every query of the orders, with parameters ?1 to ?5.
    QString where;
    // Values in the order of ?1 to ?5: the period bounds as isoDay texts, the company, the
    // customer, and the situation with Every sent as 0. A customer or situation of 0 turns its
    // test off, and both period bounds are inclusive.
    std::vector<store::SqlValue> args(const ListingContext &ctx, const Sel &sel) const
    {
        using V = store::SqlValue;
        return {V::text(isoDay(sel.from)), V::text(isoDay(sel.to)), V::integer(ctx.company), V::integer(sel.customer),
                V::integer(sel.situation == store::BackOfficeStatus::Every ? 0 : sel.situation)};
    }
    void bind(store::Stmt &s, const ListingContext &ctx, const Sel &sel) const
    {
        const auto values = args(ctx, sel);
        // Parameters are numbered from 1, hence i + 1.
        for (size_t i = 0; i < values.size(); ++i)
            store::bindValue(s, int(i) + 1, values[i]);
    }
};

OrderQuery orderQuery(const Sel &sel)
{
    const QString d = QStringLiteral("p.") + dateColumn(sel.date);
    // %1 appears twice, and arg fills both places with the chosen date column.
    return {QStringLiteral(" FROM pedcon p WHERE %1 >= ?1 AND %1 <= ?2 AND p.id_empresa = ?3"
                           " AND (?4 = 0 OR p.id_cliente = ?4) AND (?5 = 0 OR p.situacao = ?5)")
                .arg(d)};
}

int64_t countOrders(const ListingContext &ctx, const Sel &sel, const OrderQuery &q)
{
    // The count sizes the progress, which then steps once per order read.
    return countOf(ctx, QStringLiteral("SELECT count(*)") + q.where, q.args(ctx, sel));
}

// --- model 1

Outcome summary(const ListingContext &ctx, const Sel &sel, ReportSink &out, const Layout &layout, const Frame &f)
{
    const OrderQuery q = orderQuery(sel);
    if (!out.begin(layout, f.title, frameValues(ctx, f)))
        return Outcome::Failed;
    ProgressCount progress(ctx, countOrders(ctx, sel, q));
    // DATA shows the order date when that was chosen and the forecast date otherwise, while the
    // filter and the row order still use dateColumn, so an invoice-date listing shows forecast
    // dates.
    const QString shown =
        sel.date == Sel::OrderDate ? QStringLiteral("p.data_pedido") : QStringLiteral("p.data_prev_fatur");
    // The WHERE part is cut out of q.where because this SELECT has its own FROM with the customer
    // join; ordering by id after the date keeps the orders of one day in a fixed sequence.
    store::Stmt s = ctx.db.prepare(
        QStringLiteral("SELECT p.id_pedcon, p.sit_ped, p.numero, p.num_ped_zev, c.razao, c.id, p.valor_total,"
                       " p.data_fatur, %1, p.prazo, p.num_nf FROM pedcon p LEFT JOIN clientes c ON c.id = p.id_cliente")
            .arg(shown)
        + q.where.mid(q.where.indexOf(QStringLiteral(" WHERE")))
        + QStringLiteral(" ORDER BY p.%1, p.id_pedcon").arg(dateColumn(sel.date)));
    if (!s.valid())
        return Outcome::Failed;
    q.bind(s, ctx, sel);
    // The items of the order itself (not of every delivery under its number).
    store::Stmt items = ctx.db.prepare(
        QStringLiteral("SELECT qtdade FROM pedicon WHERE id_pedcon = ?1 AND (id_pedcon <> 0 OR ordem <> 0)"
                       " AND id_empresa = ?2"));
    Decimal total;
    while (s.row()) {
        if (!progress.step())
            return Outcome::Cancelled;
        Values v;
        v.insert(QStringLiteral("SIT"), store::backOfficeInvoiceStatus(int(s.int64(1))));
        v.insert(QStringLiteral("PEDCON:NUMERO"), number(s.int64(2)));
        v.insert(QStringLiteral("PEDCON:NUM_PED_ZEV"), s.text(3));
        // A null customer id means the join found no customer row, and the name is replaced by a
        // notice.
        v.insert(QStringLiteral("CLI:RAZAO"),
                 s.isNull(5) ? QStringLiteral("Cliente pertence a outro vendedor.") : s.text(4));
        const Decimal value = decimalAt(s, 6);
        v.insert(QStringLiteral("PEDCON:VALOR_TOTAL"), number(value));
        v.insert(QStringLiteral("PEDCON:DATA_FATUR"), Value::date(dayAt(s, 7)));
        v.insert(QStringLiteral("DATA"), Value::date(dayAt(s, 8)));
        v.insert(QStringLiteral("PEDCON:PRAZO"), s.text(9));
        v.insert(QStringLiteral("PEDCON:NUM_NF"), number(s.int64(10)));
        // Item quantities are summed one by one with addRounded; the statement is reset after each
        // order so it can be bound to the next.
        Decimal qtd;
        items.bind(1, s.int64(0));
        items.bind(2, int64_t(ctx.company));
        while (items.row())
            addRounded(qtd, decimalAt(items, 0));
        items.reset();
        v.insert(QStringLiteral("QTD_PROD"), number(qtd));
        addRounded(total, value);
        out.add(QStringLiteral("pedido"), v);
    }
    // A false row() also ends the loop on an error, so the result is checked before the grand
    // total is added.
    if (!s.result().ok())
        return Outcome::Failed;
    out.add(QStringLiteral("total"), {{QStringLiteral("TOTAL_GERAL"), number(total)}});
    return Outcome::Done;
}

// --- models 2 and 3: the items of the orders chosen

struct ProductAcc {
    // Quantities, values and weights summed over the items of one key.
    Decimal quantity, value, weight;
    // Taken from the first item whose product row exists; they stay empty when none does.
    QString name, refer, unit;
    int64_t subgroup = 0;
    bool exists = false;
};

// Adds every counted item to `acc` by (subgroup, product) or by product.
Outcome readItems(const ListingContext &ctx, const Sel &sel, bool bySubgroup,
                  std::map<std::pair<int64_t, int64_t>, ProductAcc> *acc)
{
    const OrderQuery q = orderQuery(sel);
    ProgressCount progress(ctx, countOrders(ctx, sel, q));
    // Items join their order and the products of the same company. Rows come ordered by order id
    // so progress can step once per order, when the id changes.
    store::Stmt s = ctx.db.prepare(
        QStringLiteral("SELECT p.id_pedcon, i.id_produto, i.qtdade, i.preco_unit, i.descp, r.id, r.nome, r.refer,"
                       " r.unida, r.subgr, r.pesol FROM pedcon p"
                       " JOIN pedicon i ON i.id_pedcon = p.id_pedcon AND (i.id_pedcon <> 0 OR i.ordem <> 0)"
                       " AND i.id_empresa = p.id_empresa"
                       " LEFT JOIN produto r ON r.id = i.id_produto AND r.id_empresa = p.id_empresa")
        + q.where.mid(q.where.indexOf(QStringLiteral(" WHERE"))) + QStringLiteral(" ORDER BY p.id_pedcon"));
    if (!s.valid())
        return Outcome::Failed;
    q.bind(s, ctx, sel);
    // Starting at -1 makes the first row count as a new order whatever its id.
    int64_t order = -1;
    while (s.row()) {
        if (s.int64(0) != order) {
            order = s.int64(0);
            if (!progress.step())
                return Outcome::Cancelled;
        }
        const bool exists = !s.isNull(5);
        // A subgroup listing drops items whose product row is missing, while the ranking keeps
        // them with empty names.
        if (bySubgroup && !exists)
            continue;
        const int64_t product = s.int64(1);
        const int64_t subgroup = exists ? s.int64(9) : 0;
        // With subgroups the key is (subgroup, product), otherwise (0, product), so the ranking
        // merges each product across subgroups; the map's order runs by subgroup and then by
        // product id.
        ProductAcc &a = (*acc)[{bySubgroup ? subgroup : 0, product}];
        // A key first met through a missing product takes its names later from the first item
        // whose product exists.
        if (!a.exists && exists) {
            a.exists = true;
            a.name = s.text(6);
            a.refer = s.text(7);
            a.unit = s.text(8);
            a.subgroup = subgroup;
        }
        const Decimal qtd = decimalAt(s, 2);
        addRounded(a.quantity, qtd);
        addRounded(a.value, backOfficeItemValue(decimalAt(s, 3), qtd, decimalAt(s, 4)));
        // The product's unit weight times the quantity of the item.
        addRounded(a.weight, decimalAt(s, 10) * qtd);
    }
    return s.result().ok() ? Outcome::Done : Outcome::Failed;
}

// MEDIA_UNIT divides the summed value by the summed quantity: 45.00 over 4 gives 11.25.
Values productValues(int64_t product, const ProductAcc &a)
{
    Values v;
    v.insert(QStringLiteral("PRO:ID"), number(product));
    v.insert(QStringLiteral("PRO:NOME"), a.name);
    v.insert(QStringLiteral("PRO:REFER"), a.refer);
    v.insert(QStringLiteral("PRO:UNIDA"), a.unit);
    v.insert(QStringLiteral("QTDADE"), number(a.quantity));
    v.insert(QStringLiteral("VALOR"), number(a.value));
    v.insert(QStringLiteral("MEDIA_UNIT"), number(dividedOrZero(a.value, a.quantity)));
    v.insert(QStringLiteral("PESO"), number(a.weight));
    return v;
}

Outcome bySubgroup(const ListingContext &ctx, const Sel &sel, ReportSink &out, const Layout &layout, const Frame &f)
{
    // The sink is begun before any reading, so a cancelled or failed read returns after begin.
    if (!out.begin(layout, f.title, frameValues(ctx, f)))
        return Outcome::Failed;
    std::map<std::pair<int64_t, int64_t>, ProductAcc> acc;
    if (const Outcome o = readItems(ctx, sel, true, &acc); o != Outcome::Done)
        return o;
    store::Stmt group = ctx.db.prepare(QStringLiteral("SELECT nome FROM grupo WHERE id = ?1 AND id_empresa = ?2"));
    bool started = false;
    int64_t current = 0;
    Decimal tq, tv, tw;
    // Closes the current group: adds its totals band only after a group has begun and when any
    // total is non-zero, then clears the totals for the next group.
    const auto totals = [&] {
        if (started && (!tq.isZero() || !tv.isZero() || !tw.isZero()))
            out.add(QStringLiteral("totais"), {{QStringLiteral("TOTAL_QTDADE"), number(tq)},
                                               {QStringLiteral("TOTAL_GERAL"), number(tv)},
                                               {QStringLiteral("TOTAL_PESO"), number(tw)}});
        tq = tv = tw = Decimal();
    };
    for (const auto &[key, a] : acc) {
        // A change of subgroup key closes the previous group and heads the new one with its group
        // name, empty when no grupo row of the company matches.
        if (!started || key.first != current) {
            totals();
            started = true;
            current = key.first;
            group.bind(1, current);
            group.bind(2, int64_t(ctx.company));
            const QString name = group.row() ? group.text(0) : QString();
            group.reset();
            out.add(QStringLiteral("subgrupo"), {{QStringLiteral("GRU:NOME"), name}});
        }
        addRounded(tq, a.quantity);
        addRounded(tv, a.value);
        addRounded(tw, a.weight);
        out.add(QStringLiteral("produto"), productValues(key.second, a));
    }
    // Closes the last group; with no items, nothing but the begun sink is left.
    totals();
    return Outcome::Done;
}

Outcome productRanking(const ListingContext &ctx, const Sel &sel, ReportSink &out, const Layout &layout, const Frame &f)
{
    if (!out.begin(layout, f.title, frameValues(ctx, f)))
        return Outcome::Failed;
    std::map<std::pair<int64_t, int64_t>, ProductAcc> acc;
    if (const Outcome o = readItems(ctx, sel, false, &acc); o != Outcome::Done)
        return o;
    // Pointers into acc stay valid because the map is not changed while rows is used.
    std::vector<std::pair<int64_t, const ProductAcc *>> rows;
    for (const auto &[key, a] : acc)
        rows.push_back({key.second, &a});
    // Highest value first; equal values keep the order of their keys.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.second->value > b.second->value; });
    // Ranks run 1, 2, 3 in sorted order, so equal values still get distinct ranks.
    int64_t rank = 0;
    for (const auto &[product, a] : rows) {
        Values v = productValues(product, *a);
        v.insert(QStringLiteral("RANK"), number(++rank));
        out.add(QStringLiteral("produto"), v);
    }
    return Outcome::Done;
}

// --- models 4 and 5: orders by customer or by seller

Outcome orderRanking(const ListingContext &ctx, const Sel &sel, ReportSink &out, const Layout &layout, const Frame &f)
{
    if (!out.begin(layout, f.title, frameValues(ctx, f)))
        return Outcome::Failed;
    const bool customers = sel.model == Sel::CustomerRanking;
    const OrderQuery q = orderQuery(sel);
    ProgressCount progress(ctx, countOrders(ctx, sel, q));
    // Selects the customer or seller of each order with the shared filter, one row per order, so
    // each row is also one progress step.
    store::Stmt s =
        ctx.db.prepare(QStringLiteral("SELECT %1, p.valor_total")
                           .arg(customers ? QStringLiteral("p.id_cliente") : QStringLiteral("p.id_vendedor"))
                       + q.where);
    if (!s.valid())
        return Outcome::Failed;
    q.bind(s, ctx, sel);
    struct Acc {
        int64_t orders = 0;
        Decimal value;
    };
    std::map<int64_t, Acc> acc;
    Decimal grand;
    while (s.row()) {
        if (!progress.step())
            return Outcome::Cancelled;
        // Orders are grouped by customer or seller id; grand holds the value of every order read
        // and is the base of the percentages.
        Acc &a = acc[s.int64(0)];
        const Decimal value = decimalAt(s, 1);
        ++a.orders;
        addRounded(a.value, value);
        addRounded(grand, value);
    }
    if (!s.result().ok())
        return Outcome::Failed;
    std::vector<std::pair<int64_t, const Acc *>> rows;
    for (const auto &[key, a] : acc)
        rows.push_back({key, &a});
    // Highest value first; ties keep the ascending ids of the map.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.second->value > b.second->value; });
    // Customers are looked up by id alone, sellers by code within the company.
    store::Stmt who =
        ctx.db.prepare(customers ? QStringLiteral("SELECT razao, data FROM clientes WHERE id = ?1")
                                 : QStringLiteral("SELECT nome FROM vendedor WHERE codigo = ?1 AND id_empresa = ?2"));
    int64_t rank = 0;
    for (const auto &[key, a] : rows) {
        Values v;
        v.insert(QStringLiteral("RANK"), number(++rank));
        v.insert(QStringLiteral("CODIGO"), number(key));
        who.bind(1, key);
        if (!customers)
            who.bind(2, int64_t(ctx.company));
        const bool found = who.row();
        v.insert(QStringLiteral("NOME"), found ? who.text(0) : QString());
        if (customers)
            v.insert(QStringLiteral("CLI:DATA"), Value::date(found ? dayAt(who, 1) : 0));
        who.reset();
        v.insert(QStringLiteral("QTDADE"), number(a->orders));
        v.insert(QStringLiteral("VALOR"), number(a->value));
        // MEDIA_UNIT is the value per order and PER_VENDA the share of the grand total in percent:
        // 250.00 of 1000.00 gives 25.
        v.insert(QStringLiteral("MEDIA_UNIT"),
                 number(dividedOrZero(a->value, Decimal(static_cast<long long>(a->orders)))));
        v.insert(QStringLiteral("PER_VENDA"), number(dividedOrZero(a->value * Decimal(100), grand)));
        out.add(customers ? QStringLiteral("cliente") : QStringLiteral("vendedor"), v);
    }
    return Outcome::Done;
}

Layout layoutFor(const Sel &sel, const Frame &f)
{
    // Each model adds a "cab" band of column heads built from its Columns and names it as heads of
    // its data bands, so those heads come before them.
    Layout l = framedLayout(f);
    std::vector<Column> cols;
    switch (sel.model) {
    case Sel::Summary: {
        const Columns c({{QStringLiteral("Sit"), QStringLiteral("SIT"), {}, 8},
                         {QStringLiteral("Número"), QStringLiteral("PEDCON:NUMERO"), QStringLiteral("@n08b"), 16, true},
                         {QStringLiteral("ZEV"), QStringLiteral("PEDCON:NUM_PED_ZEV"), {}, 30},
                         {QStringLiteral("Cliente"), QStringLiteral("CLI:RAZAO"), QStringLiteral("@s65"), 72},
                         {QStringLiteral("Total"), QStringLiteral("PEDCON:VALOR_TOTAL"), kMoney, 24, true},
                         {QStringLiteral("Faturado"), QStringLiteral("PEDCON:DATA_FATUR"), QStringLiteral("@d05b"), 18},
                         {backOfficeDateHead(sel.date), QStringLiteral("DATA"), QStringLiteral("@d05b"), 18},
                         {QStringLiteral("Prazo"), QStringLiteral("PEDCON:PRAZO"), QStringLiteral("@s20"), 32},
                         {QStringLiteral("Qtd"), QStringLiteral("QTD_PROD"), QStringLiteral("@n12`2"), 20, true},
                         {QStringLiteral("NF"), QStringLiteral("PEDCON:NUM_NF"), QStringLiteral("@n08b"), 18, true}});
        l.bands.push_back(c.heads(QStringLiteral("cab")));
        l.bands.push_back(Band(QStringLiteral("pedido"), {c.row()}).headedBy(QStringLiteral("cab")));
        // The total row puts its label in the customer column and the grand total under the order
        // total column.
        l.bands.push_back(
            Band(QStringLiteral("total"),
                 {Row({c.labelAt(QStringLiteral("CLI:RAZAO"), QStringLiteral("Total =>")),
                       c.under(QStringLiteral("PEDCON:VALOR_TOTAL"), QStringLiteral("TOTAL_GERAL"), kMoney)})
                      .ruledAbove()})
                .headedBy(QStringLiteral("cab")));
        return l;
    }
    case Sel::BySubgroup: {
        const Columns c({{QStringLiteral("Produto"), QStringLiteral("PRO:ID"), QStringLiteral("@n06"), 16, true},
                         {QString(), QStringLiteral("PRO:NOME"), QStringLiteral("@s40"), 66},
                         {QStringLiteral("Referência"), QStringLiteral("PRO:REFER"), QStringLiteral("@s20"), 30},
                         {QStringLiteral("Und"), QStringLiteral("PRO:UNIDA"), {}, 10},
                         {QStringLiteral("Qtdade"), QStringLiteral("QTDADE"), kTotals, 26, true},
                         {QStringLiteral("Total"), QStringLiteral("VALOR"), kTotals, 28, true},
                         {QStringLiteral("Média Unit."), QStringLiteral("MEDIA_UNIT"), kMoney, 24, true},
                         {QStringLiteral("Peso"), QStringLiteral("PESO"), kTotals, 26, true}});
        l.bands.push_back(c.heads(QStringLiteral("cab")));
        // withNext keeps a subgroup name from ending a page without its first product.
        l.bands.push_back(
            Band(QStringLiteral("subgrupo"), {Row({value(0, 150, QStringLiteral("GRU:NOME")).bold().pt(8)}).spaced(2)})
                .withNext()
                .headedBy(QStringLiteral("cab")));
        l.bands.push_back(Band(QStringLiteral("produto"), {c.row()}).headedBy(QStringLiteral("cab")));
        // The totals label sits in the name column, and each total sits under its own column.
        l.bands.push_back(Band(QStringLiteral("totais"),
                               {Row({c.labelAt(QStringLiteral("PRO:NOME"), QStringLiteral("T O T A I S  ==>")),
                                     c.under(QStringLiteral("QTDADE"), QStringLiteral("TOTAL_QTDADE"), kTotals),
                                     c.under(QStringLiteral("VALOR"), QStringLiteral("TOTAL_GERAL"), kTotals),
                                     c.under(QStringLiteral("PESO"), QStringLiteral("TOTAL_PESO"), kTotals)})
                                    .ruledAbove()})
                              .headedBy(QStringLiteral("cab")));
        return l;
    }
    case Sel::ProductRanking: {
        const Columns c({{QStringLiteral("Rank"), QStringLiteral("RANK"), QStringLiteral("@n04"), 10, true},
                         {QStringLiteral("Produto"), QStringLiteral("PRO:ID"), QStringLiteral("@n06"), 16, true},
                         {QString(), QStringLiteral("PRO:NOME"), QStringLiteral("@s40"), 66},
                         {QStringLiteral("Referência"), QStringLiteral("PRO:REFER"), QStringLiteral("@s20"), 30},
                         {QStringLiteral("Und"), QStringLiteral("PRO:UNIDA"), {}, 10},
                         {QStringLiteral("Qtdade"), QStringLiteral("QTDADE"), kBig, 30, true},
                         {QStringLiteral("Total"), QStringLiteral("VALOR"), kBig, 30, true},
                         {QStringLiteral("Média Unit."), QStringLiteral("MEDIA_UNIT"), kMoney, 26, true}});
        l.bands.push_back(c.heads(QStringLiteral("cab")));
        l.bands.push_back(Band(QStringLiteral("produto"), {c.row()}).headedBy(QStringLiteral("cab")));
        return l;
    }
    // Covers both order rankings; customers get an extra since-date column and a wider name than
    // sellers.
    default: {
        const bool customers = sel.model == Sel::CustomerRanking;
        std::vector<Column> cs{{QStringLiteral("Rank"), QStringLiteral("RANK"), QStringLiteral("@n04"), 10, true},
                               {customers ? QStringLiteral("Cliente") : QStringLiteral("Vendedor"),
                                QStringLiteral("CODIGO"), QStringLiteral("@n06"), 16, true},
                               {QString(), QStringLiteral("NOME"),
                                customers ? QStringLiteral("@s65") : QStringLiteral("@s40"), customers ? 80.0 : 70.0}};
        if (customers)
            cs.push_back({QStringLiteral("Desde"), QStringLiteral("CLI:DATA"), QStringLiteral("@d06b"), 18});
        cs.push_back({QStringLiteral("Qtdade"), QStringLiteral("QTDADE"), kBig, 24, true});
        cs.push_back({QStringLiteral("Total"), QStringLiteral("VALOR"), kBig, 28, true});
        cs.push_back({QStringLiteral("VL Méd Ped"), QStringLiteral("MEDIA_UNIT"), kMoney, 24, true});
        cs.push_back({QStringLiteral("Perc"), QStringLiteral("PER_VENDA"), QStringLiteral("@n7`2"), 16, true});
        const Columns c(cs);
        const QString band = customers ? QStringLiteral("cliente") : QStringLiteral("vendedor");
        l.bands.push_back(c.heads(QStringLiteral("cab")));
        l.bands.push_back(Band(band, {c.row()}).headedBy(QStringLiteral("cab")));
        return l;
    }
    }
}

} // namespace

// The snapshot lives until the listing returns, so every query of the model runs while it is held.
Outcome backOfficeListing(const ListingContext &ctx, const BackOfficeListingSelection &sel, ReportSink &out)
{
    const ReadSnapshot snapshot(ctx.db);
    // The frame's title follows the model and its period the chosen dates; every model prints in
    // landscape.
    const Frame f = Frame::forPeriod(modelTitle(sel.model), sel.from, sel.to, Orientation::Landscape);
    const Layout layout = layoutFor(sel, f);
    switch (sel.model) {
    case Sel::BySubgroup:
        return bySubgroup(ctx, sel, out, layout, f);
    case Sel::ProductRanking:
        return productRanking(ctx, sel, out, layout, f);
    case Sel::CustomerRanking:
    case Sel::SellerRanking:
        return orderRanking(ctx, sel, out, layout, f);
    }
    // The summary also serves any model code not matched above.
    return summary(ctx, sel, out, layout, f);
}

} // namespace zev::reports::listings
