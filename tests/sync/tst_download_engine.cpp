// The download engine on rows at hand, without a server: the columns that
// fill no field convert as their texts always did, and a table that starts
// empty is written as a table with rows would be (one row per key, the
// last values winning, a row written by a rule found again).
#include "scripted_presenter.h"
#include "temp_store.h"

#include "store/tables.h"
#include "sync/communication_run.h"
#include "sync/download.h"

#include <QTest>

#include <algorithm>
#include <optional>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

struct Quiet : RunObserver {
    QStringList logs;
    void log(const QString &text) override { logs << text; }
    void action(const QString &) override {}
};

// Municipalities written by id: the statement's columns are the id, the
// name and one column without a field ("extra").
DownloadSpec municipalities()
{
    DownloadSpec d(QStringLiteral("Atualizando Municípios..."), QStringLiteral("Atualizados %1 Municípios..."));
    d.table = &Municip::def();
    d.key = Municip::KEYID;
    d.columns = {
        {QStringLiteral("id"), "id"}, {QStringLiteral("nome"), "nome"}, {QStringLiteral("x"), nullptr, "extra"}};
    return d;
}

} // namespace

class TestDownloadEngine : public QObject {
    Q_OBJECT

    TempStore store;
    ScriptedPresenter presenter;
    Quiet observer;
    RunContext context;

    bool runRows(DownloadSpec d, const QList<QStringList> &rows)
    {
        RunSession session(*store, &presenter, &observer);
        Download w(session, context, std::move(d));
        std::vector<FetchedRow> fetched;
        for (const QStringList &r : rows)
            fetched.push_back(w.convert(r));
        return w.runRows(std::move(fetched));
    }
    QString names()
    {
        QStringList out;
        Stmt s = store.db->prepare(QStringLiteral("SELECT id, nome FROM municip ORDER BY rowid"));
        while (s.step() == 100)
            out << QString::number(s.int64(0)) + u'=' + s.text(1).trimmed();
        return out.join(u' ');
    }

private slots:
    void init()
    {
        QVERIFY(store.db);
        QVERIFY(store.db->exec(QStringLiteral("DELETE FROM municip")));
        presenter.clear();
    }

    // The rules read a column without a field as a whole number or as an
    // amount; a text that is not one stops the step.
    void extraColumnsConvert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("whole");  // "refused" when it stops the step
        QTest::addColumn<QString>("amount"); // as Decimal::toString, or "refused"
        QTest::newRow("blank") << ""
                               << "0"
                               << "0";
        QTest::newRow("digits") << "12"
                                << "12"
                                << "12";
        QTest::newRow("negative") << "-7"
                                  << "-7"
                                  << "-7";
        QTest::newRow("leading zeros") << "007"
                                       << "7"
                                       << "7";
        QTest::newRow("a numeric column's whole") << "12.000"
                                                  << "12"
                                                  << "12";
        QTest::newRow("a fraction") << "12.5"
                                    << "refused"
                                    << "12.5";
        QTest::newRow("spaces around") << " 12 "
                                       << "12"
                                       << "12";
        QTest::newRow("a tab and a newline") << "\t-3\n"
                                             << "-3"
                                             << "-3";
        QTest::newRow("a plus sign") << "+12"
                                     << "12"
                                     << "12";
        QTest::newRow("largest int32") << "2147483647"
                                       << "2147483647"
                                       << "2147483647";
        QTest::newRow("past int32") << "2147483648"
                                    << "refused"
                                    << "2147483648";
        QTest::newRow("18 digits") << "123456789012345678"
                                   << "refused"
                                   << "123456789012345678";
        QTest::newRow("two points") << "1.2.3"
                                    << "refused"
                                    << "refused";
        QTest::newRow("a lone sign") << "-"
                                     << "refused"
                                     << "refused";
        QTest::newRow("a point alone") << "."
                                       << "refused"
                                       << "refused";
        QTest::newRow("exponent") << "1e3"
                                  << "1000"
                                  << "1000";
        QTest::newRow("letters") << "abc"
                                 << "refused"
                                 << "refused";
        QTest::newRow("full-width digits") << "１２"
                                           << "refused"
                                           << "refused";
    }
    void extraColumnsConvert()
    {
        QFETCH(QString, text);
        QFETCH(QString, whole);
        QFETCH(QString, amount);
        for (const bool asAmount : {false, true}) {
            presenter.clear();
            std::optional<QString> got;
            DownloadSpec d = municipalities();
            d.keyRule = [&](Download &w) {
                got =
                    asAmount ? QString::fromStdString(w.number("extra").toString()) : QString::number(w.whole("extra"));
                return Decision::Write;
            };
            const bool ok = runRows(std::move(d), {{QStringLiteral("1"), QStringLiteral("Lages"), text}});
            const QString expected = asAmount ? amount : whole;
            QVERIFY(got.has_value());
            if (expected == QLatin1String("refused")) {
                QVERIFY(!ok);
                QCOMPARE(presenter.shown.size(), 1);
                QVERIFY2(presenter.shown[0].text.contains(QStringLiteral("coluna 3 não pôde ser lido")),
                         qPrintable(presenter.shown[0].text));
                QCOMPARE(names(), QString());
            } else {
                QVERIFY2(ok, qPrintable(presenter.captions().join(u' ')));
                QCOMPARE(*got, expected);
            }
            QVERIFY(store.db->exec(QStringLiteral("DELETE FROM municip")));
        }
    }

    // A key the statement sends twice lands on one row, the second's values
    // winning, whether the table started empty or not; a row a rule wrote
    // into the step's own table is found when its key comes.
    void oneRowPerKey_data()
    {
        QTest::addColumn<bool>("rowBefore");
        QTest::addColumn<bool>("ruleWrites");
        QTest::newRow("empty table") << false << false;
        QTest::newRow("a row before") << true << false;
        QTest::newRow("empty table, a rule writes") << false << true;
    }
    void oneRowPerKey()
    {
        QFETCH(bool, rowBefore);
        QFETCH(bool, ruleWrites);
        if (rowBefore) {
            Table<Municip> m(*store);
            m.rec.id = 99;
            m.rec.nome = QStringLiteral("Antes");
            QCOMPARE(m.add(), NoError);
        }
        DownloadSpec d = municipalities();
        bool wrote = false;
        d.written = [&](Download &w) {
            if (!ruleWrites || wrote)
                return true;
            wrote = true;
            Table<Municip> m(w.session().local());
            m.rec.id = 3;
            m.rec.nome = QStringLiteral("Da regra");
            return bool(w.write(m, nullptr));
        };
        QVERIFY(runRows(std::move(d), {{"1", "Lages", ""},
                                       {"2", "Blumenau", ""},
                                       {"1", "Lages de novo", ""},
                                       {"3", "Joinville", ""},
                                       {"2", "Blumenau de novo", ""}}));
        const QString loaded = ruleWrites ? QStringLiteral("1=Lages de novo 3=Joinville 2=Blumenau de novo")
                                          : QStringLiteral("1=Lages de novo 2=Blumenau de novo 3=Joinville");
        QCOMPARE(names(), rowBefore ? QStringLiteral("99=Antes ") + loaded : loaded);
        QVERIFY(observer.logs.contains(QStringLiteral("Atualizados 5 Municípios...")));
    }

    // The order volumes read ahead give each order brought its volume; an
    // order they do not name (it came after they were read, or they were
    // not read) is left to be asked again, and an order without a volume
    // gets none.
    void volumesReadAhead_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<QStringList>>("ahead");
        QTest::addColumn<QString>("volumes"); // id=volume, by id
        QTest::addColumn<QList<int>>("missing");
        QTest::newRow("every order read ahead")
            << QList<int>{12, 10, 11}
            << QList<QStringList>{{"10", "1.250000"}, {"11", ""}, {"12", "0.000000"}, {"99", "5.000000"}}
            << "10=1.250000 12=0.000000" << QList<int>{};
        QTest::newRow("an order that came meanwhile")
            << QList<int>{10, 13, 14} << QList<QStringList>{{"10", "2.000000"}} << "10=2.000000" << QList<int>{13, 14};
        QTest::newRow("nothing read ahead") << QList<int>{2, 1} << QList<QStringList>{} << "" << QList<int>{2, 1};
    }
    void volumesReadAhead()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QList<QStringList>, ahead);
        QFETCH(QString, volumes);
        QFETCH(QList<int>, missing);
        QHash<int32_t, QString> got;
        const std::vector<int32_t> left = volumesFromAhead(std::vector<int32_t>(ids.begin(), ids.end()),
                                                           std::vector<QStringList>(ahead.begin(), ahead.end()), &got);
        QCOMPARE(QList<int>(left.begin(), left.end()), missing);
        QList<int> keys = got.keys();
        std::sort(keys.begin(), keys.end());
        QStringList pairs;
        for (const int k : keys)
            pairs << QString::number(k) + u'=' + got.value(k);
        QCOMPARE(pairs.join(u' '), volumes);
    }
};

QTEST_GUILESS_MAIN(TestDownloadEngine)
#include "tst_download_engine.moc"
