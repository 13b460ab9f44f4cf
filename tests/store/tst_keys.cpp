/*
 * Builds rows through table handles and plain SQL and checks the keys they fall under: which key a
 * clash reports and its text, rows left out of optional keys, lookups that fold letter case but
 * keep accents and drop trailing blanks, and a key read newest first. Case-insensitive keys rest
 * on folded copy columns such as _ci_razao, and several slots check those copies stay right
 * whether rows come from handles, from SQL through the store's triggers, from handles while
 * HandleWritesOnly has the triggers off, or from an older store whose copies were generated
 * columns. Each slot uses its own TempStore.
 */
#include "store/tables.h"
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
        QCOMPARE(i.add(), NoError);
        i.rec.id_vendasi = 2;
        // Row 2 differs from row 1 only in the case of obs, so KEYID, over order, product and obs,
        // rejects it.
        i.rec.obs = QString("cor ação"); // differs only in letter case
        Result dup = i.add();
        QCOMPARE(dup, DuplicateKey);
        // duplicateKey gives the index into def().keys whose dupText is shown to the user.
        QCOMPARE(dup.duplicateKey(), int(VendasI::KEYID));
        QCOMPARE(VendasI::def().keys[size_t(dup.duplicateKey())].dupText, QString("Id Pedido + Produto + Obs."));
        i.rec.obs = QString("cor acao"); // another letter, not another case
        QCOMPARE(i.add(), NoError);
        // Reusing item id 1 clashes on the primary key instead, which has its own text.
        i.rec.id_vendasi = 1;
        i.rec.obs = QString("outra");
        dup = i.add();
        QCOMPARE(dup, DuplicateKey);
        QCOMPARE(VendasI::def().keys[size_t(dup.duplicateKey())].dupText, QString("Id Pedido - Item (PK)"));
    }

    void optionalKeysLeaveBlankRowsOut()
    {
        TempStore s;
        Table<Vendas> v(*s);
        for (int id = 1; id <= 3; ++id) {
            v.clear();
            v.rec.id = id; // numer stays 0: left out of KEYNUMER
            QCOMPARE(v.add(), NoError);
        }
        v.clear();
        v.rec.id = 4;
        v.rec.numer = 7;
        QCOMPARE(v.add(), NoError);
        int seen = 0;
        // Walking KEYNUMER from its start meets only row 4, the one with a number.
        v.set(Vendas::KEYNUMER);
        while (v.next() == NoError)
            ++seen;
        QCOMPARE(seen, 1);
        v.clear();
        v.rec.id = 5;
        v.rec.numer = 7;
        // A second 7 still clashes: only blank values are left out.
        QCOMPARE(v.add(), DuplicateKey);

        Table<Clientes> c(*s);
        for (int id = 1; id <= 3; ++id) {
            c.clear();
            c.rec.id = id; // blank CNPJ/CPF and suffix: any number of them
            QCOMPARE(c.add(), NoError);
        }
        Table<Transp> t(*s);
        for (int id = 1; id <= 3; ++id) {
            t.clear();
            t.rec.id = id;
            QCOMPARE(t.add(), NoError); // blank plates
        }
    }

    void documentAndSuffix()
    {
        TempStore s;
        Table<Clientes> c(*s);
        c.rec.id = 1;
        c.rec.cgcpf = QString("11.222.333/0001-81");
        QCOMPARE(c.add(), NoError);
        c.rec.id = 2;
        // Row 2 shares row 1's document but adds suffix A, so the pair differs; row 3's suffix a
        // matches A once case is folded.
        c.rec.suf_cgcpf = QString("A");
        QCOMPARE(c.add(), NoError);
        c.rec.id = 3;
        c.rec.suf_cgcpf = QString("a");
        const Result dup = c.add();
        QCOMPARE(dup, DuplicateKey);
        QCOMPARE(Clientes::def().keys[size_t(dup.duplicateKey())].dupText, QString("CNPJ/CPF + Sufixo"));
    }

    void caseInsensitiveLookups_data()
    {
        // Each row stores a name, looks it up as typed and says whether it must be found.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("tilde") << "JOÃO DA SILVA"
                               << "joão da silva" << true;
        QTest::newRow("cedilla") << "AÇÃO COMERCIAL"
                                 << "ação comercial" << true;
        QTest::newRow("trailing blanks") << "BETO"
                                         << "beto   " << true;
        // Accents are not folded, so JOÃO and joao are different names.
        QTest::newRow("unaccented is another name") << "JOÃO"
                                                    << "joao" << false;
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
        QCOMPARE(c.add(), NoError);
        // keyImage fills the bytes a key value is stored under; equal images must go with a
        // successful lookup.
        std::string storedImage, typedImage;
        QVERIFY(c.keyImage(Clientes::KEYRAZAO, &storedImage));
        c.clear();
        c.rec.razao = typed;
        // The bytes a lookup is remembered by agree with the lookup.
        QVERIFY(c.keyImage(Clientes::KEYRAZAO, &typedImage));
        QCOMPARE(typedImage == storedImage, found);
        QCOMPARE(c.get(Clientes::KEYRAZAO) == NoError, found);
        if (found)
            QCOMPARE(c.rec.id, 1);
    }

    // Rows written by anything but the table handles (a sqlite3 shell, a
    // rebuilt store) get their case-insensitive keys from the store itself.
    void rowsWrittenOutsideTheHandlesKeepTheirKeys()
    {
        TempStore s;
        // Inserts through plain SQL, bypassing Table<Clientes>.
        QCOMPARE(
            s.db->exec("INSERT INTO clientes(id, razao, cgcpf, suf_cgcpf) VALUES (1, 'Élan Ação Ltda', 'ab', 'x')"),
            NoError);
        Table<Clientes> c(*s);
        c.rec.razao = QString("ÉLAN AÇÃO LTDA");
        QCOMPARE(c.get(Clientes::KEYRAZAO), NoError);
        QCOMPARE(c.rec.id, 1);

        // Changing razao through SQL must refold its copy, so the upper-case lookup still finds
        // the row.
        QCOMPARE(s.db->exec("UPDATE clientes SET razao='ômega ÿ' WHERE id=1"), NoError);
        c.clear();
        c.rec.razao = QString("ÔMEGA Ÿ");
        QCOMPARE(c.get(Clientes::KEYRAZAO), NoError);
        QCOMPARE(s.db->exec("UPDATE clientes SET ativo=1 WHERE id=1"), NoError); // other columns leave the copy alone
        QCOMPARE(c.get(Clientes::KEYRAZAO), NoError);

        // A handle's write and an outside write collide on a unique key.
        c.clear();
        c.rec.id = 2;
        c.rec.cgcpf = QString("AB");
        c.rec.suf_cgcpf = QString("X");
        // The handle's AB/X clashes with the outside row's ab/x, and an outside insert of Ab/X is
        // refused as well.
        QCOMPARE(c.add(), DuplicateKey);
        QVERIFY(s.db->exec("INSERT INTO clientes(id, cgcpf, suf_cgcpf) VALUES (3, 'Ab', 'X')") != NoError);
    }

    // A bulk writer turns the triggers off: every way a handle writes still
    // keeps the case-insensitive keys, and outside writes get theirs again
    // once it is gone.
    void handleWritesKeepTheirKeysWithoutTriggers()
    {
        TempStore s;
        Table<Clientes> c(*s);
        {
            // Nested HandleWritesOnly: the inner one leaving its scope does not turn triggers back
            // on while the outer one lives.
            const HandleWritesOnly bulk(*s.db);
            {
                const HandleWritesOnly inner(*s.db);
            } // leaves them off
            c.rec.id = 1;
            c.rec.razao = QString("ação ltda");
            c.rec.cgcpf = QString("ab");
            QCOMPARE(c.add(), NoError);
            c.rec.id = 2;
            c.rec.razao = QString("beta");
            c.rec.cgcpf = QString("cd");
            QCOMPARE(c.add(), NoError);
            c.clear();
            c.rec.id = 2;
            QCOMPARE(c.get(Clientes::KEYID), NoError);
            c.rec.razao = QString("ômega");
            // put and updateWhere must each fold the copy themselves while triggers are off.
            QCOMPARE(c.put(), NoError);
            c.rec.nome = QString("fantasia");
            // Updates only the nome field of the row whose id is 2.
            QCOMPARE(
                c.updateWhere({Clientes::def().fieldIndex("nome")}, {QStringLiteral("id=?"), {SqlValue::integer(2)}}),
                NoError);
            // an outside write meanwhile gets no folded copy
            QCOMPARE(s.db->exec("INSERT INTO clientes(id, razao) VALUES (3, 'zeta')"), NoError);
        }
        // After bulk ends, upper-case lookups find the rows written by add and put.
        const std::pair<int, QString> found[] = {{1, "AÇÃO LTDA"}, {2, "ÔMEGA"}};
        for (const auto &[id, razao] : found) {
            c.clear();
            c.rec.razao = razao;
            QCOMPARE(c.get(Clientes::KEYRAZAO), NoError);
            QCOMPARE(c.rec.id, id);
        }
        c.clear();
        c.rec.nome = QString("FANTASIA");
        QCOMPARE(c.get(Clientes::KEYFANTA), NoError);
        c.clear();
        c.rec.cgcpf = QString("AB");
        QCOMPARE(c.get(Clientes::KEYCGC), NoError);
        QCOMPARE(c.rec.id, 1);
        c.clear();
        c.rec.razao = QString("ZETA");
        // Row 3, written outside while triggers were off, has no folded copy and is not found.
        QCOMPARE(c.get(Clientes::KEYRAZAO), RecordNotFound);

        // With triggers back, an outside insert gets its copy and is found.
        QCOMPARE(s.db->exec("INSERT INTO clientes(id, razao) VALUES (4, 'ípsilon')"), NoError);
        c.clear();
        c.rec.razao = QString("ÍPSILON");
        QCOMPARE(c.get(Clientes::KEYRAZAO), NoError);
        QCOMPARE(c.rec.id, 4);
    }

    // Stores made when the folded copies were generated columns are brought
    // to plain copies when opened, their keys whole.
    void generatedCopiesOfOlderStoresBecomePlain()
    {
        TempStore s;
        Table<Clientes> c(*s);
        c.rec.id = 1;
        c.rec.razao = QString("Ação");
        c.rec.nome = QString("Fantasia");
        QCOMPARE(c.add(), NoError);
        // Puts clientes back into the older layout: drops the keys, the triggers and the plain
        // copy, then adds _f_razao and _ci_razao as generated columns.
        for (const char *sql :
             {"DROP INDEX clientes_keyrazao", "DROP INDEX clientes_keycgc", "DROP INDEX clientes_keyfanta",
              "DROP TRIGGER clientes__ci_razao_ins", "DROP TRIGGER clientes__ci_razao_upd",
              "ALTER TABLE clientes DROP COLUMN _ci_razao",
              "ALTER TABLE clientes ADD COLUMN _f_razao TEXT GENERATED ALWAYS AS (upper(razao)) VIRTUAL",
              "ALTER TABLE clientes ADD COLUMN _ci_razao TEXT GENERATED ALWAYS AS (replace(_f_razao,'ç','Ç')) VIRTUAL"})
            QVERIFY2(s.db->exec(sql), sql);
        // Closes the connection so openStore reopens the file and converts the layout.
        s.db.reset();

        auto r = openStore(s.dir.path(), nullptr);
        QVERIFY(r.ok());
        const QStringList cols = r.db->columnsOf("clientes");
        // The helper column is gone, the copy is a plain column again, and lookups and the
        // integrity check pass.
        QVERIFY(!cols.contains("_f_razao"));
        QVERIFY(cols.contains("_ci_razao"));
        Table<Clientes> again(*r.db);
        again.rec.razao = QString("AÇÃO");
        QCOMPARE(again.get(Clientes::KEYRAZAO), NoError);
        QCOMPARE(again.rec.id, 1);
        again.rec.nome = QString("FANTASIA");
        QCOMPARE(again.get(Clientes::KEYFANTA), NoError);
        QCOMPARE(r.db->checkIntegrity(), NoError);
    }

    void productCodesPerCompany()
    {
        TempStore s;
        Table<Produto> p(*s);
        p.rec.id = 1;
        p.rec.id_empresa = 1;
        p.rec.codigo = QString("ABC-1");
        QCOMPARE(p.add(), NoError);
        p.rec.id = 2;
        p.rec.id_empresa = 2;
        QCOMPARE(p.add(), NoError);
        p.rec.id = 3;
        p.rec.id_empresa = 1;
        p.rec.codigo = QString("abc-1");
        // abc-1 clashes with ABC-1 in company 1 despite the case, while company 2 held the same
        // code freely.
        QCOMPARE(p.add(), DuplicateKey);
        // the same id in another company is another product
        p.rec.id = 1;
        p.rec.id_empresa = 3;
        p.rec.codigo = QString("X");
        QCOMPARE(p.add(), NoError);
    }

    void backOfficeOrdersPerCompanyAndNewestFirst()
    {
        TempStore s;
        Table<PedCon> p(*s);
        // Adds one back-office order for client 50 and returns the result of add.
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
        QCOMPARE(add(1, 1, 100, 82000), NoError);
        // Same company, number and delivery as id 1 clashes; company 2 may reuse number 100.
        QCOMPARE(add(2, 1, 100, 82001), DuplicateKey);
        QCOMPARE(add(2, 2, 100, 82002), NoError);
        QCOMPARE(add(3, 1, 101, 82003), NoError);
        QCOMPARE(add(4, 1, 102, 0), NoError); // no date: oldest
        QList<int> order;
        p.clear();
        p.rec.id_cliente = 50;
        // Starting from client 50 at the highest date, the key walks that client's orders newest
        // date first; the loop stops at the first row of another client.
        p.rec.data_pedido = 99999; // from the newest possible date on
        p.setFrom(PedCon::KEYID_CLIENTE);
        while (p.next() == NoError && p.rec.id_cliente == 50)
            order << p.rec.id_pedcon;
        // Dates 82003, 82002 and 82000 come first, then the order with no date.
        QCOMPARE(order, QList<int>({3, 2, 1, 4}));
    }
};

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_keys.moc"
