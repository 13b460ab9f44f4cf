// The order upload with the customer upload, in both flavours, against the
// test cluster: what reaches the server, what the local tables say after,
// the numbering, the values each back office codes its own way, and the
// faults that stop the run.
#include "upload_fixture.h"

#include "common/config_files.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

// Both flavours keep their orders in a schema named after the flavour itself, so "sig" gives
// sig.pedidos and "orvane" gives orvane.pedidos.
QString schemaOf(const QString &flavour)
{
    return flavour;
}
// The customer table differs per back office: "sig" gives sig.corrent, and any other flavour gives
// orvane.clientes. Use it together with customerId, which names the key column of the same table.
QString customerTable(const QString &flavour)
{
    return flavour == "sig" ? "sig.corrent" : "orvane.clientes";
}
// This is the key column of the table from customerTable for the same flavour. The two must always
// be used together, or the queries name a column the table lacks.
QString customerId(const QString &flavour)
{
    return flavour == "sig" ? "id_corrent" : "id_cliente";
}
// This is the first central order number a freshly created database hands out. Each test counts up
// from it; for example, on "sig" the second order sent in a run gets 5004.
int firstNumber(const QString &flavour)
{
    return flavour == "sig" ? 5003 : 7503; // the demo gave 5000/7500 and the back office used the next two
}

// A customer that exists only on the server, outside seller 12's list.
bool addCentralCustomer(const QString &db, const QString &flavour, int id, const QString &document)
{
    // The row is built by plain concatenation, so the document must contain no single quote. The
    // municipality is the smallest id in gestao.municipio and the seller is 99. The caller checks
    // the result with QVERIFY.
    return central::exec(db, "INSERT INTO " + customerTable(flavour) + " (" + customerId(flavour)
                                 + ", ativo, pesso, nome, razao, cgcpf, suf_cgcpf, cod_vendedor, id_municipio) VALUES ("
                                 + QString::number(id) + ", 1, 1, 'Central', 'Cliente Central Ltda', '" + document
                                 + "', '', 99, (SELECT min(id_municipio) FROM gestao.municipio))");
}

} // namespace

// Each slot works on a database with its own name, so rows left by one test never reach another.
// The _data slots that call flavours() run the same test once for "sig" and once for "orvane".
class TestUpload : public QObject {
    Q_OBJECT

    void flavours()
    {
        // This is the only column for flavour-only tests. Each row name equals its value, so the
        // data tag also names the back office.
        QTest::addColumn<QString>("flavour");
        QTest::newRow("sig") << "sig";
        QTest::newRow("orvane") << "orvane";
    }

    // The server's orders of the given local orders: numero|clien per order,
    // found by their names.
    QString centralOrder(UploadSetup &s, const QString &flavour, int32_t orderId, const QString &columns)
    {
        // The server order is found by num_ped_zev, which must equal the local order's identity.
        // The columns come back joined by "|", so "numero, clien" reads like "5003|4321".
        const QStringList r =
            central::rows(s.database, "SELECT " + columns + " FROM " + schemaOf(flavour)
                                          + ".pedidos WHERE num_ped_zev = '" + s.identity(s.order(orderId)) + "'");
        // A single row comes back bare. Any other count is prefixed in angle brackets, so a
        // missing order reads "<0 rows> " (the empty join leaves the trailing space) and a
        // duplicate shows both rows in the failure text.
        return r.size() == 1 ? r[0] : "<" + QString::number(r.size()) + " rows> " + r.join(';');
    }

    // A fresh central database and a data folder after its Total run, with
    // goods delivered at once from stock place 1.
    static bool deliveringAtOnce(UploadSetup &s, const QString &flavour)
    {
        // This fails as soon as either creating the database or priming the data folder fails; the
        // configuration is changed only after both succeed.
        if (!central::createDatabase(s.database, flavour) || !s.prime())
            return false;
        // Turning on immediate delivery from stock place 1 is what makes "orvane" write 'PE' stock
        // movements for orders marked produto_entregue. Both tests that use this helper count
        // those movements.
        s.setConfig([](ZevCfg &c) {
            c.ativa_entrega_imediata = 1;
            c.id_estlocal = 1;
        });
        return true;
    }

private slots:
    void initTestCase()
    {
        // Qt's test mode sends the standard locations to test-only folders. Preferences written
        // here, such as the time-out changed in aServerThatStopsAnsweringEndsTheRun, then stay out
        // of the user's real settings.
        QStandardPaths::setTestModeEnabled(true);
        REQUIRE_CENTRAL();
    }

    // There is one row per back office.
    void threeOrders_data() { flavours(); }
    void threeOrders()
    {
        QFETCH(QString, flavour);
        // The database name carries the flavour, so both rows can exist side by side on the
        // cluster.
        const QString db = "zu_three_" + flavour;
        UploadSetup s(db);
        QVERIFY(deliveringAtOnce(s, flavour));
        // Customer 4321 exists only on the server, with the same document as the local customer
        // `known` below. The upload is expected to match the two by that document instead of
        // sending a copy.
        QVERIFY(addCentralCustomer(db, flavour, 4321, "11.222.333/0001-81"));

        // The name and the note mix apostrophes, semicolons and backslashes. The comparisons
        // further down require them to arrive on the server character for character.
        const QString name = "Padaria D'Ávila; Filial \\ Centro";
        const QString note = "Entregar à tarde; portão 'B' \\ fundos";
        // The list after the lambda gives the customer's partners. Both partners are expected in
        // gestao.socios under the server id the customer receives.
        const int32_t fresh = s.addCustomer(
            [&](Clientes &c) {
                c.razao = name;
                c.nome = "D'Ávila";
                c.cgcpf = "45.997.418/0001-53";
                c.obs = note;
            },
            {"Ana D'Ávila", "José \\ Souza; Jr."});
        // This customer shares its document with central customer 4321 and has one partner.
        const int32_t known = s.addCustomer([](Clientes &c) { c.cgcpf = "11.222.333/0001-81"; }, {"Sócio Único"});
        // New local customers get ids above 900000, in increasing order. Later the test expects no
        // local customer or partner id above 900000 to remain.
        QVERIFY(fresh > 900000 && known > fresh);
        const int32_t p = s.product();
        // A Line is read as product, quantity, price, note and accessories. The first order has a
        // default line of p plus a line with quantity 1, price 3.25 and a note.
        const int32_t first = s.addOrder(fresh, {{p}, {p, "1", "3.25", "com nota"}});
        const int32_t second = s.addOrder(known, {{p}});
        // The third order has p with quantity 3, price 7.00 and accessories 1 and 2, plus a
        // different product with subcategoria 0. Because it is delivered at once, its two items
        // give the two 'PE' movements expected on "orvane".
        const int32_t third = s.addOrder(fresh,
                                         {{p, "3", "7.00", "", {{1, "2.50"}, {2, "4.00"}}},
                                          {s.product("id <> " + QString::number(p) + " AND subcategoria = 0")}},
                                         [](Vendas &v) { v.produto_entregue = 1; });

        // If the run fails, the presenter's messages become the failure text.
        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.lastOrdersSent, 3);
        // Only one customer goes, the fresh one; `known` was matched to 4321, so it is not
        // counted.
        QVERIFY(s.recorder.logs.contains("Enviados 3 Pedido(s) e 1 Cliente(s)..."));

        // The new customer went once, exactly as typed, with both partners;
        // the known one was found by its document and its partner went again.
        const QString freshId = central::value(db, "SELECT " + customerId(flavour) + " FROM " + customerTable(flavour)
                                                       + " WHERE cgcpf = '45.997.418/0001-53'");
        // The server assigns its own id to the new customer, below the 900000 range used for local
        // ids.
        QVERIFY(freshId.toInt() > 0 && freshId.toInt() < 900000);
        QCOMPARE(central::rows(db, "SELECT razao, nome, obs FROM " + customerTable(flavour)
                                       + " WHERE cgcpf = "
                                         "'45.997.418/0001-53'"),
                 QStringList({name + "|D'Ávila|" + note}));
        // Rows are ordered by name so the comparison does not depend on insert order. Both
        // partners arrive with the same quota and role.
        QCOMPARE(central::rows(db, "SELECT nome, vl_quotas, funcao FROM gestao.socios WHERE id_cliente = " + freshId
                                       + " ORDER BY nome"),
                 QStringList({"Ana D'Ávila|1500.50|Sócia-gerente", "José \\ Souza; Jr.|1500.50|Sócia-gerente"}));
        // The known document still appears only once on the server, so no second customer row was
        // created.
        QCOMPARE(central::value(db, "SELECT count(*) FROM " + customerTable(flavour)
                                        + " WHERE cgcpf = '11.222.333/0001-81'"),
                 QString("1"));
        // Customer 4321 was created without partners, so this single row is the local partner sent
        // with the order.
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.socios WHERE id_cliente = 4321"), QString("1"));
        // The expected line names the local customer id, the document, the server id and the local
        // number `numer` of the second order.
        QVERIFY2(s.recorder.logs.contains("Cliente # " + QString::number(known)
                                          + " (documento 11.222.333/0001-81) já está no servidor como cliente # "
                                            "4321: o pedido # "
                                          + QString::number(s.order(second).numer)
                                          + " vai para ele e o cadastro local passa a ser o do servidor..."),
                 qPrintable(s.recorder.logs.join('\n')));

        // Each order once, numbered in turn after the numbers in use, with
        // the central customer ids; here transmitted with those numbers.
        const int n = firstNumber(flavour);
        // Orders are numbered in the order they were created. On "sig" this gives 5003 for the
        // fresh customer, 5004 for customer 4321 and 5005 for the fresh customer again.
        QCOMPARE(centralOrder(s, flavour, first, "numero, clien"), QString::number(n) + '|' + freshId);
        QCOMPARE(centralOrder(s, flavour, second, "numero, clien"), QString::number(n + 1) + "|4321");
        QCOMPARE(centralOrder(s, flavour, third, "numero, clien"), QString::number(n + 2) + '|' + freshId);
        // `k` steps 0, 1, 2, so num_erp must read n, n+1, n+2. situa 3 is the state of an order
        // that was sent.
        int k = 0;
        for (int32_t id : {first, second, third}) {
            const Vendas v = s.order(id);
            QCOMPARE(int(v.situa), 3);
            QCOMPARE(v.num_erp, n + k++);
        }
        // The local orders now point at the central customer ids instead of the ids above 900000.
        QCOMPARE(s.order(first).clien, freshId.toInt());
        QCOMPARE(s.order(third).clien, freshId.toInt());
        QCOMPARE(s.order(second).clien, 4321);
        // numped_gestao keeps the last number given out; after three orders that is n+2.
        QCOMPARE(central::value(db, "SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa = 1"),
                 QString::number(n + 2));

        // Items, accessories and, for goods delivered at once, the stock.
        const QString items = "SELECT count(*) FROM " + flavour + ".peditens i JOIN " + flavour
                              + ".pedidos p USING (id_pedido) WHERE p.numero = ";
        // Only the first order has two items.
        QCOMPARE(central::value(db, items + QString::number(n)), QString("2"));
        // The item key is id_peditem on "sig" and id_peditens on "orvane", while the accessory
        // table refers to it as id_peditem in both flavours. Expected rows are accessory id and
        // value, sorted by id.
        QCOMPARE(central::rows(db, "SELECT a.id_acessorio, a.valor FROM " + flavour + ".pedacessorio a JOIN " + flavour
                                       + ".peditens i ON i." + (flavour == "sig" ? "id_peditem" : "id_peditens")
                                       + " = a.id_peditem JOIN " + flavour
                                       + ".pedidos p USING (id_pedido) WHERE p.numero = " + QString::number(n + 2)
                                       + " ORDER BY 1"),
                 QStringList({"1|2.50", "2|4.00"}));
        // Only "orvane" writes 'PE' stock movements: one per item of the order delivered at once,
        // which gives 2 here. "sig" writes none.
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.estmovto WHERE origem_prefixo = 'PE'"),
                 flavour == "orvane" ? QString("2") : QString("0"));
        // There is one 'INC' log row per order sent. The customer's row is logged under
        // "correntistas" on "sig" and "clientes" on "orvane".
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.log WHERE operacao = 'INC' AND tabela = 'pedido'"),
                 QString("3"));
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.log WHERE operacao = 'INC' AND tabela = '"
                                        + QString(flavour == "sig" ? "correntistas" : "clientes") + "'"),
                 QString("1"));

        // Here the customers carry the central ids; their partners come
        // back with the partner download.
        QCOMPARE(s.count("SELECT count(*) FROM clientes WHERE id > 900000"), 0);
        // The local customer row was renumbered to the id the server gave it.
        QCOMPARE(s.count("SELECT count(*) FROM clientes WHERE id = " + freshId), 1);
        // No partner is left under a local customer id.
        QCOMPARE(s.count("SELECT count(*) FROM socios WHERE id_cliente > 900000"), 0);
        // The rex table must be empty after the run; every test here ends with this check.
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);
    }

    // The items of an order travel together in batches: a long order
    // arrives whole, in its order, each accessory under its own item, and
    // with the stock of goods delivered at once.
    void aLongOrderArrivesWhole_data() { flavours(); }
    // With 70 items, an order cannot fit in a single small group of rows, so this checks that the
    // whole order still lands intact.
    void aLongOrderArrivesWhole()
    {
        QFETCH(QString, flavour);
        const QString db = "zu_long_" + flavour;
        UploadSetup s(db);
        QVERIFY(deliveringAtOnce(s, flavour));
        const int32_t p = s.product();
        std::vector<Line> lines;
        // Item i has quantity i and the note i padded to three digits ("007"). Sorting the notes
        // as text then matches the numeric order, and on the server qtd must equal ordem.
        for (int i = 1; i <= 70; ++i) // the items go in the order of their notes
            lines.emplace_back(p, QString::number(i), "1.00", QString::number(i).rightJustified(3, u'0'),
                               Line::Accessories{});
        // Accessories go on the first and last items and on two neighbours in between. Each value
        // starts with its item's number, for example 49.25 for item 49, so a misplaced accessory
        // shows at once.
        for (int at : {1, 49, 50, 70})
            lines[size_t(at - 1)].accessories = {{1, QString::number(at) + ".25"}, {2, "0.50"}};
        // The whole order is delivered at once, so "orvane" must write one stock movement per
        // item.
        const int32_t id = s.addOrder(s.customer(), lines, [](Vendas &v) { v.produto_entregue = 1; });
        QVERIFY(id != 0);

        // A "Parcial" run: the tables come down after the upload.
        QVERIFY2(s.run(RunType::Parcial), qPrintable(s.messages().join('\n')));
        // It is the only order in the run, so it takes the first number.
        const QString number = QString::number(firstNumber(flavour));
        QCOMPARE(s.order(id).num_erp, number.toInt());
        const QString itemId = flavour == "sig" ? "id_peditem" : "id_peditens";
        const QString ofOrder = " JOIN " + flavour + ".pedidos p USING (id_pedido) WHERE p.numero = " + number;
        // FILTER counts the items whose qtd equals ordem. "70/70" means every item arrived and
        // sits at its own position.
        QCOMPARE(central::value(db, "SELECT count(*) FILTER (WHERE i.qtd = i.ordem) || '/' || count(*) FROM " + flavour
                                        + ".peditens i" + ofOrder),
                 QString("70/70"));
        // Rows are ordered by item position and then accessory id, which gives two rows per item
        // for items 1, 49, 50 and 70.
        QCOMPARE(central::rows(db, "SELECT i.ordem, a.id_acessorio, a.valor FROM " + flavour + ".pedacessorio a JOIN "
                                       + flavour + ".peditens i ON i." + itemId + " = a.id_peditem" + ofOrder
                                       + " ORDER BY 1, 2"),
                 QStringList({"1|1|1.25", "1|2|0.50", "49|1|49.25", "49|2|0.50", "50|1|50.25", "50|2|0.50",
                              "70|1|70.25", "70|2|0.50"}));
        // "orvane" writes 70 movements, one per item; "sig" writes none.
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.estmovto WHERE origem_prefixo = 'PE'"),
                 flavour == "orvane" ? QString("70") : QString("0"));
    }

    // An order the server refuses, or whose product is not here, stays
    // released with its reason in Portuguese; the orders around it go, the
    // run completes, and the server keeps nothing of it. Neither the
    // server's English nor a statement reaches the user.
    void aRefusedOrderStaysTheOthersGo_data()
    {
        // Each row gives the flavour, a fault key that the test branches on, and the expected
        // Portuguese tail of the log line.
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // The loop adds five faults for each flavour, ten rows in all.
        for (const char *flavour : {"sig", "orvane"}) {
            // Product 99999999 is not in the local store (the test calls it `gone`).
            QTest::addRow("%s, produto inexistente", flavour) << QString(flavour) << "produto"
                                                              << "Produto inválido! Id # 99999999";
            // A quantity of 5000 breaks the check qtd < 1000 that the test adds, so the insert
            // fails with SQLSTATE 23514.
            QTest::addRow("%s, inserção recusada", flavour)
                << QString(flavour) << "recusa"
                << "um valor não passou nas regras do servidor (SQLSTATE 23514";
            // A quantity of 200000000000 is beyond what the server's column takes, which gives
            // SQLSTATE 22003.
            QTest::addRow("%s, quantidade além do limite", flavour)
                << QString(flavour) << "limite"
                << "um valor passa do limite que o servidor aceita (SQLSTATE 22003";
            // A deferred trigger raises at commit time, so the message is wrapped as a failed
            // confirmation of the order.
            QTest::addRow("%s, commit recusado", flavour)
                << QString(flavour) << "commit"
                << "O servidor não confirmou o pedido: o servidor recusou o comando (SQLSTATE P0001: pedido recusado)";
            // A trigger on gestao.zevcfg refuses to store the second order's number.
            QTest::addRow("%s, numeração recusada", flavour)
                << QString(flavour) << "numeracao"
                << "o servidor recusou o comando (SQLSTATE P0001: numeração recusada)";
        }
    }
    void aRefusedOrderStaysTheOthersGo()
    {
        QFETCH(QString, flavour);
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        // Each fault and flavour gets its own database, since some rows change the server's
        // schema.
        const QString db = "zu_fail_" + fault + '_' + flavour;
        QVERIFY(central::createDatabase(db, flavour));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        const int32_t gone = 99999999;
        // Only the "recusa" row adds this constraint; the test drops it before the second run.
        if (fault == "recusa")
            QVERIFY(
                central::exec(db, "ALTER TABLE " + flavour + ".peditens ADD CONSTRAINT zev_limite CHECK (qtd < 1000)"));
        // The commit and the numbering are refused once (a sequence does not
        // roll back): the second order's, and the next order takes its number.
        if (fault == "commit" || fault == "numeracao")
            QVERIFY(central::exec(db, "CREATE SEQUENCE public.zev_uma"));
        // The trigger is deferred to commit and matches numero firstNumber+1. The first order
        // takes firstNumber, so the second order is the one refused.
        if (fault == "commit") // the server refuses the second order when it commits
            QVERIFY(central::exec(
                db, "CREATE FUNCTION public.zev_recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "IF NEW.numero = "
                        + QString::number(firstNumber(flavour) + 1)
                        + " AND nextval('public.zev_uma') = 1 THEN RAISE EXCEPTION 'pedido recusado'; END IF; "
                          "RETURN NEW; END $$;"
                          "CREATE CONSTRAINT TRIGGER zev_recusa AFTER INSERT ON "
                        + flavour
                        + ".pedidos DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.zev_recusa();"));
        // BEFORE UPDATE on gestao.zevcfg raises when numped_gestao is being set to firstNumber+1,
        // which is the number the second order would record.
        if (fault == "numeracao") // the server refuses the second order's number
            QVERIFY(central::exec(
                db, "CREATE FUNCTION public.zev_recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "IF NEW.numped_gestao = "
                        + QString::number(firstNumber(flavour) + 1)
                        + " AND nextval('public.zev_uma') = 1 THEN RAISE EXCEPTION 'numeração recusada'; END IF; "
                          "RETURN NEW; END $$;"
                          "CREATE TRIGGER zev_recusa BEFORE UPDATE ON gestao.zevcfg FOR EACH ROW EXECUTE FUNCTION "
                          "public.zev_recusa();"));
        // This picks the failing line per fault. For "commit" and "numeracao" the line is a plain
        // quantity 2, because the refusal comes from the server's triggers.
        const Line bad = fault == "produto"  ? Line(gone)
                         : fault == "recusa" ? Line(p, "5000")
                         : fault == "limite" ? Line(p, "200000000000")
                                             : Line(p, "2");
        // The middle order carries one good item and the bad line, between two plain orders, so
        // the test shows that the orders around it still go.
        const std::vector<int32_t> orders = {s.addOrder(s.customer(), {{p}}),
                                             s.addOrder(s.customer(), {{p, "1", "2.00", "antes"}, bad}),
                                             s.addOrder(s.customer(), {{p}})};
        // Every order must have been stored locally; an id of 0 fails the test.
        QVERIFY(std::count(orders.begin(), orders.end(), 0) == 0);

        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        // The presenter's messages and the log together must carry no statement text and no
        // "ERROR" from the server.
        const QString said = s.messages().join('\n') + '\n' + s.recorder.logs.join('\n');
        QVERIFY2(!said.contains("INSERT") && !said.contains("Comando SQL") && !said.contains("ERROR"),
                 qPrintable(said));
        // The expected line is the local order number `numer` followed by the reason from the data
        // row. It must appear exactly once.
        const QString stayed =
            "Pedidos que permanecem liberados: # " + QString::number(s.order(orders[1]).numer) + ": " + reason;
        QVERIFY2(s.recorder.logs.filter(stayed).size() == 1, qPrintable(said));
        QVERIFY2(s.lastOrdersSent == 2, qPrintable(said));
        const int n = firstNumber(flavour);
        // The third order takes n+1, so the refused order uses up no number, even when its number
        // was given out and then rolled back.
        QCOMPARE(s.order(orders[0]).num_erp, n);
        QCOMPARE(s.order(orders[2]).num_erp, n + 1);
        // The refused order stays released (situa 2) with no central number.
        QCOMPARE(int(s.order(orders[1]).situa), 2);
        QCOMPARE(s.order(orders[1]).num_erp, 0);
        QCOMPARE(centralOrder(s, flavour, orders[1], "numero"), QString("<0 rows> "));
        // The numbering row holds n+1, the number of the last order that went.
        QCOMPARE(central::value(db, "SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa = 1"),
                 QString::number(n + 1));
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);

        // Once the cause is gone, the next run sends it.
        if (fault == "recusa")
            QVERIFY(central::exec(db, "ALTER TABLE " + flavour + ".peditens DROP CONSTRAINT zev_limite"));
        else if (fault == "commit")
            QVERIFY(central::exec(db, "DROP TRIGGER zev_recusa ON " + flavour + ".pedidos"));
        else if (fault == "numeracao")
            QVERIFY(central::exec(db, "DROP TRIGGER zev_recusa ON gestao.zevcfg"));
        else if (fault == "limite")
            QVERIFY(s.count("UPDATE vendas_i SET qtd = '2.000', total = '21.00' WHERE qtd = '200000000000.000' "
                            "RETURNING 1")
                        == 1
                    && s.count("UPDATE vendas SET totpr = 23, total = 23 WHERE id = " + QString::number(orders[1])
                               + " RETURNING 1")
                           == 1);
        else
            QVERIFY(s.count("DELETE FROM vendas_i WHERE produ = " + QString::number(gone) + " RETURNING 1") == 1);
        // The presenter is cleared so that messages from the first run do not hide the outcome of
        // the second.
        s.presenter.clear();
        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        // On the second run the held order goes after the two that already went, with number n+2.
        QCOMPARE(s.order(orders[1]).num_erp, n + 2);
    }

    // A connection that drops in the middle of an order stops the run: the
    // log gives the connection's failure in Portuguese, not statements, and
    // the next run sends the order once.
    void aLostConnectionStopsTheRun()
    {
        // Only "sig" is used here; the trigger below sits on sig.peditens.
        const QString db = "zu_lost";
        QVERIFY(central::createDatabase(db, "sig"));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        // When an item's obs is 'derruba', the trigger ends its own server session during that
        // item's insert, which cuts the connection in the middle of an order.
        QVERIFY(central::exec(
            db, "CREATE FUNCTION public.zev_derruba() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF NEW.obs = 'derruba' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; "
                "END $$; CREATE TRIGGER zev_derruba BEFORE INSERT ON sig.peditens FOR EACH ROW EXECUTE FUNCTION "
                "public.zev_derruba();"));
        const int32_t first = s.addOrder(s.customer(), {{p}});
        // Only the middle order carries the note that triggers the cut.
        const int32_t cut = s.addOrder(s.customer(), {{p, "2", "10.50", "derruba"}});
        const int32_t last = s.addOrder(s.customer(), {{p}});

        // The run must report failure.
        QVERIFY(!s.run(RunType::SomentePedidos));
        const QString log = s.recorder.logs.join('\n');
        // The log names the local order number and the Portuguese text for SQLSTATE 57P01.
        QVERIFY2(log.contains("Pedido # " + QString::number(s.order(cut).numer)
                              + " não transmitido: o servidor foi "
                                "parado ou reiniciado (SQLSTATE 57P01"),
                 qPrintable(log));
        // Neither statement text nor the transaction's "begin;" may appear in the log.
        QVERIFY2(!log.contains("INSERT") && !log.contains("begin;"), qPrintable(log));
        const int n = firstNumber("sig");
        // The first order went before the cut. The cut order and the last one stay released,
        // because the run stopped at the cut.
        QCOMPARE(s.order(first).num_erp, n);
        QCOMPARE(int(s.order(cut).situa), 2);
        QCOMPARE(int(s.order(last).situa), 2);

        // With the trigger dropped, the rerun sends the two orders that were left.
        QVERIFY(central::exec(db, "DROP TRIGGER zev_derruba ON sig.peditens"));
        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        // The cut order takes n+1, so the number of the interrupted attempt was not kept.
        QCOMPARE(s.order(cut).num_erp, n + 1);
        QCOMPARE(s.order(last).num_erp, n + 2);
        // centralOrder gives the bare number only for exactly one row, so this also shows the
        // order was not inserted twice.
        QCOMPARE(centralOrder(s, "sig", cut, "numero"), QString::number(n + 1)); // once
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);
    }

    // Values stored here that the upload cannot trust hold their order back
    // before anything goes to the server; the other orders go.
    void untrustedValuesHoldTheirOrder_data()
    {
        // Each row is a local SQL change that the test applies only to the held order, plus the
        // text that must follow ": " in the log.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        QTest::newRow("quantity 0") << "UPDATE vendas_i SET qtd = '0.000'"
                                    << "quantidade 0.000 (deve ser maior que zero)";
        QTest::newRow("negative quantity") << "UPDATE vendas_i SET qtd = '-2.000'"
                                           << "quantidade -2.000";
        QTest::newRow("negative price") << "UPDATE vendas_i SET pruni = '-10.5000'"
                                        << "preço unitário negativo (-10.5000)";
        QTest::newRow("negative total") << "UPDATE vendas_i SET total = '-1.00'"
                                        << "total negativo (-1.00)";
        QTest::newRow("quantity not a number") << "UPDATE vendas_i SET qtd = 'dois'"
                                               << "o valor gravado em qtd não é um número (\"dois\")";
        QTest::newRow("price with an exponent") << "UPDATE vendas_i SET pruni = '1e5'"
                                                << "o valor gravado em pruni não é um número (\"1e5\")";
        // This case changes the order header (vendas) instead of an item, so the reason names the
        // order.
        QTest::newRow("header number as text") << "UPDATE vendas SET frete = 'x'"
                                               << "Pedido: o valor gravado em frete não é um número";
        // With no WHERE of its own, this deletes every item of the held order once the test
        // appends its filter.
        QTest::newRow("no items") << "DELETE FROM vendas_i"
                                  << "Pedido sem itens!";
    }
    void untrustedValuesHoldTheirOrder()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        // Runs of non-word characters in the data tag become "_", so "quantity 0" gives the
        // database zu_val_quantity_0.
        const QString db = "zu_val_" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
        QVERIFY(central::createDatabase(db, "sig"));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        const int32_t good = s.addOrder(s.customer(), {{p}});
        const int32_t held = s.addOrder(s.customer(), {{p}});
        // Changes to vendas_i are limited by id_venda, and changes to vendas by id, in both cases
        // to the held order only.
        QVERIFY(s.store.db->exec(change + (change.contains("vendas_i") ? " WHERE id_venda = " : " WHERE id = ")
                                 + QString::number(held)));

        // A held order does not fail the run.
        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        QCOMPARE(int(s.order(good).situa), 3);
        // The good order takes the first number, so the held order consumed none.
        QCOMPARE(s.order(good).num_erp, firstNumber("sig"));
        QCOMPARE(int(s.order(held).situa), 2);
        QCOMPARE(centralOrder(s, "sig", held, "numero"), QString("<0 rows> "));
        // The reason must follow ": " somewhere in the log.
        QVERIFY2(s.recorder.logs.join('\n').contains(": " + reason), qPrintable(s.recorder.logs.join('\n')));
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);
    }

    // An order the upload leaves released (its customer is unknown here)
    // between two that go: the run goes on, and no mark of it stays behind.
    void anOrderLeftBetweenTwo()
    {
        const QString db = "zu_left";
        QVERIFY(central::createDatabase(db, "sig"));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        const int32_t first = s.addOrder(s.customer(), {{p}});
        // Customer 87654321 does not exist locally, so this order is left with "Cliente
        // inválido!".
        const int32_t unknown = s.addOrder(87654321, {{p}});
        const int32_t last = s.addOrder(s.customer(), {{p}});

        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        const int n = firstNumber("sig");
        // The two orders that go are numbered n and n+1 with no gap for the one left behind.
        QCOMPARE(s.order(first).num_erp, n);
        QCOMPARE(int(s.order(unknown).situa), 2);
        QCOMPARE(s.order(last).num_erp, n + 1);
        // The expected line is the local number of the order left behind followed by its reason.
        QVERIFY2(s.recorder.logs.contains("Pedidos que permanecem liberados: # "
                                          + QString::number(s.order(unknown).numer) + ": Cliente inválido!."),
                 qPrintable(s.recorder.logs.join('\n')));
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);
    }

    // A read the upload goes past when it fails (the customer's second
    // seller, the seller's flex balance) leaves the order's server
    // transaction going: the order arrives whole, and the log says what
    // could not be read.
    void aFailedReadIsGonePast_data()
    {
        // Each row names its own database together with the statement that breaks the read and the
        // statement that restores it.
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("restore");
        // Renaming cod_vendedor2 makes the read of the customer's second seller fail; the restore
        // statement renames it back.
        QTest::newRow("segundo vendedor") << "zu_read_seller"
                                          << "ALTER TABLE sig.corrent RENAME COLUMN cod_vendedor2 TO cod_vendedor2_x"
                                          << "ALTER TABLE sig.corrent RENAME COLUMN cod_vendedor2_x TO cod_vendedor2";
        // Renaming saldo_flex makes the read of the seller's flex balance fail.
        QTest::newRow("saldo flex") << "zu_read_flex"
                                    << "ALTER TABLE gestao.flex RENAME COLUMN saldo_flex TO saldo_flex_x"
                                    << "ALTER TABLE gestao.flex RENAME COLUMN saldo_flex_x TO saldo_flex";
    }
    void aFailedReadIsGonePast()
    {
        QFETCH(QString, database);
        QFETCH(QString, broken);
        QFETCH(QString, restore);
        // This only gives the database name the short name the other tests use.
        const QString &db = database;
        QVERIFY(central::createDatabase(db, "sig"));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        const int32_t first = s.addOrder(s.customer(), {{p}, {p, "1", "3.25", "outra"}});
        const int32_t second = s.addOrder(s.customer(), {{p}});
        QVERIFY(central::exec(db, broken));

        // The restore runs before `ok` is checked. A failing QVERIFY returns from the slot, and
        // this order leaves the database intact either way.
        const bool ok = s.run(RunType::SomentePedidos);
        QVERIFY(central::exec(db, restore));
        QVERIFY2(ok, qPrintable(s.messages().join('\n')));
        // Two orders go, and exactly two log lines must say that a read failed and the upload went
        // on without it.
        QVERIFY2(s.recorder.logs
                         .filter("uma leitura do servidor falhou e o envio seguiu sem ela: o servidor não "
                                 "aceitou um comando")
                         .size()
                     == 2,
                 qPrintable(s.recorder.logs.join('\n')));
        const int n = firstNumber("sig");
        QCOMPARE(s.order(first).num_erp, n);
        QCOMPARE(s.order(second).num_erp, n + 1);
        // The two orders have 2 and 1 items, 3 in all, which shows that nothing was lost after the
        // failed read.
        QCOMPARE(central::value(db, "SELECT count(*) FROM sig.peditens i JOIN sig.pedidos p USING (id_pedido) WHERE "
                                    "p.numero IN ("
                                        + QString::number(n) + ", " + QString::number(n + 1) + ")"),
                 QString("3"));
        // There is one 'INC' log row per order.
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.log WHERE operacao = 'INC' AND tabela = 'pedido'"),
                 QString("2"));
    }

    // On a representative's link every round trip counts: past the first
    // order (which reads the reference rows the others reuse), an order of
    // a central customer goes in two statements, whatever its number of
    // items: its reads with the numbering lock, its rows with the commit.
    void roundTripsPerOrder_data() { flavours(); }
    void roundTripsPerOrder()
    {
        QFETCH(QString, flavour);
        const QString db = "zu_trips_" + flavour;
        QVERIFY(central::createDatabase(db, flavour));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        std::vector<Line> twenty;
        // Item i of each twenty-item order has quantity i+1, price 2.50 and its own note.
        for (int i = 0; i < 20; ++i)
            twenty.emplace_back(p, QString::number(i + 1), "2.50", "item " + QString::number(i));
        // The first order has a single item and the other three have twenty each. Only the three
        // after the first are measured.
        for (int k = 0; k < 4; ++k)
            QVERIFY(s.addOrder(s.customer(), k == 0 ? std::vector<Line>{{p}} : twenty));
        // The run is built here instead of through s.run, so that a statement observer can record
        // each text sent to the server.
        CommunicationRun run(*s.store, 1, &s.presenter, &s.recorder);
        QStringList sent;
        run.setStatementObserver([&](const QString &sql) { sent << sql; });
        // The run uses the setup's configuration and sends orders only.
        run.cfg = s.config();
        run.type = RunType::SomentePedidos;
        QVERIFY2(run.run(), qPrintable(s.messages().join('\n')));
        QCOMPARE(run.ordersSent(), 4);
        QList<int> starts;
        // Each order's server transaction starts with a statement beginning "begin;", so four
        // orders must give four starts.
        for (int i = 0; i < sent.size(); ++i)
            if (sent[i].startsWith("begin;"))
                starts << i;
        QCOMPARE(starts.size(), 4);
        // From each start, the scan moves to the first statement ending in "\ncommit;" and counts
        // it too. For example, with a start at 10 and the commit at 11, end becomes 12 and 12 - 10
        // = 2.
        for (int k = 1; k < 4; ++k) {
            int end = starts[k];
            while (end < sent.size() && !sent[end].endsWith("\ncommit;"))
                ++end;
            ++end; // past the commit
            QStringList texts;
            for (int i = starts[k]; i < end; ++i)
                texts << sent[i].left(60);
            QVERIFY2(end - starts[k] == 2, qPrintable(texts.join("\n")));
        }
    }

    // The order's log row carries the flex of its items as the server holds
    // them (the items go ahead of it, in the same round trip).
    void theLogRowCarriesTheItemsFlex()
    {
        const QString db = "zu_log_flex";
        QVERIFY(central::createDatabase(db, "sig"));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t p = s.product();
        const int32_t order = s.addOrder(s.customer(), {{p}, {p, "1", "3.25", "outra"}});
        QVERIFY(order);
        // Both items get vl_flex 1.25, so the server holds 2.50 in flex for the order.
        QCOMPARE(s.store.db->exec("UPDATE vendas_i SET vl_flex = 1.25 WHERE id_venda = " + QString::number(order)),
                 NoError);
        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        // The log row is found through the central order that carries this order's identity.
        const QString log = central::value(
            db, "SELECT descricao FROM gestao.log WHERE operacao = 'INC' AND tabela = 'pedido' AND id = (SELECT "
                "id_pedido FROM sig.pedidos WHERE num_ped_zev = '"
                    + s.identity(s.order(order)) + "')");
        // The 2.50 is the sum of the two items' flex as stored on the server.
        QVERIFY2(log.contains("/Flex: 0/2.50/"), qPrintable(log));
    }

    // Without a number to start from, no order goes: the row missing fails
    // silently, a number 0 tells the "sig" user what to set.
    void noNumbering_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<QString>("change");
        // `box` tells whether the warning about the missing order number must reach the user.
        QTest::addColumn<bool>("box");
        // A zero on "sig" raises the warning, while a missing row on "sig" and a zero or NULL on
        // "orvane" fail without it.
        QTest::newRow("sig, zero") << "sig"
                                   << "UPDATE gestao.zevcfg SET numped_gestao = 0" << true;
        QTest::newRow("sig, sem linha") << "sig"
                                        << "DELETE FROM gestao.zevcfg" << false;
        QTest::newRow("orvane, zero") << "orvane"
                                      << "UPDATE gestao.zevcfg SET numped_gestao = 0" << false;
        QTest::newRow("orvane, nulo") << "orvane"
                                      << "UPDATE gestao.zevcfg SET numped_gestao = NULL" << false;
    }
    void noNumbering()
    {
        QFETCH(QString, flavour);
        QFETCH(QString, change);
        QFETCH(bool, box);
        // The database name is derived from the data tag in the same way as in
        // untrustedValuesHoldTheirOrder.
        const QString db = "zu_num_" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
        QVERIFY(central::createDatabase(db, flavour));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t id = s.addOrder(s.customer(), {{s.product()}});
        // The change applies only to company 1, the company the orders belong to.
        QVERIFY(central::exec(db, change + " WHERE id_empresa = 1"));

        // Without a starting number the run fails, and the order stays released with nothing on
        // the server.
        QVERIFY(!s.run(RunType::SomentePedidos));
        QCOMPARE(s.messages().contains(
                     "Aviso: Falta definir número do pedido para comunicação no cadastro de empresas (ERP)!"),
                 box);
        QCOMPARE(int(s.order(id).situa), 2);
        QCOMPARE(centralOrder(s, flavour, id, "numero"), QString("<0 rows> "));
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);
    }

    // The central number skips the numbers the back office used after the
    // last one given, however many there are in a row.
    void numbering_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<QString>("used");
        QTest::addColumn<int>("expected");
        for (const char *flavour : {"sig", "orvane"}) {
            // With the last number at 500 and 501, 502 and 504 in use: 501 and 502 are skipped and
            // 503 is free, so 503 is taken even though 504 is in use. The other rows skip 100 or
            // 150 numbers in a row.
            QTest::addRow("%s, 501 502 504", flavour) << QString(flavour) << "ARRAY[501, 502, 504]" << 503;
            QTest::addRow("%s, 100 seguidos", flavour)
                << QString(flavour) << "ARRAY(SELECT generate_series(501, 600))" << 601;
            QTest::addRow("%s, 150 seguidos", flavour)
                << QString(flavour) << "ARRAY(SELECT generate_series(501, 650))" << 651;
        }
    }
    void numbering()
    {
        QFETCH(QString, flavour);
        QFETCH(QString, used);
        QFETCH(int, expected);
        const QString db = "zu_n_" + QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
        QVERIFY(central::createDatabase(db, flavour));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t id = s.addOrder(s.customer(), {{s.product()}});
        // Copies of a central order under the used numbers.
        const QString filter = flavour == "sig" ? " AND tipo = ''P''" : "";
        // The DO block copies every column except id_pedido, numero and num_ped_zev from one
        // company-1 order, once for each used number. Quotes in `used` are doubled for the same
        // reason as above.
        QVERIFY(central::exec(
            db, "DO $$ DECLARE cols text; BEGIN "
                "SELECT string_agg(quote_ident(column_name), ',') INTO cols FROM information_schema.columns "
                "WHERE table_schema = '"
                    + flavour
                    + "' AND table_name = 'pedidos' AND column_name NOT IN ('id_pedido', 'numero', 'num_ped_zev'); "
                      "EXECUTE format('INSERT INTO "
                    + flavour + ".pedidos (numero, %s) SELECT g, %s FROM (SELECT * FROM " + flavour
                    + ".pedidos WHERE id_empresa = 1" + filter + " LIMIT 1) p, unnest("
                    + QString(used).replace("'", "''") + ") g', cols, cols); END $$;"));
        // This checks the setup: numbers from 501 up to just below the expected one must all be
        // taken. For example, 501 and 502 give 2 = 503 - 501.
        QCOMPARE(central::value(db, "SELECT count(*) FROM " + flavour + ".pedidos WHERE numero > 500 AND numero < "
                                        + QString::number(expected)),
                 QString::number(expected - 501));
        // Setting numped_gestao to 500 makes the upload start looking at 501.
        QVERIFY(central::exec(db, "UPDATE gestao.zevcfg SET numped_gestao = 500 WHERE id_empresa = 1"));

        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.order(id).num_erp, expected);
        QCOMPARE(centralOrder(s, flavour, id, "numero"), QString::number(expected));
        QCOMPARE(central::value(db, "SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa = 1"),
                 QString::number(expected));
    }

    // Values each back office codes its own way, as they reach the server:
    // who pays the freight, and the bar a profile is sold by.
    void valuesAsEachBackOfficeCodesThem_data() { flavours(); }
    // Only the first order carries the profile lines; the fconta value is what the three orders
    // are compared on.
    void valuesAsEachBackOfficeCodesThem()
    {
        QFETCH(QString, flavour);
        const QString db = "zu_codes_" + flavour;
        QVERIFY(central::createDatabase(db, flavour));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t profile = s.product();
        // Subcategoria 103 turns the product into a profile, whose unit on "sig" is built from the
        // bar length.
        QCOMPARE(
            s.count("UPDATE produto SET subcategoria = 103 WHERE id = " + QString::number(profile) + " RETURNING 1"),
            1);
        // The short bar has length 950 and 2 pieces, and the long bar has length 12000 and 1
        // piece, both on the profile product.
        Line short_(profile), long_(profile, "1", "10.50", "barra longa");
        short_.length = 950;
        short_.pieces = 2;
        long_.length = 12000;
        long_.pieces = 1;
        std::vector<int32_t> orders;
        // The local fconta values 0, 1 and 2 become 0, 3, 2 on "sig" and 2, 3, 2 on "orvane".
        for (int fconta : {0, 1, 2})
            orders.push_back(s.addOrder(
                s.customer(), fconta == 0 ? std::vector<Line>{short_, long_} : std::vector<Line>{{s.product()}},
                [&](Vendas &v) { v.fconta = fconta; }));
        QVERIFY(std::count(orders.begin(), orders.end(), 0) == 0);

        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        const QStringList sent = flavour == "sig" ? QStringList{"0", "3", "2"} : QStringList{"2", "3", "2"};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(centralOrder(s, flavour, orders[i], "fconta"), sent[i]);
        // On "sig", length 950 reaches the server as "BR0950" and length 12000 as "B12000", in
        // item order.
        if (flavour == "sig")
            QCOMPARE(central::rows(db, "SELECT i.und_estoque FROM sig.peditens i JOIN sig.pedidos p USING (id_pedido) "
                                       "WHERE p.num_ped_zev = '"
                                           + s.identity(s.order(orders[0])) + "' ORDER BY i.ordem"),
                     QStringList({"BR0950", "B12000"}));
    }

    // A server that stops answering in the middle of an order (here: the
    // numbering row held by someone else) ends the run after the time-out
    // of "zev.ini", with the order released.
    void aServerThatStopsAnsweringEndsTheRun()
    {
        const QString db = "zu_silent";
        QVERIFY(central::createDatabase(db, "sig"));
        UploadSetup s(db);
        QVERIFY(s.prime());
        const int32_t id = s.addOrder(s.customer(), {{s.product()}});
        // The time-out preference is set to 1 second so that the blocked run ends quickly.
        QVERIFY(cfg::writePref(cfg::kComunicacaoTempoLimite, 1));
        // A second connection locks the numbering row with FOR UPDATE inside an open transaction,
        // so the upload's own read of that row waits.
        OdbcConnection holder;
        QVERIFY(holder.open(central::settings(db)));
        QVERIFY(holder.exec("begin;"));
        QVERIFY(holder.exec("SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa = 1 FOR UPDATE"));

        const bool completed = s.run(RunType::SomentePedidos);
        // The preference goes back to 120 before any check, since a failing QVERIFY would return
        // and leave the 1-second time-out in place.
        QVERIFY(cfg::writePref(cfg::kComunicacaoTempoLimite, 120));
        QVERIFY(!completed);
        // The message states the configured time-out, here 1 second.
        QVERIFY2(s.messages().join('\n').contains("O servidor não respondeu em 1 segundos"),
                 qPrintable(s.messages().join('\n')));
        QCOMPARE(int(s.order(id).situa), 2);
        // The rollback releases the lock. The order still must not be on the server afterwards.
        holder.exec("rollback;");
        QCOMPARE(centralOrder(s, "sig", id, "numero"), QString("<0 rows> "));
    }
};

// This generates a main() that runs TestUpload without a GUI application object.
QTEST_GUILESS_MAIN(TestUpload)
#include "tst_upload.moc"
