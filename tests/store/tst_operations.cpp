/*
 * Exercises the record operations of Table<T> and TableHandle over a TempStore. It covers values
 * kept at their declared types, scans by key in both directions and from a value, and scans that
 * stay correct while rows are written. It also covers paged reads through a key's index, writes of
 * changed fields only, set-based changes, competing handles and connections, holds, transactions
 * and the cache size. Each test builds its own rows, then checks records, results or the SQL the
 * store reports to its statement observer.
 */
#include "store/tables.h"
#include "temp_store.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <QThread>

using namespace zev::store;
using namespace std::chrono_literals;

namespace {
// One handle adds every row; clear() before each, so no field of the previous row carries over.
void addCustomers(Database &db, std::initializer_list<std::pair<int, const char *>> rows)
{
    Table<Clientes> c(db);
    for (const auto &[id, name] : rows) {
        c.clear();
        c.rec.id = id;
        c.rec.razao = QString::fromUtf8(name);
        QCOMPARE(c.add(), NoError);
    }
}
// Moves from wherever the handle stands until the move reports false, collecting ids in the order
// read.
QList<int> scan(Table<Clientes> &c, bool backward)
{
    QList<int> ids;
    while (backward ? c.previous() : c.next())
        ids << c.rec.id;
    return ids;
}
} // namespace

class TestOperations : public QObject {
    Q_OBJECT
private slots:
    void valuesRoundTrip()
    {
        TempStore s;
        Table<VendasI> w(*s);
        w.rec.id_vendasi = 1;
        // 1234.5678 kept at 3 places reads back as 1234.568, and pruni's 0.12345 at 4 places as
        // 0.1235.
        w.rec.qtd = *zev::Decimal::fromString("1234.5678"); // dec(15,3): rounds when stored
        w.rec.pruni = *zev::Decimal::fromString("0.12345");
        // Padded to 150 characters, it reads back without the trailing blanks.
        w.rec.obs = QString("Observação com ' aspas e \\ barra; fim").leftJustified(150, ' ');
        QCOMPARE(w.add(), NoError);
        Table<VendasI> r(*s);
        r.rec.id_vendasi = 1;
        QCOMPARE(r.get(VendasI::KEYID_VENDASI), NoError);
        QCOMPARE(r.rec.qtd.toString(), std::string("1234.568"));
        QCOMPARE(r.rec.pruni.toString(), std::string("0.1235"));
        QCOMPARE(r.rec.obs.value(), QString("Observação com ' aspas e \\ barra; fim"));
        Table<Clientes> c(*s);
        c.rec.id = 3;
        // A day number: the SQL below reads the same column as the text 2026-01-01.
        c.rec.dt_const = 82184;
        c.rec.limcred = 1000.5;
        c.rec.obs = QString(70000, 'x'); // long texts are kept whole
        QCOMPARE(c.add(), NoError);
        c.clear();
        c.rec.id = 3;
        QCOMPARE(c.get(Clientes::KEYID), NoError);
        QCOMPARE(int(c.rec.dt_const), 82184);
        QCOMPARE(c.rec.limcred, 1000.5);
        QCOMPARE(c.rec.obs.size(), 70000);
        // Cross join of the single row each table holds.
        Stmt q = s.db->prepare("SELECT dt_const, qtd FROM clientes, vendas_i");
        QVERIFY(q.row());
        QCOMPARE(q.text(0), QString("2026-01-01"));
        QCOMPARE(q.text(1), QString("1234.568"));
    }

    void scansBothWaysFromAValue()
    {
        TempStore s;
        // ana and ANA are equal under the case-insensitive KEYRAZAO, so between them the order
        // they were added decides.
        addCustomers(*s, {{1, "Carla"}, {2, "ana"}, {3, "Beto"}, {4, "ANA"}, {5, "Daniel"}});
        Table<Clientes> c(*s);
        c.set(Clientes::KEYRAZAO);
        QCOMPARE(scan(c, false), QList<int>({2, 4, 3, 1, 5})); // duplicates in the order they came
        c.set(Clientes::KEYRAZAO);
        QCOMPARE(scan(c, true), QList<int>({5, 1, 3, 4, 2}));
        c.clear();
        c.rec.razao = QString("b");
        // setFrom with 'b' goes forward from the first entry not less than it (Beto, Carla,
        // Daniel) and backward from the last one below it (ANA, then ana).
        c.setFrom(Clientes::KEYRAZAO);
        QCOMPARE(scan(c, false), QList<int>({3, 1, 5}));
        c.clear();
        c.rec.razao = QString("b");
        c.setFrom(Clientes::KEYRAZAO);
        QCOMPARE(scan(c, true), QList<int>({4, 2}));
        c.clear();
        c.rec.razao = QString("Beto");
        c.setFrom(Clientes::KEYRAZAO);
        QCOMPARE(c.next(), NoError);
        QCOMPARE(c.rec.id, 3); // not less: the equal one first
        // last() moves to the final entry of the key, Daniel.
        QCOMPARE(c.last(Clientes::KEYRAZAO), NoError);
        QCOMPARE(c.rec.id, 5);
        c.set(Clientes::KEYID);
        // The filter keeps the key's order and lets through only ids 2 and 5.
        c.setFilter("id IN (?, ?)", {SqlValue::integer(2), SqlValue::integer(5)});
        QCOMPARE(scan(c, false), QList<int>({2, 5}));
    }

    void longScansSeeEveryRowOnceWhileWriting()
    {
        TempStore s;
        {
            // 3000 adds in one transaction; razao repeats every 97 ids, giving many equal keys.
            Transaction tx(*s, 2s);
            Table<Clientes> c(*s);
            for (int id = 1; id <= 3000; ++id) {
                c.clear();
                c.rec.id = id;
                c.rec.razao = QString("Cliente %1").arg(id % 97);
                QCOMPARE(c.add(), NoError);
            }
            QCOMPARE(tx.commit(), NoError);
        }
        // Rewrites every row it reads, changing the key it scans by: each row
        // is still read exactly once.
        Table<Clientes> c(*s);
        c.set(Clientes::KEYID);
        QSet<int> seen;
        // put() on the row just read must not make the scan meet it again.
        while (c.next() == NoError) {
            QVERIFY(!seen.contains(c.rec.id));
            seen << c.rec.id;
            c.rec.razao = QString("Z %1").arg(c.rec.id);
            QCOMPARE(c.put(), NoError);
        }
        QCOMPARE(seen.size(), 3000);
        // Deleting ahead of the cursor: gone rows are skipped.
        c.set(Clientes::KEYID);
        Table<Clientes> other(*s);
        int read = 0;
        while (c.next() == NoError) {
            ++read;
            // Another handle deletes id 11 while this one stands on 10, so 3000 − 1 = 2999 rows
            // are read.
            if (c.rec.id == 10) {
                other.rec.id = 11;
                QCOMPARE(other.get(Clientes::KEYID), NoError);
                QCOMPARE(other.del(), NoError);
            }
        }
        QCOMPARE(read, 2999);

        // Moving each row back in the order the scan goes by: still once each.
        c.set(Clientes::KEYRAZAO);
        seen.clear();
        while (c.next() == NoError) {
            QVERIFY(!seen.contains(c.rec.id));
            seen << c.rec.id;
            c.rec.razao = QString("A %1").arg(c.rec.id);
            QCOMPARE(c.put(), NoError);
        }
        QCOMPARE(seen.size(), 2999);

        // A row another handle adds just ahead (id 11 was deleted above) is
        // read, even when this handle writes the row it stands on afterwards.
        c.set(Clientes::KEYID);
        seen.clear();
        // Re-adds 11 while standing on 5 and deletes 7 after putting it; ids are collected before
        // any delete, so 2999 rows plus 11 make 3000.
        while (c.next() == NoError) {
            seen << c.rec.id;
            if (c.rec.id == 5) {
                other.clear();
                other.rec.id = 11;
                QCOMPARE(other.add(), NoError);
            }
            QCOMPARE(c.put(), NoError);
            if (c.rec.id == 7)
                QCOMPARE(c.del(), NoError);
        }
        QVERIFY(seen.contains(11));
        QCOMPARE(seen.size(), 3000);
    }

    // Pages are read from the key's index from a key value: no sort of the
    // table, no OFFSET, whatever the table's size.
    void pagesReadFromTheIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("case-insensitive name") << "clientes"
                                               << "KEYRAZAO";
        QTest::newRow("two components") << "vendas_i"
                                        << "KEYORDEM";
        QTest::newRow("descending component") << "pedcon"
                                              << "KEYID_CLIENTE";
        QTest::newRow("optional key") << "vendas"
                                      << "KEYNUMER";
    }
    void pagesReadFromTheIndex()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        TempStore s;
        const TableDef *def = nullptr;
        for (const TableDef *t : allTables())
            if (t->label == table)
                def = t;
        std::unique_ptr<void, void (*)(void *)> rec(def->create(), def->destroy);
        TableHandle h(*s, *def, rec.get());
        // 40 rows are enough for at least two pages; each Long field gets i, so key values differ
        // per row and none is all blank.
        for (int i = 1; i <= 40; ++i) { // enough rows for a second page
            h.clear();
            for (size_t f = 0; f < def->fields.size(); ++f)
                if (def->fields[f].type == FieldType::Long)
                    setFieldText(*def, rec.get(), int(f), QString::number(i));
            QCOMPARE(h.add(), NoError);
        }
        QStringList pages;
        // Keeps just the page queries: SELECT rowid with a LIMIT and no _ver in them.
        s.db->setStatementObserver([&](const QString &sql) {
            if (sql.contains(" LIMIT ") && sql.startsWith("SELECT rowid,") && !sql.contains("_ver"))
                pages << sql;
        });
        h.clear();
        h.setFrom(def->keyIndex(key));
        int n = 0;
        while (h.next() == NoError)
            ++n;
        QCOMPARE(n, 40);
        QVERIFY(pages.size() >= 2);
        for (const QString &sql : pages) {
            QVERIFY(!sql.contains("OFFSET"));
            // EXPLAIN QUERY PLAN's fourth column holds the detail text; it must name the key's
            // index and show no TEMP B-TREE, which SQLite reports when it sorts.
            Stmt plan = s.db->prepare("EXPLAIN QUERY PLAN " + sql);
            QStringList steps;
            while (plan.row())
                steps << plan.text(3);
            const QString all = steps.join(" / ");
            QVERIFY2(all.contains(def->indexName(def->keyIndex(key))), qPrintable(all));
            QVERIFY2(!all.contains("TEMP B-TREE"), qPrintable(all));
        }
    }

    // A row brought again is found by its key and written only where it
    // changed, folded key copy included; a clash with another row's key is
    // refused like any write.
    void writeOnlyWhatChanged()
    {
        TempStore s;
        Table<Ctr> t(*s);
        // Fills a cleared record for a Ctr row of company 1.
        auto title = [&](const char *number, const char *value) {
            t.clear();
            t.rec.id_empresa = 1;
            t.rec.numer = QString::fromUtf8(number);
            t.rec.valor = *zev::Decimal::fromString(value);
        };
        // Reads a row's _ver directly by rowid, or -1 when the row is gone; the checks below
        // expect it to rise by one per real write.
        auto version = [&](int64_t rowid) {
            Stmt v = (*s).prepare(QStringLiteral("SELECT _ver FROM ctr WHERE rowid=?1"));
            v.bind(1, rowid);
            return v.row() ? v.int64(0) : -1;
        };
        title("ação-1", "10.00");
        QCOMPARE(t.add(), NoError);
        const int64_t first = t.position();
        title("ação-2", "20.00");
        QCOMPARE(t.add(), NoError);
        const int64_t second = t.position();

        // A row read, then written only where it differs from what was read.
        auto read = [&](const char *number) {
            t.clear();
            t.rec.id_empresa = 1;
            t.rec.numer = QString::fromUtf8(number);
            QCOMPARE(t.get(Ctr::KEYNUMERO), NoError);
        };
        // The upper-case lookup finds the row added as ação-1.
        read("AÇÃO-1"); // the key is case-insensitive
        QCOMPARE(t.position(), first);
        Ctr before = t.rec;
        bool written = true;
        // No field differs from before, so nothing is written and _ver stays 0.
        QCOMPARE(t.putChanged(&before, &written), NoError);
        QVERIFY(!written);
        QCOMPARE(version(first), int64_t(0));

        t.rec.valor = *zev::Decimal::fromString("10.01");
        QCOMPARE(t.putChanged(&before, &written), NoError);
        QVERIFY(written);
        QCOMPARE(version(first), int64_t(1));
        before = t.rec;
        t.rec.numer = QStringLiteral("NOVA-1"); // a new key text: found by it afterwards
        QCOMPARE(t.putChanged(&before, &written), NoError);
        QVERIFY(written);
        Table<Ctr> r(*s);
        r.rec.id_empresa = 1;
        r.rec.numer = QStringLiteral("nova-1");
        QCOMPARE(r.get(Ctr::KEYNUMERO), NoError);
        QCOMPARE(r.position(), first);
        QCOMPARE(r.rec.valor.value().toString(), std::string("10.01"));
        // docto was never set, so it still reads as empty after the partial writes.
        QCOMPARE(r.rec.docto.value(), QString()); // what did not change stays

        before = t.rec;
        t.rec.numer = QStringLiteral("Ação-2"); // the key of the second row
        // A case-insensitive clash with the second row is refused with DuplicateKey, and that
        // row's _ver stays 0.
        QCOMPARE(t.putChanged(&before), DuplicateKey);
        QCOMPARE(version(second), int64_t(0));
    }

    // Changes of many rows at once: the rows chosen change, the others
    // not, the folded copy of a case-insensitive field follows, and a scan
    // standing in the table reads its next rows again.
    void setBasedChanges()
    {
        TempStore s;
        addCustomers(*s, {{1, "Alfa"}, {2, "Beta"}, {3, "Gama"}, {4, "Delta"}, {5, "Épsilon"}});
        Table<Clientes> scanner(*s);
        scanner.set(Clientes::KEYID);
        QCOMPARE(scanner.next(), NoError);
        QCOMPARE(scanner.rec.id, 1);

        Table<Clientes> c(*s);
        int64_t count = -1;
        // count receives the number of rows affected.
        QCOMPARE(c.deleteWhere({"id IN (?, ?)", {SqlValue::integer(2), SqlValue::integer(3)}}, &count), NoError);
        QCOMPARE(count, int64_t(2));
        QCOMPARE(scanner.next(), NoError);
        // The scanner may have read 2 and 3 ahead; after the delete its next read gives 4.
        QCOMPARE(scanner.rec.id, 4); // 2 and 3 are gone, though they may have been read ahead

        c.rec.razao = QString("ÔMEGA");
        // Only razao is taken from c.rec and written to each row with id 4 or more: rows 4 and 5.
        QCOMPARE(c.updateWhere({Clientes::def().fieldIndex("razao")}, {"id >= ?", {SqlValue::integer(4)}}, &count),
                 NoError);
        QCOMPARE(count, int64_t(2));
        c.clear();
        c.rec.razao = QString("ômega"); // found through the folded copy
        // Two rows now share ÔMEGA; the lookup returns id 4, the first of them.
        QCOMPARE(c.get(Clientes::KEYRAZAO), NoError);
        QCOMPARE(c.rec.id, 4);
        c.clear();
        c.rec.id = 1;
        QCOMPARE(c.get(Clientes::KEYID), NoError);
        QCOMPARE(c.rec.razao.value(), QString("Alfa"));

        c.rec.ativo = 1;
        QCOMPARE(c.put(), NoError);
        QCOMPARE(c.deactivateWhere({"id <= ?", {SqlValue::integer(4)}}, &count), NoError);
        // Of ids 1 to 4 only row 1 was active, so one row changes.
        QCOMPARE(count, int64_t(1)); // only the active one
        bool found = true;
        QCOMPARE(c.exists({"ativo <> 0", {}}, &found), NoError);
        QVERIFY(!found);
        QCOMPARE(c.exists({"razao = ?", {SqlValue::text(QString("ÔMEGA"))}}, &found), NoError);
        QVERIFY(found);
        // An SQL error in the condition comes back as FileSystemError.
        QCOMPARE(c.deleteWhere({"no_such_column = 1", {}}).code(), int(FileSystemError));
    }

    void twoHandlesOnOneRow()
    {
        TempStore s;
        addCustomers(*s, {{1, "Original"}});
        Table<Clientes> a(*s), b(*s);
        a.rec.id = b.rec.id = 1;
        QCOMPARE(a.get(Clientes::KEYID), NoError);
        QCOMPARE(b.get(Clientes::KEYID), NoError);
        a.rec.razao = QString("Primeira");
        QCOMPARE(a.put(), NoError);
        b.rec.razao = QString("Segunda");
        // b read the row before a wrote it, so b's put is refused until reget() loads the current
        // row.
        QCOMPARE(b.put(), RecordChanged);
        QCOMPARE(b.reget(b.position()), NoError);
        QCOMPARE(b.rec.razao.value(), QString("Primeira"));
        b.rec.razao = QString("Segunda");
        QCOMPARE(b.put(), NoError);
        // The same through another connection (another window thread or program).
        auto db2 = s.another();
        Table<Clientes> c(*db2);
        c.rec.id = 1;
        QCOMPARE(c.get(Clientes::KEYID), NoError);
        QCOMPARE(a.reget(a.position()), NoError);
        QCOMPARE(a.put(), NoError);
        QCOMPARE(c.put(), RecordChanged);
    }

    void buffersAreIndependent()
    {
        TempStore s;
        addCustomers(*s, {{1, "Um"}, {2, "Dois"}});
        Table<Clientes> a(*s), b(*s);
        a.set(Clientes::KEYID);
        b.set(Clientes::KEYID);
        // Each handle keeps its own cursor and record: b's two moves do not move a.
        QCOMPARE(a.next(), NoError);
        QCOMPARE(b.next(), NoError);
        QCOMPARE(b.next(), NoError);
        QCOMPARE(a.rec.id, 1);
        QCOMPARE(b.rec.id, 2);
        QCOMPARE(a.next(), NoError);
        QCOMPARE(a.rec.id, 2);
        QCOMPARE(a.next(), RecordNotAvailable);
    }

    void holdsWaitThenGiveUp()
    {
        TempStore s;
        addCustomers(*s, {{1, "Um"}});
        Table<Clientes> a(*s), b(*s);
        a.rec.id = b.rec.id = 1;
        QCOMPARE(a.get(Clientes::KEYID), NoError);
        QCOMPARE(b.get(Clientes::KEYID), NoError);
        QCOMPARE(a.hold(), NoError);
        QElapsedTimer t;
        t.start();
        // b waits about the timeout and then gives up with FileLocked; checking for 150 ms leaves
        // room for timer slack.
        QCOMPARE(b.hold(200ms), FileLocked);
        QVERIFY(t.elapsed() >= 150);
        a.release();
        QCOMPARE(b.hold(200ms), NoError);
    }

    void transactionsRollBackUnlessCommitted()
    {
        TempStore s;
        {
            Transaction tx(*s, 2s);
            addCustomers(*s, {{1, "Um"}});
            {
                // An inner Transaction left without commit undoes only row 2; the outer one goes
                // on.
                Transaction inner(*s, 2s);
                addCustomers(*s, {{2, "Dois"}});
            } // inner rolled back
            addCustomers(*s, {{3, "Três"}});
            QCOMPARE(tx.commit(), NoError);
        }
        {
            // Without commit, row 4 is rolled back when tx goes out of scope.
            Transaction tx(*s, 2s);
            addCustomers(*s, {{4, "Quatro"}});
        }
        Table<Clientes> c(*s);
        c.set(Clientes::KEYID);
        QCOMPARE(scan(c, false), QList<int>({1, 3}));
    }

    // A bigger page cache for a long piece of work, then the one before,
    // whichever way it was given (pages or KiB).
    void cacheSizeComesBack()
    {
        TempStore s;
        const auto cacheSize = [&] { return countRows(*s, QStringLiteral("PRAGMA cache_size")); };
        // In SQLite a negative cache_size is in KiB and a positive one in pages; both forms must
        // come back.
        for (const int before : {-2000, 500}) {
            QVERIFY(s.db->exec(QStringLiteral("PRAGMA cache_size=%1").arg(before)));
            {
                // 32768 KiB shows as -32768; the earlier value returns when big leaves scope.
                const ScopedCacheSize big(*s, 32768);
                QCOMPARE(cacheSize(), -32768);
                // Using before as the id keeps the two rounds' rows distinct.
                addCustomers(*s, {{before, "Um"}});
            }
            QCOMPARE(cacheSize(), before);
        }
    }

    void anotherWriterTimesOut()
    {
        TempStore s;
        auto db2 = s.another();
        // The second connection holds a write transaction until its rollback.
        QCOMPARE(db2->begin(2s), NoError); // another program holds a write transaction
        QElapsedTimer t;
        t.start();
        // begin() waits about 300 ms before FileLocked; 250 allows for timer slack.
        QCOMPARE(s.db->begin(300ms), FileLocked);
        QVERIFY(t.elapsed() >= 250);
        Table<Clientes> c(*s);
        c.rec.id = 1;
        // A write outside an explicit transaction also gives FileLocked while the other
        // transaction is open.
        QCOMPARE(c.add(), FileLocked); // plain writes wait and fail too
        db2->rollback();
        QCOMPARE(c.add(), NoError);
    }
};

QTEST_GUILESS_MAIN(TestOperations)
#include "tst_operations.moc"
