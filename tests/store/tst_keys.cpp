#include "tables.h"
#include "temp_store.h"

#include <QTest>

using namespace zev::store;

// Unique, optional, case-insensitive and descending keys behave as declared.
class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void uniqueKeysReportTheirText()
    {
        TempStore s;
        Table<VendasI> i(*s);
        i.rec.id_vendasi = 1;
        i.rec.id_venda = 10;
        i.rec.produ = 5;
        i.rec.obs = QString("Cor AÇÃO");
        QCOMPARE(i.add(), 0);
        i.rec.id_vendasi = 2;
        i.rec.obs = QString("cor ação"); // differs only in letter case
        QCOMPARE(i.add(), int(DuplicateKey));
        QCOMPARE(i.error().duplicateKey, int(VendasI::KEYID));
        QCOMPARE(VendasI::def().keys[size_t(i.error().duplicateKey)].dupText, QString("Id Pedido + Produto + Obs."));
        i.rec.obs = QString("cor acao"); // another letter, not another case
        QCOMPARE(i.add(), 0);
        i.rec.id_vendasi = 1;
        i.rec.obs = QString("outra");
        QCOMPARE(i.add(), int(DuplicateKey));
        QCOMPARE(VendasI::def().keys[size_t(i.error().duplicateKey)].dupText, QString("Id Pedido - Item (PK)"));
    }

    void optionalKeysLeaveBlankRowsOut()
    {
        TempStore s;
        Table<Vendas> v(*s);
        for (int id = 1; id <= 3; ++id) {
            v.clear();
            v.rec.id = id; // numer stays 0: left out of KEYNUMER
            QCOMPARE(v.add(), 0);
        }
        v.clear();
        v.rec.id = 4;
        v.rec.numer = 7;
        QCOMPARE(v.add(), 0);
        int seen = 0;
        v.set(Vendas::KEYNUMER);
        while (v.next() == 0)
            ++seen;
        QCOMPARE(seen, 1);
        v.clear();
        v.rec.id = 5;
        v.rec.numer = 7;
        QCOMPARE(v.add(), int(DuplicateKey));

        Table<Clientes> c(*s);
        for (int id = 1; id <= 3; ++id) {
            c.clear();
            c.rec.id = id; // blank CNPJ/CPF and suffix: any number of them
            QCOMPARE(c.add(), 0);
        }
        Table<Transp> t(*s);
        for (int id = 1; id <= 3; ++id) {
            t.clear();
            t.rec.id = id;
            QCOMPARE(t.add(), 0); // blank plates
        }
    }

    void documentAndSuffix()
    {
        TempStore s;
        Table<Clientes> c(*s);
        c.rec.id = 1;
        c.rec.cgcpf = QString("11.222.333/0001-81");
        QCOMPARE(c.add(), 0);
        c.rec.id = 2;
        c.rec.suf_cgcpf = QString("A");
        QCOMPARE(c.add(), 0);
        c.rec.id = 3;
        c.rec.suf_cgcpf = QString("a");
        QCOMPARE(c.add(), int(DuplicateKey));
        QCOMPARE(Clientes::def().keys[size_t(c.error().duplicateKey)].dupText, QString("CNPJ/CPF + Sufixo"));
    }

    void caseInsensitiveLookups_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("tilde") << "JOÃO DA SILVA" << "joão da silva" << true;
        QTest::newRow("cedilla") << "AÇÃO COMERCIAL" << "ação comercial" << true;
        QTest::newRow("trailing blanks") << "BETO" << "beto   " << true;
        QTest::newRow("unaccented is another name") << "JOÃO" << "joao" << false;
    }
    void caseInsensitiveLookups()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        TempStore s;
        Table<Clientes> c(*s);
        c.rec.id = 1;
        c.rec.razao = stored;
        QCOMPARE(c.add(), 0);
        c.clear();
        c.rec.razao = typed;
        QCOMPARE(c.get(Clientes::KEYRAZAO) == 0, found);
        if (found)
            QCOMPARE(c.rec.id, 1);
    }

    void productCodesPerCompany()
    {
        TempStore s;
        Table<Produto> p(*s);
        p.rec.id = 1;
        p.rec.id_empresa = 1;
        p.rec.codigo = QString("ABC-1");
        QCOMPARE(p.add(), 0);
        p.rec.id = 2;
        p.rec.id_empresa = 2;
        QCOMPARE(p.add(), 0);
        p.rec.id = 3;
        p.rec.id_empresa = 1;
        p.rec.codigo = QString("abc-1");
        QCOMPARE(p.add(), int(DuplicateKey));
        // the same id in another company is another product
        p.rec.id = 1;
        p.rec.id_empresa = 3;
        p.rec.codigo = QString("X");
        QCOMPARE(p.add(), 0);
    }

    void backOfficeOrdersPerCompanyAndNewestFirst()
    {
        TempStore s;
        Table<PedCon> p(*s);
        auto add = [&](int id, int company, int number, int day) {
            p.clear();
            p.rec.id_pedcon = id;
            p.rec.id_empresa = company;
            p.rec.numero = number;
            p.rec.num_entrega = 1;
            p.rec.id_cliente = 50;
            p.rec.data_pedido = day;
            return p.add();
        };
        QCOMPARE(add(1, 1, 100, 82000), 0);
        QCOMPARE(add(2, 1, 100, 82001), int(DuplicateKey));
        QCOMPARE(add(2, 2, 100, 82002), 0);
        QCOMPARE(add(3, 1, 101, 82003), 0);
        QCOMPARE(add(4, 1, 102, 0), 0); // no date: oldest
        QList<int> order;
        p.clear();
        p.rec.id_cliente = 50;
        p.rec.data_pedido = 99999; // from the newest possible date on
        p.setFrom(PedCon::KEYID_CLIENTE);
        while (p.next() == 0 && p.rec.id_cliente == 50)
            order << p.rec.id_pedcon;
        QCOMPARE(order, QList<int>({3, 2, 1, 4}));
    }
};

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_keys.moc"
