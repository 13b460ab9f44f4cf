/*
 * Drives each listing of the reports library against a temporary store filled by the listing
 * fixture, with a BandRecorder as output, so that the values of each band can be read back as text
 * through column(). Every slot builds its rows with the small makers below and runs one listing
 * for company 1 on the fixed day from kTodayValue. It then compares columns, totals and the
 * Outcome. The last three slots send the same listings to a PdfStream or CsvStream instead and
 * read the file back, the PDF through the pdftotext and pdfinfo helpers.
 */
#include "listing_fixture.h"
#include "pdf_tools.h"

#include "common/picture.h"
#include "reports/listings/backoffice_listing.h"
#include "reports/listings/customer_listing.h"
#include "reports/listings/order_listing.h"
#include "reports/listings/receivables_listing.h"

#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::reports;
using namespace zev::reports::listings;
using namespace listing_fixture;

namespace {

// Fixed "today" handed to every ListingContext. The overdue days of the receivables (4, from a due
// date of 10 December) and the issue date printed on paper both depend on it.
int32_t kTodayValue()
{
    return day(2026, 12, 14);
}

// Two decimal places, the form the running totals are compared in: an empty listing gives "0.00".
QString money(const Value &v)
{
    return QString::fromStdString(v.number().toString(2));
}

// A number without its trailing zeros: "12.50" as "12.5", "3.00" as "3".
QString plain(const Decimal &d)
{
    // Six places first, then the trailing zeros are cut: "12.500000" becomes "12.5" and "3.000000"
    // becomes "3".
    QString t = QString::fromStdString(d.toString(6));
    // Zeros are cut only when there is a point, so a whole number such as "100" keeps its zeros.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        // A point left alone at the end goes too, so "3." ends as "3".
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

// Returns one string per recorded band of that name, in the order the listing emitted them.
// Numbers go through plain(), dates use the "@d06b" picture, and any other kind becomes trimmed
// text, so padding in fixed-width fields never decides a comparison.
QStringList column(const BandRecorder &r, const QString &band, const QString &field)
{
    QStringList out;
    for (const Values &v : r.bands(band)) {
        const Value &x = v.value(field);
        out << (x.kind() == Value::Kind::Number ? plain(x.number())
                : x.kind() == Value::Kind::Date ? formatDate(x.day(), u"@d06b")
                                                : x.text().trimmed());
    }
    return out;
}

// Makes an order whose number is 100 + id, so order 1 prints as "101". It has products 100, IPI
// 10, total 110, seller 7 and a volume that defaults to 0.335. The company and situation decide
// which filters it passes.
Vendas order(int32_t id, int32_t date, int32_t company = 1, uint8_t situa = 1, const char *vol = "0.335")
{
    Vendas v;
    v.id = id;
    v.numer = 100 + id;
    v.id_empresa = company;
    v.data = date;
    v.situa = situa;
    v.clien = 1;
    v.cod_vendedor = 7;
    v.totpr = 100;
    v.total = 110;
    v.ipi = 10;
    v.vol_m3 = dec(vol);
    v.peso_liquido = dec("1.5");
    return v;
}

// Makes a back-office order for company 1 and seller 7. Its expected invoicing is set ten after
// the order date so the two date columns differ, and delivery lets two records share one order
// number.
PedCon backOffice(int32_t id, int32_t number, int32_t customer, const char *value, int32_t date, int delivery = 0)
{
    PedCon p;
    p.id_pedcon = id;
    p.id_empresa = 1;
    p.numero = number;
    p.num_entrega = delivery;
    p.id_cliente = customer;
    p.id_vendedor = 7;
    p.valor_total = dec(value);
    p.data_pedido = date;
    p.data_prev_fatur = date + 10;
    p.situacao = 1;
    return p;
}

// Makes an item of a back-office order: pedcon links it to its record, number repeats the order
// number, and the discount is a percentage given as text, 0 by default.
PedICon item(int32_t pedcon, int32_t ordem, int32_t number, int32_t product, const char *qty, const char *price,
             const char *disc = "0")
{
    PedICon i;
    i.id_pedcon = pedcon;
    i.ordem = ordem;
    i.id_empresa = 1;
    i.num_pedido = number;
    i.id_produto = product;
    i.qtdade = dec(qty);
    i.preco_unit = dec(price);
    i.descp = dec(disc);
    return i;
}

// Makes a receivable title of company 1 worth 100, with a commission base of 1234.56 at 2.5, so
// each title's commission is 1234.56 × 2.5 / 100 = 30.864. Paid is the payment day, 0 by default.
Ctr title(const char *numer, int32_t debtor, int32_t due, const char *saldo, int32_t paid = 0)
{
    Ctr t;
    t.id_empresa = 1;
    t.numer = QString::fromLatin1(numer);
    t.deved = debtor;
    t.vecto = due;
    t.valor = dec("100");
    t.saldo = dec(saldo);
    t.bcomis = dec("1234.56");
    t.comis = dec("2.5");
    t.data_recbto = paid;
    return t;
}

} // namespace

// Each slot has the same shape: a fresh TempStore with base data, rows added through the makers,
// one listing run, then band columns compared. The _data slots feed the parameterised slots row by
// row.
class TestListings : public QObject {
    Q_OBJECT

private slots:
    // Summary: one line per order of the active company, eight running
    // totals each rounded to 2 places; the filters and the date edges.
    void orderSummary_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("situation");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("volume");
        // Orders 1, 2 and 3 belong to company 1 and order 4 to company 2, so 104 never appears.
        // Each volume of 0.335 is rounded to 0.34 before it is added, which gives 1.02 and not
        // 1.01.
        QTest::newRow("período todo") << day(2026, 12, 1) << day(2026, 12, 31) << 5 << QStringList{"101", "102", "103"}
                                      << "1.02";
        QTest::newRow("um dia") << day(2026, 12, 2) << day(2026, 12, 2) << 5 << QStringList{"102"} << "0.34";
        // A start after the end is not swapped: nothing is listed, yet the total band still exists
        // with zero sums.
        QTest::newRow("início depois do fim") << day(2026, 12, 31) << day(2026, 12, 1) << 5 << QStringList{} << "0.00";
        // Situation 2 keeps only order 3, the one made with situation 2. In the other rows, 5 lets
        // orders of situation 1 and 2 through.
        QTest::newRow("só liberados") << day(2026, 12, 1) << day(2026, 12, 31) << 2 << QStringList{"103"} << "0.34";
    }
    void orderSummary()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, situation);
        QFETCH(QStringList, numbers);
        QFETCH(QString, volume);
        TempStore s;
        QVERIFY(base(*s) && add(*s, customer(1, QStringLiteral("Cliente Um"))));
        // Order 4 is dated inside every period but belongs to company 2, while the context runs
        // for company 1.
        QVERIFY(add(*s, order(1, day(2026, 12, 1))) && add(*s, order(2, day(2026, 12, 2)))
                && add(*s, order(3, day(2026, 12, 3), 1, 2)) && add(*s, order(4, day(2026, 12, 2), 2)));
        BandRecorder r;
        OrderListingSelection sel;
        sel.from = from;
        sel.to = to;
        sel.situation = uint8_t(situation);
        QCOMPARE(orderListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QCOMPARE(column(r, QStringLiteral("pedido"), QStringLiteral("VDA:NUMER")), numbers);
        // at(0) needs the total band even when no order matched, as in the reversed-dates row.
        const Values total = r.bands(QStringLiteral("total")).at(0);
        QCOMPARE(money(total.value(QStringLiteral("VDA:VOL_M3"))), volume);
        // The caption carries the count: three orders give "Total (3)" and none gives "Total (0)".
        QCOMPARE(total.value(QStringLiteral("TOTAL_PEDIDOS")).text(), QStringLiteral("Total (%1)").arg(numbers.size()));
        // Each order totals 110, so three give "330.00".
        QCOMPARE(money(total.value(QStringLiteral("VDA:TOTAL"))), QString::number(110 * numbers.size()) + ".00");
    }

    // Complete: each order with its own items; the active company's only.
    void orderComplete()
    {
        TempStore s;
        QVERIFY(base(*s) && add(*s, customer(1, QStringLiteral("Cliente Um"))));
        QVERIFY(add(*s, order(1, day(2026, 12, 1))) && add(*s, order(4, day(2026, 12, 2), 2)));
        // Both item lines belong to order 1 through id_venda. The same struct is reused with a new
        // key for the second line.
        VendasI i;
        i.id_vendasi = 1;
        i.id_venda = 1;
        i.produ = 5;
        i.qtd = dec("2");
        i.total = dec("100");
        QVERIFY(add(*s, i));
        i.id_vendasi = 2; // each recorded line keeps its own values
        i.obs = QStringLiteral("segunda linha");
        i.qtd = dec("3");
        i.total = dec("150");
        QVERIFY(add(*s, i));
        BandRecorder r;
        OrderListingSelection sel;
        sel.from = day(2026, 12, 1);
        sel.to = day(2026, 12, 31);
        sel.complete = true;
        QCOMPARE(orderListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QCOMPARE(column(r, QStringLiteral("pedido"), QStringLiteral("VDA:NUMER")), QStringList{"101"});
        // The seller's name comes from cod_vendedor 7, which the base data is expected to name
        // "Vendedor Sete".
        QCOMPARE(column(r, QStringLiteral("pedido"), QStringLiteral("VEN:NOME")), QStringList{"Vendedor Sete"});
        QCOMPARE(column(r, QStringLiteral("item"), QStringLiteral("VDAI:TOTAL")), (QStringList{"100", "150"}));
        QCOMPARE(column(r, QStringLiteral("item"), QStringLiteral("VDAI:QTD")), (QStringList{"2", "3"}));
        // LISTADOS counts the orders listed: here one, because order 4 of company 2 is left out.
        QCOMPARE(column(r, QStringLiteral("fim"), QStringLiteral("LISTADOS")), QStringList{"1"});
    }

    // Model 1: the quantity of the order's own items (a second delivery
    // under the same number is not counted again); the date column's head
    // says what it shows.
    void backOfficeSummary()
    {
        TempStore s;
        QVERIFY(base(*s) && add(*s, customer(1, QStringLiteral("Cliente Um"))));
        // Both records share order number 500 but are separate deliveries; the second has
        // num_entrega 1 and customer 99. For customer 99 the expected CLI:RAZAO is the notice text
        // instead of a name.
        QVERIFY(add(*s, backOffice(1, 500, 1, "100.00", day(2026, 12, 1)))
                && add(*s, backOffice(2, 500, 99, "50.00", day(2026, 12, 2), 1)));
        // Each item hangs on its own record (pedcon 1 and 2) under the same number. QTD_PROD of 3
        // and 4 shows that quantities are summed per record, not per number, which would give 7
        // twice.
        QVERIFY(add(*s, item(1, 1, 500, 5, "3", "10")) && add(*s, item(2, 1, 500, 5, "4", "10")));
        BandRecorder r;
        BackOfficeListingSelection sel;
        sel.from = day(2026, 12, 1);
        sel.to = day(2026, 12, 31);
        QCOMPARE(backOfficeListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QCOMPARE(column(r, QStringLiteral("pedido"), QStringLiteral("QTD_PROD")), (QStringList{"3", "4"}));
        QCOMPARE(column(r, QStringLiteral("pedido"), QStringLiteral("CLI:RAZAO")),
                 (QStringList{"Cliente Um", "Cliente pertence a outro vendedor."}));
        // The grand total adds the records' values: 100.00 + 50.00 = 150.
        QCOMPARE(column(r, QStringLiteral("total"), QStringLiteral("TOTAL_GERAL")), QStringList{"150"});
        // " Faturado" only: these orders are pending.
        BandRecorder invoiced;
        // Both records have situacao 1, so asking for invoiced orders only must leave the order
        // band empty.
        sel.situation = BackOfficeStatus::Invoiced;
        QCOMPARE(backOfficeListing(ListingContext(*s, 1, kTodayValue(), 1), sel, invoiced), Outcome::Done);
        QVERIFY(invoiced.bands(QStringLiteral("pedido")).empty());
        // The date column's head follows the chosen date kind, and it is checked without running a
        // listing.
        QCOMPARE(backOfficeDateHead(BackOfficeListingSelection::OrderDate), QStringLiteral("Data"));
        QCOMPARE(backOfficeDateHead(BackOfficeListingSelection::InvoiceDate), QStringLiteral("Previsão"));
    }

    // Model 2: by subgroup, the weight is the unit weight times the
    // quantity; the group's name is the active company's.
    void backOfficeBySubgroup()
    {
        TempStore s;
        QVERIFY(base(*s));
        // Group 3 exists for both companies with different names, and the subgroup band must take
        // company 1's "Tintas", never "Errado".
        for (int company : {1, 2}) {
            Grupo g;
            g.id_empresa = company;
            g.id = 3;
            g.nome = company == 1 ? QStringLiteral("Tintas") : QStringLiteral("Errado");
            QVERIFY(add(*s, g));
        }
        Produto p;
        p.id_empresa = 1;
        p.id = 5;
        p.nome = QStringLiteral("Tinta Branca");
        p.subgr = 3;
        p.pesol = dec("2.5");
        QVERIFY(add(*s, p));
        QVERIFY(add(*s, backOffice(1, 500, 1, "100.00", day(2026, 12, 1))));
        // Two lines of product 5: 4 at 10 with a 10 discount, and 1 at 10. Weight is (4 + 1) × 2.5
        // = 12.5, value is 4 × 10 × 0.9 + 1 × 10 = 46, and the unit average is 46 / 5 = 9.2.
        QVERIFY(add(*s, item(1, 1, 500, 5, "4", "10", "10")) && add(*s, item(1, 2, 500, 5, "1", "10")));
        BandRecorder r;
        BackOfficeListingSelection sel;
        sel.from = day(2026, 12, 1);
        sel.to = day(2026, 12, 31);
        sel.model = BackOfficeListingSelection::BySubgroup;
        QCOMPARE(backOfficeListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QCOMPARE(column(r, QStringLiteral("subgrupo"), QStringLiteral("GRU:NOME")), QStringList{"Tintas"});
        QCOMPARE(column(r, QStringLiteral("produto"), QStringLiteral("PESO")), QStringList{"12.5"});
        QCOMPARE(column(r, QStringLiteral("produto"), QStringLiteral("VALOR")), QStringList{"46"});
        QCOMPARE(column(r, QStringLiteral("produto"), QStringLiteral("MEDIA_UNIT")), QStringList{"9.2"});
        // There is a single product, so the weight total equals the product line.
        QCOMPARE(column(r, QStringLiteral("totais"), QStringLiteral("TOTAL_PESO")), QStringList{"12.5"});
    }

    // Rankings: highest first, averages and shares to the cent, a zero
    // divisor giving 0.
    void rankings()
    {
        TempStore s;
        QVERIFY(base(*s) && add(*s, customer(1, QStringLiteral("Cliente Um")))
                && add(*s, customer(2, QStringLiteral("Cliente Dois"))));
        // Customer 1 has two orders worth 100 + 50 = 150 and customer 2 has one of 450. All three
        // are on the same day inside the one-day period, and every order is seller 7's.
        QVERIFY(add(*s, backOffice(1, 1, 1, "100.00", day(2026, 12, 1)))
                && add(*s, backOffice(2, 2, 1, "50.00", day(2026, 12, 1)))
                && add(*s, backOffice(3, 3, 2, "450.00", day(2026, 12, 1))));
        // Product 5 sells 0 units (record 1) and product 6 sells two units at 10 (record 3);
        // record 2 has no items.
        QVERIFY(add(*s, item(1, 1, 1, 5, "0", "10")) && add(*s, item(3, 1, 3, 6, "2", "10")));
        BandRecorder r;
        BackOfficeListingSelection sel;
        sel.from = day(2026, 12, 1);
        sel.to = day(2026, 12, 1);
        sel.model = BackOfficeListingSelection::CustomerRanking;
        QCOMPARE(backOfficeListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        // Highest value first puts customer 2 ahead of customer 1.
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("CODIGO")), (QStringList{"2", "1"}));
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("QTDADE")), (QStringList{"1", "2"}));
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("VALOR")), (QStringList{"450", "150"}));
        // Averages per order are 450 / 1 = 450 and 150 / 2 = 75. The shares of the 600 sold are
        // 450 / 600 = 75 and 150 / 600 = 25.
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("MEDIA_UNIT")), (QStringList{"450", "75"}));
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("PER_VENDA")), (QStringList{"75", "25"}));
        BandRecorder p;
        sel.model = BackOfficeListingSelection::ProductRanking;
        QCOMPARE(backOfficeListing(ListingContext(*s, 1, kTodayValue(), 1), sel, p), Outcome::Done);
        QCOMPARE(column(p, QStringLiteral("produto"), QStringLiteral("PRO:ID")), (QStringList{"6", "5"}));
        // Product 6 gives 20 over 2 units, which is 10. Product 5 has zero units, and the zero
        // divisor gives 0.
        QCOMPARE(column(p, QStringLiteral("produto"), QStringLiteral("MEDIA_UNIT")), (QStringList{"10", "0"}));
        BandRecorder v;
        sel.model = BackOfficeListingSelection::SellerRanking;
        QCOMPARE(backOfficeListing(ListingContext(*s, 1, kTodayValue(), 1), sel, v), Outcome::Done);
        QCOMPARE(column(v, QStringLiteral("vendedor"), QStringLiteral("NOME")), QStringList{"Vendedor Sete"});
        // All three orders are seller 7's, so the seller ranking has one line counting 3.
        QCOMPARE(column(v, QStringLiteral("vendedor"), QStringLiteral("QTDADE")), QStringList{"3"});
    }

    // Receivables: the balance edge, customer blocks and totals, the
    // commission when asked for.
    void receivables_data()
    {
        QTest::addColumn<bool>("commission");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("customerTotals");
        QTest::addColumn<QString>("grandCommission");
        // Titles A1 and B1 are listed in both rows. With commission, each adds 30.864 taken to two
        // places, so the grand commission is 30.86 + 30.86 = 61.72; without it, 0.
        QTest::newRow("com comissão") << true << QStringList{"A1", "B1"} << QStringList{"0.01", "5"} << "61.72";
        QTest::newRow("sem comissão") << false << QStringList{"A1", "B1"} << QStringList{"0.01", "5"} << "0";
    }
    void receivables()
    {
        QFETCH(bool, commission);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, customerTotals);
        QFETCH(QString, grandCommission);
        TempStore s;
        QVERIFY(base(*s) && add(*s, customer(1, QStringLiteral("Alfa"))) && add(*s, customer(2, QStringLiteral("Beta")))
                && add(*s, customer(3, QStringLiteral("Gama"))));
        const int32_t d = day(2026, 12, 10);
        // A1 owes 0.01 and is listed, while C1 owes 0.00 and is not: this is the balance edge. B2
        // falls due in January, outside the period, so Beta's total is B1's 5 alone and Gama gets
        // no block.
        QVERIFY(add(*s, title("A1", 1, d, "0.01")) && add(*s, title("B1", 2, d, "5.00"))
                && add(*s, title("C1", 3, d, "0.00")) && add(*s, title("B2", 2, day(2027, 1, 10), "9.00")));
        BandRecorder r;
        ReceivablesListingSelection sel;
        sel.from = day(2026, 12, 1);
        sel.to = day(2026, 12, 31);
        sel.commission = commission;
        QCOMPARE(receivablesListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QCOMPARE(column(r, QStringLiteral("titulo"), QStringLiteral("CTR:NUMER")), numbers);
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("CLI:RAZAO")), (QStringList{"Alfa", "Beta"}));
        QCOMPARE(column(r, QStringLiteral("total_cliente"), QStringLiteral("TOTAL_SALDO")), customerTotals);
        QCOMPARE(column(r, QStringLiteral("total_geral"), QStringLiteral("TOTAL_COMISSAO")),
                 QStringList{grandCommission});
        // Both titles fall due on 10 December and today is 14 December, which gives 4 days.
        QCOMPARE(column(r, QStringLiteral("titulo"), QStringLiteral("DIAS")), (QStringList{"4", "4"}));
        // The test expects the area code padded to four places inside the brackets and the
        // trailing blank of the number dropped.
        QCOMPARE(financialPhone(QStringLiteral("47"), {}, QStringLiteral("3422-1000 ")),
                 QStringLiteral("(47  ) 3422-1000"));
    }

    // With no titles at all, no customer blocks or customer totals appear, but the grand total
    // band is still emitted with a zero balance.
    void receivablesWithNothingDue()
    {
        TempStore s;
        QVERIFY(base(*s) && add(*s, customer(1, QStringLiteral("Alfa"))));
        BandRecorder r;
        ReceivablesListingSelection sel;
        sel.from = day(2026, 12, 1);
        sel.to = day(2026, 12, 31);
        QCOMPARE(receivablesListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QVERIFY(r.bands(QStringLiteral("cliente")).empty());
        QVERIFY(r.bands(QStringLiteral("total_cliente")).empty());
        QCOMPARE(column(r, QStringLiteral("total_geral"), QStringLiteral("TOTAL_SALDO")), QStringList{"0"});
    }

    // Commission: paid titles in the payment period, commission with 3
    // places and totals with 2; the seller chooses the customers.
    void commission_data()
    {
        QTest::addColumn<int>("seller");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("total");
        // Seller 0 lists everyone: P1 and P2 with 30.86 each give 61.72. Seller 7 keeps only
        // customer 1's P1, which is 30.86. Seller 8 matches no customer, so the list is empty and
        // the total is 0.
        QTest::newRow("todos") << 0 << QStringList{"P1", "P2"} << "61.72";
        QTest::newRow("vendedor 7") << 7 << QStringList{"P1"} << "30.86";
        QTest::newRow("vendedor sem clientes") << 8 << QStringList{} << "0";
    }
    void commission()
    {
        QFETCH(int, seller);
        QFETCH(QStringList, numbers);
        QFETCH(QString, total);
        TempStore s;
        QVERIFY(base(*s) && add(*s, customer(1, QStringLiteral("Alfa")))
                && add(*s, customer(2, QStringLiteral("Beta"), 10, 9)));
        const int32_t end = day(2026, 12, 31);
        // All four titles are paid. P3 owes 0.02 and is not expected, while P2, owing 0.01, is. P4
        // was paid on 1 January, after the payment period, so it is left out.
        QVERIFY(add(*s, title("P1", 1, end, "0.00", end)) && add(*s, title("P2", 2, end, "0.01", end))
                && add(*s, title("P3", 1, end, "0.02", end)) && add(*s, title("P4", 1, end, "0.00", day(2027, 1, 1))));
        BandRecorder r;
        CommissionListingSelection sel;
        sel.seller = seller;
        sel.from = day(2026, 12, 1);
        sel.to = end;
        QCOMPARE(commissionListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QCOMPARE(column(r, QStringLiteral("titulo"), QStringLiteral("CTR:NUMER")), numbers);
        // An empty list has no first element, so the commission's three places are checked only
        // when a title is listed: 30.864, not 30.86.
        if (!numbers.isEmpty())
            QCOMPARE(column(r, QStringLiteral("titulo"), QStringLiteral("VLR_COMISS")).first(),
                     QStringLiteral("30.864"));
        QCOMPARE(column(r, QStringLiteral("total"), QStringLiteral("TOTAL_COMISSAO")), QStringList{total});
    }

    // Customers: name order, the state typed in any case, a customer
    // without municipality never matching a state.
    void customers_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("active");
        QTest::addColumn<QStringList>("names");
        // Names come out in alphabetical order although the ids run Zeta, Beta, Gama, Alfa. Active
        // 2 lists everyone, while 1 leaves Gama out.
        QTest::newRow("todos") << QString() << 2 << QStringList{"Alfa", "Beta", "Gama", "Zeta"};
        QTest::newRow("ativos") << QString() << 1 << QStringList{"Alfa", "Beta", "Zeta"};
        // A lower-case state must match the same customers that upper case would.
        QTest::newRow("estado em minúsculas") << "pr" << 2 << QStringList{"Beta"};
        // Alfa appears in neither state row, though it is listed when no state is given.
        QTest::newRow("estado sc") << "SC" << 2 << QStringList{"Gama", "Zeta"};
    }
    void customers()
    {
        QFETCH(QString, state);
        QFETCH(int, active);
        QFETCH(QStringList, names);
        TempStore s;
        QVERIFY(base(*s));
        QVERIFY(add(*s, customer(1, QStringLiteral("Zeta"))) && add(*s, customer(2, QStringLiteral("Beta"), 20))
                && add(*s, customer(3, QStringLiteral("Gama"), 10, 7, 0))
                && add(*s, customer(4, QStringLiteral("Alfa"), 99)));
        BandRecorder r;
        CustomerListingSelection sel;
        sel.state = state;
        sel.active = uint8_t(active);
        QCOMPARE(customerListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("CLI:RAZAO")), names);
        // The test expects the same bracketed, padded area code as financialPhone gives.
        QCOMPARE(customerPhone(QStringLiteral("47"), QStringLiteral("3422-1000")), QStringLiteral("(47  ) 3422-1000"));
    }

    // Inactive customers: the last order outside the period; never a
    // customer without back-office orders.
    void inactiveCustomers_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("ids");
        // For the first quarter, customer 1's last order is 15 April, after the period, and
        // customer 2's is 20 December 2025, before it, so both are listed. Customer 3's last
        // order, 10 February, falls inside the period and excludes it. Customer 4 has no order and
        // never appears.
        QTest::newRow("1º trimestre") << day(2026, 1, 1) << day(2026, 3, 31) << QStringList{"1", "2"};
        // With both dates 0, every customer with at least one back-office order is listed.
        QTest::newRow("datas vazias") << 0 << 0 << QStringList{"1", "2", "3"};
    }
    void inactiveCustomers()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, ids);
        TempStore s;
        QVERIFY(base(*s));
        for (int id : {1, 2, 3, 4})
            QVERIFY(add(*s, customer(id, QStringLiteral("Cliente %1").arg(id))));
        QVERIFY(add(*s, backOffice(1, 11, 1, "10.00", day(2026, 4, 15)))
                && add(*s, backOffice(2, 12, 1, "10.00", day(2026, 2, 1)))
                && add(*s, backOffice(3, 13, 2, "20.00", day(2025, 12, 20)))
                && add(*s, backOffice(4, 14, 3, "30.00", day(2026, 2, 10))));
        BandRecorder r;
        InactiveCustomersSelection sel;
        sel.from = from;
        sel.to = to;
        QCOMPARE(inactiveCustomersListing(ListingContext(*s, 1, kTodayValue(), 1), sel, r), Outcome::Done);
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("CLI:ID")), ids);
        // The first row is customer 1, whose last order is number 11 of 15 April, not number 12 of
        // February.
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("Q1:NUMERO")).first(), QStringLiteral("11"));
        QCOMPARE(column(r, QStringLiteral("cliente"), QStringLiteral("Q1:SIT")).first(), QStringLiteral("P"));
    }

    // A cancelled report stops, and its PDF leaves nothing behind.
    void cancelLeavesNothing()
    {
        TempStore s;
        QVERIFY(base(*s));
        // Many customers make the run long enough for progress to reach 50 before it could finish.
        for (int id = 1; id <= 600; ++id)
            QVERIFY(add(*s, customer(id, QStringLiteral("Cliente %1").arg(id))));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("clientes.pdf"));
        std::atomic<bool> cancel = false;
        ListingContext ctx(*s, 1, kTodayValue(), 1);
        ctx.cancel = &cancel;
        int last = 0;
        // Once progress reaches 50, the callback sets the flag the listing reads through
        // ctx.cancel. last keeps the final value reported.
        ctx.progress = [&](int p) {
            last = p;
            if (p >= 50)
                cancel = true;
        };
        PdfStream pdf(file, {});
        QCOMPARE(customerDataListing(ctx, pdf), Outcome::Cancelled);
        // abandon() follows the cancelled run, and the check below expects no file of any kind to
        // remain, hidden partial files included.
        pdf.abandon();
        // Progress must have reached 50 but not 100, so the run stopped early rather than
        // finishing.
        QVERIFY(last >= 50 && last < 100);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The layouts on paper: heads, a line, the totals line with its caption.
    void layoutsOnPaper()
    {
        TempStore s;
        // A name of 65 characters, quotes and accents: whole on its line.
        const QString name = QStringLiteral("Construções \"Aspas\" e Comércio de Materiais Elétricos Ltda - Fili");
        // The length is checked so that the name under test stays at 65 characters.
        QCOMPARE(name.size(), 65);
        QVERIFY(base(*s) && add(*s, customer(1, name)));
        QVERIFY(add(*s, order(1, day(2026, 12, 1))) && add(*s, order(2, day(2026, 12, 2))));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pedidos.pdf"));
        PdfStream pdf(file, {QStringLiteral("Pedidos"), {}, {}, {}});
        OrderListingSelection sel;
        sel.from = day(2026, 12, 1);
        sel.to = day(2026, 12, 31);
        // The context's last argument here is the time 10:05, which the heading is expected to
        // show as "às 10:05".
        QCOMPARE(orderListing(ListingContext(*s, 1, kTodayValue(), stdtime::fromHms(10, 5, 0)), sel, pdf),
                 Outcome::Done);
        QString error;
        // finish() completes the file, and its error text is printed if it fails.
        QVERIFY2(pdf.finish(&error), qPrintable(error));
        const QString text = pdf::text(file);
        // These are the expected fragments of the laid-out text: the heading with its issue date
        // and period, names from the base data, column heads, and the totals line "Total (2)" with
        // 2 × 110 = 220,00 in decimal comma.
        for (const char *expected :
             {"Pedidos ZEV", "Emitido em 14/12/2026 às 10:05", "zevplus018", "Período de 01/12/2026 até 31/12/2026",
              "Indústria Alfa S.A.", "Representações Sul Ltda", "Número", "Peso Bruto", "Total (2)", "220,00",
              "Página"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + u'\n' + text));
        // Order numbers 101 and 102 print with leading zeros, followed on the same line by their
        // December dates.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("00000010[12] +0[12]/12/2026"))));
        // Both orders are customer 1's, so the long name must appear whole twice in the raw text,
        // neither cut nor wrapped.
        QCOMPARE(pdf::rawText(file).count(name), 2);
    }

    // CSV: the same lines, totals with their captions under their columns.
    void csvLines()
    {
        TempStore s;
        // The name holds the separator and quotes, so the CSV quoting is exercised.
        QVERIFY(base(*s) && add(*s, customer(1, QStringLiteral("Alfa; \"Beta\""))));
        QVERIFY(add(*s, title("A1", 1, day(2026, 12, 10), "1234.50")));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ctr.csv"));
        CsvStream csv(file);
        ReceivablesListingSelection sel;
        sel.from = day(2026, 12, 1);
        sel.to = day(2026, 12, 31);
        QCOMPARE(receivablesListing(ListingContext(*s, 1, kTodayValue(), 1), sel, csv), Outcome::Done);
        QString error;
        QVERIFY2(csv.finish(&error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file must start with a UTF-8 byte order mark, which mid(3) skips before the lines
        // are split on CRLF.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Header, customer line, one title, customer total and grand total make five lines.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("Número;Docto;Emissão;Vencto;Valor;Juros;Saldo;Recebido;;Des Cobrança;Dias"));
        // The name is quoted and each inner quote doubled, because it contains ";" and quotes.
        QVERIFY2(lines[1].startsWith(QStringLiteral("Cliente: 000001;\"Alfa; \"\"Beta\"\"\"")), qPrintable(lines[1]));
        // Amounts use a decimal comma. Valor is the title's 100, Saldo is 1234.50, and Dias is 4,
        // counted from the 10 December due date to today.
        QCOMPARE(lines[2], QStringLiteral("A1;;;10/12/2026;100,00;0,00;1234,50;0,00;;0,00;4"));
        // Totals put their caption in the first column and the amount under Saldo, the seventh
        // column.
        QCOMPARE(lines[3], QStringLiteral("Total do Cliente:;;;;;;1234,50"));
        QCOMPARE(lines[4], QStringLiteral("Total Geral:;;;;;;1234,50"));
    }
};

QTEST_MAIN(TestListings)
#include "tst_listings.moc"
