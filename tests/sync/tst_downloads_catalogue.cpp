// The catalogue downloads of the communication run (products, accessories,
// price lists and their products, ST rates, stock, costs, freight), by real
// runs against the test cluster, in both flavours.
#include "run_fixture.h"

#include "common/stddate.h"
#include "sync/sql_helpers.h"

#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

// The configuration columns the configuration step brings from the server:
// the tests keep the local row and the server row alike, so that they hold
// whether that step runs before the catalogue or not.
const char *const kMirrored[] = {"cod_pauta1",   "cod_pauta2",     "cod_pauta3", "ativar_prod_pauta",
                                 "preco_padrao", "origem_descmax", "tp_estoque"};

// A fresh copy of the flavour's demo data and a representative's computer
// for seller 12 of company 1, whose company row names where the products
// and groups come from (as the company step writes it).
struct Setup : RunSetup {
    // Builds a fresh server database for the flavour, then writes one local company row whose
    // product and group company ids are both 1. It then copies each mirrored configuration column
    // from the server to the local configuration. The constructor carries on even when creating
    // the database fails, so every test has to check ok before it relies on anything else.
    Setup(const QString &db, const QString &flavour) : RunSetup(db)
    {
        ok = central::createDatabase(db, flavour);
        Table<Empresa> e(*store);
        e.clear();
        e.rec.id_empresa = 1;
        e.rec.id_empresa_prod = 1;
        e.rec.id_empresa_grup = 1;
        // The result of add is dropped through ignore(), so a company row that cannot be written
        // is not reported here.
        e.add().ignore();
        // This has to follow createDatabase, because mirror reads each value from the server's
        // configuration row for company 1.
        for (const char *column : kMirrored)
            mirror(column);
    }
    // Only createDatabase's result sets this. A Setup whose server copy was not created keeps
    // false.
    bool ok = false;

    // Reads one column of company 1's server configuration as text and writes it into the local
    // configuration field of the same name. The column name is put into the SQL unquoted, so it
    // must name a real column on both sides.
    void mirror(const char *column)
    {
        const QString v =
            central::value(database, QStringLiteral("SELECT %1 FROM gestao.zevcfg WHERE id_empresa=1").arg(column));
        // The value goes in through setFieldText, so the local field converts it as it would any
        // text from that column. For example, "R" for origem_descmax or a blank tp_estoque.
        setConfig([&](ZevCfg &c) { setFieldText(ZevCfg::def(), &c, ZevCfg::def().fieldIndex(column), v); });
    }
    // A setting of the configuration, on the server and locally.
    bool setting(const char *column, const QString &value)
    {
        // The server is updated first, with the value quoted by sqlTexto. If that update fails,
        // this returns false and leaves the local configuration as it was, so the two sides stay
        // equal.
        if (!central::exec(
                database,
                QStringLiteral("UPDATE gestao.zevcfg SET %1=%2 WHERE id_empresa=1").arg(column, sqlTexto(value))))
            return false;
        // The local copy is re-read from the server rather than taken from the argument. Locally
        // it holds what the server stored, e.g. cod_pauta3 "25".
        mirror(column);
        return true;
    }
    // Runs raw SQL on the server; several statements joined by semicolons are passed this way.
    bool server(const QString &sql)
    {
        QString error;
        const bool done = central::exec(database, sql, &error);
        // The failing statement and the server's error text are printed, so the QVERIFY around the
        // call that reports false shows why it failed.
        if (!done)
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return done;
    }
    // A run whose last communication was on `day` (as the configuration
    // row records it).
    bool runSince(RunType type, int32_t day)
    {
        // The last-communication day must be set before the run is built, because config() below
        // reads the configuration as it stands at that moment.
        setConfig([&](ZevCfg &c) { c.dt_ult_com = day; });
        // The run writes to the same local store and reports to the fixture's presenter and
        // recorder. That is where the tests look for message boxes, logs and actions.
        CommunicationRun r(*store, company, &presenter, &recorder);
        r.cfg = config();
        r.type = type;
        return r.run();
    }
    // Clears the boxes, logs and actions of earlier runs but leaves both databases alone. The
    // counts and orders a test checks after a second run then come from that run only.
    void forget()
    {
        presenter.clear();
        recorder.logs.clear();
        recorder.actions.clear();
    }
    // The first column of the first row of a query on the local store.
    QString local(const QString &sql)
    {
        Stmt s = store.db->prepare(sql);
        // The three markers keep an invalid statement, a query with no rows and a NULL value apart
        // from real text. A comparison with an empty string then passes only on an empty text.
        if (!s.valid())
            return QStringLiteral("<SQL inválido>");
        // Only the first column of the first row is read; any further rows are ignored.
        return s.row() ? (s.isNull(0) ? QStringLiteral("<NULL>") : s.text(0)) : QStringLiteral("<nenhuma linha>");
    }
    // Every row of a local table, for comparing before and after.
    QString dump(const QString &table, const QString &columns = QStringLiteral("*"))
    {
        // The table and column list are spliced into the SQL. Ordering by rowid makes two dumps of
        // unchanged rows match line for line, while rows rewritten in another order compare
        // unequal.
        Stmt s = store.db->prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table));
        QStringList rows;
        while (s.row()) {
            QStringList cols;
            // Columns are joined with "|" and rows with a newline, and NULL shows as <NULL>, so a
            // value that turns NULL or empty changes the dump.
            for (int c = 0; c < s.columnCount(); ++c)
                cols << (s.isNull(c) ? QStringLiteral("<NULL>") : s.text(c));
            rows << cols.join(u'|');
        }
        return rows.join(u'\n');
    }
    // Adds an active local product that the server does not have, named after its code, under any
    // company. If the add fails, the QCOMPARE returns only from this helper.
    void addProduct(int32_t company, int32_t id, const QString &code)
    {
        Table<Produto> p(*store);
        p.clear();
        p.rec.id_empresa = company;
        p.rec.id = id;
        p.rec.codigo = code;
        p.rec.nome = QStringLiteral("Produto local ") + code;
        p.rec.ativo = 1;
        QCOMPARE(p.add(), NoError);
    }
    // Any product field read by id, always for company 1.
    QString product(int32_t id, const char *field) { return fieldOf<Produto>(id, field); }

    template <class R>
    QString fieldOf(int32_t id, const char *field)
    {
        // The table name comes from the record's definition label, so the same query serves any
        // record type that has id and id_empresa columns.
        return local(QStringLiteral("SELECT %1 FROM %2 WHERE id=%3 AND id_empresa=1")
                         .arg(QLatin1String(field), R::def().label)
                         .arg(id));
    }
};

} // namespace

// Each test builds its own Setup with its own database name, and every data row gets a fresh
// server copy and local store through that constructor.
class TestDownloadsCatalogue : public QObject {
    Q_OBJECT

private slots:
    // Every test here runs real communication runs against the server databases, so this check
    // runs once before any of them.
    void initTestCase() { REQUIRE_CENTRAL(); }

    void totalDeactivatesFirst_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<int>("type");
        QTest::newRow("sig Total") << "sig" << int(RunType::Total);
        QTest::newRow("sig Parcial") << "sig" << int(RunType::Parcial);
        QTest::newRow("orvane Total") << "orvane" << int(RunType::Total);
        QTest::newRow("orvane Parcial") << "orvane" << int(RunType::Parcial);
    }
    // One local product of company 1 that the server does not list, plus one of company 2. A Total
    // run deactivates only the first; a Parcial run leaves both active. The local active count is
    // the server's listed count on Total and one more on Parcial. For example, 150 listed gives
    // 150 or 151.
    void totalDeactivatesFirst()
    {
        QFETCH(QString, flavour);
        QFETCH(int, type);
        Setup s("zc_inativa", flavour);
        QVERIFY(s.ok);
        s.addProduct(1, 999001, "SAIU-DA-LISTA");
        s.addProduct(2, 999002, "OUTRA-EMPRESA");
        QVERIFY(s.run(RunType(type)));
        const bool total = RunType(type) == RunType::Total;
        QCOMPARE(s.product(999001, "ativo"), QString(total ? "0" : "1"));
        QCOMPARE(s.local("SELECT ativo FROM produto WHERE id=999002 AND id_empresa=2"), QString("1"));

        // Everything the server lists came down active.
        const int listed =
            central::value(s.database,
                           "SELECT count(*) FROM gestao.produto A JOIN gestao.grupo B ON (a.cod_grupo=b.codigo AND "
                           "b.id_empresa=1) JOIN gestao.grupo C ON (a.cod_subgrupo=c.codigo AND c.id_empresa=1) "
                           "WHERE a.id_empresa=1 AND a.ativo=1 AND a.lista_pauta=1 AND a.tipo IN ('00','04') AND "
                           "b.int_zev=1 AND c.int_zev=1 AND (c.produto_variacao=0 OR a.id_prodvinc>0)")
                .toInt();
        // More than 100 listed products keeps the count checks from passing on an empty list.
        QVERIFY(listed > 100);
        QVERIFY2(s.recorder.logs.contains(QString("Atualizados %1 Produtos...").arg(listed)),
                 qPrintable(s.recorder.logs.join('\n')));
        QCOMPARE(s.local("SELECT count(*) FROM produto WHERE id_empresa=1 AND ativo=1").toInt(),
                 listed + (total ? 0 : 1));
        // The products step logs its start before the price-list step does.
        QVERIFY(s.recorder.logs.indexOf("Atualizando Produtos...")
                < s.recorder.logs.indexOf("Atualizando Pauta de Preços..."));
        // The per-product action joins the server's code and detailed description with one space.
        const QString first =
            central::value(s.database, "SELECT codigo||' '||descr_det FROM gestao.produto WHERE id_erp=100001");
        QVERIFY(s.recorder.actions.contains("Atualizando Produto: " + first));
    }

    // Between two Total runs the server renames product 100002, unlists 100003, adds 100 to
    // 100004's stock and sets 100005's cost to 99.5. Each change must show up locally after the
    // second run, e.g. stock 12.000 becomes 112.
    void aSecondTotalRun()
    {
        Setup s("zc_outra_total", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        const QStringList first = s.recorder.logs.filter("Atualizados");
        const int active = s.local("SELECT count(*) FROM produto WHERE id_empresa=1 AND ativo=1").toInt();
        QVERIFY(s.server("UPDATE gestao.produto SET descr_det='Parafuso com nome novo' WHERE id_erp=100002;"
                         "UPDATE gestao.produto SET lista_pauta=0 WHERE id_erp=100003;"
                         "UPDATE gestao.estsaldo SET qtdade=qtdade+100 WHERE id_produto=100004 AND id_empresa=1;"
                         "UPDATE gestao.cstpadrao SET valor=99.5 WHERE id_produto=100005"));
        // The stock is read before the second run, so the check after it is relative and holds for
        // any starting quantity.
        const QString stock = s.product(100004, "qtd_estoque");
        s.forget();
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.product(100002, "nome"), QString("Parafuso com nome novo"));
        QCOMPARE(s.product(100003, "ativo"), QString("0"));
        QCOMPARE(s.local("SELECT count(*) FROM produto WHERE id_empresa=1 AND ativo=1").toInt(), active - 1);
        QCOMPARE(s.product(100004, "qtd_estoque").toDouble(), stock.toDouble() + 100);
        QCOMPARE(s.product(100005, "vl_custo"), QString("99.500000"));
        // The counters count every row the server sent, changed or not; product
        // 100003 is no longer listed for products and stock.
        auto counted = [](const QStringList &logs, const QString &what) {
            const QStringList l =
                logs.filter(QRegularExpression("^Atualizados \\d+ " + QRegularExpression::escape(what) + "$"));
            // Takes the number before the last word of the one line that matches. "Atualizados 150
            // Produtos..." gives 150. It returns -1 when no line or more than one line matches, so
            // a missing or repeated counter fails every comparison.
            return l.size() == 1 ? l[0].section(' ', -2, -2).toInt() : -1;
        };
        // Both counters drop by one because 100003 is no longer listed; the stock step leaves it
        // out too.
        QCOMPARE(counted(s.recorder.logs, "Produtos..."), counted(first, "Produtos...") - 1);
        QCOMPARE(counted(s.recorder.logs, "Estoques..."), counted(first, "Estoques...") - 1);
        QVERIFY(counted(first, "Estoques...") > 100);
        // The products counter of the second run equals the first run's active count less the
        // unlisted product.
        QCOMPARE(counted(s.recorder.logs, "Produtos..."), active - 1);
        // The cost counter line is identical in both runs, because changing one cost's value does
        // not change how many cost rows the server sends.
        QVERIFY(s.recorder.logs.contains(first.filter("Custo de").value(0)));
    }

    // Every product's update date is pushed into the past and then one product is renamed. The
    // Parcial run, whose last communication was the day before, must bring exactly that one
    // product.
    void parcialTakesOnlyChangedProducts()
    {
        Setup s("zc_parcial", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        QVERIFY(s.server("UPDATE gestao.produto SET dt_atual=DATE '2020-01-01'"));
        QVERIFY(s.server("UPDATE gestao.produto SET descr_det='Parafuso renomeado' WHERE id_erp=100002"));
        s.forget();
        QVERIFY(s.runSince(RunType::Parcial, stddate::today() - 1));
        QVERIFY2(s.recorder.logs.contains("Atualizados 1 Produtos..."), qPrintable(s.recorder.logs.join('\n')));
        QCOMPARE(s.product(100002, "nome"), QString("Parafuso renomeado"));
    }

    void codeTakenOver_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("sig") << "sig";
        QTest::newRow("orvane") << "orvane";
    }
    // A local product already holds the code the server now gives product 100001. After the run
    // the local row's code is its own id between asterisks ("*777*"), and 100001 carries the code.
    void codeTakenOver()
    {
        QFETCH(QString, flavour);
        Setup s("zc_codigo", flavour);
        QVERIFY(s.ok);
        s.addProduct(1, 777, "1001001"); // the code the server now gives product 100001
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(s.product(777, "codigo"), QString("*777*"));
        QCOMPARE(s.product(100001, "codigo"), QString("1001001"));
    }

    // With preco_padrao 1, 2 or 3, only that price is kept, moved into the first slot, with the
    // other two zero. For example, 2 gives 20.2000/0.0000/0.0000 and a list price of 2.2000. Any
    // other value keeps all three. The maximum discount is the seller's under R, even when it is
    // 0. Under A it is the seller's, or group 1001's 7.5 when the seller's is 0. Under a blank
    // origin it is group 1001's 7.5 whatever the seller has.
    void priceAndDiscountRules_data()
    {
        QTest::addColumn<QString>("precoPadrao");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("sellerMax");
        QTest::addColumn<QString>("prices");     // PRO:PRECO/PREC2/PREC3
        QTest::addColumn<QString>("listPrices"); // PAUXPRO:PRECO1/2/3
        QTest::addColumn<QString>("descMax");
        QTest::newRow("price 1") << "1"
                                 << ""
                                 << "10"
                                 << "10.1000/0.0000/0.0000"
                                 << "1.1000/0.0000/0.0000"
                                 << "7.50";
        QTest::newRow("price 2 is the only price") << "2"
                                                   << ""
                                                   << "10"
                                                   << "20.2000/0.0000/0.0000"
                                                   << "2.2000/0.0000/0.0000"
                                                   << "7.50";
        QTest::newRow("price 3") << "3"
                                 << ""
                                 << "10"
                                 << "30.3000/0.0000/0.0000"
                                 << "3.3000/0.0000/0.0000"
                                 << "7.50";
        QTest::newRow("other: all three") << "0"
                                          << ""
                                          << "10"
                                          << "10.1000/20.2000/30.3000"
                                          << "1.1000/2.2000/3.3000"
                                          << "7.50";
        QTest::newRow("discount R: the seller's") << "0"
                                                  << "R"
                                                  << "10"
                                                  << "10.1000/20.2000/30.3000"
                                                  << "1.1000/2.2000/3.3000"
                                                  << "10.00";
        QTest::newRow("discount R, seller 0") << "0"
                                              << "R"
                                              << "0"
                                              << "10.1000/20.2000/30.3000"
                                              << "1.1000/2.2000/3.3000"
                                              << "0.00";
        QTest::newRow("discount A: the seller's") << "0"
                                                  << "A"
                                                  << "10"
                                                  << "10.1000/20.2000/30.3000"
                                                  << "1.1000/2.2000/3.3000"
                                                  << "10.00";
        QTest::newRow("discount A, seller 0: the subgroup's") << "0"
                                                              << "A"
                                                              << "0"
                                                              << "10.1000/20.2000/30.3000"
                                                              << "1.1000/2.2000/3.3000"
                                                              << "7.50";
    }
    // The list row's id_varprod is set to 0 so it lands under product 100001 itself. Locally, code
    // 1's list is read under id 10001.
    void priceAndDiscountRules()
    {
        QFETCH(QString, precoPadrao);
        QFETCH(QString, origem);
        QFETCH(QString, sellerMax);
        QFETCH(QString, prices);
        QFETCH(QString, listPrices);
        QFETCH(QString, descMax);
        Setup s("zc_precos", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.setting("preco_padrao", precoPadrao));
        QVERIFY(s.setting("origem_descmax", origem));
        QVERIFY(s.server("UPDATE gestao.vendedor SET desconto_max=" + sellerMax + " WHERE codigo=12"));
        QVERIFY(
            s.server("UPDATE gestao.produto SET vl_preco1=10.1, vl_preco2=20.2, vl_preco3=30.3 WHERE id_erp=100001"));
        QVERIFY(s.server("UPDATE gestao.grupo SET desc_max=7.5 WHERE id_empresa=1 AND codigo=1001"));
        QVERIFY(s.server("UPDATE gestao.vpauxpro SET preco1=1.1, preco2=2.2, preco3=3.3, id_varprod=0 "
                         "WHERE id_produto=100001 AND id_pauta=(SELECT id_pauta FROM gestao.pauta WHERE codigo=1)"));
        QVERIFY(s.run(RunType::Total));
        // The prices come back with four decimals and the discount with two, as stored locally.
        QCOMPARE(s.local("SELECT preco||'/'||prec2||'/'||prec3 FROM produto WHERE id=100001 AND id_empresa=1"), prices);
        QCOMPARE(
            s.local("SELECT preco1||'/'||preco2||'/'||preco3 FROM pauxpro WHERE id_pauta=10001 AND id_prod=100001"),
            listPrices);
        QCOMPARE(s.product(100001, "desc_max"), descMax);
    }

    // The server stock below gives company 1, place 1: 12 on hand, 5 committed and 3 ordered. E
    // gives 12-5=7, P gives 12-5-3=4, Z gives 0 and any other value gives 12. With immediate
    // delivery at place 2, the quantity is place 2's 19. Company 2's 38 never counts.
    void stockQuantity_data()
    {
        QTest::addColumn<QString>("tpEstoque");
        QTest::addColumn<int>("immediatePlace"); // 0: each product's own place
        QTest::addColumn<QString>("quantity");
        QTest::newRow("E: less committed") << "E" << 0 << "7.000";
        QTest::newRow("P: less committed and ordered") << "P" << 0 << "4.000";
        QTest::newRow("Z: zero stock") << "Z" << 0 << "0.000";
        QTest::newRow("other: on hand") << "" << 0 << "12.000";
        QTest::newRow("immediate delivery place") << "" << 2 << "19.000";
    }
    void stockQuantity()
    {
        QFETCH(QString, tpEstoque);
        QFETCH(int, immediatePlace);
        QFETCH(QString, quantity);
        Setup s("zc_estoque", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.setting("tp_estoque", tpEstoque));
        // Immediate delivery is switched on only when a place is given, and the place id is stored
        // either way (0 when off).
        s.setConfig([&](ZevCfg &c) {
            c.ativa_entrega_imediata = immediatePlace ? 1 : 0;
            c.id_estlocal = immediatePlace;
        });
        // Product 100001 is moved to place 1 and its stock rows replaced, so the quantities above
        // are the only ones it has.
        QVERIFY(s.server(
            "UPDATE gestao.produto SET cod_estlocal=1 WHERE id_erp=100001;"
            "DELETE FROM gestao.estsaldo WHERE id_produto=100001;"
            "INSERT INTO gestao.estsaldo (id_empresa, id_estlocal, id_produto, qtdade, qtd_empenhada, qtd_pedidos)"
            " VALUES (1, 1, 100001, 12, 5, 3), (1, 2, 100001, 19, 0, 0), (2, 1, 100001, 38, 0, 0)"));
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.product(100001, "qtd_estoque"), quantity);
        const int withStock =
            s.local("SELECT count(*) FROM produto WHERE id_empresa=1 AND qtd_estoque<>'0.000'").toInt();
        // Z must zero every product; the other settings must leave more than ten products with
        // stock, so the setting applies to all of them.
        if (tpEstoque == "Z")
            QCOMPARE(withStock, 0);
        else
            QVERIFY(withStock > 10);
    }

    void costsOnlyForProfitAnalysis_data()
    {
        QTest::addColumn<int>("allowed");
        QTest::newRow("may analyse profit") << 1;
        QTest::newRow("may not") << 0;
    }
    // With profit analysis allowed, the product takes the value and date of the later-dated of its
    // two costs, 10.123456. The freight table holds one row per region and loading municipality,
    // each from its later-dated row. The municipality name loses its trailing spaces and takes the
    // state after a slash. When it is not allowed, the cost stays zero, the freight table stays
    // empty and neither cost step logs a start.
    void costsOnlyForProfitAnalysis()
    {
        QFETCH(int, allowed);
        Setup s("zc_custos", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.server(QString("UPDATE gestao.vendedor SET permitir_analise_lucro=%1 WHERE codigo=12").arg(allowed)));
        QVERIFY(s.server("DELETE FROM gestao.cstpadrao WHERE id_produto=100001;"
                         "INSERT INTO gestao.cstpadrao (id_empresa, id_produto, data, valor) VALUES "
                         "(1, 100001, DATE '2026-01-21', 9.5), (1, 100001, DATE '2026-07-10', 10.123456)"));
        QVERIFY(s.server(
            "UPDATE gestao.municipio SET nome='Joinville   ' WHERE id_municipio=1;"
            "DELETE FROM sig.fretexreg WHERE id_regiao=1 AND id_mun_carreg=1;"
            "INSERT INTO sig.fretexreg (id_regiao, id_mun_carreg, data, vl_custo_m3, vl_custo_kg, tx_frete) VALUES "
            "(1, 1, DATE '2026-02-01', 1, 2, 3), (1, 1, DATE '2026-03-01', 45.5, 0.123456, 2.5)"));
        QVERIFY(s.run(RunType::Total));
        // The number of distinct region and municipality pairs on the server is what the freight
        // table and its counter must match.
        const int pairs =
            central::value(s.database, "SELECT count(DISTINCT (id_regiao, id_mun_carreg)) FROM sig.fretexreg").toInt();
        QVERIFY(pairs > 5);
        if (allowed) {
            QCOMPARE(s.product(100001, "vl_custo"), QString("10.123456"));
            QCOMPARE(s.product(100001, "dt_atual_custo"), QString("2026-07-10"));
            QCOMPARE(s.local("SELECT count(*) FROM cstfrete").toInt(), pairs);
            QCOMPARE(s.local("SELECT dt_atual||' '||vl_custo_m3||' '||vl_custo_kg||' '||tx_frete||' '||nm_mun_carreg "
                             "FROM cstfrete WHERE id_regiao=1 AND id_mun_carreg=1"),
                     QString("2026-03-01 45.500000 0.123456 2.50 Joinville/SC"));
            QVERIFY(s.recorder.logs.contains(QString("Atualizados Custo de %1 Fretes...").arg(pairs)));
        } else {
            QCOMPARE(s.product(100001, "vl_custo"), QString("0.000000"));
            QCOMPARE(s.local("SELECT count(*) FROM cstfrete"), QString("0"));
            QVERIFY(!s.recorder.logs.contains("Atualizando Custo dos Produtos..."));
            QVERIFY(!s.recorder.logs.contains("Atualizando Custo dos Fretes..."));
        }
    }

    void priceLists_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Total deletes the company's lists first") << int(RunType::Total);
        QTest::newRow("Parcial keeps them") << int(RunType::Parcial);
    }
    // An extra list, code 25, is configured and created on the server with two product rows, one
    // of them a variant. Before the run, one old local list with one product row is written for
    // company 1 and for company 2. A Total run removes company 1's old list and its rows; a
    // Parcial run keeps them; company 2's survive both.
    void priceLists()
    {
        QFETCH(int, type);
        const bool total = RunType(type) == RunType::Total;
        Setup s("zc_pautas", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.setting("cod_pauta3", "25"));
        QVERIFY(s.server(
            "INSERT INTO gestao.pauta (id_pauta, id_empresa, codigo, num_pauta, descricao, ativo, dt_ini, vl_pedido1, "
            "tx_desconto1) VALUES (9025, 1, 25, 'P-25', 'Pauta vinte e cinco', 1, DATE '2026-01-02', 1500, 2.5);"
            "INSERT INTO gestao.vpauxpro (id_pauta, id_produto, id_varprod, preco1, tp_pauta, divisor, tx_icms) VALUES "
            "(9025, 100001, 0, 11.5, 1, 0.123456, 12), (9025, 100002, 100003, 7.25, 0, 0, 0);"
            "UPDATE gestao.produto SET preco_promocional=0 WHERE id_erp=100001"));
        {
            // The old lists and their product rows are written in one transaction, with a
            // two-second timeout passed to it, and committed before the run starts.
            Transaction tx(*s.store, std::chrono::seconds(2));
            Table<Pauta> p(*s.store);
            Table<PauxPro> x(*s.store);
            for (int company : {1, 2}) {
                p.clear();
                p.rec.id = 990000 + company;
                p.rec.id_empresa = company;
                p.rec.codigo = 99;
                p.rec.descricao = QStringLiteral("Pauta antiga");
                QCOMPARE(p.add(), NoError);
                x.clear();
                x.rec.id_pauta = 990000 + company;
                x.rec.id_prod = 100001;
                QCOMPARE(x.add(), NoError);
            }
            QCOMPARE(tx.commit(), NoError);
        }
        QVERIFY(s.run(RunType(type)));
        QCOMPARE(
            s.local(
                "SELECT id_empresa||' '||codigo||' '||num_pauta||' '||descricao||' '||dt_ini||' '||vl_pedido1||' '||"
                "tx_desconto1 FROM pauta WHERE id=250001"),
            QString("1 25 P-25 Pauta vinte e cinco 2026-01-02 1500.00 2.50"));
        // Prices come back with four decimals, divisor with six and the ICMS rate with two, e.g.
        // 11.5000 0.123456 12.00.
        QCOMPARE(
            s.local("SELECT preco1||' '||divisor||' '||tx_icms FROM pauxpro WHERE id_pauta=250001 AND id_prod=100001"),
            QString("11.5000 0.123456 12.00"));
        // A variant is kept under its own id.
        QCOMPARE(s.local("SELECT preco1 FROM pauxpro WHERE id_pauta=250001 AND id_prod=100003"), QString("7.2500"));
        // The variant row brought under product 100002 is stored only under 100003.
        QCOMPARE(s.local("SELECT count(*) FROM pauxpro WHERE id_pauta=250001 AND id_prod=100002"), QString("0"));
        // Product 100001 was set to 0 on the server, yet it must be 1 locally after the run.
        QCOMPARE(s.product(100001, "preco_promocional"), QString("1"));
        QCOMPARE(s.local("SELECT count(*) FROM pauta WHERE id=990001"), QString(total ? "0" : "1"));
        QCOMPARE(s.local("SELECT count(*) FROM pauxpro WHERE id_pauta=990001"), QString(total ? "0" : "1"));
        QCOMPARE(s.local("SELECT count(*) FROM pauta WHERE id=990002"), QString("1"));
        QCOMPARE(s.local("SELECT count(*) FROM pauxpro WHERE id_pauta=990002"), QString("1"));
        // Counts the rows the server would send: company 1's active lists whose code is among the
        // configured codes or among the lists of seller 12's clients. The repeated 1 in the IN
        // list does not change the count.
        const QString rows = central::value(s.database, "SELECT count(*) FROM gestao.vpauxpro A JOIN gestao.pauta B ON "
                                                        "a.id_pauta=b.id_pauta WHERE b.ativo=1 AND b.id_empresa=1 AND "
                                                        "(b.codigo IN (1,2,25,1,4,5) OR b.codigo IN "
                                                        "(SELECT cod_pauta FROM sig.corrent WHERE cod_vendedor=12))");
        QVERIFY(rows.toInt() > 100);
        QVERIFY2(s.recorder.logs.contains("Atualizados " + rows + " Produtos da Pauta de Preços..."),
                 qPrintable(s.recorder.logs.join('\n')));
    }

    // Two server rows that land on one local key (a product's variant and
    // the variant itself): the second rewrites the first, whether the table
    // had rows or not.
    void oneLocalKeyBroughtTwice_data()
    {
        QTest::addColumn<bool>("rowsBefore");
        QTest::newRow("empty table") << false;
        QTest::newRow("another company's rows") << true;
    }
    // The server sends two rows that both land on local key (list 250001, product 100003): a
    // variant row of 100002 at 7.25 and a row for 100003 itself at 8.5. Exactly one local row must
    // remain, holding 8.5. A row for a list without a local list row is written first, and a Total
    // run must keep it.
    void oneLocalKeyBroughtTwice()
    {
        QFETCH(bool, rowsBefore);
        Setup s("zc_pauta_dupla", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.setting("cod_pauta3", "25"));
        QVERIFY(s.server(
            "INSERT INTO gestao.pauta (id_pauta, id_empresa, codigo, num_pauta, descricao, ativo, dt_ini) VALUES "
            "(9025, 1, 25, 'P-25', 'Pauta vinte e cinco', 1, DATE '2026-01-02');"
            "INSERT INTO gestao.vpauxpro (id_pauta, id_produto, id_varprod, preco1, tp_pauta, divisor, tx_icms) VALUES "
            "(9025, 100002, 100003, 7.25, 0, 0, 0), (9025, 100003, 0, 8.5, 0, 0, 0);"));
        if (rowsBefore) {
            Table<PauxPro> x(*s.store);
            x.rec.id_pauta = 990002;
            x.rec.id_prod = 100001;
            QCOMPARE(x.add(), NoError);
        }
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.local("SELECT count(*)||' '||max(preco1) FROM pauxpro WHERE id_pauta=250001 AND id_prod=100003"),
                 QString("1 8.5000"));
        QCOMPARE(s.local("SELECT count(*) FROM pauxpro WHERE id_pauta=990002"), QString(rowsBefore ? "1" : "0"));
    }

    void accessoriesOnlyForOrvane_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("sig") << "sig";
        QTest::newRow("orvane") << "orvane";
    }
    // Under sig, the run writes no accessories and never logs that step. In the other flavour, the
    // local count and the counter equal the server's company 1 accessories. The first accessory in
    // text order carries its id, the subgroup's code and price, and the subgroup's name from the
    // group table.
    void accessoriesOnlyForOrvane()
    {
        QFETCH(QString, flavour);
        Setup s("zc_acessorios", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        if (flavour == "sig") {
            QCOMPARE(s.local("SELECT count(*) FROM acessorio"), QString("0"));
            QVERIFY(!s.recorder.logs.contains("Atualizando Acessórios..."));
            return;
        }
        const int n = central::value(s.database, "SELECT count(*) FROM orvane.acessorio WHERE id_empresa=1").toInt();
        QVERIFY(n > 0);
        QCOMPARE(s.local("SELECT count(*) FROM acessorio WHERE id_empresa=1").toInt(), n);
        QVERIFY(s.recorder.logs.contains(QString("Atualizados %1 Acessórios...").arg(n)));
        const QString first =
            central::value(s.database, "SELECT a.id_acessorio||' '||b.codigo||' '||a.preco||' '||b.nome FROM "
                                       "orvane.acessorio A JOIN gestao.grupo B ON a.id_subgrupo=b.id_grupo "
                                       "ORDER BY 1 LIMIT 1");
        QCOMPARE(s.local("SELECT id_acessorio||' '||cod_subgrupo||' '||preco||' '||descr_subgrupo FROM acessorio ORDER "
                         "BY 1 LIMIT 1"),
                 first);
    }

    // Each row breaks one step on the server. table and columns name what that step writes; the
    // stock step writes only qtd_estoque into produto, so only id and that column are compared.
    // message is a fragment the error box must contain: a column name, a field, an error text or
    // the start of a statement.
    void aStepThatStopsLeavesItsTable_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns"); // what the step writes
        QTest::addColumn<QString>("message"); // a part of the box's text
        QTest::addColumn<QString>("stepLog");
        QTest::newRow("products: a column dropped") << "ALTER TABLE gestao.produto1 DROP COLUMN carac5"
                                                    << "produto"
                                                    << "*"
                                                    << "carac5"
                                                    << "Atualizando Produtos...";
        QTest::newRow("products: a value that does not fit, in the middle")
            << "UPDATE gestao.produto SET preco_promocional=300 WHERE id_erp=(SELECT id_erp FROM gestao.produto WHERE "
               "id_empresa=1 AND tipo IN ('00','04') ORDER BY codigo OFFSET 100 LIMIT 1)"
            << "produto"
            << "*"
            << "GPRO:PRECO_PROMOCIONAL"
            << "Atualizando Produtos...";
        QTest::newRow("price lists: a duplicate number, in the middle")
            << "UPDATE gestao.pauta SET num_pauta='REPETIDA' WHERE codigo IN (2, 4)"
            << "pauta"
            << "*"
            << "Erro (40) ao gravar pauta de preços!"
            << "Atualizando Pauta de Preços...";
        QTest::newRow("price-list products: a column dropped") << "ALTER TABLE gestao.vpauxpro DROP COLUMN divisor"
                                                               << "pauxpro"
                                                               << "*"
                                                               << "|SELECT b.codigo,a.id_produto,preco1"
                                                               << "Atualizando Produtos da Pauta de Preços...";
        QTest::newRow("ST rates: a column dropped") << "ALTER TABLE gestao.sticms DROP COLUMN perc_red_bc_icmsst"
                                                    << "sticms"
                                                    << "*"
                                                    << "perc_red_bc_icmsst"
                                                    << "Atualizando ST ICMS...";
        QTest::newRow("stock: a column dropped") << "ALTER TABLE gestao.estsaldo DROP COLUMN qtd_empenhada"
                                                 << "produto"
                                                 << "id,qtd_estoque"
                                                 << "qtd_empenhada"
                                                 << "Atualizando Estoque...";
        QTest::newRow("freight: a column dropped") << "ALTER TABLE sig.fretexreg DROP COLUMN tx_frete"
                                                   << "cstfrete"
                                                   << "*"
                                                   << "tx_frete"
                                                   << "Atualizando Custo dos Fretes...";
    }
    // A first Total run fills the tables and their rows are dumped. After the server change, a
    // second Total run must fail with exactly one box captioned "Erro". The last two logs must be
    // that step's start and the disconnect, so no later step ran. The step's table must match the
    // dump and the active product count must be unchanged, so nothing the failed run wrote is
    // kept. The server must hold exactly one log row starting with the given prefix.
    void aStepThatStopsLeavesItsTable()
    {
        QFETCH(QString, change);
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(QString, message);
        QFETCH(QString, stepLog);
        Setup s("zc_falha", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        const QString before = s.dump(table, columns);
        QVERIFY(!before.isEmpty());
        const QString active = s.local("SELECT count(*) FROM produto WHERE ativo=1");
        QVERIFY(s.server(change));
        s.forget();
        QVERIFY(!s.run(RunType::Total));
        QCOMPARE(s.presenter.shown.size(), 1);
        QCOMPARE(s.presenter.shown[0].caption, QString("Erro"));
        QVERIFY2(s.presenter.shown[0].text.contains(message), qPrintable(s.presenter.shown[0].text));
        // The step began and the run closed right after it.
        QCOMPARE(s.recorder.logs.mid(s.recorder.logs.size() - 2),
                 QStringList({stepLog, "Desconectando do Servidor..."}));
        QCOMPARE(s.dump(table, columns), before);
        QCOMPARE(s.local("SELECT count(*) FROM produto WHERE ativo=1"), active);
        QCOMPARE(
            central::value(s.database,
                           "SELECT count(*) FROM gestao.log WHERE descricao LIKE 'Erro - Completa/0 Pedido(s)/ZEV+ %'"),
            QString("1"));
    }

    void textsStoredExactly_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("sig") << "sig";
        QTest::newRow("orvane") << "orvane";
    }
    void textsStoredExactly()
    {
        QFETCH(QString, flavour);
        Setup s("zc_textos", flavour);
        QVERIFY(s.ok);
        // The texts mix single and double quotes, backslashes, semicolons, a percent sign, a dash
        // and accented letters. In the C++ source, "\\\\n" is two backslashes followed by n. Each
        // must come back unchanged locally and in the action text.
        const QString name = QStringLiteral("Arruela d'água \\ 5/16\"; ação 100% — ÇÃO 'x'; \\\\n");
        const QString carac = QStringLiteral("l'été; C:\\temp\\ ção");
        const QString list = QStringLiteral("Pauta d'Ouro \\ ; São João");
        // sqlTexto quotes the texts for the server, so only the download's own handling decides
        // what is stored locally.
        QVERIFY(s.server("UPDATE gestao.produto SET descr_det=" + sqlTexto(name) + " WHERE id_erp=100001"));
        QVERIFY(s.server(
            "UPDATE gestao.produto1 SET carac1=" + sqlTexto(carac)
            + " WHERE id_produto=(SELECT id_produto FROM gestao.produto WHERE id_erp=100001 AND id_empresa=1)"));
        QVERIFY(s.server("UPDATE gestao.pauta SET descricao=" + sqlTexto(list) + " WHERE codigo=1"));
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.product(100001, "nome"), name);
        QCOMPARE(s.product(100001, "carac1"), carac);
        QCOMPARE(s.local("SELECT descricao FROM pauta WHERE id=10001"), list);
        QVERIFY(s.recorder.actions.contains("Atualizando Produto: 1001001 " + name));
    }

    // Setting preco_padrao to 0 keeps all three prices, so the second price is zero because of the
    // NULL and not because of the price rule. The product's produto1 row is deleted so its
    // characteristics come from no row at all.
    void nullsBecomeZeroOrBlank()
    {
        Setup s("zc_nulos", "sig");
        QVERIFY(s.ok);
        QVERIFY(s.setting("preco_padrao", "0"));
        QVERIFY(s.server(
            "UPDATE gestao.produto SET referencia=NULL, cod_barra=NULL, cod_ncm=NULL, unidade=NULL, vl_preco1=NULL, "
            "vl_preco2=NULL, peso_liquido=NULL, data_reajuste=NULL, qtd_embalagem=NULL, classe_abc=NULL, "
            "grupo_st=NULL, cod_acess1=NULL WHERE id_erp=100001;"
            "DELETE FROM gestao.produto1 WHERE id_produto=(SELECT id_produto FROM gestao.produto WHERE id_erp=100001);"
            "UPDATE gestao.pauta SET num_pauta=NULL, dt_cadast=NULL, obs=NULL, vl_pedido1=NULL, "
            "bloq_descontos=NULL WHERE codigo=1;"
            "UPDATE gestao.vpauxpro SET preco2=NULL, bc_comissao=NULL, divisor=NULL, tp_pauta=NULL, id_varprod=NULL "
            "WHERE id_produto=100001 AND id_pauta=(SELECT id_pauta FROM gestao.pauta WHERE codigo=1)"));
        QVERIFY(s.run(RunType::Total));
        // The checks join columns with || in SQLite, which yields NULL if any operand is NULL.
        // local() would then return "<NULL>". So "|||||" proves six empty texts, and the zeros
        // carry each column's decimals, e.g. 0.0000 for a price and 0.000 for a weight. Dates are
        // the exception: they stay NULL, which coalesce turns into "sem data".
        const struct {
            const char *sql;
            const char *expected;
        } checks[] = {
            {"SELECT refer||'|'||cod_barras||'|'||cod_ncm||'|'||unida||'|'||classe_abc||'|'||grupo_st FROM produto "
             "WHERE id=100001",
             "|||||"},
            {"SELECT preco||' '||prec2||' '||pesol||' '||qtd_embalagem||' '||cod_acess1 FROM produto WHERE id=100001",
             "0.0000 0.0000 0.000 0.0000 0"},
            {"SELECT coalesce(datap, 'sem data') FROM produto WHERE id=100001", "sem data"},
            {"SELECT carac1||carac2||carac3||carac4||carac5||'.' FROM produto WHERE id=100001", "."},
            {"SELECT num_pauta||'|'||obs||'|'||coalesce(dt_cadast, 'sem data')||'|'||vl_pedido1||'|'||bloq_descontos "
             "FROM pauta "
             "WHERE id=10001",
             "||sem data|0.00|0"},
            {"SELECT preco2||'|'||bc_comissao||'|'||divisor FROM pauxpro WHERE id_pauta=10001 AND id_prod=100001",
             "0.0000||0.000000"},
        };
        // Each statement is compared on its own, and QCOMPARE stops the test at the first
        // mismatch.
        for (const auto &c : checks)
            QCOMPARE(s.local(c.sql), QString(c.expected));
    }

    void stRatesOfTheCompany_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("sig") << "sig";
        QTest::newRow("orvane") << "orvane";
    }
    // Builds one text of company 1's ST rates on the server, limited to the ST codes its products
    // use, and compares it with the local rows. Both sides sort the rows as byte-ordered text, C
    // collation on the server and SQLite's default on the local side, and join them with "#". The
    // row count is one more than the number of separators, so more than ten separators means at
    // least twelve rows.
    void stRatesOfTheCompany()
    {
        QFETCH(QString, flavour);
        Setup s("zc_st", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        const QString server = central::value(
            s.database,
            "SELECT string_agg(x, '#' ORDER BY x COLLATE \"C\") FROM (SELECT b.codigo||'|'||a.uf||'|'||a.st_especifica"
            "||'|'||a.contribuinte_icms||'|'||a.perc_bc_icms||'|'||a.aliq_icms||'|'||a.modal_bc_icmsst||'|'||"
            "a.perc_marg_vl_icmsst||'|'||a.aliq_icmsst||'|'||a.somar_icmsst_nf||'|'||a.perc_red_bc_icmsst AS x "
            "FROM gestao.sticms A JOIN gestao.st B ON a.id_st=b.id_st WHERE b.id_empresa=1 AND b.codigo IN "
            "(SELECT cod_st FROM gestao.produto WHERE id_empresa=1)) t");
        QVERIFY(server.count('#') > 10);
        QCOMPARE(
            s.local(
                "SELECT group_concat(x, '#') FROM (SELECT cod_st||'|'||uf||'|'||st_especifica||'|'||contribuinte_icms"
                "||'|'||perc_bc_icms||'|'||aliq_icms||'|'||modal_bc_icmsst||'|'||perc_marg_vl_icmsst||'|'||"
                "aliq_icmsst||'|'||somar_icmsst_nf||'|'||perc_red_bc_icmsst AS x FROM sticms WHERE id_empresa=1 "
                "ORDER BY x)"),
            server);
        QVERIFY(s.recorder.logs.contains(QString("Atualizados %1 ST ICMS...").arg(server.count('#') + 1)));
    }
};

// Runs every private slot as a test without a GUI application. The moc include follows because the
// class with Q_OBJECT is declared in this file.
QTEST_GUILESS_MAIN(TestDownloadsCatalogue)
#include "tst_downloads_catalogue.moc"
