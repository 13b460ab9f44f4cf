/*
 * Builds the orders report for one period in one of two layouts and streams it to a ReportSink.
 * orderListing picks summaryLayout or completeLayout from the selection, opens the sink with it,
 * then walks the filtered orders once. The summary adds one "pedido" row per order and accumulates
 * a count and seven sums for a closing "total" band. The complete form adds each order's header,
 * its item rows (products looked up through a per-run cache), a "totais" band per order and a
 * closing "fim" band. The layouts and the loop share field names, so every key put into Values
 * must match a field the bands print.
 */
#include "reports/listings/order_listing.h"

#include "store/order_status.h"

#include <unordered_map>

namespace zev::reports::listings {

using store::OrderStatus;

// The switch has no default, so any code other than the four listed falls through to the return
// below; the summary prints this text in its "SIT" column.
QString orderStatusShort(int situa)
{
    switch (situa) {
    case OrderStatus::Pending:
        return QStringLiteral("Pen");
    case OrderStatus::Released:
        return QStringLiteral("Lib");
    case OrderStatus::Transmitted:
        return QStringLiteral("Tra");
    case OrderStatus::Cancelled:
        return QStringLiteral("Can");
    }
    return QStringLiteral("***");
}

// Same codes as orderStatusShort but with full words; the complete report prints this through the
// SITUACAO field in its "Situação" box.
QString orderStatusLong(int situa)
{
    switch (situa) {
    case OrderStatus::Pending:
        return QStringLiteral("Pendente");
    case OrderStatus::Released:
        return QStringLiteral("Liberado p/ trx");
    case OrderStatus::Transmitted:
        return QStringLiteral("Trasmitido");
    case OrderStatus::Cancelled:
        return QStringLiteral("Cancelado");
    }
    return QStringLiteral("*******");
}

namespace {

// Money picture shared by the summary's value columns and their sums, and by the complete report's
// item and total boxes.
const QString kMoney = QStringLiteral("@n12`2");

// Built on the first call and kept as a function-local static, so summaryLayout reuses one column
// table. Each entry is heading, field, picture and width, and the numeric ones add a flag. "SIT"
// has no picture because it holds orderStatusShort's text.
const Columns &summaryColumns()
{
    static const Columns c(
        {{QStringLiteral("Número"), QStringLiteral("VDA:NUMER"), QStringLiteral("@n09"), 15},
         {QStringLiteral("Data"), QStringLiteral("VDA:DATA"), QStringLiteral("@d06"), 16},
         {QStringLiteral("Cliente"), QStringLiteral("CLI:RAZAO"), QStringLiteral("@s65"), 78},
         {QStringLiteral("Sit."), QStringLiteral("SIT"), {}, 8},
         {QStringLiteral("Total Prod."), QStringLiteral("VDA:TOTPR"), kMoney, 24, true},
         {QStringLiteral("IPI"), QStringLiteral("VDA:IPI"), kMoney, 20, true},
         {QStringLiteral("ICMS-ST"), QStringLiteral("VDA:VL_ICMSST"), kMoney, 20, true},
         {QStringLiteral("Total"), QStringLiteral("VDA:TOTAL"), kMoney, 24, true},
         {QStringLiteral("Peso Liq."), QStringLiteral("VDA:PESO_LIQUIDO"), QStringLiteral("@n7.`0"), 18, true},
         {QStringLiteral("Peso Bruto"), QStringLiteral("VDA:PESO_BRUTO"), QStringLiteral("@n7.`0"), 18, true},
         {QStringLiteral("Volume"), QStringLiteral("VDA:VOL_M3"), QStringLiteral("@n7`3"), 16, true}});
    return c;
}

// The seven sums of the summary, in its columns.
const QString kSummed[] = {QStringLiteral("VDA:TOTPR"),        QStringLiteral("VDA:IPI"),
                           QStringLiteral("VDA:VL_ICMSST"),    QStringLiteral("VDA:TOTAL"),
                           QStringLiteral("VDA:PESO_LIQUIDO"), QStringLiteral("VDA:PESO_BRUTO"),
                           QStringLiteral("VDA:VOL_M3")};

// Stacks three bands on the frame: column heads "cab", one "pedido" row, and a "total" row that
// reuses the same column positions, so each sum sits under the column it adds up. The total row's
// first cell is the label slot at the customer column, renamed to the TOTAL_PEDIDOS field so it
// prints the "Total (n)" text filled in at the end of orderListing.
Layout summaryLayout(const Frame &f)
{
    Layout l = framedLayout(f);
    const Columns &c = summaryColumns();
    l.bands.push_back(c.heads(QStringLiteral("cab")));
    l.bands.push_back(Band(QStringLiteral("pedido"), {c.row()}).headedBy(QStringLiteral("cab")));
    Row total({c.labelAt(QStringLiteral("CLI:RAZAO"), {})});
    total.cells.back().field = QStringLiteral("TOTAL_PEDIDOS");
    // Inside this loop f is the summed field name and shadows the Frame parameter. Each sum gets
    // its own picture: volume keeps three decimals, the two weights get two while their rows show
    // none, and the rest use kMoney.
    for (const QString &f : kSummed)
        total.cells.push_back(c.under(f, f,
                                      f == QStringLiteral("VDA:VOL_M3")          ? QStringLiteral("@n7`3")
                                      : f.startsWith(QStringLiteral("VDA:PESO")) ? QStringLiteral("@n7.`2")
                                                                                 : kMoney));
    total.ruledAbove();
    l.bands.push_back(Band(QStringLiteral("total"), {total}).headedBy(QStringLiteral("cab")));
    return l;
}

// Lays out the complete report on the frame: a company line, an order header of up to three rows
// of labelled boxes, an item table with its own heads, a right-hand block of four totals and a
// closing period line.
Layout completeLayout(const Frame &f)
{
    Layout l = framedLayout(f);
    // Every width computed below comes from the body width w, so the boxes and columns fill the
    // body whatever the frame's orientation.
    const double w = l.bodyWidth();
    l.bands.push_back(Band(QStringLiteral("empresa"), {Row({value(0, w, QStringLiteral("EMP:NOME")).bold().pt(10)})}));
    // Boxes are placed by x and width, each one starting where the previous ends (0+25, 25+45,
    // 70+30, 100+50), with the last taking what is left, w - 150. The observation row is tied to
    // VDA:OBS through when().
    l.bands.push_back(
        Band(QStringLiteral("pedido"),
             {Row({boxed(0, 25, QStringLiteral("Número"), QStringLiteral("VDA:NUMER"), QStringLiteral("@n09")),
                   boxed(25, 45, QStringLiteral("Data"), QStringLiteral("VDA:DATA"), QStringLiteral("@d17")),
                   boxed(70, 30, QStringLiteral("Situação"), QStringLiteral("SITUACAO")),
                   boxed(100, 50, QStringLiteral("Forma de Pagamento"), QStringLiteral("FORPAG:DESCR")),
                   boxed(150, w - 150, QStringLiteral("Contato"), QStringLiteral("VDA:CONTA"))})
                  .spaced(4),
              Row({boxed(0, 110, QStringLiteral("Cliente"), QStringLiteral("CLI:RAZAO")),
                   boxed(110, w - 110, QStringLiteral("Vendedor"), QStringLiteral("VEN:NOME"))}),
              Row({boxed(0, w, QStringLiteral("Observação"), QStringLiteral("VDA:OBS"))})
                  .when(QStringLiteral("VDA:OBS"))})
            .withNext());
    // The description column takes the remaining width. Quantity and unit use 18 + 10 = 28 and the
    // four value columns 4 × 24 = 96, so the description gets w - 124. A sixth string pairs a
    // second heading text with the first, such as "Valor do" with "Unitário".
    const Columns items(
        {{QStringLiteral("Quantidade"), QStringLiteral("VDAI:QTD"), QStringLiteral("@n-15`3"), 18, true},
         {QString(), QStringLiteral("PRO:UNIDA"), {}, 10},
         {QStringLiteral("Descrição dos Produtos"), QStringLiteral("PRO:NOME"), {}, w - 28 - 4 * 24},
         {QStringLiteral("Valor do"), QStringLiteral("VDAI:PRUNI"), QStringLiteral("@n15`4"), 24, true,
          QStringLiteral("Unitário")},
         {QStringLiteral("Desc."), QStringLiteral("VDAI:DESCP"), QStringLiteral("@n7`2"), 24, true},
         {QStringLiteral("Valor"), QStringLiteral("VDAI:VL_IPI"), kMoney, 24, true, QStringLiteral("I.P.I.")},
         {QStringLiteral("Valor"), QStringLiteral("VDAI:TOTAL"), kMoney, 24, true, QStringLiteral("Total")}});
    l.bands.push_back(items.heads(QStringLiteral("itens_cab")));
    l.bands.push_back(Band(QStringLiteral("item"), {items.row()}).headedBy(QStringLiteral("itens_cab")));
    // Four boxes of width 45 sit against the body edge at w - 180, w - 135, w - 90 and w - 45, so
    // the order total ends exactly at w.
    const double tw = 45;
    l.bands.push_back(Band(
        QStringLiteral("totais"),
        {Row({boxed(w - 4 * tw, tw, QStringLiteral("Valor do Frete"), QStringLiteral("VDA:FRETE"), kMoney).right(),
              boxed(w - 3 * tw, tw, QStringLiteral("Total do I.P.I."), QStringLiteral("VDA:IPI"), kMoney).right(),
              boxed(w - 2 * tw, tw, QStringLiteral("Total dos Produtos"), QStringLiteral("VDA:TOTPR"), kMoney).right(),
              boxed(w - tw, tw, QStringLiteral("Total do Pedido"), QStringLiteral("VDA:TOTAL"), kMoney)
                  .right()
                  .bold()})}));
    // Closing line with the period bounds and the count of listed orders; it is added once, after
    // the loop.
    l.bands.push_back(Band(
        QStringLiteral("fim"),
        {Row({label(0, 22, QStringLiteral("Período de")), value(22, 20, QStringLiteral("DE"), QStringLiteral("@d06b")),
              label(42, 8, QStringLiteral("até")), value(50, 20, QStringLiteral("ATE"), QStringLiteral("@d06b")),
              label(80, 35, QStringLiteral("Pedidos Listados")).bold(),
              value(115, 20, QStringLiteral("LISTADOS"), QStringLiteral("@n9")).bold()})
             .spaced(4)
             .ruledAbove()}));
    return l;
}

// Reads the column as a floating value and rounds it to two places. It is used for product total,
// IPI, order total and freight, while the other figures go through decimalAt.
Decimal real2(store::Stmt &s, int column)
{
    return Decimal::fromDouble(s.real(column)).rounded(2);
}

} // namespace

// Returns Failed when the sink will not begin or a query fails, Cancelled when a progress step is
// refused, and Done otherwise.
Outcome orderListing(const ListingContext &ctx, const OrderListingSelection &sel, ReportSink &out)
{
    // Held until return, so every query below runs while it exists.
    const ReadSnapshot snapshot(ctx.db);
    Frame f = Frame::forPeriod({}, sel.from, sel.to);
    if (sel.complete) {
        f.title = QStringLiteral("Relatório de Pedidos");
        f.subtitle = issueLine(ctx.today, ctx.now);
    } else {
        f.title = QStringLiteral("Pedidos ZEV");
        f.subtitle = issueLine(ctx.today, ctx.now, QStringLiteral("@t01")) + QStringLiteral(" - zevplus018");
        f.company = true;
        f.orientation = Orientation::Landscape;
    }
    // The layout comes from the same sel.complete flag that picks the band names used in the loop,
    // because summary and complete bands differ.
    const Layout layout = sel.complete ? completeLayout(f) : summaryLayout(f);
    Values common = frameValues(ctx, f);
    if (!out.begin(layout, f.title, common))
        return Outcome::Failed;

    // The active company's orders, also in the complete report.
    const QString where = QStringLiteral(" FROM vendas v WHERE v.data >= ?1 AND v.data <= ?2 AND v.id_empresa = ?3"
                                         " AND (?4 = 0 OR v.cod_vendedor = ?4) AND (?5 = 0 OR v.situa = ?5)");
    // Parameters ?4 and ?5 use 0 for no filter, so OrderStatus::Every is mapped to 0 before
    // binding; a seller of 0 likewise keeps every seller.
    const auto bindAll = [&](store::Stmt &s) {
        s.bind(1, int64_t(sel.from));
        s.bind(2, int64_t(sel.to));
        s.bind(3, int64_t(ctx.company));
        s.bind(4, int64_t(sel.seller));
        s.bind(5, int64_t(sel.situation == OrderStatus::Every ? 0 : sel.situation));
    };
    // The progress counts against the orders of the period (the key alone).
    const int64_t total = countOf(ctx, QStringLiteral("SELECT count(*) FROM vendas WHERE data >= ?1 AND data <= ?2"),
                                  {store::SqlValue::integer(sel.from), store::SqlValue::integer(sel.to)});
    // Column indexes used in the loop: 0 id, 1 number, 2 date, 3 status, 4 to 10 the seven summed
    // figures in kSummed order, 11 freight, 12 contact, 13 notes, 14 customer name, 15 seller
    // name, 16 payment form. Ordering by rowid after date fixes the order among orders of the same
    // day.
    store::Stmt s = ctx.db.prepare(
        QStringLiteral(
            "SELECT v.id, v.numer, v.data, v.situa, v.totpr, v.ipi, v.vl_icmsst, v.total, v.peso_liquido,"
            " v.peso_bruto, v.vol_m3, v.frete, v.conta, v.obs,"
            " (SELECT c.razao FROM clientes c WHERE c.id = v.clien),"
            " (SELECT n.nome FROM vendedor n WHERE n.codigo = v.cod_vendedor AND n.id_empresa = v.id_empresa),"
            " (SELECT p.descr FROM formapag p WHERE p.codigo = v.cod_formapag AND p.id_empresa = v.id_empresa)")
        + where + QStringLiteral(" ORDER BY v.data, v.rowid"));
    if (!s.valid())
        return Outcome::Failed;
    // Binding happens only after validity is checked. The item and product statements below are
    // prepared once and rebound for each use.
    bindAll(s);
    store::Stmt items = ctx.db.prepare(QStringLiteral(
        "SELECT i.qtd, i.produ, i.pruni, i.descp, i.vl_ipi, i.total FROM vendas_i i WHERE i.id_venda = ?1"
        " ORDER BY i.id_vendasi"));
    // The products of the items, each read once (orders repeat them).
    store::Stmt product =
        ctx.db.prepare(QStringLiteral("SELECT unida, nome FROM produto WHERE id = ?1 AND id_empresa = ?2"));
    std::unordered_map<int64_t, std::pair<QString, QString>> products;
    // Returns a reference into the map; unordered_map keeps element references valid across
    // rehashing, so a later insertion does not move an entry already handed out. A product that is
    // not found is cached as an empty pair, so its id is not queried again.
    const auto productOf = [&](int64_t id) -> const std::pair<QString, QString> & {
        auto it = products.find(id);
        if (it == products.end()) {
            product.bind(1, id);
            product.bind(2, int64_t(ctx.company));
            std::pair<QString, QString> p;
            if (product.row())
                p = {product.text(0), product.text(1)};
            // Reset after the single read so the statement can be bound again for the next id.
            product.reset();
            it = products.emplace(id, std::move(p)).first;
        }
        return it->second;
    };

    ProgressCount progress(ctx, total);
    // sums[0] counts the orders and sums[1..7] follow kSummed, so figures[i] goes into sums[i +
    // 1].
    Decimal sums[8];
    int64_t listed = 0;
    if (sel.complete)
        out.add(QStringLiteral("empresa"), common);
    // One set of values for every order and one for every item: each band
    // gives new values to the same names.
    Values v;
    // These indexes follow the order of the names given to ValueSlots below. Reordering one
    // without the other would print values under the wrong fields.
    enum { Qtd, Unit, Name, Price, Discount, Ipi, Total };
    ValueSlots it({QStringLiteral("VDAI:QTD"), QStringLiteral("PRO:UNIDA"), QStringLiteral("PRO:NOME"),
                   QStringLiteral("VDAI:PRUNI"), QStringLiteral("VDAI:DESCP"), QStringLiteral("VDAI:VL_IPI"),
                   QStringLiteral("VDAI:TOTAL")});
    // Each fetched order is one progress step; a refused step returns at once, before any closing
    // band.
    while (s.row()) {
        if (!progress.step())
            return Outcome::Cancelled;
        v.insert(QStringLiteral("VDA:NUMER"), number(s.int64(1)));
        v.insert(QStringLiteral("VDA:DATA"), Value::date(int32_t(s.int64(2))));
        const int situa = int(s.int64(3));
        // figures[i] matches kSummed[i]: columns 4 to 10, with 4, 5 and 7 read through real2 and
        // rounded to two places.
        const Decimal figures[7] = {real2(s, 4),     real2(s, 5),     decimalAt(s, 6), real2(s, 7),
                                    decimalAt(s, 8), decimalAt(s, 9), decimalAt(s, 10)};
        for (int i = 0; i < 7; ++i)
            v.insert(kSummed[i], number(figures[i]));
        v.insert(QStringLiteral("CLI:RAZAO"), s.text(14));
        ++listed;
        // The summary needs only the row and the running sums, so it skips the order details
        // below. After three orders, sums[0] is 3.
        if (!sel.complete) {
            v.insert(QStringLiteral("SIT"), orderStatusShort(situa));
            addRounded(sums[0], Decimal(1));
            for (int i = 0; i < 7; ++i)
                addRounded(sums[i + 1], figures[i]);
            out.add(QStringLiteral("pedido"), v);
            continue;
        }
        v.insert(QStringLiteral("SITUACAO"), orderStatusLong(situa));
        v.insert(QStringLiteral("FORPAG:DESCR"), s.text(16));
        v.insert(QStringLiteral("VDA:CONTA"), s.text(12));
        v.insert(QStringLiteral("VEN:NOME"), s.text(15));
        v.insert(QStringLiteral("VDA:OBS"), s.text(13).trimmed());
        v.insert(QStringLiteral("VDA:FRETE"), number(real2(s, 11)));
        out.add(QStringLiteral("pedido"), v);
        // The items statement is rebound to this order's id and reset after its rows, so the next
        // order starts a fresh query.
        items.bind(1, s.int64(0));
        while (items.row()) {
            const auto &[unit, name] = productOf(items.int64(1));
            it[Qtd] = number(decimalAt(items, 0));
            it[Unit] = unit;
            it[Name] = name;
            it[Price] = number(decimalAt(items, 2));
            it[Discount] = number(decimalAt(items, 3));
            it[Ipi] = number(decimalAt(items, 4));
            it[Total] = number(decimalAt(items, 5));
            out.add(QStringLiteral("item"), it.values());
        }
        items.reset();
        // Reuses the order's values: the totals block reads VDA:FRETE, VDA:IPI, VDA:TOTPR and
        // VDA:TOTAL, all already set for this order.
        out.add(QStringLiteral("totais"), v);
    }
    // The loop also ends when row() fails, so the result is checked before any closing band is
    // added.
    if (!s.result().ok())
        return Outcome::Failed;
    if (sel.complete) {
        out.add(QStringLiteral("fim"), {{QStringLiteral("DE"), Value::date(sel.from)},
                                        {QStringLiteral("ATE"), Value::date(sel.to)},
                                        {QStringLiteral("LISTADOS"), number(listed)}});
        return Outcome::Done;
    }
    Values t;
    // With 12 orders this prints "Total (12)" in the customer column.
    t.insert(QStringLiteral("TOTAL_PEDIDOS"), QStringLiteral("Total (%1)").arg(sums[0].toInt64()));
    t.insert(QStringLiteral("TOTAL_QTD"), number(sums[0]));
    for (int i = 0; i < 7; ++i)
        t.insert(kSummed[i], number(sums[i + 1]));
    out.add(QStringLiteral("total"), t);
    return Outcome::Done;
}

} // namespace zev::reports::listings
