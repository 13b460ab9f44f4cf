// Rows read ahead on a second thread reach the writer whole, in order, and
// an early stop or a read error ends both threads without losing or
// repeating a row.
#include "sync/prefetch.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

using namespace zev::sync;

class TestPrefetch : public QObject {
    Q_OBJECT

private slots:
    void itemsArriveInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("stopAt");   // -1: never stop
        QTest::addColumn<int>("failAt");   // -1: never fail
        QTest::addColumn<int>("expected"); // Prefetched
        for (const int n : {0, 1, 255, 256, 257, 2048, 20000})
            QTest::addRow("%d items", n) << n << -1 << -1 << int(Prefetched::Done);
        QTest::newRow("stop at the first") << 20000 << 0 << -1 << int(Prefetched::Stopped);
        QTest::newRow("stop in the middle") << 20000 << 7000 << -1 << int(Prefetched::Stopped);
        QTest::newRow("stop at the last") << 300 << 299 << -1 << int(Prefetched::Stopped);
        QTest::newRow("error before any") << 20000 << -1 << 0 << int(Prefetched::Failed);
        QTest::newRow("error in the middle") << 20000 << -1 << 4097 << int(Prefetched::Failed);
        QTest::newRow("stop before the error") << 20000 << 100 << 9000 << int(Prefetched::Stopped);
    }
    void itemsArriveInOrder()
    {
        QFETCH(int, count);
        QFETCH(int, stopAt);
        QFETCH(int, failAt);
        QFETCH(int, expected);
        std::atomic<int> read{0};
        std::vector<int> used;
        const Prefetched done = prefetch<int>(
            [&](int &item) {
                const int n = read.load();
                if (n == failAt)
                    return ReadAhead::Error;
                if (n == count)
                    return ReadAhead::End;
                item = n;
                read.store(n + 1);
                return ReadAhead::Item;
            },
            [&](const int &item) {
                used.push_back(item);
                return item != stopAt;
            });
        QCOMPARE(int(done), expected);
        const int last = stopAt >= 0 ? stopAt + 1 : failAt >= 0 ? failAt : count;
        QCOMPARE(int(used.size()), last);
        for (int i = 0; i < last; ++i)
            QCOMPARE(used[size_t(i)], i);
        // The reader stops soon after the writer: a few batches ahead at most.
        QVERIFY2(read.load() <= last + 9 * 256, qPrintable(QString::number(read.load())));
    }

    // Items used up go back to the reader, which fills them again whole:
    // nothing a used item held reaches the writer.
    void usedItemsAreFilledAgain()
    {
        struct Item {
            int value = -1;
            std::vector<int> seen; // what the fill wrote, as a heap value
            int fills = 0;
        };
        constexpr int kCount = 20000;
        int n = 0, refills = 0;
        std::vector<int> used;
        bool whole = true;
        const Prefetched done = prefetch<Item>(
            [&](Item &item) {
                if (n == kCount)
                    return ReadAhead::End;
                refills += item.fills > 0 ? 1 : 0;
                ++item.fills;
                item.value = n;
                item.seen.assign(1, n++);
                return ReadAhead::Item;
            },
            [&](const Item &item) {
                whole = whole && item.seen.size() == 1 && item.seen[0] == item.value;
                used.push_back(item.value);
                return true;
            });
        QCOMPARE(done, Prefetched::Done);
        QVERIFY(whole);
        QCOMPARE(int(used.size()), kCount);
        for (int i = 0; i < kCount; ++i)
            QCOMPARE(used[size_t(i)], i);
        // After the first batches the reader works with used items only.
        QVERIFY2(refills > kCount / 2, qPrintable(QString::number(refills)));
    }

    // While the writer is busy, the reader goes on up to the distance asked
    // for (a whole round trip of the driver's rows), and no further.
    void readerRunsAheadAsFarAsAsked_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::newRow("nothing asked: two batches") << 0;
        QTest::newRow("the usual distance") << int(kPrefetchAhead);
        QTest::newRow("a round trip of 10000 rows and more") << 12048;
    }
    void readerRunsAheadAsFarAsAsked()
    {
        QFETCH(int, ahead);
        const int reachable = std::max(ahead, 2 * 256);
        std::atomic<int> read{0};
        int readWhileBusy = -1, used = 0;
        const Prefetched done = prefetch<int>(
            [&](int &item) {
                if (read.load() == 50000)
                    return ReadAhead::End;
                item = read.fetch_add(1);
                return ReadAhead::Item;
            },
            [&](const int &) {
                if (used++ == 0) {
                    QElapsedTimer t;
                    t.start();
                    while (read.load() < reachable && t.elapsed() < 10000)
                        QThread::msleep(1);
                    QThread::msleep(50); // time to go too far, if it would
                    readWhileBusy = read.load();
                }
                return true;
            },
            [] { return true; }, size_t(ahead));
        QCOMPARE(done, Prefetched::Done);
        QCOMPARE(used, 50000);
        QVERIFY2(readWhileBusy >= reachable && readWhileBusy <= reachable + 2 * 256,
                 qPrintable(QString::number(readWhileBusy)));
    }

    // The caller's own work before the first item: it may stop the whole,
    // and no item reaches the writer before it is done.
    void workBeforeTheFirstItem_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("goes on") << true;
        QTest::newRow("stops") << false;
    }
    void workBeforeTheFirstItem()
    {
        QFETCH(bool, goOn);
        int n = 0;
        bool firstDone = false;
        std::vector<int> used;
        const Prefetched done = prefetch<int>(
            [&](int &item) {
                if (n == 5000)
                    return ReadAhead::End;
                item = n++;
                return ReadAhead::Item;
            },
            [&](const int &item) {
                if (!firstDone)
                    return false;
                used.push_back(item);
                return true;
            },
            [&] {
                firstDone = true;
                return goOn;
            });
        QCOMPARE(done, goOn ? Prefetched::Done : Prefetched::Stopped);
        QCOMPARE(int(used.size()), goOn ? 5000 : 0);
    }
};

QTEST_GUILESS_MAIN(TestPrefetch)
#include "tst_prefetch.moc"
