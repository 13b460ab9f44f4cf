#include "store/tables.h"
#include "temp_store.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

using namespace zev::store;
using namespace std::chrono_literals;

namespace {
void addCustomers(Database &db, std::initializer_list<std::pair<int, const char *>> rows)
{
    Table<Clientes> c(db);
    for (const auto &[id, name] : rows) {
        c.clear();
        c.rec.id = id;
        c.rec.razao = QString::fromUtf8(name);
        QCOMPARE(c.add(), 0);
    }
}
QList<int> scan(Table<Clientes> &c, bool backward)
{
    QList<int> ids;
    while ((backward ? c.previous() : c.next()) == 0)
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
        w.rec.qtd = *zev::Decimal::fromString("1234.5678"); // dec(15,3): rounds when stored
        w.rec.pruni = *zev::Decimal::fromString("0.12345");
        w.rec.obs = QString("Observação com ' aspas e \\ barra; fim").leftJustified(150, ' ');
        QCOMPARE(w.add(), 0);
        Table<VendasI> r(*s);
        r.rec.id_vendasi = 1;
        QCOMPARE(r.get(VendasI::KEYID_VENDASI), 0);
        QCOMPARE(r.rec.qtd.toString(), std::string("1234.568"));
        QCOMPARE(r.rec.pruni.toString(), std::string("0.1235"));
        QCOMPARE(r.rec.obs.value(), QString("Observação com ' aspas e \\ barra; fim"));
        Table<Clientes> c(*s);
        c.rec.id = 3;
        c.rec.dt_const = 82184;
        c.rec.limcred = 1000.5;
        c.rec.obs = QString(70000, 'x'); // long texts are kept whole
        QCOMPARE(c.add(), 0);
        c.clear();
        c.rec.id = 3;
        QCOMPARE(c.get(Clientes::KEYID), 0);
        QCOMPARE(int(c.rec.dt_const), 82184);
        QCOMPARE(c.rec.limcred, 1000.5);
        QCOMPARE(c.rec.obs.size(), 70000);
        Stmt q = s.db->prepare("SELECT dt_const, qtd FROM clientes, vendas_i");
        QCOMPARE(q.step(), 100);
        QCOMPARE(q.text(0), QString("2026-01-01"));
        QCOMPARE(q.text(1), QString("1234.568"));
    }

    void scansBothWaysFromAValue()
    {
        TempStore s;
        addCustomers(*s, {{1, "Carla"}, {2, "ana"}, {3, "Beto"}, {4, "ANA"}, {5, "Daniel"}});
        Table<Clientes> c(*s);
        c.set(Clientes::KEYRAZAO);
        QCOMPARE(scan(c, false), QList<int>({2, 4, 3, 1, 5})); // duplicates in the order they came
        c.set(Clientes::KEYRAZAO);
        QCOMPARE(scan(c, true), QList<int>({5, 1, 3, 4, 2}));
        c.clear();
        c.rec.razao = QString("b");
        c.setFrom(Clientes::KEYRAZAO);
        QCOMPARE(scan(c, false), QList<int>({3, 1, 5}));
        c.clear();
        c.rec.razao = QString("b");
        c.setFrom(Clientes::KEYRAZAO);
        QCOMPARE(scan(c, true), QList<int>({4, 2}));
        c.clear();
        c.rec.razao = QString("Beto");
        c.setFrom(Clientes::KEYRAZAO);
        QCOMPARE(c.next(), 0);
        QCOMPARE(c.rec.id, 3); // not less: the equal one first
        QCOMPARE(c.last(Clientes::KEYRAZAO), 0);
        QCOMPARE(c.rec.id, 5);
        c.set(Clientes::KEYID);
        c.setFilter("id IN (?, ?)", {SqlValue::integer(2), SqlValue::integer(5)});
        QCOMPARE(scan(c, false), QList<int>({2, 5}));
    }

    void longScansSeeEveryRowOnceWhileWriting()
    {
        TempStore s;
        {
            Transaction tx(*s, 2s);
            Table<Clientes> c(*s);
            for (int id = 1; id <= 3000; ++id) {
                c.clear();
                c.rec.id = id;
                c.rec.razao = QString("Cliente %1").arg(id % 97);
                QCOMPARE(c.add(), 0);
            }
            QCOMPARE(tx.commit(), 0);
        }
        // Rewrites every row it reads, changing the key it scans by: each row
        // is still read exactly once.
        Table<Clientes> c(*s);
        c.set(Clientes::KEYID);
        QSet<int> seen;
        while (c.next() == 0) {
            QVERIFY(!seen.contains(c.rec.id));
            seen << c.rec.id;
            c.rec.razao = QString("Z %1").arg(c.rec.id);
            QCOMPARE(c.put(), 0);
        }
        QCOMPARE(seen.size(), 3000);
        // Deleting ahead of the cursor: gone rows are skipped.
        c.set(Clientes::KEYID);
        Table<Clientes> other(*s);
        int read = 0;
        while (c.next() == 0) {
            ++read;
            if (c.rec.id == 10) {
                other.rec.id = 11;
                QCOMPARE(other.get(Clientes::KEYID), 0);
                QCOMPARE(other.del(), 0);
            }
        }
        QCOMPARE(read, 2999);

        // Moving each row back in the order the scan goes by: still once each.
        c.set(Clientes::KEYRAZAO);
        seen.clear();
        while (c.next() == 0) {
            QVERIFY(!seen.contains(c.rec.id));
            seen << c.rec.id;
            c.rec.razao = QString("A %1").arg(c.rec.id);
            QCOMPARE(c.put(), 0);
        }
        QCOMPARE(seen.size(), 2999);

        // A row another handle adds just ahead (id 11 was deleted above) is
        // read, even when this handle writes the row it stands on afterwards.
        c.set(Clientes::KEYID);
        seen.clear();
        while (c.next() == 0) {
            seen << c.rec.id;
            if (c.rec.id == 5) {
                other.clear();
                other.rec.id = 11;
                QCOMPARE(other.add(), 0);
            }
            QCOMPARE(c.put(), 0);
            if (c.rec.id == 7)
                QCOMPARE(c.del(), 0);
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
        for (int i = 1; i <= 40; ++i) { // enough rows for a second page
            h.clear();
            for (size_t f = 0; f < def->fields.size(); ++f)
                if (def->fields[f].type == FieldType::Long)
                    setFieldText(*def, rec.get(), int(f), QString::number(i));
            QCOMPARE(h.add(), 0);
        }
        QStringList pages;
        s.db->setStatementObserver([&](const QString &sql) {
            if (sql.contains(" LIMIT ") && sql.startsWith("SELECT rowid,") && !sql.contains("_ver"))
                pages << sql;
        });
        h.clear();
        h.setFrom(def->keyIndex(key));
        int n = 0;
        while (h.next() == 0)
            ++n;
        QCOMPARE(n, 40);
        QVERIFY(pages.size() >= 2);
        for (const QString &sql : pages) {
            QVERIFY(!sql.contains("OFFSET"));
            Stmt plan = s.db->prepare("EXPLAIN QUERY PLAN " + sql);
            QStringList steps;
            while (plan.step() == 100)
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
        auto title = [&](const char *number, const char *value) {
            t.clear();
            t.rec.id_empresa = 1;
            t.rec.numer = QString::fromUtf8(number);
            t.rec.valor = *zev::Decimal::fromString(value);
        };
        auto version = [&](int64_t rowid) {
            Stmt v = (*s).prepare(QStringLiteral("SELECT _ver FROM ctr WHERE rowid=?1"));
            v.bind(1, rowid);
            return v.step() == SQLITE_ROW ? v.int64(0) : -1;
        };
        title("ação-1", "10.00");
        QCOMPARE(t.add(), 0);
        const int64_t first = t.position();
        title("ação-2", "20.00");
        QCOMPARE(t.add(), 0);
        const int64_t second = t.position();

        bool same = false;
        title("AÇÃO-9", "10.00");
        QCOMPARE(t.locate(Ctr::KEYNUMERO, &same), int64_t(0));
        title("AÇÃO-1", "10.00"); // the key is case-insensitive; the text itself differs
        QCOMPARE(t.locate(Ctr::KEYNUMERO, &same), first);
        QVERIFY(!same);
        title("ação-1", "10.00");
        QCOMPARE(t.locate(Ctr::KEYNUMERO, &same), first);
        QVERIFY(same);
        QCOMPARE(t.putIfChanged(first), 0);
        QCOMPARE(version(first), int64_t(0));

        title("ação-1", "10.01");
        QCOMPARE(t.putIfChanged(first), 1);
        QCOMPARE(version(first), int64_t(1));
        title("NOVA-1", "10.01"); // a new key text: found by it afterwards
        QCOMPARE(t.putIfChanged(first), 1);
        Table<Ctr> r(*s);
        r.rec.id_empresa = 1;
        r.rec.numer = QStringLiteral("nova-1");
        QCOMPARE(r.get(Ctr::KEYNUMERO), 0);
        QCOMPARE(r.position(), first);
        QCOMPARE(r.rec.valor.value().toString(), std::string("10.01"));

        title("Ação-2", "20.00"); // the key of the second row
        QCOMPARE(t.putIfChanged(first), -int(DuplicateKey));
        QCOMPARE(version(second), int64_t(0));
    }

    void twoHandlesOnOneRow()
    {
        TempStore s;
        addCustomers(*s, {{1, "Original"}});
        Table<Clientes> a(*s), b(*s);
        a.rec.id = b.rec.id = 1;
        QCOMPARE(a.get(Clientes::KEYID), 0);
        QCOMPARE(b.get(Clientes::KEYID), 0);
        a.rec.razao = QString("Primeira");
        QCOMPARE(a.put(), 0);
        b.rec.razao = QString("Segunda");
        QCOMPARE(b.put(), int(RecordChanged));
        QCOMPARE(b.reget(b.position()), 0);
        QCOMPARE(b.rec.razao.value(), QString("Primeira"));
        b.rec.razao = QString("Segunda");
        QCOMPARE(b.put(), 0);
        // The same through another connection (another window thread or program).
        auto db2 = s.another();
        Table<Clientes> c(*db2);
        c.rec.id = 1;
        QCOMPARE(c.get(Clientes::KEYID), 0);
        QCOMPARE(a.reget(a.position()), 0);
        QCOMPARE(a.put(), 0);
        QCOMPARE(c.put(), int(RecordChanged));
    }

    void buffersAreIndependent()
    {
        TempStore s;
        addCustomers(*s, {{1, "Um"}, {2, "Dois"}});
        Table<Clientes> a(*s), b(*s);
        a.set(Clientes::KEYID);
        b.set(Clientes::KEYID);
        QCOMPARE(a.next(), 0);
        QCOMPARE(b.next(), 0);
        QCOMPARE(b.next(), 0);
        QCOMPARE(a.rec.id, 1);
        QCOMPARE(b.rec.id, 2);
        QCOMPARE(a.next(), 0);
        QCOMPARE(a.rec.id, 2);
        QCOMPARE(a.next(), int(RecordNotAvailable));
    }

    void holdsWaitThenGiveUp()
    {
        TempStore s;
        addCustomers(*s, {{1, "Um"}});
        Table<Clientes> a(*s), b(*s);
        a.rec.id = b.rec.id = 1;
        QCOMPARE(a.get(Clientes::KEYID), 0);
        QCOMPARE(b.get(Clientes::KEYID), 0);
        QCOMPARE(a.hold(), 0);
        QElapsedTimer t;
        t.start();
        QCOMPARE(b.hold(200ms), int(FileLocked));
        QVERIFY(t.elapsed() >= 150);
        a.release();
        QCOMPARE(b.hold(200ms), 0);
    }

    void transactionsRollBackUnlessCommitted()
    {
        TempStore s;
        {
            Transaction tx(*s, 2s);
            addCustomers(*s, {{1, "Um"}});
            {
                Transaction inner(*s, 2s);
                addCustomers(*s, {{2, "Dois"}});
            } // inner rolled back
            addCustomers(*s, {{3, "Três"}});
            QCOMPARE(tx.commit(), 0);
        }
        {
            Transaction tx(*s, 2s);
            addCustomers(*s, {{4, "Quatro"}});
        }
        Table<Clientes> c(*s);
        c.set(Clientes::KEYID);
        QCOMPARE(scan(c, false), QList<int>({1, 3}));
    }

    void anotherWriterTimesOut()
    {
        TempStore s;
        auto db2 = s.another();
        QCOMPARE(db2->begin(2s), 0); // another program holds a write transaction
        QElapsedTimer t;
        t.start();
        QCOMPARE(s.db->begin(300ms), int(FileLocked));
        QVERIFY(t.elapsed() >= 250);
        Table<Clientes> c(*s);
        c.rec.id = 1;
        QCOMPARE(c.add(), int(FileLocked)); // plain writes wait and fail too
        db2->rollback();
        QCOMPARE(c.add(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOperations)
#include "tst_operations.moc"
