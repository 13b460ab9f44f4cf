#include "store/schema.h"
#include "store/table_rules.h"
#include "store/tables.h"
#include "temp_store.h"

#include <QSet>
#include <QTest>

using namespace zev::store;

// The layouts as the program and technicians see them: tables, columns,
// column defaults and the keys as indexes.
class TestLayouts : public QObject {
    Q_OBJECT
private slots:
    void tables_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("columns");
        const struct {
            const char *label, *prefix, *file;
            int columns;
        } rows[] = {
            {"vendas", "VDA", "pedidos.tps", 56},
            {"vendas_i", "VDAI", "peditens.tps", 43},
            {"pedacessorio", "PEDACESSORIO", "pedacess.tps", 4},
            {"clientes", "CLI", "clientes.tps", 124},
            {"socios", "SOC", "socios.tps", 8},
            {"produto", "PRO", "produto.tps", 64},
            {"pauta", "PAUTA", "pauta.tps", 38},
            {"pauxpro", "PAUXPRO", "pauxpro.tps", 30},
            {"formapag", "FORPAG", "formapag.tps", 15},
            {"prazopag", "PRA", "prazopag.tps", 4},
            {"vendedor", "VEN", "vendedor.tps", 42},
            {"representante", "REP", "represen.tps", 60},
            {"supxven", "SUPXVEN", "supxven.tps", 2},
            {"municip", "MUN", "municip.tps", 7},
            {"grupo", "GRU", "grupo.tps", 18},
            {"acessorio", "ACESSORIO", "acessori.tps", 7},
            {"cstfrete", "CSTFRETE", "cstfrete.tps", 8},
            {"sticms", "STICMS", "sticms.tps", 12},
            {"zevtipoped", "ZEVTIPOPED", "zevtipoped.tps", 8},
            {"transp", "TRA", "transp.tps", 10},
            {"portador", "POR", "portador.tps", 19},
            {"empresa", "EMP", "empresa.tps", 22},
            {"zevcfg", "ZEVCFG", "zevcfg.tps", 52},
            {"cfgsis", "CFGSIS", "cfgsis.tps", 4},
            {"ctr", "CTR", "ctr.tps", 18},
            {"pedcon", "PEDCON", "pedcon.tps", 21},
            {"pedicon", "PEDICON", "pedicon.tps", 10},
            {"rex", "REX", "rex.tps", 3},
        };
        for (const auto &r : rows)
            QTest::newRow(r.label) << r.label << r.prefix << r.file << r.columns;
    }
    void tables()
    {
        QFETCH(QString, label);
        QFETCH(QString, prefix);
        QFETCH(QString, file);
        QFETCH(int, columns);
        const TableDef *t = nullptr;
        for (const TableDef *d : allTables())
            if (d->label == label)
                t = d;
        QVERIFY(t);
        QCOMPARE(t->prefix, prefix);
        QCOMPARE(t->file, file);
        QCOMPARE(int(t->fields.size()), columns);
        QCOMPARE(tableFileName("", *t), "..\\dados\\" + file);

        // The store has exactly these columns, in this order, plus helpers.
        TempStore s;
        QStringList cols;
        for (const QString &c : s.db->columnsOf(label))
            if (!c.startsWith('_'))
                cols << c;
        QCOMPARE(cols.join(','), schema::columnList(*t));
    }

    void everyTableOnce()
    {
        QCOMPARE(int(allTables().size()), 28);
        QSet<QString> labels;
        for (const TableDef *t : allTables())
            labels << t->label;
        QCOMPARE(labels.size(), 28);
    }

    // A row added naming only some columns reads as a cleared record.
    void partialRowsReadAsCleared()
    {
        TempStore s;
        QCOMPARE(s.db->exec("INSERT INTO vendas_i(id_vendasi) VALUES (7)"), NoError);
        QCOMPARE(s.db->exec("INSERT INTO clientes(id, razao) VALUES (9, 'X')"), NoError);
        Table<VendasI> i(*s);
        i.rec.id_vendasi = 7;
        QCOMPARE(i.get(VendasI::KEYID_VENDASI), NoError);
        QCOMPARE(i.rec.qtd.toString(), std::string("0.000"));
        QVERIFY(i.rec.obs.isEmpty());
        Table<Clientes> c(*s);
        c.rec.id = 9;
        QCOMPARE(c.get(Clientes::KEYID), NoError);
        QCOMPARE(int(c.rec.dt_const), 0);
        QCOMPARE(c.rec.limcred, 0.0);
        Stmt q = s.db->prepare("SELECT pruni, dt_const IS NULL FROM vendas_i, clientes");
        QVERIFY(q.row());
        QCOMPARE(q.text(0), QString("0.0000"));
        QCOMPARE(q.int64(1), 1);
    }

    void keysBecomeIndexes_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("sql");
        QTest::newRow("unique optional") << "vendas_keynumer"
                                         << "CREATE UNIQUE INDEX vendas_keynumer ON vendas(numer) WHERE (numer <> 0)";
        QTest::newRow("duplicates") << "vendas_keydata"
                                    << "CREATE INDEX vendas_keydata ON vendas(data)";
        QTest::newRow("case-insensitive unique optional")
            << "vendas_i_keyid"
            << "CREATE UNIQUE INDEX vendas_i_keyid ON vendas_i(id_venda, produ, _ci_obs) WHERE (id_venda <> 0 OR produ "
               "<> 0 OR obs <> '')";
        QTest::newRow("descending component")
            << "pedcon_keyid_cliente"
            << "CREATE INDEX pedcon_keyid_cliente ON pedcon(id_cliente, ifnull(data_pedido,'') DESC) WHERE (id_cliente "
               "<> 0 OR data_pedido IS NOT NULL)";
        QTest::newRow("primary with two components") << "produto_keyid"
                                                     << "CREATE UNIQUE INDEX produto_keyid ON produto(id, id_empresa)";
    }
    void keysBecomeIndexes()
    {
        QFETCH(QString, index);
        QFETCH(QString, sql);
        TempStore s;
        Stmt q = s.db->prepare("SELECT sql FROM sqlite_schema WHERE name = ?1");
        q.bind(1, index);
        QVERIFY(q.row());
        QCOMPARE(q.text(0), sql);
    }

    void keysWithoutComponentsHaveNoIndex()
    {
        TempStore s;
        Stmt q = s.db->prepare("SELECT count(*) FROM sqlite_schema WHERE name LIKE '%keytmp'");
        QVERIFY(q.row());
        QCOMPARE(q.int64(0), 0);
        QVERIFY(Clientes::def().keys[Clientes::KEYTMP].is(Dynamic));
    }
};

QTEST_GUILESS_MAIN(TestLayouts)
#include "tst_layouts.moc"
