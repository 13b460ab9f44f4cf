/*
 * Tests migrate() on a store set back to an older layout: a dropped column, missing and reshaped
 * indexes, an extra index and user_version 186. One test checks the reported changes, the new
 * version 187, the kept rows, and that a second migrate() finds nothing to do. The other caps the
 * file's pages so that migrate() fails, and checks that none of its work remains.
 */
#include "store/migration.h"
#include "store/tables.h"
#include "temp_store.h"

#include <QTest>

using namespace zev::store;

namespace {
QString scalar(Database &db, const QString &sql)
{
    Stmt s = db.prepare(sql);
    return s.row() ? s.text(0) : QStringLiteral("<none>");
}

// A store as the layout before this one left it: vendas without num_oc,
// vendas_i without its KEYPRODU index, and some rows.
void makeOlderLayout(Database &db)
{
    // One exec() runs every statement; user_version 186 is the version migrate() then starts from.
    QCOMPARE(db.exec("INSERT INTO vendas(id, numer, obs) VALUES (1, 1, 'pedido antigo'), (2, 2, 'outro');"
                     "INSERT INTO vendas_i(id_vendasi, id_venda, produ) VALUES (1, 1, 7);"
                     "ALTER TABLE vendas DROP COLUMN num_oc;"
                     "DROP INDEX vendas_i_keyprodu;"
                     "DROP INDEX vendas_keysitua;"
                     "CREATE INDEX vendas_keysitua ON vendas(situa, data);" // an older shape of a key
                     "CREATE INDEX vendas_keyantiga ON vendas(ctr);"        // a key since dropped
                     "PRAGMA user_version = 186"),
             NoError);
}
} // namespace

class TestMigration : public QObject {
    Q_OBJECT
private slots:
    void addsColumnsAndKeysKeepingRows()
    {
        TempStore s;
        makeOlderLayout(*s);
        const MigrationReport r = migrate(*s);
        QVERIFY(r.ok());
        QVERIFY(r.changes.contains("coluna vendas.num_oc incluída"));
        QVERIFY(r.changes.contains("chave vendas_i_keyprodu criada"));
        QVERIFY(r.changes.contains("chave vendas_keysitua refeita"));
        QVERIFY(r.changes.contains("chave vendas_keyantiga removida"));
        QCOMPARE(s.db->layoutVersion(), 187);
        QCOMPARE(scalar(*s, "SELECT count(*) FROM vendas"), QString("2"));
        // In SQLite, || with NULL gives NULL, so a text ending in // shows that the added num_oc
        // holds '' in old rows.
        QCOMPARE(scalar(*s, "SELECT obs || '/' || num_oc || '/' FROM vendas WHERE id = 1"), QString("pedido antigo//"));
        // The reshaped key is rebuilt in the layout's single-column form.
        QCOMPARE(scalar(*s, "SELECT sql FROM sqlite_schema WHERE name = 'vendas_keysitua'"),
                 QString("CREATE INDEX vendas_keysitua ON vendas(situa)"));
        QVERIFY(s.db->checkLayout().ok());

        // The migrated store works like a new one.
        Table<Vendas> v(*s);
        v.rec.id = 1;
        QCOMPARE(v.get(Vendas::KEYID), NoError);
        v.rec.num_oc = QString("OC-1");
        QCOMPARE(v.put(), NoError);
        Table<VendasI> i(*s);
        i.rec.produ = 7;
        QCOMPARE(i.get(VendasI::KEYPRODU), NoError);

        // A second run on a current store reports no change.
        const MigrationReport again = migrate(*s);
        QVERIFY(again.ok());
        QVERIFY2(again.changes.isEmpty(), qPrintable(again.changes.join("; ")));
    }

    void aFullDiskLeavesTheOldLayout()
    {
        TempStore s;
        makeOlderLayout(*s);
        // Big enough rows that rebuilding the keys needs new pages.
        QCOMPARE(s.db->exec("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO vendas_i(id_vendasi, id_venda, produ, obs) "
                            "SELECT i, i, i, printf('%.90d', i) FROM n"),
                 NoError);
        const int pages = scalar(*s, "PRAGMA page_count").toInt();
        // Only two pages beyond the current size are allowed, so rebuilding the keys runs out of
        // room and migrate() must fail.
        QCOMPARE(s.db->exec(QString("PRAGMA max_page_count = %1").arg(pages + 2)), NoError);
        const MigrationReport r = migrate(*s);
        QVERIFY(!r.ok());
        // No change is reported and none is kept: column, version and index stay as before, so the
        // migration is undone as a whole.
        QVERIFY(r.changes.isEmpty());
        QVERIFY(!s.db->columnsOf("vendas").contains("num_oc"));
        QCOMPARE(s.db->layoutVersion(), 186);
        QCOMPARE(scalar(*s, "SELECT count(*) FROM sqlite_schema WHERE name = 'vendas_i_keyprodu'"), QString("0"));
        QCOMPARE(scalar(*s, "SELECT count(*) FROM vendas_i"), QString("2999"));
    }
};

QTEST_GUILESS_MAIN(TestMigration)
#include "tst_migration.moc"
