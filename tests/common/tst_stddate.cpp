/*
 * Tests stddate day numbers and stdtime values. Day 0 is 28 Dec 1800 and weekday 0 is Sunday. Each
 * row checks the conversion both ways and checks the weekday against QDate.
 */
#include "common/stddate.h"

#include <QDate>
#include <QTest>

using namespace zev;

class TestStdDate : public QObject {
    Q_OBJECT
private slots:
    void dayNumbers_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("weekday");
        QTest::newRow("origin") << 1800 << 12 << 28 << 0 << 0;
        QTest::newRow("1 Jan 1801") << 1801 << 1 << 1 << 4 << 4;
        // 82184 days after the origin; its weekday 4 is Thursday, as the row name says.
        QTest::newRow("1 Jan 2026 is a Thursday") << 2026 << 1 << 1 << 82184 << 4;
        QTest::newRow("leap day") << 2024 << 2 << 29 << 81512 << 4;
        QTest::newRow("15 Apr 2026 is a Wednesday") << 2026 << 4 << 15 << 82288 << 3;
    }
    void dayNumbers()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(int, day);
        QFETCH(int, weekday);
        QCOMPARE(stddate::fromYmd(y, m, d).value_or(-1), day);
        const Ymd back = stddate::toYmd(day);
        QCOMPARE(back.year, y);
        QCOMPARE(back.month, m);
        QCOMPARE(back.day, d);
        QCOMPARE(stddate::weekday(day), weekday);
        // QDate counts Monday 1 to Sunday 7; taking it modulo 7 turns Sunday into 0, matching the
        // origin row.
        QCOMPARE(stddate::weekday(day), QDate(y, m, d).dayOfWeek() % 7);
    }

    void invalidDates()
    {
        QVERIFY(!stddate::fromYmd(2026, 2, 29));
        QVERIFY(!stddate::fromYmd(2026, 13, 1));
        QVERIFY(!stddate::fromYmd(2026, 4, 31));
        // The day before the origin has no day number.
        QVERIFY(!stddate::fromYmd(1800, 12, 27));
        QVERIFY(!stddate::fromYmd(2026, 1, 0));
        QVERIFY(stddate::fromYmd(2000, 2, 29));
        // 1900 is not a leap year under the century rule, while 2000 is.
        QVERIFY(!stddate::fromYmd(1900, 2, 29));
    }

    void qdateAndToday()
    {
        // An invalid QDate maps to 0, and 0 maps back to an invalid QDate. This holds even though
        // fromYmd gives 0 for the origin date itself.
        QCOMPARE(stddate::fromQDate(QDate()), 0);
        QVERIFY(!stddate::toQDate(0).isValid());
        QCOMPARE(stddate::toQDate(82184), QDate(2026, 1, 1));
        QCOMPARE(stddate::toQDate(stddate::today()), QDate::currentDate());
    }

    void standardTime()
    {
        const int32_t t = stdtime::fromHms(14, 30, 5);
        // Seconds since midnight times 100, plus 1: 14:30:05 is 52205 s, giving 5220501.
        QCOMPARE(t, ((14 * 60 + 30) * 60 + 5) * 100 + 1);
        int h, m, s;
        stdtime::toHms(t, &h, &m, &s);
        QCOMPARE(h, 14);
        QCOMPARE(m, 30);
        QCOMPARE(s, 5);
    }
};

QTEST_GUILESS_MAIN(TestStdDate)
#include "tst_stddate.moc"
