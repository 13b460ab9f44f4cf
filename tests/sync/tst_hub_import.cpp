// A hub's back-office order import and the start of its chain, against a
// real PostgreSQL in the "orvane" flavour: what each imported order and
// customer holds, the central marks, and exactly once through a lost
// central commit, a failed mark and two hubs at once.

#include "hub_fixture.h"
#include "store/order_form_lock.h"

#include <QtTest>

#include <thread>

using namespace zev;
using namespace zev::store;

class TestHubImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_CENTRAL(); }

    // The released orders of the "Empresa" setting become pending local
    // orders, their items in order, a customer the hub lacks is made from
    // the central row, and each central order is marked with its local
    // number in the same transaction as its log row. A second run imports
    // nothing.
    void importsEachOrderOnce()
    {
        HubSetup s(QStringLiteral("zh_importa"));
        QVERIFY(s.ok);
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.presenter.shown.last().text, QStringLiteral("Fim de atualização!"));
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Importando Pedido # 501...")));

        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 2);
        Table<Vendas> vda(*s.store);
        vda.rec.numer = 1;
        QVERIFY(vda.get(Vendas::KEYNUMER));
        QCOMPARE(vda.rec.id, 1);
        QCOMPARE(vda.rec.situa, 1);
        QCOMPARE(vda.rec.id_empresa, 1);
        QCOMPARE(vda.rec.cod_vendedor, 12);
        QCOMPARE(vda.rec.clien, 500);
        QCOMPARE(vda.rec.fconta, 1); // 3 becomes 1
        QCOMPARE(vda.rec.cod_pauta, 0);
        QCOMPARE(vda.rec.total, 100.5);
        QCOMPARE(vda.rec.comis, 4.5);
        QCOMPARE(vda.rec.e_ender.value(), QStringLiteral("Rua A"));
        QCOMPARE(vda.rec.obs.value(), QStringLiteral("obs a"));
        QCOMPARE(s.count("SELECT count(*) FROM vendas_i WHERE id_venda=1"), 2);
        QCOMPARE(s.count("SELECT produ FROM vendas_i WHERE id_venda=1 ORDER BY id_vendasi LIMIT 1"), 10);
        QCOMPARE(s.count("SELECT CAST(vl_ipi * 100 AS INTEGER) FROM vendas_i WHERE produ=11"), 125);
        vda.rec.numer = 2;
        QVERIFY(vda.get(Vendas::KEYNUMER));
        QCOMPARE(vda.rec.fconta, 2);
        QCOMPARE(vda.rec.cod_pauta, 33);
        QCOMPARE(vda.rec.clien, 900777);

        Table<Clientes> cli(*s.store);
        cli.rec.id = 900777;
        QVERIFY(cli.get(Clientes::KEYID));
        QCOMPARE(cli.rec.razao.value(), QStringLiteral("Cliente D'Ávila \\ Central; Ltda"));
        QCOMPARE(cli.rec.cgcpf.value(), QStringLiteral("12.345.678/0001-90"));
        QCOMPARE(cli.rec.cod_vendedor, 12); // the hub's seller
        QCOMPARE(cli.rec.t_end, 0);         // not the central one
        QCOMPARE(cli.rec.t_ser, 0);

        QCOMPARE(
            s.centralValue("SELECT num_ped_zev || '/' || num_client_vend FROM orvane.pedidos WHERE id_pedido=970001"),
            QStringLiteral("ZEV#1/ZEV # 1"));
        QCOMPARE(s.centralValue("SELECT num_ped_zev FROM orvane.pedidos WHERE id_pedido=970002"),
                 QStringLiteral("ZEV#2"));
        QCOMPARE(s.centralValue("SELECT string_agg(num_ped_zev, ',' ORDER BY id_pedido) FROM orvane.pedidos WHERE "
                                "id_pedido IN (970003, 970004, 970005)"),
                 QStringLiteral("ZEV#12,,"));
        QCOMPARE(s.centralValue("SELECT string_agg(descricao, ',' ORDER BY id) FROM gestao.log WHERE tabela='pedido' "
                                "AND id >= 970000"),
                 QStringLiteral("Importação ZEV # 1,Importação ZEV # 2"));

        const QByteArray before = storeDigest(*s.store.another(), {"vendas", "vendasi", "clientes"});
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QCOMPARE(storeDigest(*s.store.another(), {"vendas", "vendasi", "clientes"}), before);
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.log WHERE tabela='pedido' AND id >= 970000"),
                 QStringLiteral("2"));
    }

    // An order that cannot be imported stops the run before anything of it
    // is written on either side; the orders before it stay imported.
    void aFailedOrderLeavesNoTrace_data()
    {
        QTest::addColumn<QString>("central");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("imported");
        QTest::newRow("unknown price list") << "UPDATE orvane.pedidos SET num_pauta='XX' WHERE id_pedido=970002"
                                            << "Pauta inválida!|Número Pauta: XX" << 1;
        QTest::newRow("the mark fails")
            << "CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.numero = 501 AND "
               "NEW.num_ped_zev LIKE 'ZEV#%' THEN RAISE EXCEPTION 'marca recusada'; END IF; RETURN NEW; END $$; "
               "CREATE TRIGGER recusa BEFORE UPDATE ON orvane.pedidos FOR EACH ROW EXECUTE FUNCTION recusa();"
            << "marca recusada" << 0;
        QTest::newRow("customer of neither side") << "DELETE FROM orvane.clientes WHERE id_cliente=900777"
                                                  << "Erro (35) ao ler cliente # 900777!" << 1;
        QTest::newRow("items cannot be read") << "REVOKE SELECT ON orvane.peditens FROM zevplus"
                                              << "permission denied" << 0;
    }
    void aFailedOrderLeavesNoTrace()
    {
        QFETCH(QString, central);
        QFETCH(QString, message);
        QFETCH(int, imported);
        HubSetup s(QStringLiteral("zh_falha"));
        QVERIFY(s.ok);
        QString error;
        QVERIFY2(central.startsWith("REVOKE") ? central::admin("\\c zh_falha\n" + central + ";")
                                              : central::exec(s.database, central, &error),
                 qPrintable(error));
        QVERIFY(!s.hubRun());
        QVERIFY2(s.messages().join('\n').contains(message), qPrintable(s.messages().join('\n')));
        QVERIFY(!s.messages().join('\n').contains("Fim de atualização!"));
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), imported);
        QCOMPARE(s.count("SELECT count(*) FROM clientes WHERE id=900777"), 0);
        QCOMPARE(s.centralValue("SELECT count(*) FROM orvane.pedidos WHERE num_ped_zev LIKE 'ZEV#%' AND id_empresa=7"),
                 QString::number(1 + imported));
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.log WHERE tabela='pedido' AND id >= 970000"),
                 QString::number(imported));
    }

    // An order the back office released without items comes as a pending
    // order without items, marked like the others, once.
    void anOrderWithoutItemsIsImportedEmpty()
    {
        HubSetup s(QStringLiteral("zh_sem_itens"));
        QVERIFY(s.ok);
        QVERIFY(central::exec(s.database,
                              "INSERT INTO orvane.pedidos (id_pedido, id_empresa, numero, situa, data, clien, fconta, "
                              "num_pauta, totpr, total, num_ped_zev) VALUES (970006, 7, 506, 2, '2026-12-06', 500, 1, "
                              "'', 0, 0, '');"));
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 3);
        Table<Vendas> vda(*s.store);
        vda.rec.numer = 3;
        QVERIFY(vda.get(Vendas::KEYNUMER));
        QCOMPARE(vda.rec.situa, 1);
        QCOMPARE(vda.rec.clien, 500);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM vendas_i WHERE id_venda=%1").arg(vda.rec.id)), 0);
        QCOMPARE(s.centralValue("SELECT num_ped_zev FROM orvane.pedidos WHERE id_pedido=970006"),
                 QStringLiteral("ZEV#3"));
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 3);
    }

    // The central commit of an order is lost after the local one: the next
    // run finds the order unmarked there and imported here, and marks it
    // with the number it has, importing nothing twice.
    void aLostCentralCommitIsMarkedNextRun()
    {
        HubSetup s(QStringLiteral("zh_commit"));
        QVERIFY(s.ok);
        bool marked = false, cut = false;
        QVERIFY(!s.hubRun(nullptr, [&](const QString &sql) {
            marked = marked || sql.startsWith(QStringLiteral("UPDATE orvane.pedidos SET num_ped_zev"));
            if (marked && !cut && sql == QStringLiteral("commit;") && (cut = true))
                central::admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname='zh_commit' "
                               "AND pid <> pg_backend_pid();");
        }));
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 1);
        QCOMPARE(s.centralValue("SELECT num_ped_zev FROM orvane.pedidos WHERE id_pedido=970001"), QString());

        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.count("SELECT count(*) FROM vendas"), 2);
        QCOMPARE(s.count("SELECT count(*) FROM vendas_i"), 3);
        QCOMPARE(s.centralValue("SELECT string_agg(num_ped_zev, ',' ORDER BY id_pedido) FROM orvane.pedidos WHERE "
                                "id_pedido IN (970001, 970002)"),
                 QStringLiteral("ZEV#1,ZEV#2"));
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Pedido # 501 já importado: ZEV # 1")));
    }

    // Customer ids from 900000 are also the hub's own customers: an order
    // takes the customer here of its id only when it is the same one. (In
    // the chain the customers are published first, so the central row is
    // the one here by then; the import checks all the same.)
    void aLocalCustomerOfTheSameIdMustBeTheSame_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("imports");
        QTest::newRow("the same document") << "12.345.678/0001-90" << true;
        QTest::newRow("another customer") << "98.765.432/0001-10" << false;
    }
    void aLocalCustomerOfTheSameIdMustBeTheSame()
    {
        QFETCH(QString, document);
        QFETCH(bool, imports);
        HubSetup s(QStringLiteral("zh_cliente"));
        QVERIFY(s.ok);
        Table<Clientes> cli(*s.store);
        cli.rec.id = 900777;
        cli.rec.razao = QStringLiteral("Cliente daqui");
        cli.rec.cgcpf = document;
        QVERIFY(cli.add());
        QCOMPARE(s.importOnly(), imports);
        QCOMPARE(s.count("SELECT count(*) FROM vendas WHERE clien=900777"), imports ? 1 : 0);
        cli.rec.id = 900777;
        QVERIFY(cli.get(Clientes::KEYID));
        QCOMPARE(cli.rec.razao.value(), QStringLiteral("Cliente daqui"));
    }

    // Two hubs of the company import at the same moment: each central
    // order goes to exactly one of them.
    void twoHubsImportEachOrderOnce()
    {
        HubSetup s(QStringLiteral("zh_dois"));
        QVERIFY(s.ok);
        QString sql;
        for (int i = 0; i < 40; ++i)
            sql += QStringLiteral("INSERT INTO orvane.pedidos (id_pedido, id_empresa, numero, situa, data, clien, "
                                  "num_ped_zev) VALUES (%1, 7, %2, 2, '2026-12-10', 500, '');")
                       .arg(971000 + i)
                       .arg(600 + i);
        QVERIFY(central::exec(s.database, sql));
        HubSetup other(QStringLiteral("zh_dois_b"));
        other.database = s.database;
        bool a = false, b = false;
        std::thread t([&] { b = other.hubRun(); });
        a = s.hubRun();
        t.join();
        QVERIFY2(a && b, qPrintable((s.messages() + other.messages()).join('\n')));
        const int here = s.count("SELECT count(*) FROM vendas");
        const int there = other.count("SELECT count(*) FROM vendas");
        QCOMPARE(here + there, 42);
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.log WHERE tabela='pedido' AND id >= 970000"),
                 QStringLiteral("42"));
        QCOMPARE(s.centralValue("SELECT count(*) FROM orvane.pedidos WHERE id_empresa=7 AND num_ped_zev LIKE 'ZEV#%'"),
                 QStringLiteral("43"));
    }

    // The customer numbers handed out by the central stay at 950000 and
    // above, and the sequence only ever goes up.
    void customerNumbersStayAbove950000_data()
    {
        QTest::addColumn<qlonglong>("before"); // the sequence's last value
        QTest::addColumn<qlonglong>("next");   // what nextval gives after the step
        QTest::newRow("below") << 123LL << 950001LL;
        QTest::newRow("just below") << 949998LL << 950001LL;
        QTest::newRow("above: the probe's number is used up") << 950009LL << 950011LL;
    }
    void customerNumbersStayAbove950000()
    {
        QFETCH(qlonglong, before);
        QFETCH(qlonglong, next);
        HubSetup s(QStringLiteral("zh_sequencia"));
        QVERIFY(s.ok);
        QVERIFY(central::exec(
            s.database, QStringLiteral("SELECT setval('orvane.clientes_id_cliente_seq', %1, true);").arg(before)));
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.centralValue("SELECT nextval('orvane.clientes_id_cliente_seq')"), QString::number(next));
    }

    // The order form open on the folder, or a communication under way:
    // nothing runs.
    void refusedWhileTheFolderIsBusy()
    {
        HubSetup s(QStringLiteral("zh_ocupada"));
        QVERIFY(s.ok);
        QLockFile lock(s.store.db->path() + QStringLiteral(".comunicacao"));
        QVERIFY(lock.tryLock(0));
        QVERIFY(!s.hubRun());
        QVERIFY(s.messages().join('\n').contains("Já existe uma comunicação em andamento"));
        lock.unlock();
        {
            const store::OrderFormInProgress form(s.store.db->folder());
            QVERIFY(!s.hubRun());
            QCOMPARE(s.messages().last(), QStringLiteral("Aviso: Cadastro de pedidos está aberto!|Impossível fazer "
                                                         "atualização!"));
        }
        QCOMPARE(s.centralValue("SELECT count(*) FROM orvane.pedidos WHERE num_ped_zev LIKE 'ZEV#%' AND id_empresa=7"),
                 QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestHubImport)
#include "tst_hub_import.moc"
