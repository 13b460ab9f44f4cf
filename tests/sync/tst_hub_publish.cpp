// A hub publishing its price lists, payment methods, municipalities and
// customers to the central database, against a real PostgreSQL in the
// "orvane" flavour: every central row field by field, the identity rules,
// and a failed record rolled back whole.

#include "hub/hub_tables.h"
#include "hub_fixture.h"

#include <QtTest>

namespace {

// What the hub has here besides the fixture's: price list 15 (code 7) with
// two items, payment method 4 of company 9002, two municipalities, and
// customers 77 (a name with quotes, a backslash and a semicolon, 65
// characters) and 78 (no document, country 0).
void fillStore(Database &db)
{
    Table<Pauta> pauta(db);
    pauta.rec.id = 15;
    pauta.rec.id_empresa = 9001;
    pauta.rec.codigo = 7;
    pauta.rec.descricao = QStringLiteral("Pauta D'Oeste \\ sul; 2026");
    pauta.rec.taxa_comissao = Decimal::scaled(250, 2);
    QVERIFY(pauta.add());
    Table<PauxPro> item(db);
    for (int p : {100, 101}) {
        item.clear();
        item.rec.id_pauta = 15;
        item.rec.id_prod = p;
        item.rec.preco1 = Decimal::scaled(p * 10000 + 1234, 4);
        QVERIFY(item.add());
    }
    Table<FormaPag> fp(db);
    fp.rec.id_formapag = 4;
    fp.rec.id_empresa = 9002;
    fp.rec.codigo = 30;
    fp.rec.descr = QStringLiteral("30 dias");
    fp.rec.arred = 0.5;
    QVERIFY(fp.add());
    Table<Municip> mun(db);
    mun.rec.id = 4205407;
    mun.rec.nome = QStringLiteral("Florianópolis");
    mun.rec.estado = QStringLiteral("SC");
    mun.rec.cod_rais = 4205407;
    QVERIFY(mun.add());
    mun.clear();
    mun.rec.id = 9999001;
    mun.rec.nome = QStringLiteral("Sem código");
    mun.rec.estado = QStringLiteral("SC");
    QVERIFY(mun.add());
    Table<Clientes> cli(db);
    cli.rec.id = 77;
    cli.rec.razao = QStringLiteral("D'Ávila \\ Irmãos; Comércio de Ferragens e Materiais de Construção");
    cli.rec.cgcpf = QStringLiteral("11.222.333/0001-81");
    cli.rec.limcred = 1234.567;
    cli.rec.i_ban = QString(3000, u'x');
    QVERIFY(cli.add());
    cli.clear();
    cli.rec.id = 78;
    cli.rec.razao = QStringLiteral("Sem Documento");
    QVERIFY(cli.add());
}

// Products of company 1 that this hub has.
bool addProducts(Database &db, std::initializer_list<int> ids)
{
    Table<store::Produto> pro(db);
    for (int id : ids) {
        pro.clear();
        pro.rec.id = id;
        pro.rec.id_empresa = 1;
        pro.rec.codigo = QString::number(id);
        if (!pro.add())
            return false;
    }
    return true;
}

} // namespace

class TestHubPublish : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_CENTRAL(); }

    void publishesWithTheIdentityRules()
    {
        HubSetup s(QStringLiteral("zh_publica"), false);
        QVERIFY(s.ok);
        fillStore(*s.store);
        // The central list of code 7 is 40, with an item of its own; a
        // customer with 77's document is 95001, with a partner and an order.
        QVERIFY(central::exec(
            s.database,
            "INSERT INTO gestao.pauta (id_pauta, id_empresa, codigo, descricao) VALUES (40, 1, 7, 'velha');"
            "INSERT INTO gestao.pauxpro (id_pauta, id_prod, preco1) VALUES (40, 999, 1);"
            "SELECT setval('gestao.pauta_id_pauta_seq', 50);"
            "INSERT INTO gestao.formapag (id_formapag, id_empresa, codigo, descr) VALUES (60, 2, 30, 'antiga');"
            "INSERT INTO orvane.clientes (id_cliente, razao, cgcpf, suf_cgcpf, cod_vendedor, t_end) "
            "    VALUES (95001, 'Central', '11.222.333/0001-81', '', 44, 9);"
            "INSERT INTO gestao.socios (id_cliente, nome) VALUES (95001, 'Sócio');"
            "INSERT INTO orvane.pedidos (id_pedido, id_empresa, numero, situa, clien, num_ped_zev) "
            "    VALUES (980001, 1, 9, 1, 95001, '');"));
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Atualizados 2 Pautas de Preço...")));
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Atualizadas 1 Forma de Pagamento...")));
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Atualizados 2 Municípios...")));
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Atualizados 3 Clientes...")));

        // Price list 40 became 15, its items the local ones; company 9001 is 1.
        QCOMPARE(s.centralValue("SELECT string_agg(id_pauta || ':' || codigo || ':' || id_empresa || ':' || ativo || "
                                "':' || descricao || ':' || taxa_comissao, ',' ORDER BY id_pauta) FROM gestao.pauta"),
                 QStringLiteral("3:33:1:1::0.00,15:7:1:1:Pauta D'Oeste \\ sul; 2026:2.50"));
        QCOMPARE(s.centralValue("SELECT string_agg(id_prod || '=' || preco1, ',' ORDER BY id_prod) FROM "
                                "gestao.pauxpro"),
                 QStringLiteral("100=100.1234,101=101.1234"));
        // Explicit ids; the sequence never went back.
        QCOMPARE(s.centralValue("SELECT last_value FROM gestao.pauta_id_pauta_seq"), QStringLiteral("50"));

        QCOMPARE(s.centralValue("SELECT id_formapag || ':' || id_empresa || ':' || descr || ':' || arred || ':' || "
                                "integrar_zev || ':' || ativa FROM gestao.formapag"),
                 QStringLiteral("4:2:30 dias:0.50:1:1"));

        QCOMPARE(s.centralValue("SELECT string_agg(id_municipio || ':' || nome || ':' || coalesce(codigo_ibge::text, "
                                "'NULL') || ':' || (dt_atual = current_date), ',' ORDER BY id_municipio) FROM "
                                "gestao.municipio"),
                 QStringLiteral("4205407:Florianópolis:4205407:true,9999001:Sem código:NULL:true"));

        // 95001 became 77 with its partner and order, then took 77's data;
        // the central seller and delivery type stay.
        QCOMPARE(s.centralValue("SELECT count(*) FROM orvane.clientes WHERE id_cliente=95001"), QStringLiteral("0"));
        QCOMPARE(s.centralValue("SELECT id_cliente FROM gestao.socios"), QStringLiteral("77"));
        QCOMPARE(s.centralValue("SELECT clien FROM orvane.pedidos WHERE id_pedido=980001"), QStringLiteral("77"));
        QCOMPARE(s.centralValue("SELECT razao || '|' || cod_vendedor || '|' || t_end || '|' || limcred || '|' || "
                                "length(i_ban) || '|' || cod_pais || '|' || (dt_atual = current_date) FROM "
                                "orvane.clientes WHERE id_cliente=77"),
                 QStringLiteral("D'Ávila \\ Irmãos; Comércio de Ferragens e Materiais de Construção|44|9|1234.57|"
                                "2047|1058|true"));
        QCOMPARE(s.centralValue("SELECT coalesce(cgcpf, 'NULL') FROM orvane.clientes WHERE id_cliente=78"),
                 QStringLiteral("NULL"));

        // Published again: the same rows, nothing doubled. A central row
        // that already holds its local row is not written, so it keeps its
        // date; the customer changed here since is dated today.
        const QString before = s.centralValue(
            "SELECT (SELECT count(*) FROM gestao.pauta) || '/' || (SELECT count(*) FROM gestao.pauxpro) || '/' || "
            "(SELECT count(*) FROM gestao.formapag) || '/' || (SELECT count(*) FROM orvane.clientes)");
        QVERIFY(central::exec(s.database, "UPDATE orvane.clientes SET dt_atual='2020-01-01';"
                                          "UPDATE gestao.municipio SET dt_atual='2020-01-01';"));
        Table<Clientes> cli(*s.store);
        cli.rec.id = 78;
        QVERIFY(cli.get(Clientes::KEYID));
        cli.rec.razao = QStringLiteral("Mudou aqui");
        QVERIFY(cli.put(false));
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.centralValue("SELECT (SELECT count(*) FROM gestao.pauta) || '/' || (SELECT count(*) FROM "
                                "gestao.pauxpro) || '/' || (SELECT count(*) FROM gestao.formapag) || '/' || (SELECT "
                                "count(*) FROM orvane.clientes)"),
                 before);
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Atualizados 3 Clientes...")));
        QCOMPARE(s.centralValue("SELECT string_agg(id_cliente || ':' || left(razao, 7) || ':' || CASE WHEN "
                                "dt_atual = current_date THEN 'hoje' ELSE dt_atual::text END, ',' ORDER BY "
                                "id_cliente) FROM orvane.clientes WHERE id_cliente IN (77, 78)"),
                 QStringLiteral("77:D'Ávila:2020-01-01,78:Mudou a:hoje"));
        QCOMPARE(s.centralValue("SELECT string_agg(DISTINCT dt_atual::text, ',') FROM gestao.municipio"),
                 QStringLiteral("2020-01-01"));
    }

    // A price list whose item the server refuses goes back whole (the list
    // as it was, its old items kept), with the box of the Part, and the run
    // stops there.
    void aRefusedItemRollsTheListBack()
    {
        HubSetup s(QStringLiteral("zh_recusa"), false);
        QVERIFY(s.ok);
        fillStore(*s.store);
        QVERIFY(central::exec(
            s.database,
            "INSERT INTO gestao.pauta (id_pauta, id_empresa, codigo, descricao) VALUES (15, 1, 7, 'velha');"
            "INSERT INTO gestao.pauxpro (id_pauta, id_prod, preco1) VALUES (15, 999, 1);"
            "CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.id_prod = 101 THEN "
            "RAISE EXCEPTION 'produto recusado'; END IF; RETURN NEW; END $$;"
            "CREATE TRIGGER recusa BEFORE INSERT ON gestao.pauxpro FOR EACH ROW EXECUTE FUNCTION recusa();"));
        QVERIFY(!s.hubRun());
        const auto &box = s.presenter.shown.last();
        QCOMPARE(box.caption, QStringLiteral("Erro (90)/pauta"));
        QVERIFY2(box.text.contains("produto recusado") && box.text.endsWith("|Novo: 0|Id: 15"), qPrintable(box.text));
        QCOMPARE(s.centralValue("SELECT descricao FROM gestao.pauta WHERE id_pauta=15"), QStringLiteral("velha"));
        QCOMPARE(s.centralValue("SELECT string_agg(id_prod::text, ',') FROM gestao.pauxpro"), QStringLiteral("999"));
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.formapag"), QStringLiteral("0")); // stopped
    }

    // The back office's export of company 1, its groups published to ZEV,
    // goes to the central products (with their units) and to the product
    // file, for the products this hub has; a type without a category keeps
    // the one the file had.
    void publishesTheExportedProducts()
    {
        HubSetup s(QStringLiteral("zh_produtos"), false);
        QVERIFY(s.ok);
        QVERIFY(addProducts(*s.store, {100, 103}));
        QVERIFY(central::exec(
            s.database,
            "INSERT INTO expsig.grupo (codigo, id_empresa, int_zev) VALUES (1, 1, 1), (2, 1, 0);"
            "INSERT INTO expsig.produto (id_produto, id_empresa, codigo, descricao, id_erp, tipo, unidade, cod_grupo, "
            "cod_subgrupo, lista_pauta, ativo, vl_preco1, cod_genero, hora, cod_barra) VALUES "
            "(1, 1, 'A-100', 'Parafuso D''Ávila \\ 3/8; inox', 100, '02', 'cx', 1, 1, 1, 1, 12.5, '07', '08:15:00', "
            "'789'), "
            "(2, 1, 'A-101', 'Não é daqui', 101, '00', 'UN', 1, 1, 1, 1, 1, '', NULL, ''), "
            "(3, 1, 'A-102', 'Grupo fora', 102, '00', 'UN', 2, 1, 1, 1, 1, '', NULL, ''), "
            "(4, 1, 'A-103', 'Tipo 05', 103, '05', 'CX', 1, 1, 1, 1, 3, '', NULL, '');"
            "INSERT INTO gestao.unidade (id_empresa, unidade, descricao) VALUES (1, 'CX', 'Caixa');"));
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Atualizados 2 Produtos...")));
        QCOMPARE(s.centralValue("SELECT string_agg(id_erp || ':' || codigo || ':' || descricao || ':' || "
                                "coalesce(hora::text, 'NULL') || ':' || vl_preco1, ',' ORDER BY id_erp) FROM "
                                "gestao.produto"),
                 QStringLiteral("100:A-100:Parafuso D'Ávila \\ 3/8; inox:08:15:00:12.500,103:A-103:Tipo "
                                "05:NULL:3.000"));
        QCOMPARE(s.centralValue("SELECT string_agg(unidade, ',' ORDER BY unidade) FROM gestao.unidade"),
                 QStringLiteral("CX")); // "cx" is the same unit

        {
            QFile file(s.tps.filePath("produto.sqlite"));
            QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
            std::unique_ptr<Database> db =
                Database::openFile(s.tps.path(), false, nullptr, Database::Mode::ReadWrite, "produto.sqlite");
            QVERIFY(db);
            Table<hub::Gpro> g(*db);
            g.rec.id = 100;
            QVERIFY(g.get(hub::Gpro::KEYID));
            QCOMPARE(g.rec.codigo.value(), QStringLiteral("A-100"));
            QCOMPARE(g.rec.nome.value(), QStringLiteral("Parafuso D'Ávila \\ 3/8; inox"));
            QCOMPARE(g.rec.categ, 7); // type "02"
            QCOMPARE(g.rec.genero, 7);
            QCOMPARE(g.rec.codigo_barras.value(), QStringLiteral("789"));
            QCOMPARE(g.rec.preco_venda1.toString(), std::string("12.5000"));
            g.rec.id = 103;
            QVERIFY(g.get(hub::Gpro::KEYID));
            QCOMPARE(g.rec.categ, 0); // type "05": none for a new row
            g.rec.categ = 4;
            QVERIFY(g.put(false));
            QCOMPARE(countRows(*db, "SELECT count(*) FROM produto"), 2);
        }
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.produto"), QStringLiteral("2"));
        std::unique_ptr<Database> db =
            Database::openFile(s.tps.path(), false, nullptr, Database::Mode::ReadWrite, "produto.sqlite");
        QCOMPARE(countRows(*db, "SELECT categ FROM produto WHERE id=103"), 4); // kept
    }

    // A unit the central refuses is shown once, and the products that use it
    // are published all the same.
    void aRefusedUnitIsShownOnceAndTheProductsGoOn()
    {
        HubSetup s(QStringLiteral("zh_unidade"), false);
        QVERIFY(s.ok);
        QVERIFY(addProducts(*s.store, {100, 101}));
        QVERIFY(central::exec(
            s.database,
            "INSERT INTO expsig.grupo (codigo, id_empresa, int_zev) VALUES (1, 1, 1);"
            "INSERT INTO expsig.produto (id_produto, id_empresa, codigo, descricao, id_erp, tipo, unidade, cod_grupo, "
            "cod_subgrupo, lista_pauta, ativo, vl_preco1, cod_genero, hora, cod_barra) VALUES "
            "(1, 1, 'A-100', 'Um', 100, '00', 'PC', 1, 1, 1, 1, 1, '', NULL, ''), "
            "(2, 1, 'A-101', 'Dois', 101, '00', 'PC', 1, 1, 1, 1, 2, '', NULL, '');"
            "ALTER TABLE gestao.unidade ADD CONSTRAINT sem_pc CHECK (unidade <> 'PC');"));
        QVERIFY2(s.hubRun(), qPrintable(s.messages().join('\n')));
        int boxes = 0;
        for (const auto &m : s.presenter.shown)
            if (m.caption == QStringLiteral("Erro (90)/unidade")) {
                ++boxes;
                QVERIFY2(m.text.contains("sem_pc") && m.text.endsWith("|Unidade: PC"), qPrintable(m.text));
            }
        QCOMPARE(boxes, 1);
        QVERIFY(s.recorder.logs.contains(QStringLiteral("Atualizados 2 Produtos...")));
        QCOMPARE(s.centralValue("SELECT string_agg(id_erp::text, ',' ORDER BY id_erp) FROM gestao.produto"),
                 QStringLiteral("100,101"));
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.unidade"), QStringLiteral("0"));
    }

    // A "Pasta TPS" that is not there stops the run before the products,
    // with one message; so does an export that cannot be read.
    void productFailuresStopTheRun_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << "" << false << "Pasta TPS não encontrada!";
        QTest::newRow("export refused") << "REVOKE SELECT ON expsig.produto FROM zevplus" << true
                                        << "permission denied";
    }
    void productFailuresStopTheRun()
    {
        QFETCH(QString, admin);
        QFETCH(bool, folder);
        QFETCH(QString, message);
        HubSetup s(QStringLiteral("zh_produto_falha"), false);
        QVERIFY(s.ok);
        if (!admin.isEmpty())
            QVERIFY(central::admin("\\c zh_produto_falha\n" + admin + ";"));
        if (!folder)
            QVERIFY(s.tps.remove());
        QVERIFY(!s.hubRun());
        QCOMPARE(s.presenter.shown.size(), 1);
        QVERIFY2(s.messages().join('\n').contains(message), qPrintable(s.messages().join('\n')));
        QCOMPARE(s.centralValue("SELECT count(*) FROM gestao.pauta"), QStringLiteral("0")); // stopped there
    }
};

QTEST_GUILESS_MAIN(TestHubPublish)
#include "tst_hub_publish.moc"
