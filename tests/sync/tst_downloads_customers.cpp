// The downloads of municipalities, customers and partners, by real runs
// against the test cluster, in both flavours.
#include "run_fixture.h"

#include "common/picture.h"
#include "sync/sql_helpers.h"

#include <QTest>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

// Seller code used in every "own customer" condition; it matches the cod_vendedor=12 that
// addCustomer writes and the codigo=12 that the tests update in gestao.vendedor.
const QString kSeller = QStringLiteral("12");

// The customer table of a flavour and how it names its id.
QString customers(const QString &flavour)
{
    // Any flavour other than "sig" is treated as "orvane", so a mistyped flavour silently selects
    // the orvane table.
    return flavour == "sig" ? "sig.corrent" : "orvane.clientes";
}
QString idColumn(const QString &flavour)
{
    // Name of the key column in the table that customers() returns for the same flavour; the two
    // helpers must be given the same flavour.
    return flavour == "sig" ? "id_corrent" : "id_cliente";
}
// The condition that makes a central customer one of the seller's own.
QString own(const QString &flavour)
{
    // In "sig" a customer belongs to the seller if any of its three seller columns holds 12, e.g.
    // "12 IN (cod_vendedor,cod_vendedor2,cod_vendedor3)"; "orvane" has a single column, giving
    // "cod_vendedor=12". Callers wrap the result in NOT (...) or AND, so it must stay one boolean
    // expression.
    return flavour == "sig" ? kSeller + " IN (cod_vendedor,cod_vendedor2,cod_vendedor3)" : "cod_vendedor=" + kSeller;
}

// A fresh copy of a flavour's demo data and a representative's computer for
// seller 12 of company 1.
struct Setup : RunSetup {
    // The central database is created in the constructor, and only success is recorded in ok.
    // Every test checks QVERIFY(s.ok) before touching anything else.
    Setup(const QString &db, const QString &f) : RunSetup(db), flavour(f) { ok = central::createDatabase(db, f); }
    QString flavour;
    bool ok = false;

    // Runs a statement on the central database and returns whether it succeeded, so callers can
    // wrap it in QVERIFY. On failure the statement and the server's error are printed, because
    // QVERIFY alone would show only the call.
    bool server(const QString &sql)
    {
        QString error;
        const bool done = central::exec(database, sql, &error);
        if (!done)
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return done;
    }
    QString value(const QString &sql) { return central::value(database, sql); }
    QString table() const { return customers(flavour); }
    QString id() const { return idColumn(flavour); }
    // The n-th (from 0) of the seller's central customers with a document number.
    int32_t ownCustomer(int n)
    {
        // Ids above 900000 are excluded because that range belongs to customers registered on the
        // computer, and an empty document number is excluded because the document tests need one.
        // %4 is filled by a second arg() call, because n is an int and the first call takes only
        // strings; OFFSET n then picks, e.g., the third such customer in id order for n=2.
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %1<=900000 AND coalesce(cgcpf,'')<>'' "
                                    "ORDER BY %1 OFFSET %4 LIMIT 1")
                         .arg(id(), table(), own(flavour))
                         .arg(n))
            .toInt();
    }
    int32_t otherCustomer()
    {
        // The lowest-id customer that is not the seller's by the flavour's rule. Unlike
        // ownCustomer it may lack a document number.
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE NOT (%3) AND %1<=900000 ORDER BY %1 LIMIT 1")
                         .arg(id(), table(), own(flavour)))
            .toInt();
    }
    // Ids of the rows of a server query, in order, as one text.
    QString serverIds(const QString &sql)
    {
        // The caller's query must select exactly one column, which q(x) renames to x. The ids are
        // sorted numerically and joined with commas, e.g. "3,5,9", which is the same format
        // localIds builds, so the two can be compared as text.
        return value("SELECT string_agg(x::text, ',' ORDER BY x) FROM (" + sql + ") q(x)");
    }
    QString localIds(const QString &sql)
    {
        // Keeps the row order of the caller's own ORDER BY and reads column 0 as an integer, so
        // the text matches serverIds only when the query sorts by id ascending.
        QStringList ids;
        Stmt st = store.db->prepare(sql);
        while (st.row())
            ids << QString::number(st.int64(0));
        return ids.join(u',');
    }
    Clientes customer(int32_t id)
    {
        // Looks the record up by its id key. When no row exists the record is cleared, so the
        // caller gets a blank record instead of one carrying only the requested id.
        Table<Clientes> t(*store);
        t.rec.id = id;
        if (t.get(Clientes::KEYID) != NoError)
            t.clear();
        return t.rec;
    }
    bool hasCustomer(int32_t id)
    {
        // Counts the local rows with that id; anything other than exactly one counts as absent.
        return count(QStringLiteral("SELECT count(*) FROM clientes WHERE id=%1").arg(id)) == 1;
    }
    bool addCustomer(int32_t id, const QString &cgcpf, const QString &razao)
    {
        // A customer written directly into the local store, active and owned by seller 12, just as
        // if it had been registered on this computer. It returns false when add() reports any
        // error, for example a duplicate key.
        Table<Clientes> t(*store);
        t.clear();
        t.rec.id = id;
        t.rec.cgcpf = cgcpf;
        t.rec.razao = razao;
        t.rec.ativo = 1;
        t.rec.cod_vendedor = 12;
        return t.add() == NoError;
    }
    bool addOrder(int32_t id, int32_t customer)
    {
        // A minimal local order of company 1: the order number equals its id and clien points at
        // the given customer. This is what the adoption test inspects after a customer takes on a
        // central id.
        Table<Vendas> t(*store);
        t.clear();
        t.rec.id = id;
        t.rec.numer = id;
        t.rec.id_empresa = 1;
        t.rec.clien = customer;
        t.rec.situa = 1;
        return t.add() == NoError;
    }
    // Every row of a local table, field by field, in key order: what a
    // failed step must leave untouched.
    QString dump(const TableDef &def, const QString &order)
    {
        // Each column is wrapped in coalesce(...,'~'). Concatenating a NULL would turn the whole
        // row into NULL, and the wrapper also lets a NULL be told apart from empty text.
        QStringList columns;
        for (const FieldDesc &f : def.fields)
            columns << QStringLiteral("coalesce(%1,'~')").arg(QString::fromLatin1(f.name));
        // One text per row with fields separated by '|', sorted by the column the caller gives.
        // Equal dumps before and after a run mean no field of any row changed.
        Stmt st = store.db->prepare("SELECT " + columns.join(QStringLiteral(" || '|' || ")) + " FROM " + def.label
                                    + " ORDER BY " + order);
        QStringList rows;
        while (st.row())
            rows << st.text(0);
        return rows.join(u'\n');
    }
    // Exact match against a whole log line from the fixture's recorder. Substrings do not count.
    bool logged(const QString &text) const { return recorder.logs.contains(text); }
    QStringList serverLog()
    {
        // Opens its own connection to the central database and reads the descricao column of the
        // log rows whose nome_cpd is 'ZEV', in id_log order. Columns are read 1-based, as in the
        // other ODBC reads in this file.
        OdbcConnection c;
        c.open(central::settings(database));
        OdbcStatement s(c);
        s.execute("SELECT descricao FROM gestao.log WHERE nome_cpd = 'ZEV' ORDER BY id_log");
        QStringList rows;
        while (s.fetch() == OdbcStatement::Fetch::Row)
            rows << s.text(1);
        return rows;
    }
};

// Fields of the local customer row that are filled from the same-named
// column of the central row (or the one named here).
QString localField(const QString &column)
{
    // The central column endereco fills the local field ender. Any other column is returned only
    // if Clientes has a field of the same name; the empty result makes textsArriveExactly skip
    // that column.
    if (column == "endereco")
        return "ender";
    return Clientes::def().fieldIndex(column.toLatin1()) >= 0 ? column : QString();
}

// Blank means empty text, or text that parses as a decimal equal to zero, such as "0" or "0.00".
// Text that does not parse as a decimal, such as "abc", is not blank.
bool isBlank(const QString &text)
{
    if (text.isEmpty())
        return true;
    const auto d = Decimal::fromString(text.toStdString());
    return d && d->isZero();
}

// Ends a run in the middle of the customer download: after `after` customers
// the run's server connection is terminated from another one.
struct ConnectionKiller : RunObserver {
    // Central database through which the terminating query is sent. It must be set before the run
    // starts.
    QString database;
    // Number of "Atualizando Cliente: " actions after which the kill happens. Because seen is
    // incremented before the comparison, a value of 0 never fires.
    int after = 0;
    int seen = 0;
    // Set only when at least one client connection was actually terminated, so the test can tell a
    // real drop from a kill that found nothing.
    bool killed = false;
    QStringList logs;
    // Stands in for the fixture's recorder: the test reads these lines to see which steps started
    // and finished.
    void log(const QString &text) override { logs << text; }
    void action(const QString &text) override
    {
        // Only per-customer actions are counted, and the kill fires once, at the after-th one
        // (e.g. the 30th). The query runs on its own connection and excludes its own pid, so the
        // termination it sends cannot hit itself.
        if (!text.startsWith(QStringLiteral("Atualizando Cliente: ")) || ++seen != after)
            return;
        // Only client connections: terminating an autovacuum worker of the
        // database is refused, and the refusal would fail the whole query.
        killed =
            central::value(database, "SELECT count(*) FILTER (WHERE pg_terminate_backend(pid)) FROM pg_stat_activity "
                                     "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                     "AND backend_type = 'client backend'")
                .toInt()
            > 0;
    }
};

// Shared data function for the tests whose only parameter is the flavour, giving one row each for
// "sig" and "orvane".
void flavours()
{
    QTest::addColumn<QString>("flavour");
    QTest::newRow("sig") << "sig";
    QTest::newRow("orvane") << "orvane";
}

} // namespace

class TestDownloadsCustomers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_CENTRAL(); }

    // The first communication brings only the seller's own customers,
    // whatever the type of the run and even when he may see all of them.
    void firstCommunicationBringsOnlyOwnCustomers_data()
    {
        // Two flavours times three cases gives six rows. The run type is carried as an int and
        // cast back to RunType when the run starts.
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("allCustomers");
        for (const char *f : {"sig", "orvane"}) {
            QTest::addRow("%s Total", f) << QString(f) << int(RunType::Total) << false;
            QTest::addRow("%s Parcial", f) << QString(f) << int(RunType::Parcial) << false;
            QTest::addRow("%s Total, may see all", f) << QString(f) << int(RunType::Total) << true;
        }
    }
    void firstCommunicationBringsOnlyOwnCustomers()
    {
        QFETCH(QString, flavour);
        QFETCH(int, type);
        QFETCH(bool, allCustomers);
        // Each test uses its own database name, so a database left behind by one test does not
        // feed another.
        Setup s("zd_primeira", flavour);
        QVERIFY(s.ok);
        if (allCustomers)
            QVERIFY(s.server("UPDATE gestao.vendedor SET zev_todos_clientes=1 WHERE codigo=12"));
        QVERIFY(s.run(RunType(type)));

        // The full list of the seller's central customers outside the local range. Requiring more
        // than 100 commas (at least 102 ids) keeps the comparison from passing on an almost empty
        // demo set.
        const QString ownIds = s.serverIds(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %1<=900000").arg(s.id(), s.table(), own(flavour)));
        QVERIFY(ownIds.count(u',') > 100);
        QCOMPARE(s.localIds("SELECT id FROM clientes ORDER BY id"), ownIds);
        const int municipalities = s.value("SELECT count(*) FROM gestao.municipio").toInt();
        // Municipalities are not filtered by seller, so all of them must arrive.
        QCOMPARE(s.count("SELECT count(*) FROM municip"), municipalities);
        // Only partners of the seller's own customers are expected, in id_socio order.
        const QString partners =
            s.serverIds(QStringLiteral("SELECT a.id_socio FROM gestao.socios a JOIN %1 b ON a.id_cliente=b.%2 WHERE %3")
                            .arg(s.table(), s.id(), own(flavour)));
        QCOMPARE(s.localIds("SELECT id_socio FROM socios ORDER BY id_socio"), partners);

        // The number of ids is the number of commas plus one, e.g. "3,5,9" gives 3.
        const int customers = ownIds.count(u',') + 1;
        const QStringList expected = {
            "Atualizando Municípios...", QStringLiteral("Atualizados %1 Municípios...").arg(municipalities),
            "Atualizando Clientes...",   QStringLiteral("Atualizados %1 Clientes...").arg(customers),
            "Atualizando Sócios...",     QStringLiteral("Atualizados %1 Sócios...").arg(partners.count(u',') + 1)};
        // The step lines must appear in this order with nothing between them. The position of the
        // first one must be above 0 because other lines come before it.
        const qsizetype at = s.recorder.logs.indexOf(expected.first());
        QVERIFY(at > 0);
        QCOMPARE(s.recorder.logs.mid(at, expected.size()), expected);
        // Each written customer is announced as an action with its id and its company name as
        // stored locally.
        QVERIFY(s.recorder.actions.contains(QStringLiteral("Atualizando Cliente: %1 %2")
                                                .arg(s.ownCustomer(0))
                                                .arg(s.customer(s.ownCustomer(0)).razao.value())));
    }

    // After the first communication, a "Parcial" run brings only the rows
    // changed since the last one; a Total run brings the seller's own rows
    // again. Rows of other sellers never come while he may not see them.
    void parcialThenTotal_data() { flavours(); }
    void parcialThenTotal()
    {
        QFETCH(QString, flavour);
        Setup s("zd_parcial", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        // The first two own customers and the first foreign one. The foreign one must not be local
        // after the first run, or the later checks on it would mean nothing.
        const int32_t changed = s.ownCustomer(0), untouched = s.ownCustomer(1), other = s.otherCustomer();
        const QString untouchedRazao = s.customer(untouched).razao;
        QVERIFY(!s.hasCustomer(other));
        // The trigger dates the changed rows today, the day of the last run.
        QVERIFY(s.server(QStringLiteral("UPDATE %1 SET razao='Alterado no Servidor Ltda' WHERE %2 IN (%3,%4)")
                             .arg(s.table(), s.id())
                             .arg(changed)
                             .arg(other)));
        // A municipality changed only on the server, the one with the lowest id.
        QVERIFY(s.server("UPDATE gestao.municipio SET nome='Município Alterado' WHERE id_municipio=(SELECT "
                         "min(id_municipio) FROM gestao.municipio)"));
        // A different municipality, the one with the highest id, which is changed only locally so
        // that Parcial and Total can be told apart.
        const int32_t localMunicipality = s.value("SELECT max(id_municipio) FROM gestao.municipio").toInt();
        // Local edits that a Parcial run must keep, because the server did not change these rows,
        // and that a Total run must overwrite.
        QVERIFY(s.store.db->exec(QStringLiteral("UPDATE clientes SET razao='Mudado Aqui' WHERE id=%1;"
                                                "UPDATE municip SET nome='Mudado Aqui' WHERE id=%2")
                                     .arg(untouched)
                                     .arg(localMunicipality)));
        // Local customer count after a full download, used as the expected count for both later
        // runs.
        const int before = s.count("SELECT count(*) FROM clientes");

        // Cleared so that logged() sees only this run's lines.
        s.recorder.logs.clear();
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(s.customer(changed).razao.value(), QString("Alterado no Servidor Ltda"));
        QCOMPARE(s.customer(untouched).razao.value(), QString("Mudado Aqui"));
        QVERIFY(!s.hasCustomer(other));
        QCOMPARE(s.count("SELECT count(*) FROM clientes"), before);
        QCOMPARE(s.count("SELECT count(*) FROM municip WHERE nome='Município Alterado'"), 1);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM municip WHERE id=%1 AND nome='Mudado Aqui'")
                             .arg(localMunicipality)),
                 1);
        // Exactly one customer and one municipality come: the changed rows. The foreign customer,
        // although dated today as well, is not counted.
        QVERIFY(s.logged("Atualizados 1 Clientes..."));
        QVERIFY(s.logged("Atualizados 1 Municípios..."));

        s.recorder.logs.clear();
        QVERIFY(s.run(RunType::Total));
        // The Total run restores the central company name over the local edit and overwrites the
        // local municipality name.
        QCOMPARE(s.customer(untouched).razao.value(), untouchedRazao);
        QVERIFY(!s.hasCustomer(other));
        QCOMPARE(s.count("SELECT count(*) FROM clientes"), before);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM municip WHERE id=%1 AND nome='Mudado Aqui'")
                             .arg(localMunicipality)),
                 0);
        // A Total run reports every own customer, which is the same number as the local count.
        QVERIFY(s.logged(QStringLiteral("Atualizados %1 Clientes...").arg(before)));
    }

    // A seller who may see every customer gets them all from his second run on.
    void allCustomersFlag_data() { flavours(); }
    void allCustomersFlag()
    {
        QFETCH(QString, flavour);
        Setup s("zd_todos", flavour);
        QVERIFY(s.ok);
        // The first run happens without the flag; the flag only takes effect from the next run on.
        QVERIFY(s.run(RunType::Total));
        QVERIFY(s.server("UPDATE gestao.vendedor SET zev_todos_clientes=1 WHERE codigo=12"));
        QVERIFY(s.run(RunType::Total));
        // The seller's flag must also be copied into the local vendedor table.
        QCOMPARE(s.count("SELECT zev_todos_clientes FROM vendedor WHERE codigo=12"), 1);
        // With the flag set, every central customer outside the local range is expected, owned or
        // not.
        QCOMPARE(s.localIds("SELECT id FROM clientes ORDER BY id"),
                 s.serverIds(QStringLiteral("SELECT %1 FROM %2 WHERE %1<=900000").arg(s.id(), s.table())));
    }

    // A customer moved to another seller stays, inactive and without a seller,
    // unless the seller may see every customer.
    void customerMovedToAnotherSeller_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<bool>("allCustomers");
        for (const char *f : {"sig", "orvane"}) {
            QTest::addRow("%s", f) << QString(f) << false;
            QTest::addRow("%s, may see all", f) << QString(f) << true;
        }
    }
    void customerMovedToAnotherSeller()
    {
        QFETCH(QString, flavour);
        QFETCH(bool, allCustomers);
        Setup s("zd_mudou", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        // The lowest active customer whose first seller column is 12.
        const int32_t moved =
            s.value(QStringLiteral("SELECT min(%1) FROM %2 WHERE cod_vendedor=12 AND ativo=1").arg(s.id(), s.table()))
                .toInt();
        QCOMPARE(s.customer(moved).ativo, uint8_t(1));
        // The customer is moved to seller 21. For "sig" the second and third seller columns are
        // also cleared, so that no seller column still makes it one of seller 12's customers.
        QVERIFY(s.server(QStringLiteral("UPDATE %1 SET cod_vendedor=21%2 WHERE %3=%4")
                             .arg(s.table(), flavour == "sig" ? ", cod_vendedor2=NULL, cod_vendedor3=NULL" : "", s.id())
                             .arg(moved)));
        if (allCustomers)
            QVERIFY(s.server("UPDATE gestao.vendedor SET zev_todos_clientes=1 WHERE codigo=12"));
        QVERIFY(s.run(RunType::Parcial));
        const Clientes c = s.customer(moved);
        QCOMPARE(c.id, moved);
        // Without the flag the row stays but loses its seller (0) and becomes inactive. With the
        // flag it keeps the new seller 21 and stays active.
        QCOMPARE(c.cod_vendedor, allCustomers ? 21 : 0);
        QCOMPARE(c.ativo, uint8_t(allCustomers ? 1 : 0));
    }

    // Customers registered on this computer (ids above 900000) are never
    // overwritten, and central rows in that range are never written.
    void localIdsAreNeverOverwritten_data() { flavours(); }
    void localIdsAreNeverOverwritten()
    {
        QFETCH(QString, flavour);
        Setup s("zd_local", flavour);
        QVERIFY(s.ok);
        // A customer registered here before any run, whose id the server will also use.
        QVERIFY(s.addCustomer(900777, "98.765.432/0001-98", "Cadastrado no Notebook"));
        // Three central rows in the local range: one clashes with the local customer, and two have
        // no local counterpart. None of them may be written.
        QVERIFY(s.server(QStringLiteral("INSERT INTO %1 (%2, ativo, cod_vendedor, razao, cgcpf) VALUES "
                                        "(900777, 1, 12, 'Central 900777', '11.444.777/0001-61'), "
                                        "(900778, 1, 12, 'Central 900778', '11.444.777/0002-42'), "
                                        "(900001, 1, 12, 'Central 900001', '11.444.777/0003-23')")
                             .arg(s.table(), s.id())));
        // Two runs in a row, so that both the first communication and a later Total run meet these
        // rows.
        QVERIFY(s.run(RunType::Total));
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.customer(900777).razao.value(), QString("Cadastrado no Notebook"));
        QCOMPARE(s.customer(900777).cgcpf.value(), QString("98.765.432/0001-98"));
        // Only the customer registered here exists above 900000.
        QCOMPARE(s.count("SELECT count(*) FROM clientes WHERE id>900000"), 1);
        // The action for 900001 is still reported even though the row is not written. The trailing
        // space in the filter keeps ids such as 9000010 from matching.
        QVERIFY(!s.recorder.actions.filter("Atualizando Cliente: 900001 ").isEmpty());
    }

    // Flavour "orvane": a central customer with the document number of a
    // customer registered here gives it its id; the local orders follow. The
    // local row is renamed, or deleted when the central id is already here.
    void orvaneAdoptsTheCentralId_data()
    {
        QTest::addColumn<bool>("centralAlreadyHere");
        QTest::newRow("renamed") << false;
        QTest::newRow("deleted") << true;
    }
    void orvaneAdoptsTheCentralId()
    {
        QFETCH(bool, centralAlreadyHere);
        Setup s("zd_adota", "orvane");
        QVERIFY(s.ok);
        // The fourth own customer, which has a document number (ownCustomer requires one).
        const int32_t central = s.ownCustomer(3);
        QString document =
            s.value(QStringLiteral("SELECT cgcpf FROM orvane.clientes WHERE id_cliente=%1").arg(central));
        QString centralRazao =
            s.value(QStringLiteral("SELECT razao FROM orvane.clientes WHERE id_cliente=%1").arg(central));
        // In the "deleted" case the central customer is already local after a first run. Its
        // document is then changed on the server, so that the Parcial run brings it back with the
        // document of the local customer 900001.
        if (centralAlreadyHere) {
            QVERIFY(s.run(RunType::Total));
            QVERIFY(s.hasCustomer(central));
            document = "33.444.555/0001-81";
            QVERIFY(s.server(QStringLiteral("UPDATE orvane.clientes SET cgcpf='%1' WHERE id_cliente=%2")
                                 .arg(document)
                                 .arg(central)));
        }
        // 900001 shares the central document and 900002 has none. Orders 1 and 2 point at 900001
        // and order 3 at 900002, so the test can tell whether only the matching customer's orders
        // move.
        QVERIFY(s.addCustomer(900001, document, "Cadastro do Notebook"));
        QVERIFY(s.addCustomer(900002, "", "Outro do Notebook"));
        QVERIFY(s.addOrder(1, 900001));
        QVERIFY(s.addOrder(2, 900001));
        QVERIFY(s.addOrder(3, 900002));
        const int before = s.count("SELECT count(*) FROM clientes");

        // The "renamed" case meets the central row on a first communication; the "deleted" case
        // meets it as a changed row.
        QVERIFY(s.run(centralAlreadyHere ? RunType::Parcial : RunType::Total));
        QVERIFY(!s.hasCustomer(900001));
        QVERIFY(s.hasCustomer(900002));
        // Expected text, e.g. "1234,1234,900002" for a central id of 1234: the two orders of
        // 900001 follow it, and the order of 900002 is untouched.
        QCOMPARE(s.localIds("SELECT clien FROM vendas ORDER BY id"), QStringLiteral("%1,%1,900002").arg(central));
        // The row is not copied over the one that takes the central id.
        QCOMPARE(s.customer(central).razao.value(),
                 centralAlreadyHere ? centralRazao : QString("Cadastro do Notebook"));
        // Here the local row is removed rather than renamed, so the count drops by one.
        if (centralAlreadyHere)
            QCOMPARE(s.count("SELECT count(*) FROM clientes"), before - 1);
        // No message captioned or worded with "Erro" may be shown during the adoption.
        QVERIFY(s.messages().filter("Erro").isEmpty());
    }

    // Two customers with one document number and suffix: the one written
    // second takes the first three characters of its id as suffix. Flavour
    // "sig" has no adoption, so a customer registered here clashes as well.
    void documentClash_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<bool>("registeredHere");
        QTest::newRow("sig, two central customers") << "sig" << false;
        QTest::newRow("orvane, two central customers") << "orvane" << false;
        QTest::newRow("sig, one registered here") << "sig" << true;
    }
    void documentClash()
    {
        QFETCH(QString, flavour);
        QFETCH(bool, registeredHere);
        Setup s("zd_documento", flavour);
        QVERIFY(s.ok);
        // Two own customers far apart in id order, each with a document number.
        const int32_t first = s.ownCustomer(0), second = s.ownCustomer(5);
        const QString document =
            s.value(QStringLiteral("SELECT cgcpf FROM %1 WHERE %2=%3").arg(s.table(), s.id()).arg(first));
        // Case where a customer registered here holds the central document first. The local one
        // keeps an empty suffix, and the central one gets the first three digits of its id as
        // suffix, e.g. id 1234 gives "123".
        if (registeredHere) {
            QVERIFY(s.addCustomer(900001, document, "Cadastro do Notebook"));
            QVERIFY(s.run(RunType::Total));
            QCOMPARE(s.customer(900001).suf_cgcpf.value(), QString());
            QCOMPARE(s.customer(first).cgcpf.value(), document);
            QCOMPARE(s.customer(first).suf_cgcpf.value(), QString::number(first).left(3));
            return;
        }
        QVERIFY(s.run(RunType::Total));
        QCOMPARE(s.customer(first).suf_cgcpf.value(), QString());
        // The second customer is given the first one's document, with its suffix cleared, so that
        // the Parcial run brings a clash with a row already stored locally.
        QVERIFY(s.server(
            QStringLiteral("UPDATE %1 SET cgcpf=(SELECT cgcpf FROM %1 WHERE %2=%3), suf_cgcpf=NULL WHERE %2=%4")
                .arg(s.table(), s.id())
                .arg(first)
                .arg(second)));
        QVERIFY(s.run(RunType::Parcial));
        QCOMPARE(s.customer(second).cgcpf.value(), document);
        // Only the row written second gets a suffix; the first one keeps its empty suffix.
        QCOMPARE(s.customer(second).suf_cgcpf.value(), QString::number(second).left(3));
        QCOMPARE(s.customer(first).suf_cgcpf.value(), QString());
    }

    // Every text column of a central customer arrives as it was written,
    // apostrophes, backslashes, semicolons, quotes and accents included, cut
    // only to the width of the local field.
    void textsArriveExactly_data() { flavours(); }
    void textsArriveExactly()
    {
        QFETCH(QString, flavour);
        Setup s("zd_textos", flavour);
        QVERIFY(s.ok);
        const int32_t id = s.ownCustomer(2);
        // Splits "sig.corrent", for example, into the schema "sig" and the table "corrent" for the
        // information_schema query.
        const QString schema = s.table().section('.', 0, 0), table = s.table().section('.', 1);
        OdbcConnection c;
        QVERIFY(c.open(central::settings(s.database)));
        OdbcStatement q(c);
        // Only text-typed columns, with their declared width. Unbounded columns get 5000, so that
        // left() below keeps the whole test text.
        QVERIFY(q.execute(QStringLiteral("SELECT column_name, coalesce(character_maximum_length, 5000) FROM "
                                         "information_schema.columns WHERE table_schema='%1' AND table_name='%2' AND "
                                         "data_type IN ('character varying','text') ORDER BY ordinal_position")
                              .arg(schema, table)));
        const QString tricky =
            QStringLiteral("D'Ávila \\ C:\\n; \"aspas\" 'x'; ação ÇÉÍÕÜ -- ;DROP TABLE x; ' \\' fim");
        QStringList sets, columns;
        while (q.fetch() == OdbcStatement::Fetch::Row) {
            const QString column = q.text(1);
            // Columns with no local field are not written or compared.
            if (localField(column).isEmpty())
                continue;
            const int width = q.text(2).toInt();
            // The awkward characters first, so that narrow columns get them
            // too; then the column's name, so that no two look alike.
            const QString text = (QStringLiteral("D'\\;ã ") + column + u' ' + tricky + u'\n' + tricky).left(width);
            sets << column + u'=' + sqlTexto(text);
            columns << column;
        }
        // The check is meaningful only if it covers many columns.
        QVERIFY(columns.size() > 50);
        QVERIFY(
            s.server(QStringLiteral("UPDATE %1 SET %2 WHERE %3=%4").arg(s.table(), sets.join(", "), s.id()).arg(id)));
        QVERIFY(s.run(RunType::Total));

        const Clientes local = s.customer(id);
        QCOMPARE(local.id, id);
        // The expected values are read back from the server rather than taken from the texts that
        // were sent, so they reflect exactly what the server stored.
        OdbcStatement row(c);
        QVERIFY(row.execute(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4").arg(columns.join(", "), s.table(), s.id()).arg(id)));
        QCOMPARE(row.fetch(), OdbcStatement::Fetch::Row);
        int withBoth = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const QString field = localField(columns[i]);
            const int f = Clientes::def().fieldIndex(field.toLatin1());
            QVERIFY2(f >= 0, qPrintable(field));
            const FieldDesc &d = Clientes::def().fields[size_t(f)];
            // ODBC columns are 1-based, so the i-th selected column is read at i+1.
            const QString sent = row.text(i + 1);
            if (sent.contains(u'\'') && sent.contains(u'\\'))
                ++withBoth;
            // Memo fields must match the server text in full. Any other field is compared after
            // fixedWidth fits the text to the field's size.
            QString expected = d.type == FieldType::Memo ? sent : fixedWidth(sent, d.size);
            QCOMPARE(fieldText(Clientes::def(), &local, f), expected);
        }
        // Ensures that most columns were wide enough to hold both an apostrophe and a backslash,
        // the characters most likely to break the written statements.
        QVERIFY(withBoth > 50);
    }

    // NULL in a central customer's columns arrives as 0 or blank.
    void nullsArriveAsZeroOrBlank_data() { flavours(); }
    void nullsArriveAsZeroOrBlank()
    {
        QFETCH(QString, flavour);
        Setup s("zd_nulos", flavour);
        QVERIFY(s.ok);
        const int32_t id = s.ownCustomer(4);
        const QString schema = s.table().section('.', 0, 0), table = s.table().section('.', 1);
        // Columns left as they are: the id, the seller columns (so the customer is still
        // downloaded as the seller's own) and dt_atual.
        const QStringList keep = {s.id(), "cod_vendedor", "cod_vendedor2", "cod_vendedor3", "dt_atual"};
        // Every column the server allows to be NULL, as one comma-joined list that is then split.
        const QStringList nullable =
            s.value(QStringLiteral("SELECT string_agg(column_name, ',') FROM information_schema.columns WHERE "
                                   "table_schema='%1' AND table_name='%2' AND is_nullable='YES'")
                        .arg(schema, table))
                .split(',');
        QStringList sets;
        for (const QString &column : nullable)
            if (!keep.contains(column))
                sets << column + "=NULL";
        // Guards against a schema query that returned almost nothing.
        QVERIFY(sets.size() > 100);
        QVERIFY(
            s.server(QStringLiteral("UPDATE %1 SET %2 WHERE %3=%4").arg(s.table(), sets.join(", "), s.id()).arg(id)));
        QVERIFY(s.run(RunType::Total));
        const Clientes c = s.customer(id);
        QCOMPARE(c.id, id);
        int checked = 0;
        // Every local field except id and cod_vendedor must come out as empty text or zero.
        for (size_t i = 0; i < Clientes::def().fields.size(); ++i) {
            const QString name = QString::fromLatin1(Clientes::def().fields[i].name);
            if (name == "id" || name == "cod_vendedor")
                continue;
            QVERIFY2(isBlank(fieldText(Clientes::def(), &c, int(i))),
                     qPrintable(name + ": " + fieldText(Clientes::def(), &c, int(i))));
            ++checked;
        }
        QVERIFY(checked > 100);
    }

    // The rules of single fields that are not a plain copy.
    void fieldRules_data() { flavours(); }
    void fieldRules()
    {
        QFETCH(QString, flavour);
        Setup s("zd_campos", flavour);
        QVERIFY(s.ok);
        // The seventh own customer, so this test does not share a row with the other tests' picks.
        const int32_t id = s.ownCustomer(6);
        const QString mun = s.value("SELECT max(id_municipio) FROM gestao.municipio");
        const QString munName = s.value("SELECT nome FROM gestao.municipio WHERE id_municipio=" + mun);
        const QString munState = s.value("SELECT estado FROM gestao.municipio WHERE id_municipio=" + mun);
        const QString where = QStringLiteral(" WHERE %1=%2").arg(s.id()).arg(id);
        // The "sig" row names its delivery municipality by id, the one with the highest id, and
        // gives a billing municipality id of 999999, which the test never creates. Its suframa
        // number has 15 characters.
        if (flavour == "sig")
            QVERIFY(s.server(
                "UPDATE sig.corrent SET endereco='Rua Sig', inscr_suframa='123456789012345', id_transportadora=77, "
                "cod_formapag=5, perc_vendas1=40, id_municipio_entrega="
                + mun
                + ", id_municipio_cobranca=999999, "
                  "cod_ativ_ir=4744001, cod_tes=612, regra_exclusiva='FATBARRA', id_regiao=3, limcred=1234.56"
                + where));
        else
            QVERIFY(s.server(
                "UPDATE orvane.clientes SET ender='Rua Orvane', n_suframa='9876543210', id_transportador=77, "
                "cod_formapag=5, perc_vendas1=40.75, e_munic='Cidade Entrega', e_estad='PR', c_munic='Cidade "
                "Cobrança', c_estad='SC', cnae_fiscal=4744001, praca='Praça X', ceppraca='89000-000', lib_cred=1, "
                "tx_desc_pedido=2.5, desc_cliente_rede=1, limcred=1234.56"
                + where));
        QVERIFY(s.run(RunType::Total));
        Clientes c = s.customer(id);
        // These fields are expected to be mapped the same way in both flavours.
        QCOMPARE(c.forma_pag, 5);
        QCOMPARE(c.id_transportador, 77);
        QCOMPARE(c.perc_vendas1, uint8_t(40));
        QCOMPARE(c.cod_ativ_ir, 4744001);
        QCOMPARE(c.limcred, 1234.56);
        if (flavour == "sig") {
            QCOMPARE(c.ender.value(), QString("Rua Sig"));
            // The 15-character suframa number arrives cut to its first 10 characters.
            QCOMPARE(c.n_suframa.value(), QString("1234567890"));
            // The delivery city and state are taken from the municipality row, with the name cut
            // to 30 characters. The billing id that matches no municipality leaves both billing
            // fields empty.
            QCOMPARE(c.e_munic.value(), munName.left(30));
            QCOMPARE(c.e_estad.value(), munState);
            QCOMPARE(c.c_munic.value(), QString());
            QCOMPARE(c.c_estad.value(), QString());
            QCOMPARE(c.cod_tes, 612);
            QCOMPARE(c.regra_exclusiva.value(), QString("FATBARRA"));
            QCOMPARE(c.id_regiao, 3);
        } else {
            QCOMPARE(c.ender.value(), QString("Rua Orvane"));
            QCOMPARE(c.n_suframa.value(), QString("9876543210"));
            QCOMPARE(c.e_munic.value(), QString("Cidade Entrega"));
            QCOMPARE(c.c_munic.value(), QString("Cidade Cobrança"));
            QCOMPARE(c.c_estad.value(), QString("SC"));
            QCOMPARE(c.praca.value(), QString("Praça X"));
            QCOMPARE(c.ceppraca.value(), QString("89000-000"));
            QCOMPARE(c.lib_cred, uint8_t(1));
            // The value 2.5 is stored as a decimal and shows two places as "2.50".
            QCOMPARE(c.tx_desc_pedido.value().toString(2), std::string("2.50"));
            QCOMPARE(c.desc_cliente_rede, uint8_t(1));
        }
        // The default payment method is taken only while the local one is 0;
        // what the "orvane" row does not carry stays as it is here.
        QVERIFY(s.store.db->exec(QStringLiteral("UPDATE clientes SET forma_pag=3, cod_tes=9, regra_exclusiva='LOCAL', "
                                                "id_regiao=8, id_municipio_entrega=7 WHERE id=%1")
                                     .arg(id)));
        QVERIFY(s.server(QStringLiteral("UPDATE %1 SET cod_formapag=6 WHERE %2=%3").arg(s.table(), s.id()).arg(id)));
        QVERIFY(s.run(RunType::Parcial));
        c = s.customer(id);
        // The local payment method is nonzero, so the central 6 is not taken.
        QCOMPARE(c.forma_pag, 3);
        if (flavour == "orvane") {
            QCOMPARE(c.cod_tes, 9);
            QCOMPARE(c.regra_exclusiva.value(), QString("LOCAL"));
            QCOMPARE(c.id_regiao, 8);
            QCOMPARE(c.id_municipio_entrega, 7);
        } else {
            // For "sig" these fields come from the central row on every download, so the local
            // edits are overwritten.
            QCOMPARE(c.cod_tes, 612);
            QCOMPARE(c.id_municipio_entrega, mun.toInt());
        }
    }

    void municipalityAndPartnerFields_data() { flavours(); }
    // Municipality and partner columns that are renamed, cut or converted on their way into the
    // local municip and socios tables.
    void municipalityAndPartnerFields()
    {
        QFETCH(QString, flavour);
        Setup s("zd_municipio", flavour);
        QVERIFY(s.ok);
        const QString mun = s.value("SELECT min(id_municipio) FROM gestao.municipio");
        // A name longer than 30 characters with an escaped apostrophe. populacao is set to NULL
        // alongside the other changes.
        QVERIFY(s.server("UPDATE gestao.municipio SET nome='São João D''Aliança do Norte e Sul de Goiás', estado='GO', "
                         "codigo_ibge=5220009, codigo_estadual=77, id_regiao=4, cst_frete_m3=12.35, populacao=NULL "
                         "WHERE id_municipio="
                         + mun));
        const QString partner = s.value(
            QStringLiteral("SELECT min(a.id_socio) FROM gestao.socios a JOIN %1 b ON a.id_cliente=b.%2 WHERE %3")
                .arg(s.table(), s.id(), own(flavour)));
        // The 19-character cpf checks the cut to the local width. The partner is the lowest-id
        // partner of the seller's own customers, so it is downloaded.
        QVERIFY(s.server(
            "UPDATE gestao.socios SET nome='Zé D''Ávila \\ Sócio', cpf='123.456.789-0123456', naciona='Brasileira', "
            "ma_entrada='2019-03-01', vl_quotas=25000.50, funcao='Sócio-gerente' WHERE id_socio="
            + partner));
        QVERIFY(s.run(RunType::Total));

        Table<Municip> m(*s.store);
        m.rec.id = mun.toInt();
        QCOMPARE(m.get(Municip::KEYID), NoError);
        // The name is cut to 30 characters, and the trailing blank left by the cut is trimmed.
        QCOMPARE(m.rec.nome.value(), QString("São João D'Aliança do Norte e Sul de Goiás").left(30).trimmed());
        QCOMPARE(m.rec.estado.value(), QString("GO"));
        // codigo_ibge arrives in cod_rais and codigo_estadual in codigo.
        QCOMPARE(m.rec.cod_rais, 5220009);
        QCOMPARE(m.rec.codigo, 77);
        QCOMPARE(m.rec.id_regiao, 4);
        QCOMPARE(m.rec.cst_frete_m3.toString(), std::string("12.35"));
        // The action line carries the full central name, not the cut local one.
        QVERIFY(s.recorder.actions.contains("Atualizando Município: " + mun
                                            + " São João D'Aliança do Norte e Sul de Goiás"));

        Table<Socios> p(*s.store);
        p.rec.id_socio = partner.toInt();
        QCOMPARE(p.get(Socios::KEYID), NoError);
        QCOMPARE(p.rec.nome.value(), QString("Zé D'Ávila \\ Sócio"));
        // Cut to 18 characters: "123.456.789-0123456" becomes "123.456.789-012345".
        QCOMPARE(p.rec.cpf_cnpj.value(), QString("123.456.789-012345"));
        QCOMPARE(p.rec.naciona.value(), QString("Brasileira"));
        QCOMPARE(formatDate(p.rec.ma_entrada, u"d010-"), QString("2019-03-01"));
        QCOMPARE(p.rec.vl_quotas, 25000.50);
        QCOMPARE(p.rec.funcao.value(), QString("Sócio-gerente"));
        // The partner keeps the customer id it has on the server.
        QCOMPARE(p.rec.id_cliente, s.value("SELECT id_cliente FROM gestao.socios WHERE id_socio=" + partner).toInt());
    }

    // A statement the server refuses, or a row it cannot deliver, stops the
    // step with the driver's message; the step's table stays as it was and
    // the run ends with its error row in the server's log.
    void failedStepLeavesItsTable_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        // Four cases per flavour: two for customers, one for municipalities and one for partners.
        // message is the text the shown error must contain.
        for (const char *f : {"sig", "orvane"}) {
            const QString t = customers(f);
            QTest::addRow("%s customers, column dropped", f) << QString(f) << "ALTER TABLE " + t + " DROP COLUMN www"
                                                             << "Clientes"
                                                             << "clientes"
                                                             << "www";
            // The highest own id below 900000 gets a value the test names as not fitting. CLUSTER
            // puts the rows in id order, so this row is read last.
            QTest::addRow("%s customers, a row that does not fit", f)
                << QString(f)
                << "UPDATE " + t + " SET sexo=300 WHERE " + idColumn(f) + "=(SELECT max(" + idColumn(f) + ") FROM " + t
                       + " WHERE " + own(f) + " AND " + idColumn(f)
                       + "<900000);"
                       // in id order on disk, so that the rows before it are read (and written) first
                       + "CLUSTER " + t + " USING " + t.section('.', 1) + "_pkey"
                << "Clientes"
                << "clientes"
                << "SEXO";
            QTest::addRow("%s municipalities, column dropped", f)
                << QString(f) << "ALTER TABLE gestao.municipio DROP COLUMN populacao"
                << "Municípios"
                << "municip"
                << "populacao";
            QTest::addRow("%s partners, column dropped", f)
                << QString(f) << "ALTER TABLE gestao.socios DROP COLUMN funcao"
                << "Sócios"
                << "socios"
                << "funcao";
        }
    }
    void failedStepLeavesItsTable()
    {
        QFETCH(QString, flavour);
        QFETCH(QString, change);
        QFETCH(QString, step);
        QFETCH(QString, table);
        QFETCH(QString, message);
        Setup s("zd_falha", flavour);
        QVERIFY(s.ok);
        // A complete first run fills every table whose dump is compared later.
        QVERIFY(s.run(RunType::Total));
        // Rows a completed step would change.
        QVERIFY(s.server(QStringLiteral("UPDATE %1 SET razao=razao || ' Alterada'").arg(s.table())));
        QVERIFY(s.server("UPDATE gestao.municipio SET nome=nome || ' Alterado'"));
        QVERIFY(s.server("UPDATE gestao.socios SET nome=nome || ' Alterado'"));
        QVERIFY(s.server(change));
        // The local table is chosen by name; any name other than clientes or municip means socios.
        const TableDef &def = table == "clientes"  ? Clientes::def()
                              : table == "municip" ? Municip::def()
                                                   : Socios::def();
        // The first field of the definition serves as the dump order.
        const QString order = QString::fromLatin1(def.fields[0].name);
        const QString before = s.dump(def, order);
        QVERIFY(!before.isEmpty());
        // Cleared so that the log, action and message checks see only the failing run.
        s.recorder.logs.clear();
        s.recorder.actions.clear();
        s.presenter.clear();

        // run() returns false when a step fails.
        QVERIFY(!s.run(RunType::Total));
        QCOMPARE(s.dump(def, order), before);
        // Exactly one message is shown, captioned "Erro", and it contains the driver's text for
        // the case, such as the dropped column's name.
        QCOMPARE(s.presenter.shown.size(), 1);
        QCOMPARE(s.presenter.shown[0].caption, QString("Erro"));
        QVERIFY2(s.presenter.shown[0].text.contains(message), qPrintable(s.presenter.shown[0].text));
        QVERIFY(s.logged("Atualizando " + step + "..."));
        // The failed step must not report a count.
        QVERIFY(s.recorder.logs.filter("Atualizados ").filter(step).isEmpty());
        QVERIFY(!s.logged("Comunicação Finalizada..."));
        // In the SEXO case, more than ten customers were announced before the failing row; the
        // dump comparison above shows that their writes did not stay.
        if (message == "SEXO") // rows were written before the one that failed
            QVERIFY(s.recorder.actions.filter("Atualizando Cliente: ").size() > 10);
        // The run's end is recorded as the last row of the server's log.
        QCOMPARE(s.serverLog().last(), QString("Erro - Completa/0 Pedido(s)/ZEV+ 2026.187"));
    }

    // The connection dropped in the middle of the customer download: the run
    // stops cleanly and the customer table stays as it was.
    void droppedConnection_data() { flavours(); }
    void droppedConnection()
    {
        QFETCH(QString, flavour);
        Setup s("zd_queda", flavour);
        QVERIFY(s.ok);
        QVERIFY(s.run(RunType::Total));
        // More customers than the download reads ahead of what it writes, so
        // that rows are still to come from the server when it goes away
        // (without a document number, so that the copies are all valid).
        QVERIFY(
            s.server(QStringLiteral(
                         "CREATE TEMP TABLE copia AS SELECT c.* FROM %1 c, generate_series(1, 5000) "
                         "WHERE %2=%3; ALTER TABLE copia ADD COLUMN n serial; UPDATE copia SET %2=600000+n, cgcpf=''; "
                         "ALTER TABLE copia DROP COLUMN n; INSERT INTO %1 SELECT * FROM copia")
                         .arg(s.table(), s.id())
                         .arg(s.ownCustomer(0))));
        // Every central row is changed, so any customer row written before the kill would differ
        // from the dump.
        QVERIFY(s.server(QStringLiteral("UPDATE %1 SET razao=razao || ' Alterada'").arg(s.table())));
        const QString before = s.dump(Clientes::def(), "id");
        s.presenter.clear();

        // The run is built by hand instead of through s.run so that the killer observes it; its
        // logs and actions go to the killer and not to the fixture's recorder.
        ConnectionKiller killer;
        killer.database = s.database;
        // The kill comes after 30 customers, when some have been written and more remain on the
        // server.
        killer.after = 30;
        CommunicationRun r(*s.store, s.company, &s.presenter, &killer);
        r.cfg = s.config();
        r.type = RunType::Total;
        r.fetchRows = 10; // the rows come in small batches, so the next batch meets the closed connection
        QVERIFY(!r.run());
        // Without an actual termination the checks below would prove nothing.
        QVERIFY(killer.killed);
        QCOMPARE(s.dump(Clientes::def(), "id"), before);
        QVERIFY(killer.logs.contains("Atualizando Clientes..."));
        // The customer step must not report a count.
        QVERIFY(killer.logs.filter("Atualizados").filter("Clientes").isEmpty());
        QVERIFY(!s.presenter.shown.isEmpty());
        QCOMPARE(s.presenter.shown[0].caption, QString("Erro"));
        QVERIFY(!killer.logs.contains("Comunicação Finalizada..."));
        // The store is left usable.
        QVERIFY(s.addCustomer(900050, "", "Depois da Queda"));
    }
};

// Builds the test executable's main without a GUI application.
QTEST_GUILESS_MAIN(TestDownloadsCustomers)
#include "tst_downloads_customers.moc"
