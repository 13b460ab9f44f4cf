// The rules of the order upload that need no server.
#include "sync/upload_rules.h"

#include <QTest>

using namespace zev;
using namespace zev::sync::upload;

class TestUploadRules : public QObject {
    Q_OBJECT
private slots:
    // Company 12, point "A" and local number 123 give the company padded to six digits, the point,
    // and the number padded to eight, joined by dots.
    void identity() { QCOMPARE(orderIdentity(12, "A", 123), QString("000012.A.00000123")); }

    // The flavours differ only at fconta 0: sig sends 0 and orvane sends 2. For both, 1 becomes 3
    // and 2 stays 2.
    void freightRule_data()
    {
        QTest::addColumn<bool>("sig");
        QTest::addColumn<int>("fconta");
        QTest::addColumn<int>("sent");
        QTest::newRow("sig 0") << true << 0 << 0;
        QTest::newRow("sig 1") << true << 1 << 3;
        QTest::newRow("sig 2") << true << 2 << 2;
        QTest::newRow("orvane 0") << false << 0 << 2;
        QTest::newRow("orvane 1") << false << 1 << 3;
        QTest::newRow("orvane 2") << false << 2 << 2;
    }
    void freightRule()
    {
        QFETCH(bool, sig);
        QFETCH(int, fconta);
        QFETCH(int, sent);
        // The bool picks the sig rule (true) or the orvane rule (false), matching the first column
        // of the rows above.
        QCOMPARE(sentFreightRule(sig, fconta), sent);
    }

    // Below 10000 the unit is "BR" plus the length padded to four digits (950 gives BR0950). From
    // 10000 the prefix shrinks to "B", so every unit here stays six characters. 9999 and 10000 sit
    // on either side of that edge.
    void bars_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("unit");
        QTest::newRow("950") << 950 << "BR0950";
        QTest::newRow("9999") << 9999 << "BR9999";
        QTest::newRow("10000") << 10000 << "B10000";
        QTest::newRow("12000") << 12000 << "B12000";
    }
    void bars()
    {
        QFETCH(int, length);
        QFETCH(QString, unit);
        QCOMPARE(barUnit(length), unit);
    }

    // In 10.933272 the fifth decimal is 7, so the fourth place goes from 2 to 3. toString(4) then
    // prints exactly four places, so stray digits would also fail the comparison. The length is
    // passed as 6000, the 6 m of the note below.
    void barPriceIsRoundedToFourPlaces()
    {
        // 10.1234 × 0.180 kg/m × 6 m = 10.933272
        QCOMPARE(barPrice(*Decimal::fromString("10.1234"), *Decimal::fromString("0.180"), 6000).toString(4),
                 std::string("10.9333"));
    }

    // The PR rows expect the fora ids and the SC rows the dentro ids, with the _cf id when the
    // buyer is a final consumer. configuredTes takes no product type, so its column repeats 1 to 4
    // for "00". orvaneItemTes moves to the _rv ids for "00".
    void tes_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("finalConsumer");
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("orvane");
        // The configuration: fora 1, fora_cf 2, dentro 3, dentro_cf 4, and
        // the _rv ones (other product types) 11, 12, 13, 14.
        QTest::newRow("PR taxpayer 04") << "PR"
                                        << "04" << false << 1 << 1;
        QTest::newRow("PR final consumer 04") << "PR"
                                              << "04" << true << 2 << 2;
        QTest::newRow("SC taxpayer 04") << "SC"
                                        << "04" << false << 3 << 3;
        QTest::newRow("SC final consumer 04") << "SC"
                                              << "04" << true << 4 << 4;
        QTest::newRow("PR taxpayer 00") << "PR"
                                        << "00" << false << 1 << 11;
        QTest::newRow("PR final consumer 00") << "PR"
                                              << "00" << true << 2 << 12;
        QTest::newRow("SC taxpayer 00") << "SC"
                                        << "00" << false << 3 << 13;
        QTest::newRow("SC final consumer 00") << "SC"
                                              << "00" << true << 4 << 14;
    }
    void tes()
    {
        QFETCH(QString, state);
        QFETCH(QString, type);
        QFETCH(bool, finalConsumer);
        QFETCH(int, sig);
        QFETCH(int, orvane);
        // Only the eight TES ids are set, and each is distinct, so choosing the wrong one shows up
        // as a wrong number rather than a coincidental match.
        store::ZevCfg c;
        c.id_tes_fora = 1;
        c.id_tes_fora_cf = 2;
        c.id_tes_dentro = 3;
        c.id_tes_dentro_cf = 4;
        c.id_tes_fora_rv = 11;
        c.id_tes_fora_cf_rv = 12;
        c.id_tes_dentro_rv = 13;
        c.id_tes_dentro_cf_rv = 14;
        QCOMPARE(configuredTes(c, state, finalConsumer), sig);
        QCOMPARE(orvaneItemTes(c, state, type, finalConsumer), orvane);
    }

    // Tracing row two: 501 is used, then 502, and 503 is free, so 503 comes back. The flag is true
    // because 504, a used number, lies above the result. A repeated 501 changes nothing. With 501
    // to 503 all used, 504 comes back with the flag false, since nothing used lies above it. In
    // the last row 501 is free at once, yet 510 above it sets the flag.
    void usedNumbers_data()
    {
        QTest::addColumn<int>("candidate");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("gap");
        QTest::newRow("none used") << 501 << QStringList() << 501 << false;
        QTest::newRow("501, 502, 504 used") << 501 << QStringList{"501", "502", "504"} << 503 << true;
        QTest::newRow("a number used twice") << 501 << QStringList{"501", "501", "502", "504"} << 503 << true;
        QTest::newRow("all of the list used") << 501 << QStringList{"501", "502", "503"} << 504 << false;
        QTest::newRow("free at once") << 501 << QStringList{"510"} << 501 << true;
    }
    void usedNumbers()
    {
        QFETCH(int, candidate);
        QFETCH(QStringList, numbers);
        QFETCH(int, result);
        QFETCH(bool, gap);
        // Because the flag starts false, the rows expecting false also pass if the function leaves
        // it untouched.
        bool found = false;
        QCOMPARE(skipUsedNumbers(candidate, numbers, &found), result);
        QCOMPARE(found, gap);
    }

    // The expected value is SQL text, not a number. The group comes from the product first, then
    // the price list, then the seller. A product with its own rate, or a missing list price, gives
    // the plain commission of 5.00. With no group and commission by origin, sig gives 0 and orvane
    // 5.00.
    void commission_data()
    {
        QTest::addColumn<QString>("listGroup");
        QTest::addColumn<bool>("listHasRate");
        QTest::addColumn<QString>("priceListGroup");
        QTest::addColumn<QString>("sellerGroup");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("listPrice");
        QTest::addColumn<bool>("fromOrigin");
        QTest::addColumn<bool>("sig");
        QTest::addColumn<QString>("value");
        // %1 is the group and %2 the net price as a percentage of the list price. If no band row
        // covers that percentage, COALESCE yields 100, so the whole 5.00 commission applies.
        const QString lookup = "(5.00 * COALESCE((SELECT tx_bc_comissao FROM gestao.bccomissao WHERE id_empresa=1 AND "
                               "grupo='%1' AND %2 BETWEEN tx_var_preco1 AND tx_var_preco2 ORDER BY faixa LIMIT 1),"
                               "100) / 100)";
        // Unit price 9.00 against a list price of 10.00: 90%; with a
        // discount value the net price is the total (17.00) over the
        // quantity (2): 85%.
        QTest::newRow("the product's group") << "PERFIS" << false << "PAUTA"
                                             << "VEND"
                                             << "0"
                                             << "10" << false << true << lookup.arg("PERFIS", "90.00");
        QTest::newRow("the price list's group") << "" << false << "PAUTA"
                                                << "VEND"
                                                << "0"
                                                << "10" << false << true << lookup.arg("PAUTA", "90.00");
        QTest::newRow("the seller's group") << "" << false << ""
                                            << "VEND"
                                            << "0"
                                            << "10" << false << true << lookup.arg("VEND", "90.00");
        QTest::newRow("net price after a discount value") << "" << false << ""
                                                          << "VEND"
                                                          << "1"
                                                          << "10" << false << true << lookup.arg("VEND", "85.00");
        QTest::newRow("the product has its own rate") << "PERFIS" << true << "PAUTA"
                                                      << "VEND"
                                                      << "0"
                                                      << "10" << false << false << "5.00";
        QTest::newRow("no list price") << "PERFIS" << false << ""
                                       << ""
                                       << "0"
                                       << "0" << true << true << "5.00";
        QTest::newRow("no group, commission by origin, sig") << "" << false << ""
                                                             << ""
                                                             << "0"
                                                             << "10" << true << true << "0";
        QTest::newRow("no group, commission by origin, orvane") << "" << false << ""
                                                                << ""
                                                                << "0"
                                                                << "10" << true << false << "5.00";
    }
    void commission()
    {
        QFETCH(QString, listGroup);
        QFETCH(bool, listHasRate);
        QFETCH(QString, priceListGroup);
        QFETCH(QString, sellerGroup);
        QFETCH(QString, discount);
        QFETCH(QString, listPrice);
        QFETCH(bool, fromOrigin);
        QFETCH(bool, sig);
        QFETCH(QString, value);
        // Commission 5, quantity 2, unit price 9 and total 17 stay fixed in every row. Only the
        // groups, the rate flag, the discount, the list price, the origin flag and the flavour
        // vary.
        CommissionInput in;
        in.listGroup = listGroup;
        in.listHasRate = listHasRate;
        in.priceListGroup = priceListGroup;
        in.sellerGroup = sellerGroup;
        in.commission = Decimal(5);
        in.quantity = Decimal(2);
        in.unitPrice = Decimal(9);
        in.total = Decimal(17);
        in.discountValue = *Decimal::fromString(discount.toStdString());
        in.listPrice = *Decimal::fromString(listPrice.toStdString());
        in.headCompany = 1;
        in.sellerCommissionFromOrigin = fromOrigin;
        in.sig = sig;
        // Starting the flag false makes each row the first item of its order, so no earlier group
        // use can affect the result.
        bool groups = false;
        QCOMPARE(commissionValue(in, &groups), value);
    }

    // Once an item of the order used a commission group, the later items
    // without one keep their rate even where the rule by origin gives 0.
    void anOrderThatUsedGroupsKeepsTheRate()
    {
        CommissionInput in;
        in.commission = Decimal(5);
        in.sellerCommissionFromOrigin = true;
        in.sig = true;
        // The row "no group, commission by origin, sig" expects "0" with this flag starting false.
        // Here it starts true, standing for an earlier item's group, and the rate 5.00 holds.
        bool groups = true;
        QCOMPARE(commissionValue(in, &groups), QString("5.00"));
    }
};

QTEST_GUILESS_MAIN(TestUploadRules)
#include "tst_upload_rules.moc"
