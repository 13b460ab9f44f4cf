/*
 * Tests Picture, which reads a picture string and then formats numbers, dates, times, digit
 * patterns or text, and parses typed text back into a Result. A Result carries ok, an error
 * message, and a number, value or text. Rows show the number codes: a leading @ is optional and
 * capitals work. A backquote gives a comma decimal with point grouping, while a point gives a
 * point decimal with comma grouping. A 0 before the width pads with zeros, b or B blanks a zero, -
 * allows a typed minus, and ~...~ adds a suffix.
 */
#include "common/picture.h"
#include "common/stddate.h"

#include <QTest>

using zev::Decimal;
using zev::Picture;

namespace {
// Dereferences the parsed Decimal with no check, so rows must hold valid number text.
Decimal D(const QString &s)
{
    return *Decimal::fromString(s.toStdString());
}
// Gives the integer day number from stddate, dereferenced with no check, so only valid dates may
// be passed.
int32_t day(int y, int m, int d)
{
    return *zev::stddate::fromYmd(y, m, d);
}
} // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void formatNumbers_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped comma decimal") << "@n12`2"
                                               << "1234.5"
                                               << "1.234,50";
        QTest::newRow("without the @") << "n12`2"
                                       << "1234.5"
                                       << "1.234,50";
        QTest::newRow("millions") << "n15`2"
                                  << "1234567.891"
                                  << "1.234.567,89";
        QTest::newRow("explicit point grouping") << "n12.`2"
                                                 << "1234567.5"
                                                 << "1.234.567,50";
        QTest::newRow("percent suffix") << "@N7`2~%~"
                                        << "12.5"
                                        << "12,50%";
        QTest::newRow("zero padded") << "@n06"
                                     << "42"
                                     << "000042";
        QTest::newRow("zero padded order number") << "n08"
                                                  << "1234"
                                                  << "00001234";
        QTest::newRow("zero shown") << "n12`2"
                                    << "0"
                                    << "0,00";
        QTest::newRow("blank zero") << "@n7`2b"
                                    << "0"
                                    << "";
        // 0.004 at 2 places rounds to zero, so the blank-zero rule applies to the rounded value.
        QTest::newRow("blank zero capital") << "n9.`2B"
                                            << "0.004"
                                            << "";
        QTest::newRow("blank rule keeps non-zero") << "@n08b"
                                                   << "7"
                                                   << "00000007";
        QTest::newRow("negative with minus") << "@N-15`2"
                                             << "-1234.5"
                                             << "-1.234,50";
        // A picture without - still shows a negative value with its sign; the - only matters when
        // parsing typed text.
        QTest::newRow("negative keeps its sign") << "n12`2"
                                                 << "-3"
                                                 << "-3,00";
        QTest::newRow("rounds at the last place") << "n12`2"
                                                  << "2.345"
                                                  << "2,35";
        QTest::newRow("rounds negative half away") << "n-12`2"
                                                   << "-2.345"
                                                   << "-2,35";
        QTest::newRow("4 places") << "@n15`4"
                                  << "1.23456"
                                  << "1,2346";
        // With no places, 1234.5 rounds half away from zero to 1235 and is then grouped.
        QTest::newRow("no places") << "n7.`0"
                                   << "1234.5"
                                   << "1.235";
        QTest::newRow("decimal point") << "n5.2"
                                       << "12.5"
                                       << "12.50";
        QTest::newRow("decimal point groups with comma") << "@n14.2"
                                                         << "1234567.5"
                                                         << "1,234,567.50";
        // A value wider than the picture shows one # per width position instead of being cut.
        // "12.345,67" needs 9 characters, so widths 6 and 8 give hashes and width 9 fits.
        QTest::newRow("too wide shows hashes") << "n6`2"
                                               << "12345.67"
                                               << "######";
        QTest::newRow("one over the width") << "n8`2"
                                            << "12345.67"
                                            << "########";
        QTest::newRow("fits exactly") << "n9`2"
                                      << "12345.67"
                                      << "12.345,67";
    }
    void formatNumbers()
    {
        QFETCH(QString, picture);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(Picture(picture).format(D(value)), shown);
    }

    // The rows show that grouping separators are optional when typing, but each group must have
    // three digits. A point in a comma-decimal picture counts as a group separator, so "1234.5"
    // fails. Extra decimal places are rounded: 1,005 becomes 1.01.
    void parseNumbers_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("value");
        QTest::newRow("grouped") << "n12`2"
                                 << "1.234,50" << true << "1234.5";
        QTest::newRow("ungrouped") << "n12`2"
                                   << "1234,5" << true << "1234.5";
        QTest::newRow("integer") << "n12`2"
                                 << "1234" << true << "1234";
        QTest::newRow("extra places round") << "n12`2"
                                            << "1,005" << true << "1.01";
        // Blank input parses as zero, not as an error.
        QTest::newRow("blank is zero") << "n12`2"
                                       << "   " << true << "0";
        QTest::newRow("minus allowed") << "n-12`2"
                                       << "-3" << true << "-3";
        // Where the picture allows a minus, it may also be typed after the digits.
        QTest::newRow("trailing minus") << "n-12`2"
                                        << "3-" << true << "-3";
        QTest::newRow("minus refused") << "n12`2"
                                       << "-3" << false << "";
        QTest::newRow("letters") << "n12`2"
                                 << "12a" << false << "";
        QTest::newRow("point in the wrong place") << "n12`2"
                                                  << "1234.5" << false << "";
        QTest::newRow("group too long") << "n12`2"
                                        << "1.2345,00" << false << "";
        QTest::newRow("two commas") << "n12`2"
                                    << "1,2,3" << false << "";
        // 12345 with the picture's 2 places would need "12345,00", which is wider than 6, so it is
        // refused.
        QTest::newRow("too many digits") << "n6`2"
                                         << "12345" << false << "";
        QTest::newRow("percent suffix typed") << "N7`2~%~"
                                              << "12,5%" << true << "12.5";
        // The suffix may be typed or left out.
        QTest::newRow("percent suffix omitted") << "N7`2~%~"
                                                << "12,5" << true << "12.5";
        QTest::newRow("integer picture groups") << "n9"
                                                << "1.234" << true << "1234";
        QTest::newRow("integer rejects fraction") << "n9"
                                                  << "12,5" << false << "";
        QTest::newRow("zero padded accepts short") << "n06"
                                                   << "42" << true << "42";
        QTest::newRow("point picture") << "n5.2"
                                       << "12.5" << true << "12.5";
        // A point-decimal picture also accepts a comma as the decimal separator.
        QTest::newRow("point picture takes keypad comma") << "n5.2"
                                                          << "12,5" << true << "12.5";
        QTest::newRow("only a sign") << "n-7`2"
                                     << "-" << false << "";
    }
    // A failed parse must always carry a non-empty error message.
    void parseNumbers()
    {
        QFETCH(QString, picture);
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QString, value);
        const Picture::Result r = Picture(picture).parse(typed);
        QCOMPARE(r.ok, ok);
        if (ok)
            QCOMPARE(r.number, D(value));
        else
            QVERIFY(!r.error.isEmpty());
    }

    // Day 0 formats as blank under a b or B picture. Without b it shows the first day of the count
    // rather than nothing. The 05 and 06 codes differ only in a two-digit versus four-digit year,
    // and d010- puts the year first with dashes.
    void dates_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("shown");
        const int d = day(2026, 4, 15);
        QTest::newRow("d05b") << "@d05b" << d << "15/04/26";
        QTest::newRow("d06b") << "@d06b" << d << "15/04/2026";
        QTest::newRow("d06b zero") << "@d06b" << 0 << "";
        QTest::newRow("d06 zero is the origin") << "@d06" << 0 << "28/12/1800";
        QTest::newRow("d010") << "d010" << d << "2026/04/15";
        QTest::newRow("d010-") << "d010-" << d << "2026-04-15";
        QTest::newRow("d17") << "d17" << d << "15/04/2026";
        QTest::newRow("d14") << "@d14" << d << "04/2026";
        QTest::newRow("d014B zero") << "d014B" << 0 << "";
        QTest::newRow("D6 in capitals") << "D6" << d << "15/04/2026";
    }
    void dates()
    {
        QFETCH(QString, picture);
        QFETCH(int, day);
        QFETCH(QString, shown);
        QCOMPARE(Picture(picture).formatDate(day), shown);
    }

    // A day of -1 marks a row that must fail with the invalid-date message. Digits typed alone are
    // split by count: 8 digits give a four-digit year and 6 digits a two-digit year, while 7
    // digits are refused.
    void parseDates_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("day");
        const int d = day(2026, 4, 15);
        QTest::newRow("slashes") << "@d06b"
                                 << "15/04/2026" << d;
        QTest::newRow("digits only") << "@d06b"
                                     << "15042026" << d;
        QTest::newRow("short year") << "@d06b"
                                    << "15/4/26" << d;
        QTest::newRow("six digits") << "@d05b"
                                    << "150426" << d;
        // Input holding only separators and blanks parses as day 0.
        QTest::newRow("blank") << "@d06b"
                               << "  /  /    " << 0;
        QTest::newRow("year first") << "d010-"
                                    << "2026-04-15" << d;
        // A month-and-year picture parses to the first day of that month.
        QTest::newRow("month and year") << "@d14"
                                        << "04/2026" << day(2026, 4, 1);
        QTest::newRow("31 February") << "@d06b"
                                     << "31/02/2026" << -1;
        QTest::newRow("letters") << "@d06b"
                                 << "15/abr/2026" << -1;
        QTest::newRow("seven digits") << "@d06b"
                                      << "1504202" << -1;
        QTest::newRow("month 13") << "@d14"
                                  << "13/2026" << -1;
    }
    void parseDates()
    {
        QFETCH(QString, picture);
        QFETCH(QString, typed);
        QFETCH(int, day);
        const Picture::Result r = Picture(picture).parse(typed);
        QCOMPARE(r.ok, day >= 0);
        if (day >= 0)
            QCOMPARE(r.value, day);
        else
            QVERIFY(r.error.contains("Data inválida"));
    }

    // t01 shows hours and minutes, while t04 and T4 add seconds. Parsing "0905" without separators
    // sets the seconds to zero. An hour of 25 or a letter suffix is refused.
    void times()
    {
        const int32_t t = zev::stdtime::fromHms(9, 5, 7);
        QCOMPARE(Picture(u"t01").formatTime(t), QString("09:05"));
        QCOMPARE(Picture(u"@t04").formatTime(t), QString("09:05:07"));
        QCOMPARE(Picture(u"T4").formatTime(t), QString("09:05:07"));
        QCOMPARE(Picture(u"@t04").parse("09:05:07").value, t);
        QCOMPARE(Picture(u"t01").parse("0905").value, zev::stdtime::fromHms(9, 5, 0));
        QVERIFY(!Picture(u"t01").parse("25:00").ok);
        QVERIFY(!Picture(u"t01").parse("9h").ok);
    }

    // A picture between matching p or P marks is a mask: each # takes one digit and every other
    // character is a literal. Parsing accepts bare digits or already punctuated input and returns
    // the punctuated text. Too few digits, or a letter where a digit belongs, fails.
    void patterns_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("CNPJ digits") << "P##.###.###/####-##P"
                                     << "11222333000181" << true << "11.222.333/0001-81";
        QTest::newRow("CNPJ punctuated") << "P##.###.###/####-##P"
                                         << "11.222.333/0001-81" << true << "11.222.333/0001-81";
        QTest::newRow("CEP") << "p#####-###p"
                             << "01310-100" << true << "01310-100";
        QTest::newRow("phone") << "p(##)####-####p"
                               << "1133334444" << true << "(11)3333-4444";
        QTest::newRow("blank") << "p#####-###p"
                               << "" << true << "";
        QTest::newRow("short") << "p#####-###p"
                               << "0131010" << false << "";
        QTest::newRow("letters") << "p#####-###p"
                                 << "01310-1OO" << false << "";
    }
    void patterns()
    {
        QFETCH(QString, picture);
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        const Picture p(picture);
        const Picture::Result r = p.parse(typed);
        QCOMPARE(r.ok, ok);
        if (ok) {
            QCOMPARE(r.text, text);
            // Re-formatting the typed input must give the same text. Blank input is skipped
            // because its text is empty.
            if (!text.isEmpty())
                QCOMPARE(p.formatText(typed), text);
        }
    }

    void patternOfNumbers()
    {
        // A number is written into the # places of the mask, left-padded with zeros, so 503 into
        // ##/## gives 05/03.
        QCOMPARE(Picture(u"p####-#p").format(Decimal(35503)), QString("3550-3"));
        QCOMPARE(Picture(u"p##/##p").format(Decimal(503)), QString("05/03"));
        // 1234567890 has more digits than the mask's seven # places, so the whole 8-character mask
        // becomes hashes.
        QCOMPARE(Picture(u"P##-#####P").format(Decimal(1234567890)), QString("########"));
        // Parsing a mask with a number picture drops the literals and returns the digits as a
        // Decimal.
        QCOMPARE(Picture(u"p####-#p").parse("3550-3").number, Decimal(35503));
    }

    void textAndInvalid()
    {
        // s5 cuts text to 5 characters, both when formatting and when parsing.
        QCOMPARE(Picture(u"@s5").formatText("abcdefg"), QString("abcde"));
        QCOMPARE(Picture(u"s5").parse("abcdefg").text, QString("abcde"));
        // Each of these picture strings must be rejected by isValid. The string is passed as the
        // failure message so a failing case names itself.
        for (const char *bad : {"", "@x12", "n", "d99", "n12~%", "s", "t09"})
            QVERIFY2(!Picture(QString(bad)).isValid(), bad);
        // Parsing with an invalid picture fails whatever is typed.
        QVERIFY(!Picture(u"@x12").parse("1").ok);
    }
};

QTEST_GUILESS_MAIN(TestPicture)
#include "tst_picture.moc"
