/*
 * Tests the exact decimal type: arithmetic, rounding half away from zero, storing into fixed-scale
 * Dec fields, rounding to a multiple, truncation, parsing from text and doubles, and comparison.
 * Each `_data` slot fills a table, and Qt Test runs the slot of the same name once per row. The
 * test slots build values with D and compare the text that S returns. Expected strings are
 * canonical text, with no trailing or leading zeros and a minus sign only on a nonzero value.
 */
#include "common/decimal.h"

#include <QTest>

using zev::Dec;
using zev::Decimal;

namespace {
// Dereferences the result of fromString with no check, so every literal passed here must be text
// that parses.
Decimal D(const char *s)
{
    return *Decimal::fromString(s);
}
// Uses toString() without a places argument, which the rows show gives canonical text: "1234.50"
// comes back as "1234.5" and "1e30" as plain digits.
QString S(const Decimal &d)
{
    return QString::fromStdString(d.toString());
}
} // namespace

class TestDecimal : public QObject {
    Q_OBJECT
private slots:
    // Each row holds an operand, an operator character, an operand and the canonical result.
    // Division rows show quotients carried to 24 places, with the last place rounded half away
    // from zero. For example, 2/3 ends in ...667 and -2/3 mirrors it.
    void arithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QChar>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sum aligns scales") << "1234.5" << QChar('+') << "0.005"
                                           << "1234.505";
        QTest::newRow("difference goes negative") << "0.1" << QChar('-') << "0.3"
                                                  << "-0.2";
        QTest::newRow("exact product") << "1.0005" << QChar('*') << "3.3"
                                       << "3.30165";
        QTest::newRow("money times quantity") << "19.9900" << QChar('*') << "3.000"
                                              << "59.97";
        // The digit after the 24th three is another 3, so nothing rounds up and the quotient keeps
        // 24 threes.
        QTest::newRow("division keeps many places") << "10" << QChar('/') << "3"
                                                    << "3.333333333333333333333333";
        QTest::newRow("division rounds last place half away") << "2" << QChar('/') << "3"
                                                              << "0.666666666666666666666667";
        QTest::newRow("negative division") << "-2" << QChar('/') << "3"
                                           << "-0.666666666666666666666667";
        // Division by zero yields zero instead of failing, so a caller gets no error from the
        // operator.
        QTest::newRow("division by zero gives 0") << "5" << QChar('/') << "0"
                                                  << "0";
        QTest::newRow("exact division") << "7.5" << QChar('/') << "2.5"
                                        << "3";
        // 999999999999999.99 + 0.01 carries through 17 significant digits without loss, and
        // canonical text drops the ".00" left by the carry.
        QTest::newRow("large values stay exact") << "999999999999999.99" << QChar('+') << "0.01"
                                                 << "1000000000000000";
    }
    void arithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QChar, op);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        const Decimal x = D(a.toUtf8()), y = D(b.toUtf8());
        Decimal r;
        // toLatin1 turns the QChar into a char so the switch can use char literals. Any other
        // operator leaves r default-constructed.
        switch (op.toLatin1()) {
        case '+':
            r = x + y;
            break;
        case '-':
            r = x - y;
            break;
        case '*':
            r = x * y;
            break;
        case '/':
            r = x / y;
            break;
        }
        QCOMPARE(S(r), expected);
    }

    // toString(places) always prints exactly `places` digits, padding where needed, so "1.5" at 4
    // places gives "1.5000". It never prints negative zero: both "-0.00" and "-0.004" at 2 places
    // give "0.00".
    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        QTest::newRow("half up positive") << "2.345" << 2 << "2.35";
        QTest::newRow("half away negative") << "-2.345" << 2 << "-2.35";
        QTest::newRow("below half") << "2.3449999" << 2 << "2.34";
        QTest::newRow("to integer") << "2.5" << 0 << "3";
        QTest::newRow("negative to integer") << "-2.5" << 0 << "-3";
        QTest::newRow("already fewer places") << "1.5" << 4 << "1.5000";
        QTest::newRow("4 places") << "3.33335" << 4 << "3.3334";
        // At 2 places the third digit of 9.995 is 5, so it rounds up. The carry runs through both
        // nines into the units, giving 10.00.
        QTest::newRow("carry across") << "9.995" << 2 << "10.00";
        QTest::newRow("zero with places") << "0" << 4 << "0.0000";
        QTest::newRow("zero without places") << "0.000" << 0 << "0";
        QTest::newRow("negative zero") << "-0.00" << 2 << "0.00";
        QTest::newRow("rounds to zero") << "-0.004" << 2 << "0.00";
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(D(value.toUtf8()).toString(places)), expected);
        // Compares rounded() against the parsed expectation by value. The == operator ignores
        // scale (see comparisons), so padding zeros in `expected` do not matter here.
        QCOMPARE(D(value.toUtf8()).rounded(places), D(expected.toUtf8()));
    }

    void storingIntoDecFieldRounds()
    {
        // 3 x (10/3) stored into dec(15,2) is 10.00, not 9.99
        Dec<15, 2> total = Decimal(3) * (Decimal(10) / Decimal(3));
        QCOMPARE(total.toString(), std::string("10.00"));
        // The 24-place quotient is rounded to this field's 4 places on assignment.
        Dec<17, 4> share = Decimal(10) / Decimal(3);
        QCOMPARE(share.toString(), std::string("3.3333"));
        Dec<7, 2> pct;
        // Assignment rounds half away from zero: -12.345 becomes -12.35.
        pct = D("-12.345");
        QCOMPARE(pct.toString(), std::string("-12.35"));
        // += rounds after adding: -12.35 + 0.004 is -12.346, which rounds back to -12.35, so small
        // additions can vanish.
        pct += D("0.004");
        QCOMPARE(pct.toString(), std::string("-12.35"));
        QVERIFY(pct < 0);
        // Construction rounds too: 1.005 into 2 places is 1.01.
        QVERIFY((Dec<7, 2>(D("1.005")) == D("1.01")));
    }

    // roundTo rounds to the nearest multiple of `order`, half away from zero. truncated drops the
    // fraction toward zero.
    void intAndRoundTo_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("rounded");
        QTest::addColumn<QString>("integer");
        QTest::newRow("cents") << "12.345"
                               << "0.01"
                               << "12.35"
                               << "12";
        QTest::newRow("negative cents") << "-12.345"
                                        << "0.01"
                                        << "-12.35"
                                        << "-12";
        // 12.5 is 2.5 fives, and half away from zero makes it 3 fives, so the result is 15.
        QTest::newRow("to fives") << "12.5"
                                  << "5"
                                  << "15"
                                  << "12";
        // An order of zero leaves the value unchanged instead of dividing by zero.
        QTest::newRow("zero order leaves value") << "1.23456"
                                                 << "0"
                                                 << "1.23456"
                                                 << "1";
        // Rounding -0.99 to a multiple of 1 gives -1. Truncating gives 0, which canonical text
        // prints without a sign.
        QTest::newRow("INT of negative drops fraction") << "-0.99"
                                                        << "1"
                                                        << "-1"
                                                        << "0";
    }
    void intAndRoundTo()
    {
        QFETCH(QString, value);
        QFETCH(QString, order);
        QFETCH(QString, rounded);
        QFETCH(QString, integer);
        const Decimal v = D(value.toUtf8());
        QCOMPARE(v.roundTo(D(order.toUtf8())), D(rounded.toUtf8()));
        QCOMPARE(S(v.truncated()), integer);
    }

    // A row marked invalid expects fromString to return no value, and its canonical column is then
    // unused. The rows show that blanks around the text are trimmed, a leading point and an
    // exponent are accepted, and a comma, a lone sign or 39 digits are refused.
    void textAndRealConversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("plain") << "1234.50" << true << "1234.5";
        QTest::newRow("blanks around") << "  -3 " << true << "-3";
        QTest::newRow("leading point") << ".5" << true << "0.5";
        QTest::newRow("exponent") << "1.5e3" << true << "1500";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("letters") << "12a" << false << "";
        QTest::newRow("two points") << "1.2.3" << false << "";
        QTest::newRow("comma is not a point here") << "1,5" << false << "";
        QTest::newRow("sign only") << "-" << false << "";
        QTest::newRow("too many digits") << "123456789012345678901234567890123456789" << false << "";
        // Past 18 digits the digits no longer fit in 64 bits.
        QTest::newRow("18 digits") << "123456789012345678" << true << "123456789012345678";
        QTest::newRow("19 digits") << "9999999999999999999" << true << "9999999999999999999";
        QTest::newRow("20 digits, negative") << "-98765432109876543210" << true << "-98765432109876543210";
        QTest::newRow("26 digits with a point")
            << "123456789012345678901234.55" << true << "123456789012345678901234.55";
        QTest::newRow("37 digits") << "1234567890123456789012345678901234567" << true
                                   << "1234567890123456789012345678901234567";
        // 28 characters parse because leading zeros are not counted against the digit limit.
        QTest::newRow("leading zeros are not digits") << "0000000000000000000000012.25" << true << "12.25";
    }
    void textAndRealConversions()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, canonical);
        const auto d = Decimal::fromString(text.toStdString());
        QCOMPARE(d.has_value(), valid);
        if (valid)
            QCOMPARE(S(*d), canonical);
    }

    // fromDouble keeps only the digits that tell one double from its neighbours. 0.1 gives "0.1",
    // while 0.1 + 0.2, a different double, gives 0.30000000000000004.
    void realRoundTrip()
    {
        QCOMPARE(S(Decimal::fromDouble(0.1)), QString("0.1"));
        QCOMPARE(S(Decimal::fromDouble(0.1 + 0.2)), QString("0.30000000000000004"));
        QCOMPARE(S(Decimal::fromDouble(-1234.5)), QString("-1234.5"));
        QCOMPARE(S(Decimal::fromDouble(1e-7)), QString("0.0000001"));
        // NaN has no decimal value and maps to zero.
        QCOMPARE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), Decimal(0));
        QCOMPARE(D("1234.56").toDouble(), 1234.56);
        QCOMPARE(D("-0.07").toDouble(), -0.07);
        // toInt64 truncates toward zero, so -7.9 gives -7, not -8.
        QCOMPARE(D("-7.9").toInt64(), -7LL);
    }

    void comparisons()
    {
        // Equality compares values, not scales, so 1.50 equals 1.5.
        QVERIFY(D("1.50") == D("1.5"));
        QVERIFY(D("-0.01") < Decimal(0));
        QVERIFY(D("999.99") < D("1000"));
        QVERIFY(D("1e30") > D("0.000000000000000000000000000001"));
        // An int on either side is turned into a Decimal, so exact products compare with plain
        // integers.
        QVERIFY(Decimal(2) * 3 == 6);
    }
};

// Q_OBJECT on a class declared in a .cpp file requires the moc output included below.
// QTEST_GUILESS_MAIN runs the slots with no GUI application.
QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
