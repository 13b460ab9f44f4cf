// The upload interrupted at each point of an order's way to the server:
// zevcom killed there, or its connection ended by the server, and then run
// again. Each order must reach the server exactly once, under the number the
// local order shows, and no order may stay released with a central copy or
// be marked transmitted without one.
//
// The server holds zevcom at the chosen point: a lock the test keeps (the
// company's numbering row, or an advisory lock that a trigger waits for),
// so the process dies exactly there and not somewhere near.
#include "upload_fixture.h"

#include <QProcess>
#include <QTest>
#include <QThread>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

constexpr int kLockKey = 4242;

// Where the run is held.
enum class Point {
    AfterBegin,  // waiting for the numbering row, server and local transactions open
    AfterHeader, // the header inserted
    AfterItems,  // the items inserted, the order's log row and the commit sent
    InCommit,    // the server committing (a deferred trigger runs first)
};

// How it ends there.
enum class Death {
    Killed,  // the process is killed; for InCommit the server then commits
    Dropped, // the server ends the connection; the process goes on
};

// `when` narrows the hold to one order ("WHEN (...)").
QString triggers(const QString &flavour, Point p, const QString &when)
{
    const QString wait =
        QStringLiteral("CREATE FUNCTION public.zev_espera() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "PERFORM pg_advisory_lock(%1); PERFORM pg_advisory_unlock(%1); RETURN NEW; END $$;")
            .arg(kLockKey);
    switch (p) {
    case Point::AfterBegin:
        return {};
    case Point::AfterHeader:
        return wait + "CREATE TRIGGER zev_espera AFTER INSERT ON " + flavour + ".pedidos FOR EACH ROW " + when
               + " EXECUTE FUNCTION public.zev_espera();";
    case Point::AfterItems:
        return wait
               + "CREATE TRIGGER zev_espera BEFORE INSERT ON gestao.log FOR EACH ROW WHEN (NEW.tabela = 'pedido') "
                 "EXECUTE FUNCTION public.zev_espera();";
    case Point::InCommit:
        return wait + "CREATE CONSTRAINT TRIGGER zev_espera AFTER INSERT ON " + flavour
               + ".pedidos DEFERRABLE INITIALLY DEFERRED FOR EACH ROW " + when
               + " EXECUTE FUNCTION public.zev_espera();";
    }
    return {};
}

// A connection of the test that holds the run at its point.
struct Holder {
    OdbcConnection db;
    QString database;

    QString pid;

    bool hold(Point p)
    {
        if (!db.open(central::settings(database)))
            return false;
        pid = first("SELECT pg_backend_pid()");
        if (p == Point::AfterBegin)
            return db.exec("begin;")
                   && db.exec("SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa = 1 FOR UPDATE");
        return db.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kLockKey));
    }
    void release(Point p)
    {
        if (p == Point::AfterBegin)
            db.exec("rollback;");
        else
            db.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kLockKey));
    }
    // What the server reports now, seen from outside the holder's transaction
    // (inside it the activity view would stay as it was at its start).
    QString others(const QString &columns, const QString &condition)
    {
        return central::value(database, "SELECT " + columns
                                            + " FROM pg_stat_activity WHERE datname = "
                                              "current_database() AND pid <> pg_backend_pid() AND pid <> "
                                            + pid + condition);
    }
    // Waits until another connection waits on a lock; its backend pid.
    QString waiter()
    {
        for (int i = 0; i < 600; ++i) {
            const QString other = others("pid", " AND wait_event_type = 'Lock' LIMIT 1");
            if (!other.isEmpty())
                return other;
            QThread::msleep(50);
        }
        return {};
    }
    // Waits until no other connection to the database is left.
    bool alone()
    {
        for (int i = 0; i < 600; ++i) {
            if (others("count(*)", {}) == QLatin1String("0"))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    QString first(const QString &sql)
    {
        OdbcStatement s(db);
        if (!s.execute(sql) || s.fetch() != OdbcStatement::Fetch::Row)
            return {};
        return s.text(1);
    }
};

QProcess *startZevcom(const QString &folder)
{
    auto *p = new QProcess;
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(ZEVCOM_PATH), {"--dados", folder, "--tipo", "pedidos"});
    p->closeWriteChannel();
    return p;
}

} // namespace

class TestUploadFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_CENTRAL(); }

    void interruptedAndRunAgain_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<Point>("point");
        QTest::addColumn<Death>("death");
        QTest::addColumn<int>("held"); // which order of the three
        const std::pair<const char *, Point> points[] = {{"após begin", Point::AfterBegin},
                                                         {"após o cabeçalho", Point::AfterHeader},
                                                         {"após os itens", Point::AfterItems},
                                                         {"no commit do servidor", Point::InCommit}};
        for (const char *flavour : {"sig", "orvane"})
            for (const auto &[name, point] : points) {
                QTest::addRow("%s, morto %s", flavour, name) << QString(flavour) << point << Death::Killed << 0;
                QTest::addRow("%s, conexão encerrada %s", flavour, name)
                    << QString(flavour) << point << Death::Dropped << 0;
            }
        // The second order: its mark came with the first one's local commit.
        for (const char *flavour : {"sig", "orvane"}) {
            QTest::addRow("%s, segundo pedido morto após o cabeçalho", flavour)
                << QString(flavour) << Point::AfterHeader << Death::Killed << 1;
            QTest::addRow("%s, segundo pedido morto no commit do servidor", flavour)
                << QString(flavour) << Point::InCommit << Death::Killed << 1;
        }
    }

    void interruptedAndRunAgain()
    {
        QFETCH(QString, flavour);
        QFETCH(Point, point);
        QFETCH(Death, death);
        QFETCH(int, held);
        const QString db = QStringLiteral("zf_%1_%2_%3_%4").arg(flavour).arg(int(point)).arg(int(death)).arg(held);
        QVERIFY(central::createDatabase(db, flavour));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        const QString document = "45.997.418/0001-53";
        const int32_t fresh = s.addCustomer([&](Clientes &c) { c.cgcpf = document; }, {"Ana"});
        const std::vector<int32_t> orders = {s.addOrder(fresh, {{p}, {p, "1", "3.25", "outra"}}),
                                             s.addOrder(s.customer(), {{p}}), s.addOrder(fresh, {{p, "3"}})};
        QVERIFY(std::count(orders.begin(), orders.end(), 0) == 0);
        QStringList names;
        for (int32_t id : orders)
            names << "'" + s.identity(s.order(id)) + "'";
        const QString makeTriggers =
            triggers(flavour, point, held == 0 ? QString() : "WHEN (NEW.num_ped_zev = " + names[held] + ')');
        if (!makeTriggers.isEmpty())
            QVERIFY(central::exec(db, makeTriggers));

        // The order is held at its point, and the run dies there.
        Holder h;
        h.database = db;
        QVERIFY(h.hold(point));
        std::unique_ptr<QProcess> first(startZevcom(s.store.dir.path()));
        const QString backend = h.waiter();
        if (backend.isEmpty()) {
            first->kill();
            first->waitForFinished();
            QFAIL(qPrintable("zevcom não parou no ponto: " + QString::fromUtf8(first->readAll()) + '\n'
                             + central::rows(db, "SELECT pid, state, wait_event_type, wait_event, left(query, 80) FROM "
                                                 "pg_stat_activity WHERE datname = current_database()")
                                   .join('\n')));
        }
        // Meanwhile a second run on the same data folder is refused before it
        // connects (by the run's lock, or by the store the first one holds).
        std::unique_ptr<QProcess> second(startZevcom(s.store.dir.path()));
        QVERIFY(second->waitForFinished(60000));
        QVERIFY(second->exitCode() != 0);
        const QString refusal = QString::fromUtf8(second->readAll());
        QVERIFY2(!refusal.contains("Conectando Servidor")
                     && (refusal.contains("Já existe uma comunicação em andamento") || refusal.contains("em uso")),
                 qPrintable(refusal));
        if (death == Death::Killed) {
            first->kill();
            QVERIFY(first->waitForFinished(30000));
            h.release(point);
        } else {
            QVERIFY(h.first("SELECT pg_terminate_backend(" + backend + ")::int") == "1");
            h.release(point);
            QVERIFY(first->waitForFinished(60000));
            QVERIFY2(first->exitCode() != 0, qPrintable(QString::fromUtf8(first->readAll())));
        }
        QVERIFY(h.alone());
        const QString ours = " FROM " + flavour + ".pedidos WHERE num_ped_zev IN (" + names.join(',') + ')';
        const QString central = "SELECT count(*)" + ours;
        // Killed while the server runs the order's rows, the server still
        // commits: the header, the items and the log row travel with the
        // commit.
        const bool committed = death == Death::Killed && point != Point::AfterBegin;
        QCOMPARE(central::value(db, central), QString::number(held + (committed ? 1 : 0)));
        for (int k = 0; k < held; ++k)
            QCOMPARE(int(s.order(orders[size_t(k)]).situa), 3);
        QCOMPARE(int(s.order(orders[size_t(held)]).situa), 2); // here the order is still released

        // Run again: everything goes, the order the server has once.
        std::unique_ptr<QProcess> again(startZevcom(s.store.dir.path()));
        QVERIFY(again->waitForFinished(120000));
        const QString output = QString::fromUtf8(again->readAll());
        QVERIFY2(again->exitStatus() == QProcess::NormalExit && again->exitCode() == 0, qPrintable(output));
        QCOMPARE(output.contains("já estava no servidor"), committed);

        QCOMPARE(central::value(db, central), QString("3"));
        QCOMPARE(central::value(db, "SELECT count(DISTINCT numero)" + ours), QString("3"));
        for (int32_t id : orders) {
            const Vendas v = s.order(id);
            QCOMPARE(int(v.situa), 3);
            const QStringList row = central::rows(db, "SELECT numero, clien FROM " + flavour
                                                          + ".pedidos WHERE num_ped_zev = '" + s.identity(v) + "'");
            QCOMPARE(row, QStringList({QString::number(v.num_erp) + '|' + QString::number(v.clien)}));
        }
        const QString customers = flavour == "sig" ? "sig.corrent" : "orvane.clientes";
        QCOMPARE(central::value(db, "SELECT count(*) FROM " + customers + " WHERE cgcpf = '" + document + "'"),
                 QString("1"));
        QCOMPARE(s.count("SELECT count(*) FROM clientes WHERE id > 900000"), 0);
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);
    }
};

QTEST_GUILESS_MAIN(TestUploadFaults)
#include "tst_upload_faults.moc"
