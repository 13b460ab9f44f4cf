/*
 * Builds the printout of a back-office order in three steps. loadOrder reads the order, its
 * company, customer and item rows; layout describes the bands; report turns the loaded records
 * into values keyed by the names the layout's fields print. pages combines them through layOut.
 * The order band comes first, one item band follows per item row, and the total band comes last.
 * Because the item band is headed by the column-heads band, the heads repeat on every page that
 * carries items.
 */
#include "reports/queries/backoffice_order_printout.h"

#include "common/installation.h"
#include "reports/image_files.h"
#include "reports/paginate.h"
#include "store/codes.h"

namespace zev::reports::backoffice {

using namespace zev::store;

namespace {

const QString kHeads = QStringLiteral("itens-cabecalho");
const QString kItem = QStringLiteral("item");
const QString kOrder = QStringLiteral("pedido");
const QString kTotal = QStringLiteral("total");
const QString kMoney = QStringLiteral("@n12`2");
const QString kDate = QStringLiteral("@d06b");

} // namespace

// Returns false only when the order itself cannot be read. A missing company or customer leaves
// its default record, since out was reset first.
bool loadOrder(Database &db, int32_t company, int32_t idPedcon, PrintedOrder *out)
{
    *out = PrintedOrder();
    Table<PedCon> o(db);
    o.rec.id_pedcon = idPedcon;
    if (o.get(PedCon::KEYID_PEDCON) != NoError)
        return false;
    out->order = o.rec;
    Table<Empresa> e(db);
    e.rec.id_empresa = company;
    if (e.get(Empresa::KEYID) == NoError)
        out->company = e.rec;
    Table<Clientes> c(db);
    c.rec.id = o.rec.id_cliente;
    if (c.get(Clientes::KEYID) == NoError)
        out->customer = c.rec;
    Table<PedICon> i(db);
    i.rec.id_pedcon = idPedcon;
    i.setFrom(PedICon::KEYID_PEDCON);
    // Reads item rows from the order's key onward and stops at a read error or at the first row of
    // another order.
    while (i.next() == NoError && i.rec.id_pedcon == idPedcon)
        out->items.push_back(i.rec);
    return true;
}

Layout layout()
{
    Layout l;
    l.name = QStringLiteral("Pedido do escritório");
    // Positions and widths are in millimetres on a 190 mm body. The logo takes the first 40 mm,
    // and the company lines stack in the 148 mm after a 2 mm gap.
    l.pageHeader = Band(
        {},
        {Row({image(0, 40, QStringLiteral("LOGO"), 18),
              stacked(42, 148,
                      {value(0, 0, QStringLiteral("EMP:NOME")).bold().pt(11), value(0, 0, QStringLiteral("EMP:ENDER")),
                       value(0, 0, QStringLiteral("EMPRESA_LOCAL")), value(0, 0, QStringLiteral("EMP:FONE"))})})});
    // The page-of-count text is right-aligned in the last 60 mm, ending at 130 + 60 = 190.
    l.pageFooter = Band({}, {Row({value(130, 60, kPageOfCount).right().pt(6.5)})});
    l.bands.push_back(Band(
        kOrder,
        {Row({boxed(0, 30, QStringLiteral("Pedido:"), QStringLiteral("PEDCON:NUMERO"), QStringLiteral("n08")).bold(),
              boxed(30, 125, QStringLiteral("Nome / Razão Social do Cliente"), QStringLiteral("CLI:RAZAO")),
              boxed(155, 35, QStringLiteral("Código do Cliente"), QStringLiteral("CLI:ID"), QStringLiteral("n06"))})
             .spaced(3),
         Row({boxed(0, 40, QStringLiteral("Data do Pedido"), QStringLiteral("PEDCON:DATA_PEDIDO"), kDate),
              boxed(40, 40, QStringLiteral("Previsão Faturamento"), QStringLiteral("PEDCON:DATA_PREV_FATUR"), kDate),
              boxed(80, 40, QStringLiteral("Data Faturamento"), QStringLiteral("PEDCON:DATA_FATUR"), kDate),
              boxed(120, 35, QStringLiteral("Contato"), QStringLiteral("PEDCON:CONTATO")),
              boxed(155, 35, QStringLiteral("Prazo"), QStringLiteral("PEDCON:PRAZO"))}),
         Row({boxed(0, 60, QStringLiteral("Situação"), QStringLiteral("SITUACAO")),
              boxed(60, 60, QStringLiteral("Tipo de venda"), QStringLiteral("TIPO"))}),
         Row({boxed(0, 190, QStringLiteral("Observação"), QStringLiteral("PEDCON:OBS"))})}));
    // Each heading uses the same x and width as the matching item column, so headings line up with
    // values. The rules above and below frame the heading row.
    l.bands.push_back(Band(kHeads, {Row({label(0, 30, QStringLiteral("Quantidade")).right().bold(),
                                         label(33, 110, QStringLiteral("Descrição do Produto")).bold(),
                                         label(145, 15, QStringLiteral("% Desc.")).right().bold(),
                                         label(160, 30, QStringLiteral("Preço Unitário")).right().bold()})
                                        .spaced(3)
                                        .ruledAbove()
                                        .ruledBelow()}));
    // headedBy(kHeads) makes the paginator put the heads band before the first item on each page,
    // and again after a page break inside the items.
    l.bands.push_back(
        Band(kItem, {Row({value(0, 30, QStringLiteral("PEDICON:QTDADE"), kMoney).right(),
                          value(33, 110, QStringLiteral("DESCRICAO")),
                          value(145, 15, QStringLiteral("PEDICON:DESCP"), QStringLiteral("@n6.`2")).right(),
                          value(160, 30, QStringLiteral("PEDICON:PRECO_UNIT"), kMoney).right()})})
            .headedBy(kHeads));
    l.bands.push_back(Band(
        kTotal,
        {Row({boxed(120, 35, QStringLiteral("Volume (m³)"), QStringLiteral("PEDCON:VOL_M3"), QStringLiteral("@N10`3"))
                  .right(),
              boxed(155, 35, QStringLiteral("Total do Pedido"), QStringLiteral("PEDCON:VALOR_TOTAL"), kMoney)
                  .right()
                  .bold()})
             .spaced(3)
             .ruledAbove()}));
    return l;
}

ReportData report(const PrintedOrder &p)
{
    ReportData d;
    // The title is the number padded to eight digits, so number 123 gives "Pedido # 00000123".
    d.title = QStringLiteral("Pedido # %1").arg(p.order.numero, 8, 10, QLatin1Char('0'));
    Values &v = d.common;
    // The logo is looked up under the program folder at tmp/logo2.wmf through findImage.
    v.insert(QStringLiteral("LOGO"), findImage(install::programDir() + QStringLiteral("/tmp/logo2.wmf")));
    const Empresa &e = p.company;
    v.insert(QStringLiteral("EMP:NOME"), e.nome.value());
    v.insert(QStringLiteral("EMP:ENDER"), e.ender.value());
    QStringList place;
    // Blank parts are skipped, so an empty postal code with municipality M and state S gives "M -
    // S", and all three blank gives an empty line.
    for (const QString &s : {e.cep.value().trimmed(), e.munic.value().trimmed(), e.uf.value().trimmed()})
        if (!s.isEmpty())
            place << s;
    v.insert(QStringLiteral("EMPRESA_LOCAL"), place.join(QStringLiteral(" - ")));
    // The "Fone: " prefix appears only when the phone is not blank, so a company without a phone
    // prints an empty line.
    v.insert(QStringLiteral("EMP:FONE"),
             e.fone.value().trimmed().isEmpty() ? QString() : QStringLiteral("Fone: ") + e.fone.value());
    const PedCon &o = p.order;
    v.insert(QStringLiteral("PEDCON:NUMERO"), Value(Decimal(o.numero)));
    v.insert(QStringLiteral("CLI:RAZAO"), p.customer.razao.value());
    v.insert(QStringLiteral("CLI:ID"), Value(Decimal(p.customer.id)));
    v.insert(QStringLiteral("PEDCON:DATA_PEDIDO"), Value::date(o.data_pedido));
    v.insert(QStringLiteral("PEDCON:DATA_PREV_FATUR"), Value::date(o.data_prev_fatur));
    v.insert(QStringLiteral("PEDCON:DATA_FATUR"), Value::date(o.data_fatur));
    v.insert(QStringLiteral("PEDCON:CONTATO"), o.contato.value());
    v.insert(QStringLiteral("PEDCON:PRAZO"), o.prazo.value());
    v.insert(QStringLiteral("SITUACAO"), backOfficeStatusName(o.situacao));
    v.insert(QStringLiteral("TIPO"), saleTypeName(o.tipo));
    v.insert(QStringLiteral("PEDCON:OBS"), o.obs.value());
    v.insert(QStringLiteral("PEDCON:VALOR_TOTAL"), Value(Decimal(o.valor_total)));
    v.insert(QStringLiteral("PEDCON:VOL_M3"), Value(Decimal(o.vol_m3)));
    d.add(kOrder);
    for (const PedICon &i : p.items) {
        // The complement is appended after one space only when it is not blank. Both parts are
        // trimmed.
        QString text = i.descr_produto.value().trimmed();
        if (!i.comple.value().trimmed().isEmpty())
            text += u' ' + i.comple.value().trimmed();
        d.add(kItem, {{QStringLiteral("PEDICON:QTDADE"), Value(Decimal(i.qtdade))},
                      {QStringLiteral("DESCRICAO"), text},
                      {QStringLiteral("PEDICON:DESCP"), Value(Decimal(i.descp))},
                      {QStringLiteral("PEDICON:PRECO_UNIT"), Value(Decimal(i.preco_unit))}});
    }
    // The total band is added once, after every item, so it follows the last item on the last page
    // it reaches.
    d.add(kTotal);
    return d;
}

Pages pages(const PrintedOrder &p)
{
    return layOut(layout(), report(p));
}

} // namespace zev::reports::backoffice
