/*
 * Builds the order printout layouts: three portrait ones (without commission, with commission,
 * without IPI) and one landscape. Each has a page heading with logo and company, a customer band,
 * item heads and items, two notes bands, and a footer with totals and signatures. Cells name the
 * data keys they print, with pictures for numbers. orderLayout builds all four once into a static
 * array and returns one by number. layoutName, isAllowed and allowedChoices turn a company's
 * layout mask into the numbers and names a user may pick.
 */
#include "reports/order_layouts.h"

#include <array>

namespace zev::reports::order {
namespace {

// Display pictures of the printout.
// Wide enough for any stored value: the cells shrink what does not fit.
const QString kMoney = QStringLiteral("@n-18`2");
const QString kPrice = QStringLiteral("@n-20`4");
const QString kQuantity = QStringLiteral("@n-19`3");
const QString kPercent = QStringLiteral("@n-8`2");
const QString kWeight = QStringLiteral("@n-16`3");
const QString kWhole = QStringLiteral("@n-16.`0");
const QString kNumber = QStringLiteral("n08");
const QString kDate = QStringLiteral("@d06b");

const QString kCreditLine = QStringLiteral("\"CONFIRMAÇÃO DO PEDIDO SUJEITO A APROVAÇÃO DE CRÉDITO!\"");

Cell head(double x, double w, const QString &text)
{
    // Column heads are centred, bold and 7 pt, and shrink so that two-line captions such as
    // "Valor\nUnitário" fit their narrow columns.
    return label(x, w, text).centred().bold().pt(7).shrinking();
}

Cell amount(double x, double w, const QString &field, const QString &picture)
{
    // Numbers are right-aligned and shrink rather than being cut when wider than their column.
    return value(x, w, field, picture).right().shrinking();
}

Cell total(const QString &caption, const QString &field, const QString &picture = kMoney)
{
    // Position and width are 0: the cell is placed by the stacked column it sits in, or by the
    // loop in landscapeFooter.
    return boxed(0, 0, caption, field, picture).right().shrinking();
}

// Company, logo and the order's number and date, on every page.
Band portraitHeading(Layout &l)
{
    // Sets the layout's page footer as a side effect, which is why the layout is passed in; the
    // page count ends at the right edge, 130 + 60 = 190 mm.
    l.pageFooter = Band({}, {Row({value(130, 60, kPageOfCount).right().pt(6.5)})});
    return Band(
        {},
        {Row({image(0, 40, QStringLiteral("LOGO"), 18),
              stacked(42, 100,
                      {value(0, 0, QStringLiteral("EMP:NOME")).bold().pt(11), value(0, 0, QStringLiteral("EMP:ENDER")),
                       value(0, 0, QStringLiteral("EMPRESA_LOCAL")), value(0, 0, QStringLiteral("EMPRESA_FONES"))}),
              stacked(
                  144, 46,
                  {boxed(0, 0, QStringLiteral("Pedido:"), QStringLiteral("VDA:NUMER"), kNumber).right().bold().pt(11),
                   boxed(0, 0, QStringLiteral("Data:"), QStringLiteral("VDA:DATA"), kDate).right()})})});
}

Band portraitCustomer(bool withCommission)
{
    std::vector<Row> rows;
    rows.push_back(Row({boxed(0, 150, QStringLiteral("Nome / Razão Social do Cliente"), QStringLiteral("CLI:RAZAO")),
                        boxed(150, 40, QStringLiteral("Código do Cliente"), QStringLiteral("CLI:ID"))})
                       .spaced(3));
    // Both address rows span 190 mm: 80 + 20 + 45 + 45 with the house number column, and 95 + 50 +
    // 45 without it.
    if (withCommission)
        rows.push_back(Row({boxed(0, 80, QStringLiteral("Endereço"), QStringLiteral("CLI:ENDER")),
                            boxed(80, 20, QStringLiteral("Número"), QStringLiteral("CLI:NUM_ENDERECO")),
                            boxed(100, 45, QStringLiteral("Complemento"), QStringLiteral("CLI:COMPL")),
                            boxed(145, 45, QStringLiteral("Bairro"), QStringLiteral("CLI:BAIRR"))}));
    else
        rows.push_back(Row({boxed(0, 95, QStringLiteral("Endereço"), QStringLiteral("CLI:ENDER")),
                            boxed(95, 50, QStringLiteral("Complemento"), QStringLiteral("CLI:COMPL")),
                            boxed(145, 45, QStringLiteral("Bairro"), QStringLiteral("CLI:BAIRR"))}));
    rows.push_back(Row({boxed(0, 25, QStringLiteral("CEP"), QStringLiteral("CLI:CEP")),
                        boxed(25, 85, QStringLiteral("Município"), QStringLiteral("MUN:NOME")),
                        boxed(110, 20, QStringLiteral("Estado"), QStringLiteral("MUN:ESTADO")),
                        boxed(130, 60, QStringLiteral("CNPJ / CPF"), QStringLiteral("CLI:CGCPF"))}));
    rows.push_back(Row({boxed(0, 50, QStringLiteral("Contato"), QStringLiteral("VDA:CONTA")),
                        boxed(50, 50, QStringLiteral("Inscr. Estadual / C. I."), QStringLiteral("CLI:INSCR")),
                        boxed(100, 50, QStringLiteral("Telefone"), QStringLiteral("CLI:TELEFONE")),
                        boxed(150, 40, QStringLiteral("Fax"), QStringLiteral("CLI:FAX"))}));
    // Only the commission layout prints the row with e-mail, freight, carrier and Natureza
    // Operação.
    if (withCommission)
        rows.push_back(Row({boxed(0, 70, QStringLiteral("E-mail"), QStringLiteral("CLI:EMAIL_ZEV")),
                            boxed(70, 30, QStringLiteral("Frete"), QStringLiteral("FRETE")),
                            boxed(100, 50, QStringLiteral("Transportador"), QStringLiteral("TRA:NOME")),
                            boxed(150, 40, QStringLiteral("Natureza Operação"), QStringLiteral("NATUREZA"))}));
    return Band(kCustomer, rows);
}

Row quantityAndDescription(std::vector<Cell> more, double descrEnd)
{
    // Quantity takes 0–18 mm, unit 18–27 and description 27 up to descrEnd, after which the extra
    // cells follow. Example: descrEnd 117 gives a 90 mm description.
    std::vector<Cell> cells = {amount(0, 18, QStringLiteral("VDAI:QTD"), kQuantity),
                               value(18, 9, QStringLiteral("PRO:UNIDA")),
                               value(27, descrEnd - 27, QStringLiteral("DESCRICAO"))};
    cells.insert(cells.end(), more.begin(), more.end());
    return Row(cells);
}

Row accessoriesRow(double width)
{
    // The italic accessories line is tied to ACESSORIOS through when(), as the ICMS-ST line of the
    // footer is to its value.
    return Row({value(27, width - 27, QStringLiteral("ACESSORIOS")).italic().pt(7)}).when(QStringLiteral("ACESSORIOS"));
}

// Item columns of layouts 1, 2 and 4.
void portraitItems(Layout &l, int number)
{
    std::vector<Cell> heads = {head(0, 27, QStringLiteral("Quantidade"))};
    Row line, under = accessoriesRow(190);
    // Each branch fills 190 mm after the 27 mm quantity heads: 90+24+12+20+17 here, 103+24+12+24
    // without IPI, and 95+24+12+12+20 for the remaining numbers.
    if (number == RetratoSemComissao) {
        heads.insert(heads.end(),
                     {head(27, 90, QStringLiteral("Descrição do Produto")),
                      head(117, 24, QStringLiteral("Valor\nUnitário")), head(141, 12, QStringLiteral("Desc.")),
                      head(153, 20, QStringLiteral("Valor\nTotal")),
                      head(173, 17, QStringLiteral("Valor do\nI.P.I."))});
        line = quantityAndDescription({amount(117, 24, QStringLiteral("VDAI:PRUNI"), kPrice),
                                       amount(141, 12, QStringLiteral("VDAI:DESCP"), kPercent),
                                       amount(153, 20, QStringLiteral("VDAI:TOTAL"), kMoney),
                                       amount(173, 17, QStringLiteral("VDAI:VL_IPI"), kMoney)},
                                      117);
    } else if (number == RetratoSemIpi) {
        heads.insert(heads.end(),
                     {head(27, 103, QStringLiteral("Descrição do Produto")),
                      head(130, 24, QStringLiteral("Valor\nUnitário")), head(154, 12, QStringLiteral("Desc.")),
                      head(166, 24, QStringLiteral("Valor\nTotal"))});
        line = quantityAndDescription({amount(130, 24, QStringLiteral("VDAI:PRUNI"), kPrice),
                                       amount(154, 12, QStringLiteral("VDAI:DESCP"), kPercent),
                                       amount(166, 24, QStringLiteral("VDAI:TOTAL"), kMoney)},
                                      130);
    } else {
        // Any number other than the two above gets the IPI rate and commission percentage in place
        // of discount and IPI value.
        heads.insert(heads.end(),
                     {head(27, 95, QStringLiteral("Descrição do Produto")),
                      head(122, 24, QStringLiteral("Valor\nUnitário")), head(146, 12, QStringLiteral("IPI")),
                      head(158, 12, QStringLiteral("%\nComissão")), head(170, 20, QStringLiteral("Total"))});
        line = quantityAndDescription({amount(122, 24, QStringLiteral("VDAI:PRUNI"), kPrice),
                                       amount(146, 12, QStringLiteral("PRO:ALIQ_IPI"), kPercent),
                                       amount(158, 12, QStringLiteral("VDAI:COMIS"), kPercent),
                                       amount(170, 20, QStringLiteral("VDAI:TOTAL"), kMoney)},
                                      122);
    }
    // The heads band comes first, and the item band names it through headedBy.
    l.bands.push_back(Band(kItemHeads, {Row(heads).spaced(3).ruledAbove().ruledBelow()}));
    l.bands.push_back(Band(kItem, {line, under}).headedBy(kItemHeads));
}

Band notes(const QString &band, const QString &caption, const QString &field, double width)
{
    // Notes bands are the only bands here marked splittable.
    return Band(band, {Row({boxed(0, width, caption, field)}).spaced(2)}).splittable();
}

std::vector<Row> signatures(double width)
{
    // Each signature takes 40% of the width at opposite edges: 190 gives 76 mm at 0 and at 114;
    // 277 gives 110.8 mm at 0 and at 166.2.
    const double w = width * 0.4;
    return {Row({label(0, w, QStringLiteral("Visto do Representante/Vendedor")).centred().signature(),
                 label(width - w, w, QStringLiteral("Visto do Cliente")).centred().signature()})
                .spaced(14),
            Row({label(0, width, kCreditLine).centred().bold().pt(9)}).spaced(4)};
}

// A line of the portrait totals in a row of its own, under those beside the
// payment and the seller.
Row totalsLine(const Cell &line)
{
    // x 120 and width 70 line the cell up with the totals column beside payment and seller.
    return Row({stacked(120, 70, {line})});
}

Band portraitFooter(int number)
{
    std::vector<Cell> totals = {total(QStringLiteral("Total dos Produtos"), QStringLiteral("VDA:TOTPR"))};
    // The IPI total is left out only for the layout without IPI, so that layout stacks two totals
    // instead of three.
    if (number != RetratoSemIpi)
        totals.push_back(total(QStringLiteral("Total do I.P.I."), QStringLiteral("VDA:IPI")));
    totals.push_back(total(QStringLiteral("Valor do Frete"), QStringLiteral("VDA:FRETE")));
    std::vector<Row> rows;
    // The commission layout's weight, volume, M3, quantity, discount and ICMSST row spans
    // 30+30+30+35+30+35 = 190 mm.
    if (number == RetratoComComissao)
        rows.push_back(
            Row({boxed(0, 30, QStringLiteral("Peso"), QStringLiteral("VDA:PESO_BRUTO"), kWeight).right(),
                 boxed(30, 30, QStringLiteral("Volume"), QStringLiteral("VOLUMES"), kWhole).right(),
                 boxed(60, 30, QStringLiteral("M3"), QStringLiteral("VDA:VOL_M3"), kWeight).right(),
                 boxed(90, 35, QStringLiteral("Quantidade Total"), QStringLiteral("QTD_TOTAL"), kQuantity).right(),
                 boxed(125, 30, QStringLiteral("% Desconto"), QStringLiteral("VDA:DESCP"), kPercent).right(),
                 boxed(155, 35, QStringLiteral("Valor do ICMSST"), QStringLiteral("VDA:VL_ICMSST"), kMoney).right()})
                .spaced(3));
    // The layout without IPI notes that prices exclude IPI, and its payment row then gets no extra
    // spacing.
    if (number == RetratoSemIpi)
        rows.push_back(Row({label(120, 70, QStringLiteral("Preço (Ex IPI)")).right().italic()}).spaced(2));
    rows.push_back(Row({stacked(0, 118,
                                {boxed(0, 0, QStringLiteral("Forma de Pagamento"), QStringLiteral("FORPAG:DESCR")),
                                 boxed(0, 0, QStringLiteral("Representante / Vendedor"), QStringLiteral("VEN:NOME"))}),
                        stacked(120, 70, totals)})
                       .spaced(number == RetratoSemIpi ? 0 : 3));
    // The order's total holds its ICMS-ST: a line of its own, when there is any.
    rows.push_back(totalsLine(total(QStringLiteral("Total do ICMS-ST"), QStringLiteral("VDA:VL_ICMSST")))
                       .when(QStringLiteral("VDA:VL_ICMSST")));
    // The order's total is always printed, bold, in its own row.
    rows.push_back(totalsLine(total(QStringLiteral("Total do Pedido"), QStringLiteral("VDA:TOTAL")).bold()));
    for (Row &r : signatures(190))
        rows.push_back(r);
    return Band(kFooter, rows);
}

Layout portrait(int number)
{
    Layout l;
    // The name comes from layoutName, so the printout and the picker show the same text.
    l.name = layoutName(number);
    l.pageHeader = portraitHeading(l);
    l.bands.push_back(portraitCustomer(number == RetratoComComissao));
    portraitItems(l, number);
    l.bands.push_back(notes(kNotes, QStringLiteral("Observação"), QStringLiteral("VDA:OBS"), 190));
    l.bands.push_back(
        notes(kDeliveryNotes, QStringLiteral("Observação Entrega"), QStringLiteral("VDA:OBS_ENTREGA"), 190));
    l.bands.push_back(portraitFooter(number));
    return l;
}

// --- Landscape: 277 mm wide

Band landscapeHeading(Layout &l)
{
    // The page count ends at the landscape width, 197 + 80 = 277 mm.
    l.pageFooter = Band({}, {Row({value(197, 80, kPageOfCount).right().pt(6.5)})});
    return Band({}, {Row({image(0, 50, QStringLiteral("LOGO"), 20),
                          stacked(52, 165,
                                  {value(0, 0, QStringLiteral("EMP:NOME")).bold().pt(12),
                                   value(0, 0, QStringLiteral("EMPRESA_ENDERECO"))}),
                          stacked(219, 58,
                                  {boxed(0, 0, QStringLiteral("Nº Pedido ZEV"), QStringLiteral("VDA:NUMER"), kNumber)
                                       .right()
                                       .bold()
                                       .pt(11),
                                   boxed(0, 0, QStringLiteral("Data"), QStringLiteral("VDA:DATA"), kDate).right()})})});
}

Band landscapeCustomer()
{
    return Band(kCustomer,
                {Row({boxed(0, 237, QStringLiteral("Nome / Razão Social do Cliente"), QStringLiteral("CLI:RAZAO")),
                      boxed(237, 40, QStringLiteral("Código do Cliente"), QStringLiteral("CLI:ID"))})
                     .spaced(3),
                 Row({boxed(0, 277, QStringLiteral("Endereço"), QStringLiteral("CLI:ENDERECO"))}),
                 Row({boxed(0, 60, QStringLiteral("CNPJ / CPF"), QStringLiteral("CLI:CGCPF")),
                      boxed(60, 50, QStringLiteral("Inscr. Estadual / C. I."), QStringLiteral("CLI:INSCR")),
                      boxed(110, 60, QStringLiteral("Contato"), QStringLiteral("VDA:CONTA")),
                      boxed(170, 107, QStringLiteral("Email"), QStringLiteral("CLI:EMAIL_ZEV"))}),
                 Row({boxed(0, 237, QStringLiteral("Pauta de Preços"), QStringLiteral("PAUTA")),
                      boxed(237, 40, QStringLiteral("Frete"), QStringLiteral("FRETE"))})});
}

void landscapeItems(Layout &l)
{
    const Row heads({head(0, 24, QStringLiteral("Código")), head(24, 80, QStringLiteral("Descrição do Produto")),
                     head(104, 22, QStringLiteral("Quantidade")), head(126, 11, QStringLiteral("Unidade")),
                     head(137, 23, QStringLiteral("Preço\nUnitário")), head(160, 21, QStringLiteral("Valor\nDesconto")),
                     head(181, 23, QStringLiteral("Total\nLiquido")), head(204, 11, QStringLiteral("IPI")),
                     head(215, 20, QStringLiteral("Valor\nIPI")), head(235, 20, QStringLiteral("ICMS-ST")),
                     head(255, 22, QStringLiteral("Preço\nFinal"))});
    const Row line(
        {value(0, 24, QStringLiteral("PRO:CODIGO")), value(24, 80, QStringLiteral("DESCRICAO")),
         amount(104, 22, QStringLiteral("VDAI:QTD"), kQuantity), value(126, 11, QStringLiteral("PRO:UNIDA")).centred(),
         amount(137, 23, QStringLiteral("PRECO_UNITARIO"), kPrice),
         amount(160, 21, QStringLiteral("VDAI:VL_DESC_TOTAL"), kMoney),
         amount(181, 23, QStringLiteral("LIQUIDO"), kMoney), amount(204, 11, QStringLiteral("PRO:ALIQ_IPI"), kPercent),
         amount(215, 20, QStringLiteral("VDAI:VL_IPI"), kMoney),
         amount(235, 20, QStringLiteral("VDAI:VL_ICMSST"), kMoney),
         amount(255, 22, QStringLiteral("PRECO_FINAL"), kPrice)});
    Row under({value(24, 253, QStringLiteral("ACESSORIOS")).italic().pt(7)});
    under.when(QStringLiteral("ACESSORIOS"));
    l.bands.push_back(Band(kItemHeads, {Row(heads).spaced(3).ruledAbove().ruledBelow()}));
    l.bands.push_back(Band(kItem, {line, under}).headedBy(kItemHeads));
}

Band landscapeFooter()
{
    std::vector<Row> rows = {
        Row({total(QStringLiteral("Valor do Frete"), QStringLiteral("VDA:FRETE")),
             total(QStringLiteral("Total dos Produtos"), QStringLiteral("TOTAL_PRODUTOS")),
             total(QStringLiteral("Total do Desconto"), QStringLiteral("TOTAL_DESCONTO")),
             total(QStringLiteral("Total do IPI"), QStringLiteral("TOTAL_IPI")),
             total(QStringLiteral("Total do ICMS-ST"), QStringLiteral("VDA:VL_ICMSST")),
             total(QStringLiteral("Total do Pedido"), QStringLiteral("VDA:TOTAL")).bold()})
            .spaced(3),
        Row({boxed(0, 100, QStringLiteral("Forma de Pagamento"), QStringLiteral("FORPAG:DESCR")),
             boxed(100, 100, QStringLiteral("Representante / Vendedor"), QStringLiteral("VEN:NOME")),
             boxed(200, 40, QStringLiteral("Peso Bruto"), QStringLiteral("VDA:PESO_BRUTO"), kWeight).right(),
             boxed(240, 37, QStringLiteral("Volume M3"), QStringLiteral("VDA:VOL_M3"), kWeight).right()})};
    // The six totals share the width.
    for (size_t i = 0; i < rows[0].cells.size(); ++i) {
        // Without this loop all six totals would sit at x 0 with width 0. Each gets 277 / 6 ≈
        // 46.17 mm, so the sixth, the order's total, starts at about 230.8 mm.
        rows[0].cells[i].x = 277.0 / 6 * double(i);
        rows[0].cells[i].width = 277.0 / 6;
    }
    for (Row &r : signatures(277))
        rows.push_back(r);
    return Band(kFooter, rows);
}

Layout landscape()
{
    Layout l;
    l.name = layoutName(PaisagemSemComissao);
    // Only the landscape layout sets an orientation; the portrait ones keep the Layout default.
    l.orientation = Orientation::Landscape;
    l.pageHeader = landscapeHeading(l);
    l.bands.push_back(landscapeCustomer());
    landscapeItems(l);
    l.bands.push_back(notes(kNotes, QStringLiteral("Observação"), QStringLiteral("VDA:OBS"), 277));
    l.bands.push_back(
        notes(kDeliveryNotes, QStringLiteral("Observação Entrega"), QStringLiteral("VDA:OBS_ENTREGA"), 277));
    l.bands.push_back(landscapeFooter());
    return l;
}

} // namespace

QString layoutName(int number)
{
    switch (number) {
    case RetratoSemComissao:
        return QStringLiteral("Retrato s/Comissão");
    case RetratoComComissao:
        return QStringLiteral("Retrato c/Comissão");
    case PaisagemSemComissao:
        return QStringLiteral("Paisagem s/Comissão");
    case RetratoSemIpi:
        return QStringLiteral("Retrato s/IPI");
    }
    // A number outside the four layouts gets an empty name.
    return {};
}

bool isAllowed(int number, int32_t mask)
{
    // A zero mask allows every number from RetratoSemComissao through RetratoSemIpi.
    if (mask == 0)
        return number >= RetratoSemComissao && number <= RetratoSemIpi;
    // Bits 1, 2 and 4 allow the first three layouts, and the one without IPI follows bit 4 or 8.
    // Example: mask 5 allows without commission, landscape and without IPI; mask 8 allows only
    // without IPI.
    switch (number) {
    case RetratoSemComissao:
        return mask & 1;
    case RetratoComComissao:
        return mask & 2;
    case PaisagemSemComissao:
        return mask & 4;
    case RetratoSemIpi:
        return mask & (4 | 8);
    }
    return false;
}

std::vector<LayoutChoice> allowedChoices(int32_t mask)
{
    std::vector<LayoutChoice> out;
    // Choices come out in number order, each with the name layoutName gives it.
    for (int n = RetratoSemComissao; n <= RetratoSemIpi; ++n)
        if (isAllowed(n, mask))
            out.push_back({n, layoutName(n)});
    return out;
}

const Layout &orderLayout(int number)
{
    // Built once on the first call. The array follows the layout numbers through number − 1, so 3
    // gives landscape().
    static const std::array<Layout, 4> layouts = {portrait(RetratoSemComissao), portrait(RetratoComComissao),
                                                  landscape(), portrait(RetratoSemIpi)};
    // Numbers outside 1..4 fall back to the first portrait layout instead of throwing.
    return layouts.at(size_t(number >= 1 && number <= 4 ? number - 1 : 0));
}

} // namespace zev::reports::order
