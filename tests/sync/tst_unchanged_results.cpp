// The steps that bring a whole result every run (back-office orders with
// their items and volumes, receivables, product costs) read nothing in a
// "Parcial" when the server's result and the rows here are as the last
// completion left them, and read again as soon as either changed.
#include "run_fixture.h"

#include "sync/unchanged_results.h"

#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

// What each compared step reads, as its statements name it.
const QString kBackOffice = QStringLiteral("peditens");
const QString kReceivables = QStringLiteral(".ctr A");
const QString kCosts = QStringLiteral("gestao.cstpadrao A1");

bool isDigestQuery(const QString &sql)
{
    return sql.startsWith(QStringLiteral("SELECT (SELECT count(*)"));
}

// The statements that read rows of a step (its digest query does not).
int reads(const QStringList &sent, const QString &what)
{
    int n = 0;
    for (const QString &sql : sent)
        n += !isDigestQuery(sql) && sql.contains(what);
    return n;
}

int digestQueries(const QStringList &sent)
{
    return int(std::count_if(sent.begin(), sent.end(), isDigestQuery));
}

struct Setup : RunSetup {
    Setup(const QString &db, const QString &f) : RunSetup(db), flavour(f)
    {
        ok = central::createDatabase(db, f);
        sent = &statements;
    }
    QString flavour;
    bool ok = false;
    QStringList statements;

    // A Total, then a "Parcial" (its statements differ from the Total's):
    // the comparisons a next "Parcial" finds.
    bool prime() { return run(RunType::Total) && run(RunType::Parcial); }
    bool parcial()
    {
        statements.clear();
        recorder.logs.clear();
        return run(RunType::Parcial);
    }
    bool server(const QString &sql)
    {
        QString error;
        const bool done = central::exec(database, QString(sql).replace(QStringLiteral("%f"), flavour), &error);
        if (!done)
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return done;
    }
    QString local(const QString &sql)
    {
        Stmt s = store.db->prepare(sql);
        return s.row() ? s.text(0) : QStringLiteral("<none>");
    }
    // The lines of the steps compared, as the log has them.
    QStringList comparedLines() const
    {
        QStringList lines;
        for (const QString &l : recorder.logs)
            if (l.contains(QStringLiteral("Consulta")) || l.contains(QStringLiteral("Contas a Receber"))
                || l.contains(QStringLiteral("Custo de")) || l.contains(QStringLiteral("Custo dos Produtos")))
                lines << l;
        return lines;
    }
};

void flavours()
{
    QTest::addColumn<QString>("flavour");
    QTest::newRow("sig") << "sig";
    QTest::newRow("orvane") << "orvane";
}

} // namespace

class TestUnchangedResults : public QObject {
    Q_OBJECT
private slots:
    // The digest the driver's texts give equals the server's for every kind
    // of column the steps read: a difference would only make every run read,
    // but that is what this saves.
    void digestMatchesTheDriversTexts()
    {
        const QString db = QStringLiteral("zu_tipos");
        QVERIFY(central::createDatabase(db, QStringLiteral("orvane"), false));
        QVERIFY(central::exec(
            db, QStringLiteral("CREATE TABLE t (i integer, b bigint, s smallint, n numeric(15,4), m numeric, "
                               "v varchar(20), c char(6), x text, d date, ts timestamp, f float8, l boolean);"
                               "INSERT INTO t VALUES (1, 9000000000, -3, 12.5, 0.000001, 'Ação ''São'' ç', "
                               "'ab', '', '2026-02-28', '2026-02-28 13:45:07.25', 0.1, true),"
                               "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, false),"
                               "(-2, 0, 0, -0.0001, 123456789.123456789, '', 'abcdef', e'linha\\nnova', "
                               "'1900-01-01', '2026-12-31 23:59:59', -1.5e-10, NULL),"
                               "(3, 1, 1, 1, 1, 'a\"b\\c', '(x,y)', e'tab\\there ok', '2026-01-01', "
                               "'2026-01-01 00:00:00', 1, true)")));
        const std::vector<std::pair<QString, int>> selects = {
            {QStringLiteral("SELECT i, b, s FROM t ORDER BY i"), 3},
            {QStringLiteral("SELECT n, m, f FROM t"), 3},
            {QStringLiteral("SELECT v, c, x FROM t;"), 3},
            {QStringLiteral("SELECT d, ts FROM t"), 2},
            {QStringLiteral("SELECT i FROM t WHERE i > 100"), 1},
            {QStringLiteral("SELECT i, 'x' FROM t UNION ALL SELECT s, v FROM t ORDER BY 1"), 2},
            {QStringLiteral("SELECT i FROM t ORDER BY i DESC LIMIT 2"), 1},
            {QStringLiteral("SELECT x.i FROM (SELECT i FROM t ORDER BY i) x"), 1},
        };
        OdbcConnection c;
        QVERIFY(c.open(central::settings(db)));
        for (const auto &[sql, columns] : selects) {
            ResultDigest here;
            OdbcStatement s(c);
            QVERIFY2(s.execute(sql), qPrintable(s.error().message));
            while (s.fetch() == OdbcStatement::Fetch::Row)
                here.add(s);
            OdbcStatement q(c);
            QVERIFY2(q.execute(digestQuery({{sql, columns}})), qPrintable(q.error().message));
            QCOMPARE(q.fetch(), OdbcStatement::Fetch::Row);
            QCOMPARE(q.text(1), here.text());
        }
        // Booleans come from the driver as 1 and 0 and never match: such a
        // statement is always read.
        {
            ResultDigest here;
            OdbcStatement s(c);
            QVERIFY(s.execute(QStringLiteral("SELECT l FROM t WHERE l")));
            while (s.fetch() == OdbcStatement::Fetch::Row)
                here.add(s);
            OdbcStatement q(c);
            QVERIFY(q.execute(digestQuery({{QStringLiteral("SELECT l FROM t WHERE l"), 1}})));
            QCOMPARE(q.fetch(), OdbcStatement::Fetch::Row);
            QVERIFY(q.text(1) != here.text());
        }
        // Several statements, one column each; a result without rows.
        OdbcStatement q(c);
        QVERIFY(q.execute(digestQuery({{QStringLiteral("SELECT v FROM t WHERE v = ''"), 1},
                                       {QStringLiteral("SELECT v FROM t WHERE v IS NULL"), 1},
                                       {QStringLiteral("SELECT v FROM t WHERE v = 'nada'"), 1}})));
        QCOMPARE(q.fetch(), OdbcStatement::Fetch::Row);
        QVERIFY(q.text(1) != q.text(2));
        QCOMPARE(q.text(3), QStringLiteral("0:0"));
        QCOMPARE(ResultDigest().text(), QStringLiteral("0:0"));
        // Texts without a NULL (a side connection's rows): "" stands for
        // NULL, as in the numbers those rows hold.
        ResultDigest side;
        side.add(QStringList{QStringLiteral("1"), QString()});
        QVERIFY(q.execute(digestQuery({{QStringLiteral("SELECT 1, NULL::numeric"), 2}})));
        QCOMPARE(q.fetch(), OdbcStatement::Fetch::Row);
        QCOMPARE(q.text(1), side.text());
    }

    // Nothing changed: a "Parcial" after a "Parcial" asks three digests and
    // reads none of the compared steps' rows; the store is as it was and the
    // log says what it said the time before. A Total always reads.
    void unchangedStepsReadNothing_data() { flavours(); }
    void unchangedStepsReadNothing()
    {
        QFETCH(QString, flavour);
        Setup s("zu_igual_" + flavour, flavour);
        QVERIFY(s.ok);
        // A table of comparisons of another layout is replaced, not an error.
        QVERIFY(s.store.db->exec("CREATE TABLE sincronia (id_empresa INTEGER, etapa TEXT, servidor TEXT)").ok());
        // A Total reads everything; its one question is for the next
        // "Parcial" (the receivables, once read).
        QVERIFY2(s.run(RunType::Total), qPrintable(s.messages().join('\n')));
        QCOMPARE(digestQueries(s.statements), 1);
        QVERIFY(reads(s.statements, kBackOffice) > 0);
        // After a Total the server is asked where a "Parcial" sends the
        // Total's statements (the costs) and where the Total kept what the
        // next "Parcial" would bring (the receivables: the open titles and
        // those paid since, with the count that "Parcial" logs). The back
        // office's orders cover a shorter history, and go: they are read.
        QVERIFY(s.parcial());
        QCOMPARE(digestQueries(s.statements), 2);
        QCOMPARE(reads(s.statements, kCosts), 0);
        QCOMPARE(reads(s.statements, kReceivables), 0);
        QVERIFY(reads(s.statements, kBackOffice) > 0);
        const QString paid = flavour == "sig" ? "data_baixa" : "dt_baixa";
        const QString open = central::value(
            s.database, QStringLiteral("SELECT count(*) FROM %1.ctr WHERE id_empresa=1 AND cod_vendedor=12 AND "
                                       "(situacao='A' OR %2>=current_date)")
                            .arg(flavour, paid));
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Atualizados %1 Contas a Receber...").arg(open)));
        const QStringList lines = s.comparedLines();
        QVERIFY(lines.size() >= 8);
        const QStringList compared{"pedcon", "pedicon", "ctr", "produto", "sincronia"};
        const QByteArray before = storeDigest(*s.store.another(), compared);

        QVERIFY2(s.parcial(), qPrintable(s.messages().join('\n')));
        QCOMPARE(digestQueries(s.statements), 3);
        QCOMPARE(reads(s.statements, kBackOffice), 0);
        QCOMPARE(reads(s.statements, kReceivables), 0);
        QCOMPARE(reads(s.statements, kCosts), 0);
        QCOMPARE(storeDigest(*s.store.another(), compared), before);
        QCOMPARE(s.comparedLines(), lines);

        s.statements.clear();
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(digestQueries(s.statements), 1);
        QVERIFY(reads(s.statements, kReceivables) > 0);
    }

    // The server changes between the Total's read of the titles and its
    // question for the next "Parcial": the answer names rows that were not
    // read, so the Total keeps its own digest and that "Parcial" reads.
    void aChangeDuringTheTotalIsReadNext_data() { flavours(); }
    void aChangeDuringTheTotalIsReadNext()
    {
        QFETCH(QString, flavour);
        Setup s("zu_corrida_" + flavour, flavour);
        QVERIFY(s.ok);
        const QString balances = QStringLiteral("SELECT total(saldo) FROM ctr");
        {
            CommunicationRun r(*s.store, s.company, &s.presenter, &s.recorder);
            bool changed = false;
            r.setStatementObserver([&](const QString &sql) {
                if (!changed && isDigestQuery(sql))
                    changed = s.server("UPDATE %f.ctr SET saldo = saldo + 1 WHERE situacao = 'A'");
            });
            r.cfg = s.config();
            r.type = RunType::Total;
            QVERIFY2(r.run(), qPrintable(s.messages().join('\n')));
            QVERIFY(changed);
        }
        const QString read = s.local(balances);
        QVERIFY(s.parcial());
        QVERIFY(reads(s.statements, kReceivables) > 0);
        QVERIFY(s.local(balances) != read);
    }

    // A change on the server has its step read again (and only its step),
    // and the rows here take it. Rows here changed since (by hand, or a
    // store rebuilt with losses) have their step read again and mended,
    // with the server unchanged.
    void changesAreRead_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<bool>("onServer");  // else here
        QTest::addColumn<QString>("change"); // %f: the flavour's schema
        QTest::addColumn<QString>("check");  // a figure of the rows here
        QTest::addColumn<QString>("readsNow");
        for (const char *f : {"sig", "orvane"}) {
            QTest::addRow("%s: the open titles' balance", f)
                << f << true << "UPDATE %f.ctr SET saldo = saldo + 1 WHERE situacao = 'A'"
                << "SELECT total(saldo) FROM ctr" << kReceivables;
            QTest::addRow("%s: the items' quantity", f) << f << true << "UPDATE %f.peditens SET qtd = qtd + 1"
                                                        << "SELECT total(qtdade) FROM pedicon" << kBackOffice;
            QTest::addRow("%s: the products' cost", f) << f << true << "UPDATE gestao.cstpadrao SET valor = valor + 1"
                                                       << "SELECT total(vl_custo) FROM produto" << kCosts;
        }
        // The volumes come from the products of the items.
        QTest::addRow("sig: the products' volume") << "sig" << true << "UPDATE gestao.produto SET vol_m3 = vol_m3 + 1"
                                                   << "SELECT total(vol_m3) FROM pedcon" << kBackOffice;
        QTest::newRow("sig: the items lost here") << "sig" << false << "DELETE FROM pedicon"
                                                  << "SELECT count(*) > 0 FROM pedicon" << kBackOffice;
        QTest::newRow("orvane: the open titles changed here")
            << "orvane" << false << "UPDATE ctr SET saldo = saldo + 7 WHERE data_recbto IS NULL"
            << "SELECT total(saldo) FROM ctr" << kReceivables;
        QTest::newRow("sig: the costs lost here")
            << "sig" << false << "UPDATE produto SET vl_custo = 0 WHERE vl_custo > 0"
            << "SELECT total(vl_custo) FROM produto" << kCosts;
    }
    void changesAreRead()
    {
        QFETCH(QString, flavour);
        QFETCH(bool, onServer);
        QFETCH(QString, change);
        QFETCH(QString, check);
        QFETCH(QString, readsNow);
        Setup s("zu_mudanca_" + flavour, flavour);
        QVERIFY(s.ok);
        QVERIFY(s.prime());
        const QString before = s.local(check);
        QVERIFY(onServer ? s.server(change) : s.store.db->exec(change).ok());
        QCOMPARE(s.local(check) != before, !onServer);

        QVERIFY2(s.parcial(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.local(check) != before, onServer);
        for (const QString &step : {kBackOffice, kReceivables, kCosts})
            QCOMPARE(reads(s.statements, step) > 0, step == readsNow);
        // Read once: the next "Parcial" finds it unchanged again.
        QVERIFY(s.parcial());
        QCOMPARE(reads(s.statements, readsNow), 0);
    }
};

QTEST_GUILESS_MAIN(TestUnchangedResults)
#include "tst_unchanged_results.moc"
