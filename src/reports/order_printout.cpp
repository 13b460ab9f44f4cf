/*
 * Turns a loaded PrintOrder into report data and then into pages for one of the order layouts.
 * orderReport fills one shared value map with the logo, company, order header, customer and
 * totals. It then adds bands in print order: the customer, one item band per item carrying its own
 * values, the notes and delivery notes only when the order has them, and the footer. landscapeItem
 * derives each item's figures with IPI taken out of prices that include it. The item band and
 * addTotals both use it, so the lines and the totals agree. Blank text parts are dropped whenever
 * pieces are joined.
 */
#include "reports/order_printout.h"

#include "common/installation.h"
#include "common/picture.h"
#include "reports/image_files.h"
#include "reports/order_layouts.h"
#include "reports/paginate.h"

#include <QStringList>

namespace zev::reports::order {
namespace {

const QString kPhone = QStringLiteral("p(##)####-####p");
const QString kPostalCode = QStringLiteral("p#####-###p");

// The order's double fields become Decimal through fromDouble. The other fields are already
// Decimal.
Value real(double v)
{
    return Value(Decimal::fromDouble(v));
}

QString pattern(const QString &picture, const QString &text)
{
    return Picture(picture).formatText(text);
}

// Trims every part and drops blank ones so no separator is doubled. For example, {"Rua A", " ",
// "Centro"} with ", " gives "Rua A, Centro".
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(separator);
}

QString freightPayer(int fconta)
{
    // Codes 1 to 4 name who pays the freight. Any other code, 0 included, gives an empty text.
    switch (fconta) {
    case 1:
        return QStringLiteral("Remetente");
    case 2:
        return QStringLiteral("Destinatário");
    case 3:
        return QStringLiteral("Emitente");
    case 4:
        return QStringLiteral("Terceiros");
    }
    return {};
}

QString logoFile(int layout, int32_t company)
{
    const QString dir = install::programDir();
    // Layouts 2 and 3 use a logo per active company: company 5 looks for <programDir>/logo5.bmp.
    // The other layouts share tmp/logo2.wmf.
    if (layout == RetratoComComissao || layout == PaisagemSemComissao)
        return findImage(dir + QStringLiteral("/logo%1.bmp").arg(company));
    return findImage(dir + QStringLiteral("/tmp/logo2.wmf"));
}

void addCompany(Values &v, const store::Empresa &e)
{
    // Phone and fax go through the phone picture even when empty, and EMPRESA_FONES always shows
    // both labels.
    const QString fone = pattern(kPhone, e.fone), fax = pattern(kPhone, e.fax);
    v.insert(QStringLiteral("EMP:NOME"), e.nome.value());
    v.insert(QStringLiteral("EMP:ENDER"), e.ender.value());
    const QString place = joined({e.munic, e.uf}, QStringLiteral(" - "));
    v.insert(QStringLiteral("EMPRESA_LOCAL"), joined({pattern(kPostalCode, e.cep), place}, QStringLiteral("  ")));
    v.insert(QStringLiteral("EMPRESA_FONES"), QStringLiteral("Fone: ") + fone + QStringLiteral("    Fax: ") + fax);
    QString phones = QStringLiteral("Fone: ") + fone;
    // EMPRESA_ENDERECO adds the fax and e-mail only when present. It is three lines: street,
    // postal code with city and state, then the phones.
    if (!e.fax.isEmpty())
        phones += QStringLiteral(" - FAX: ") + fax;
    if (!e.email.isEmpty())
        phones += QStringLiteral(" - EMAIL: ") + e.email.value();
    v.insert(QStringLiteral("EMPRESA_ENDERECO"),
             joined({e.ender, e.complemento, e.bairr}, QStringLiteral(", ")) + u'\n'
                 + joined({pattern(kPostalCode, e.cep), e.munic, e.uf}, QStringLiteral(" - ")) + u'\n' + phones);
}

QString customerAddress(const PrintOrder &p)
{
    const store::Clientes &c = p.customer;
    // The customer's phone reads "Fone: (ddd) telef", with fax and e-mail appended only when
    // filled.
    QString phones = QStringLiteral("Fone: (") + c.ddd.value() + QStringLiteral(") ") + c.telef.value();
    if (!c.fax.isEmpty())
        phones += QStringLiteral(" - Fax ") + c.fax.value();
    if (!c.e_mail.isEmpty())
        phones += QStringLiteral(" - EMAIL: ") + c.e_mail.value();
    return joined({c.ender, c.num_endereco, c.compl_, c.bairr}, QStringLiteral(", ")) + u'\n'
           + joined({pattern(kPostalCode, c.cep), p.municipality.nome, p.municipality.estado}, QStringLiteral(" - "))
           + u'\n' + phones;
}

void addCustomer(Values &v, const PrintOrder &p)
{
    const store::Clientes &c = p.customer;
    v.insert(QStringLiteral("CLI:RAZAO"), c.razao.value());
    // Id 0 gives an empty value, so no zero is printed.
    v.insert(QStringLiteral("CLI:ID"), c.id ? Value(Decimal(c.id)) : Value());
    v.insert(QStringLiteral("CLI:ENDER"), c.ender.value());
    v.insert(QStringLiteral("CLI:NUM_ENDERECO"), c.num_endereco.value());
    v.insert(QStringLiteral("CLI:COMPL"), c.compl_.value());
    v.insert(QStringLiteral("CLI:BAIRR"), c.bairr.value());
    v.insert(QStringLiteral("CLI:CEP"), pattern(kPostalCode, c.cep));
    v.insert(QStringLiteral("MUN:NOME"), p.municipality.nome.value());
    v.insert(QStringLiteral("MUN:ESTADO"), p.municipality.estado.value());
    v.insert(QStringLiteral("CLI:CGCPF"), c.cgcpf.value());
    v.insert(QStringLiteral("CLI:INSCR"), c.inscr.value());
    v.insert(QStringLiteral("CLI:TELEFONE"), joined({c.ddd, c.telef}, QStringLiteral(" ")));
    v.insert(QStringLiteral("CLI:FAX"), c.fax.value());
    v.insert(QStringLiteral("CLI:EMAIL_ZEV"), c.email_zev.value());
    v.insert(QStringLiteral("CLI:ENDERECO"), customerAddress(p));
    v.insert(QStringLiteral("VDA:CONTA"), p.order.conta.value());
    v.insert(QStringLiteral("FRETE"), freightPayer(p.order.fconta));
    v.insert(QStringLiteral("TRA:NOME"), p.carrier.nome.value());
    v.insert(QStringLiteral("NATUREZA"), p.orderType);
    // With a nonzero cod_pauta, code 7 and description "Atacado" give "7 - Atacado". Without a
    // cod_pauta, the text is empty.
    v.insert(QStringLiteral("PAUTA"), p.order.cod_pauta ? QString::number(p.order.cod_pauta) + QStringLiteral(" - ")
                                                              + p.priceList.descricao.value()
                                                        : QString());
}

// Totals: the order's own, and those the landscape layout works out.
void addTotals(Values &v, const PrintOrder &p)
{
    const store::Vendas &o = p.order;
    v.insert(QStringLiteral("FORPAG:DESCR"), p.payment.descr.value());
    v.insert(QStringLiteral("VEN:NOME"), p.seller.nome.value());
    v.insert(QStringLiteral("VDA:TOTPR"), real(o.totpr));
    v.insert(QStringLiteral("VDA:IPI"), real(o.ipi));
    v.insert(QStringLiteral("VDA:FRETE"), real(o.frete));
    v.insert(QStringLiteral("VDA:TOTAL"), real(o.total));
    v.insert(QStringLiteral("VDA:DESCP"), real(o.descp));
    v.insert(QStringLiteral("VDA:VL_ICMSST"), Value(o.vl_icmsst.value()));
    v.insert(QStringLiteral("VDA:PESO_BRUTO"), Value(o.peso_bruto.value()));
    v.insert(QStringLiteral("VDA:VOL_M3"), Value(o.vol_m3.value()));
    // The sums are kept exact over all items, and only VOLUMES is rounded, once, at the end.
    // TOTAL_PRODUTOS counts each item's gross without the IPI that sits inside its price.
    Decimal quantity, volumes, products, discount, ipiInPrices;
    bool anyIpiInPrice = false;
    for (const PrintItem &it : p.items) {
        quantity += it.item.qtd.value();
        volumes += it.item.qtd.value() * it.product.qtd_volume.value();
        const LandscapeItem l = landscapeItem(it);
        products += l.gross - (l.ipiInPrice ? it.item.vl_ipi.value() : Decimal());
        discount += it.item.vl_desc_total.value();
        if (l.ipiInPrice) {
            anyIpiInPrice = true;
            ipiInPrices += it.item.vl_ipi.value();
        }
    }
    v.insert(QStringLiteral("QTD_TOTAL"), Value(quantity));
    v.insert(QStringLiteral("VOLUMES"), Value(volumes.rounded(0)));
    v.insert(QStringLiteral("TOTAL_PRODUTOS"), Value(products));
    v.insert(QStringLiteral("TOTAL_DESCONTO"), Value(discount));
    // The IPI inside prices is added to the order's IPI (the order's own IPI
    // counts only items priced without it), so the totals add up.
    const Decimal orderIpi = Decimal::fromDouble(o.ipi);
    // For example, an order IPI of 10.00 plus 4.50 of IPI inside item prices prints 14.50. With no
    // such item, the order's IPI prints alone.
    v.insert(QStringLiteral("TOTAL_IPI"), Value(anyIpiInPrice ? orderIpi + ipiInPrices : orderIpi));
}

Values itemValues(const PrintItem &it)
{
    const store::VendasI &i = it.item;
    const LandscapeItem l = landscapeItem(it);
    // The values of one item band. PRECO_UNITARIO, LIQUIDO and PRECO_FINAL come from
    // landscapeItem, the rest from the item and product as stored.
    return {{QStringLiteral("VDAI:QTD"), Value(i.qtd.value())},
            {QStringLiteral("PRO:UNIDA"), it.product.unida.value()},
            {QStringLiteral("PRO:CODIGO"), it.product.codigo.value()},
            {QStringLiteral("DESCRICAO"), itemDescription(it)},
            {QStringLiteral("VDAI:PRUNI"), Value(i.pruni.value())},
            {QStringLiteral("VDAI:DESCP"), Value(i.descp.value())},
            {QStringLiteral("VDAI:TOTAL"), Value(i.total.value())},
            {QStringLiteral("VDAI:VL_IPI"), Value(i.vl_ipi.value())},
            {QStringLiteral("VDAI:VL_ICMSST"), Value(i.vl_icmsst.value())},
            {QStringLiteral("VDAI:VL_DESC_TOTAL"), Value(i.vl_desc_total.value())},
            {QStringLiteral("VDAI:COMIS"), Value(i.comis.value())},
            {QStringLiteral("PRO:ALIQ_IPI"), Value(it.product.aliq_ipi.value())},
            {QStringLiteral("PRECO_UNITARIO"), Value(l.unit)},
            {QStringLiteral("LIQUIDO"), Value(l.net)},
            {QStringLiteral("PRECO_FINAL"), Value(l.final)},
            {QStringLiteral("ACESSORIOS"), it.accessories}};
}

} // namespace

QString documentTitle(int32_t number)
{
    // The number is padded to eight digits: 123 gives "Pedido # 00000123".
    return QStringLiteral("Pedido # ") + QStringLiteral("%1").arg(number, 8, 10, QChar(u'0'));
}

QString pdfFileName(int32_t number)
{
    return QStringLiteral("pedido_%1.pdf").arg(number, 8, 10, QChar(u'0'));
}

QString itemDescription(const PrintItem &it)
{
    const store::VendasI &i = it.item;
    // When the product could not be loaded, the text names the item's product id and the error
    // instead. The pieces and length suffix is then skipped.
    const QString name = it.productError == 0
                             ? it.product.nome.value()
                             : QStringLiteral("Id # %1 do produto inválido/%2").arg(i.produ).arg(it.productError);
    QString d = joined({name, i.obs}, QStringLiteral(" "));
    const int32_t sub = it.product.subcategoria;
    // For subcategory 103 or 1, appends pieces and length: qtd_pecas 4 and comprimento 2500 give "
    // (4 PÇ x 2500 MM)".
    if (it.productError == 0 && (sub == 103 || sub == 1))
        d += QStringLiteral(" (%1 PÇ x %2 MM)").arg(i.qtd_pecas).arg(i.comprimento);
    return d;
}

LandscapeItem landscapeItem(const PrintItem &it)
{
    const store::VendasI &i = it.item;
    LandscapeItem l;
    // Worked case: total 90 plus descv 10 gives gross 100, and vl_desc_total 10 gives net 90. IPI
    // counts as inside the price only when the flag is set and vl_ipi is nonzero. Then, with
    // aliq_ipi 10, a pruni of 110 gives a unit of 100, and net drops by vl_ipi 9 to 81.
    l.gross = i.total.value() + i.descv.value();
    l.net = l.gross - i.vl_desc_total.value();
    l.unit = i.pruni.value();
    l.ipiInPrice = i.preco_com_ipi != 0 && !i.vl_ipi.isZero();
    if (l.ipiInPrice) {
        l.unit = i.pruni.value() / (Decimal(1) + it.product.aliq_ipi.value() / Decimal(100));
        l.net -= i.vl_ipi.value();
    }
    // Continuing the case: (81 + 9 + ICMS-ST 0) / qtd 1 gives a final price of 90, so the final
    // price puts the IPI back per unit.
    l.final = (l.net + i.vl_ipi.value() + i.vl_icmsst.value()) / i.qtd.value();
    return l;
}

ReportData orderReport(const PrintOrder &p, int layout)
{
    ReportData d;
    d.title = documentTitle(p.order.numer);
    Values &v = d.common;
    // The logo depends on the layout and on the active company, not on the order's.
    v.insert(QStringLiteral("LOGO"), logoFile(layout, p.activeCompany));
    addCompany(v, p.company);
    v.insert(QStringLiteral("VDA:NUMER"), Value(Decimal(p.order.numer)));
    v.insert(QStringLiteral("VDA:DATA"), Value::date(p.order.data));
    v.insert(QStringLiteral("VDA:OBS"), p.order.obs.value());
    v.insert(QStringLiteral("VDA:OBS_ENTREGA"), p.order.obs_entrega.value());
    addCustomer(v, p);
    addTotals(v, p);
    // Band order decides print order: customer, items, the optional notes, then the footer last.
    d.add(kCustomer);
    for (const PrintItem &it : p.items)
        d.add(kItem, itemValues(it));
    if (!p.order.obs.isEmpty())
        d.add(kNotes);
    if (!p.order.obs_entrega.isEmpty())
        d.add(kDeliveryNotes);
    d.add(kFooter);
    return d;
}

Pages orderPages(const PrintOrder &p, int layout)
{
    // orderLayout takes the layout number, 1 to 4, and its declaration drives the pagination of
    // the data.
    return layOut(orderLayout(layout), orderReport(p, layout));
}

} // namespace zev::reports::order
