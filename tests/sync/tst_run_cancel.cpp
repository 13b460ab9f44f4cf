// A communication run cancelled by the user: while a download step waits on
// the server, between two steps, while an order is on its way, and zevcom
// stopped by SIGTERM. Each time the store must be what the last completed
// step left, no order half-sent, and the next run must complete. Also what
// the run reports of its progress.
#include "upload_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <mutex>
#include <thread>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

// Records what the run tells, from the run's thread, for the test's thread;
// `onLog`, `onAction` and `onStepEnded` run on the run's thread.
struct SharedRecorder : RunObserver {
    mutable std::mutex m;
    QStringList logs;
    std::vector<StepProgress> ended;
    std::vector<StepProgress> reports;
    std::function<void(const QString &)> onLog, onAction;
    std::function<void(const StepProgress &)> onStepEnded;

    void log(const QString &text) override
    {
        {
            std::lock_guard l(m);
            logs << text;
        }
        if (onLog)
            onLog(text);
    }
    void action(const QString &text) override
    {
        if (onAction)
            onAction(text);
    }
    void progress(const StepProgress &p) override
    {
        std::lock_guard l(m);
        reports.push_back(p);
    }
    void stepEnded(const StepProgress &p) override
    {
        {
            std::lock_guard l(m);
            ended.push_back(p);
        }
        if (onStepEnded)
            onStepEnded(p);
    }
    QStringList allLogs() const
    {
        std::lock_guard l(m);
        return logs;
    }
};

} // namespace

class TestRunCancel : public QObject {
    Q_OBJECT

    void flavours()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("orvane") << "orvane";
        QTest::newRow("sig") << "sig";
    }

private slots:
    void initTestCase() { REQUIRE_CENTRAL(); }

    void progressText_data()
    {
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<qint64>("runMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("just begun") << 0LL << 0LL << 0LL << 0LL << 0LL << "0 linhas · 0 B · 0:00";
        QTest::newRow("a running count") << 12345LL << 0LL << 1234567LL << 2500LL << 65000LL
                                         << "12.345 linhas · 4.938 linhas/s · 1,2 MB · 0:02 (total 1:05)";
        QTest::newRow("of a known total")
            << 3LL << 10LL << 999LL << 1000LL << 1000LL << "3 de 10 linhas · 3 linhas/s · 999 B · 0:01";
        QTest::newRow("an hour") << 1LL << 0LL << 1500LL << 3725000LL << 3725000LL
                                 << "1 linhas · 0 linhas/s · 1,5 kB · 1:02:05";
    }
    void progressText()
    {
        QFETCH(qint64, rows);
        QFETCH(qint64, expected);
        QFETCH(qint64, received);
        QFETCH(qint64, stepMs);
        QFETCH(qint64, runMs);
        QFETCH(QString, text);
        StepProgress p;
        p.rows = rows;
        p.expected = expected;
        p.received = uint64_t(received);
        p.stepMs = stepMs;
        p.runMs = runMs;
        QCOMPARE(sync::progressText(p), text);
    }

    // A completed run reports each step as it ends: the rows the step
    // brought, the bytes the link carried, the orders of the upload of how
    // many there were.
    void progressThroughTheObserver()
    {
        const QString db = "zc_progress";
        QVERIFY(central::createDatabase(db, "orvane"));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        QVERIFY(s.addOrder(s.customer(), {{p}}) && s.addOrder(s.customer(), {{p, "3"}}));
        SharedRecorder r;
        CommunicationRun run(*s.store, 1, &s.presenter, &r);
        run.cfg = s.config();
        run.type = RunType::Total;
        QVERIFY2(run.run(), qPrintable(s.messages().join('\n')));
        auto ended = [&](const QString &step) {
            for (const StepProgress &e : r.ended)
                if (e.step == step)
                    return e;
            return StepProgress();
        };
        const StepProgress products = ended("Atualizando Produtos...");
        const int brought = s.count("SELECT count(*) FROM produto");
        QVERIFY(brought > 0);
        QCOMPARE(products.rows, int64_t(brought));
        QCOMPARE(products.expected, int64_t(0));
        QVERIFY(products.received > 0);
        QVERIFY(products.runMs >= products.stepMs);
        QVERIFY(r.allLogs().contains(QString("Atualizados %1 Produtos...").arg(brought)));
        const StepProgress upload = ended("Transferindo Pedidos...");
        QCOMPARE(upload.unit, QString("pedidos"));
        QCOMPARE(upload.rows, int64_t(2));
        QCOMPARE(upload.expected, int64_t(2));
        QVERIFY(upload.sent > 0);
    }

    // The cancel reaches a step that waits on the server: the connection is
    // cut, the step undone, nothing is asked, and the next run completes.
    void cancelWhileAStepWaits_data() { flavours(); }
    void cancelWhileAStepWaits()
    {
        QFETCH(QString, flavour);
        const QString db = "zc_wait_" + flavour;
        QVERIFY(central::createDatabase(db, flavour));
        RunSetup s(db);
        central::TableLock lock;
        QVERIFY(lock.take(db, "gestao.produto"));
        SharedRecorder r;
        CommunicationRun run(*s.store, 1, &s.presenter, &r);
        run.cfg = s.config();
        run.type = RunType::Total;
        bool completed = true;
        std::thread t([&] { completed = run.run(); });
        const bool waits = lock.someoneWaits();
        // What the steps before this one committed.
        const QByteArray before = storeDigest(*s.store.another());
        QElapsedTimer took;
        took.start();
        run.requestCancel();
        t.join();
        const qint64 ms = took.elapsed();
        lock.release();
        qInfo("do pedido de cancelamento ao fim da comunicação: %lld ms", ms);
        QVERIFY(waits);
        QVERIFY2(!completed, qPrintable(r.allLogs().join('\n')));
        QVERIFY2(ms < 5000, qPrintable(QString::number(ms) + "\n" + r.allLogs().join("\n")));
        const QStringList logs = r.allLogs();
        QVERIFY2(logs.contains("Comunicação cancelada pelo usuário"), qPrintable(logs.join('\n')));
        // Whichever step reads the table first waits on it.
        const QString where = logs.value(logs.indexOf("Comunicação cancelada pelo usuário") + 1);
        QVERIFY2(where.startsWith("Interrompida na etapa: Atualizando ")
                     && where.endsWith("(o que ela gravava nesta comunicação foi desfeito)"),
                 qPrintable(logs.join('\n')));
        QVERIFY2(s.presenter.shown.isEmpty(), qPrintable(s.messages().join('\n')));
        QCOMPARE(storeDigest(*s.store.another()), before);
        QCOMPARE(s.count("SELECT count(*) FROM produto"), 0);
        QVERIFY(s.count("SELECT count(*) FROM clientes") > 0); // an earlier step stands
        QCOMPARE(s.config().dt_ult_com.day(), 0);

        QVERIFY2(s.run(RunType::Total), qPrintable(s.messages().join('\n')));
        QVERIFY(s.count("SELECT count(*) FROM produto") > 0);
    }

    // Between two steps: the one that ended stands, the next never begins.
    // A step that logs nothing (reading the active company's row) is told
    // by the step before it.
    void cancelBetweenSteps_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("where");
        QTest::newRow("Municípios") << "Atualizando Municípios..."
                                    << "Atualizando Municípios...";
        QTest::newRow("passo sem linha no registro") << ""
                                                     << "Atualizando Empresa...";
    }
    void cancelBetweenSteps()
    {
        QFETCH(QString, after);
        QFETCH(QString, where);
        const QString db = "zc_between";
        QVERIFY(central::createDatabase(db, "orvane"));
        RunSetup s(db);
        SharedRecorder r;
        CommunicationRun run(*s.store, 1, &s.presenter, &r);
        QByteArray atCancel;
        r.onStepEnded = [&](const StepProgress &p) {
            if (p.step != after || !atCancel.isEmpty())
                return;
            atCancel = storeDigest(*s.store.another());
            run.requestCancel();
        };
        run.cfg = s.config();
        run.type = RunType::Total;
        QVERIFY(!run.run());
        const QStringList logs = r.allLogs();
        QCOMPARE(logs.value(logs.indexOf("Comunicação cancelada pelo usuário") + 1),
                 "Interrompida após a etapa: " + where);
        QVERIFY(!logs.contains("Atualizando Clientes..."));
        QVERIFY(s.presenter.shown.isEmpty());
        QVERIFY(!atCancel.isEmpty());
        QCOMPARE(storeDigest(*s.store.another()), atCancel);
        QCOMPARE(s.count("SELECT count(*) FROM municip") > 0, !after.isEmpty());
        // Not cut: the server's log has the run as one that did not complete.
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.log WHERE nome_cpd = 'ZEV' AND descricao LIKE "
                                    "'Erro - Completa/0 Pedido(s)/%'"),
                 QString("1"));
        s.presenter.clear();
        QVERIFY(s.run(RunType::Total));
    }

    // During an order's way to the server: that order goes whole, the ones
    // after it stay released, and the next run sends them once.
    void cancelDuringAnOrder_data() { flavours(); }
    void cancelDuringAnOrder()
    {
        QFETCH(QString, flavour);
        const QString db = "zc_order_" + flavour;
        QVERIFY(central::createDatabase(db, flavour));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        const std::vector<int32_t> orders = {s.addOrder(s.customer(), {{p}}), s.addOrder(s.customer(), {{p, "3"}}),
                                             s.addOrder(s.customer(), {{p, "4"}})};
        QVERIFY(std::count(orders.begin(), orders.end(), 0) == 0);
        QStringList names;
        for (int32_t id : orders)
            names << "'" + s.identity(s.order(id)) + "'";
        const QString second = QString::number(s.order(orders[1]).numer);
        SharedRecorder r;
        CommunicationRun run(*s.store, 1, &s.presenter, &r);
        r.onAction = [&](const QString &text) {
            if (text == "Gravando Pedido # " + second + "...")
                run.requestCancel();
        };
        run.cfg = s.config();
        run.type = RunType::SomentePedidos;
        QVERIFY(!run.run());
        QVERIFY(s.presenter.shown.isEmpty());
        const QStringList logs = r.allLogs();
        QVERIFY2(logs.contains("Comunicação cancelada pelo usuário"), qPrintable(logs.join('\n')));
        const QString third = QString::number(s.order(orders[2]).numer);
        QVERIFY2(logs.contains("Pedidos que permanecem liberados: # " + third + ": comunicação interrompida."),
                 qPrintable(logs.join('\n')));
        QCOMPARE(int(s.order(orders[0]).situa), 3);
        QCOMPARE(int(s.order(orders[1]).situa), 3);
        QCOMPARE(int(s.order(orders[2]).situa), 2);
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0); // no mark left for the order that stayed
        const QString ours = " FROM " + flavour + ".pedidos WHERE num_ped_zev IN (" + names.join(',') + ')';
        QCOMPARE(central::value(db, "SELECT count(*)" + ours), QString("2"));

        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        QCOMPARE(central::value(db, "SELECT count(*)" + ours), QString("3"));
        QCOMPARE(central::value(db, "SELECT count(DISTINCT numero)" + ours), QString("3"));
        QCOMPARE(int(s.order(orders[2]).situa), 3);
    }

    // zevcom stopped by SIGTERM while a step waits on the server.
    void zevcomStopsOnSigterm()
    {
        const QString db = "zc_zevcom";
        QVERIFY(central::createDatabase(db, "orvane"));
        RunSetup s(db);
        QVERIFY(s.run(RunType::Total));
        central::TableLock lock;
        QVERIFY(lock.take(db, "gestao.produto"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ZEVCOM_PATH), {"--dados", s.store.dir.path(), "--tipo", "parcial"});
        p.closeWriteChannel();
        QVERIFY(lock.someoneWaits());
        p.terminate();
        const bool ended = p.waitForFinished(10000);
        lock.release();
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        const QString output = QString::fromUtf8(p.readAll());
        QVERIFY2(ended, qPrintable(output));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(output.contains("Comunicação cancelada pelo usuário"), qPrintable(output));
        QVERIFY2(output.contains("Interrompida na etapa: Atualizando "), qPrintable(output));
        QVERIFY(!output.contains("\x1b[K")); // not a terminal: plain lines

        QProcess again;
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.start(QStringLiteral(ZEVCOM_PATH), {"--dados", s.store.dir.path(), "--tipo", "parcial"});
        again.closeWriteChannel();
        QVERIFY(again.waitForFinished(120000));
        QVERIFY2(again.exitCode() == 0, qPrintable(QString::fromUtf8(again.readAll())));
    }
};

QTEST_GUILESS_MAIN(TestRunCancel)
#include "tst_run_cancel.moc"
