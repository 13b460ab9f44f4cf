// The order upload with the customer upload, in both flavours, against the
// test cluster: what reaches the server, what the local tables say after,
// the numbering, the values each back office codes its own way, and the
// faults that stop the run.
#include "upload_fixture.h"

#include "common/config_files.h"

#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

QString schemaOf(const QString &flavour)
{
    return flavour;
}
QString customerTable(const QString &flavour)
{
    return flavour == "sig" ? "sig.corrent" : "orvane.clientes";
}
QString customerId(const QString &flavour)
{
    return flavour == "sig" ? "id_corrent" : "id_cliente";
}
int firstNumber(const QString &flavour)
{
    return flavour == "sig" ? 5003 : 7503; // the demo gave 5000/7500 and the back office used the next two
}

// A customer that exists only on the server, outside seller 12's list.
bool addCentralCustomer(const QString &db, const QString &flavour, int id, const QString &document)
{
    return central::exec(db, "INSERT INTO " + customerTable(flavour) + " (" + customerId(flavour)
                                 + ", ativo, pesso, nome, razao, cgcpf, suf_cgcpf, cod_vendedor, id_municipio) VALUES ("
                                 + QString::number(id) + ", 1, 1, 'Central', 'Cliente Central Ltda', '" + document
                                 + "', '', 99, (SELECT min(id_municipio) FROM gestao.municipio))");
}

} // namespace

class TestUpload : public QObject {
    Q_OBJECT

    void flavours()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("sig") << "sig";
        QTest::newRow("orvane") << "orvane";
    }

    // The server's orders of the given local orders: numero|clien per order,
    // found by their names.
    QString centralOrder(UploadSetup &s, const QString &flavour, int32_t orderId, const QString &columns)
    {
        const QStringList r =
            central::rows(s.database, "SELECT " + columns + " FROM " + schemaOf(flavour)
                                          + ".pedidos WHERE num_ped_zev = '" + s.identity(s.order(orderId)) + "'");
        return r.size() == 1 ? r[0] : "<" + QString::number(r.size()) + " rows> " + r.join(';');
    }

private slots:
    void initTestCase() { REQUIRE_CENTRAL(); }

    void threeOrders_data() { flavours(); }
    void threeOrders()
    {
        QFETCH(QString, flavour);
        const QString db = "zu_three_" + flavour;
        QVERIFY(central::createDatabase(db, flavour));
        UploadSetup s(db);
        QVERIFY(s.prime());
        s.setConfig([](ZevCfg &c) {
            c.ativa_entrega_imediata = 1;
            c.id_estlocal = 1;
        });
        QVERIFY(addCentralCustomer(db, flavour, 4321, "11.222.333/0001-81"));

        const QString name = "Padaria D'Ávila; Filial \\ Centro";
        const QString note = "Entregar à tarde; portão 'B' \\ fundos";
        const int32_t fresh = s.addCustomer(
            [&](Clientes &c) {
                c.razao = name;
                c.nome = "D'Ávila";
                c.cgcpf = "45.997.418/0001-53";
                c.obs = note;
            },
            {"Ana D'Ávila", "José \\ Souza; Jr."});
        const int32_t known = s.addCustomer([](Clientes &c) { c.cgcpf = "11.222.333/0001-81"; }, {"Sócio Único"});
        QVERIFY(fresh > 900000 && known > fresh);
        const int32_t p = s.product();
        const int32_t first = s.addOrder(fresh, {{p}, {p, "1", "3.25", "com nota"}});
        const int32_t second = s.addOrder(known, {{p}});
        const int32_t third = s.addOrder(fresh,
                                         {{p, "3", "7.00", "", {{1, "2.50"}, {2, "4.00"}}},
                                          {s.product("id <> " + QString::number(p) + " AND subcategoria = 0")}},
                                         [](Vendas &v) { v.produto_entregue = 1; });

        QVERIFY2(s.run(RunType::SomentePedidos), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.lastOrdersSent, 3);
        QVERIFY(s.recorder.logs.contains("Enviados 3 Pedido(s) e 1 Cliente(s)..."));

        // The new customer went once, exactly as typed, with both partners;
        // the known one was found by its document and its partner went again.
        const QString freshId = central::value(db, "SELECT " + customerId(flavour) + " FROM " + customerTable(flavour)
                                                       + " WHERE cgcpf = '45.997.418/0001-53'");
        QVERIFY(freshId.toInt() > 0 && freshId.toInt() < 900000);
        QCOMPARE(central::rows(db, "SELECT razao, nome, obs FROM " + customerTable(flavour)
                                       + " WHERE cgcpf = "
                                         "'45.997.418/0001-53'"),
                 QStringList({name + "|D'Ávila|" + note}));
        QCOMPARE(central::rows(db, "SELECT nome, vl_quotas, funcao FROM gestao.socios WHERE id_cliente = " + freshId
                                       + " ORDER BY nome"),
                 QStringList({"Ana D'Ávila|1500.50|Sócia-gerente", "José \\ Souza; Jr.|1500.50|Sócia-gerente"}));
        QCOMPARE(central::value(db, "SELECT count(*) FROM " + customerTable(flavour)
                                        + " WHERE cgcpf = '11.222.333/0001-81'"),
                 QString("1"));
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.socios WHERE id_cliente = 4321"), QString("1"));

        // Each order once, numbered in turn after the numbers in use, with
        // the central customer ids; here transmitted with those numbers.
        const int n = firstNumber(flavour);
        QCOMPARE(centralOrder(s, flavour, first, "numero, clien"), QString::number(n) + '|' + freshId);
        QCOMPARE(centralOrder(s, flavour, second, "numero, clien"), QString::number(n + 1) + "|4321");
        QCOMPARE(centralOrder(s, flavour, third, "numero, clien"), QString::number(n + 2) + '|' + freshId);
        int k = 0;
        for (int32_t id : {first, second, third}) {
            const Vendas v = s.order(id);
            QCOMPARE(int(v.situa), 3);
            QCOMPARE(v.num_erp, n + k++);
        }
        QCOMPARE(s.order(first).clien, freshId.toInt());
        QCOMPARE(s.order(third).clien, freshId.toInt());
        QCOMPARE(s.order(second).clien, 4321);
        QCOMPARE(central::value(db, "SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa = 1"),
                 QString::number(n + 2));

        // Items, accessories and, for goods delivered at once, the stock.
        const QString items = "SELECT count(*) FROM " + flavour + ".peditens i JOIN " + flavour
                              + ".pedidos p USING (id_pedido) WHERE p.numero = ";
        QCOMPARE(central::value(db, items + QString::number(n)), QString("2"));
        QCOMPARE(central::rows(db, "SELECT a.id_acessorio, a.valor FROM " + flavour + ".pedacessorio a JOIN " + flavour
                                       + ".peditens i ON i." + (flavour == "sig" ? "id_peditem" : "id_peditens")
                                       + " = a.id_peditem JOIN " + flavour
                                       + ".pedidos p USING (id_pedido) WHERE p.numero = " + QString::number(n + 2)
                                       + " ORDER BY 1"),
                 QStringList({"1|2.50", "2|4.00"}));
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.estmovto WHERE origem_prefixo = 'PE'"),
                 flavour == "orvane" ? QString("2") : QString("0"));
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.log WHERE operacao = 'INC' AND tabela = 'pedido'"),
                 QString("3"));
        QCOMPARE(central::value(db, "SELECT count(*) FROM gestao.log WHERE operacao = 'INC' AND tabela = '"
                                        + QString(flavour == "sig" ? "correntistas" : "clientes") + "'"),
                 QString("1"));

        // Here the customers carry the central ids; their partners come
        // back with the partner download.
        QCOMPARE(s.count("SELECT count(*) FROM clientes WHERE id > 900000"), 0);
        QCOMPARE(s.count("SELECT count(*) FROM clientes WHERE id = " + freshId), 1);
        QCOMPARE(s.count("SELECT count(*) FROM socios WHERE id_cliente > 900000"), 0);
        QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);
    }
};

QTEST_GUILESS_MAIN(TestUpload)
#include "tst_upload.moc"
