// Eight installations of one company (data folders with installation points
// A to H) upload their released orders at the same time, each with its own
// zevcom, against one central database: every order reaches the server
// once, under a number no other order has, and each installation shows the
// number its order got. A customer registered on every installation with
// the same document reaches the server once.
#include "upload_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

constexpr int kInstallations = 8;
constexpr int kOrders = 100;
constexpr int kItems = 3;
const QString kNewDocument = QStringLiteral("45.997.418/0001-53");

QString ordersTable(const QString &flavour)
{
    return flavour + QStringLiteral(".pedidos");
}
// The central orders that carry our installations' numbers ("sig" keeps
// other kinds of document in the same table).
QString ordersOfCompany(const QString &flavour)
{
    return ordersTable(flavour) + QStringLiteral(" WHERE id_empresa = 1")
           + (flavour == u"sig" ? QStringLiteral(" AND tipo = 'P'") : QString());
}
QString customerTable(const QString &flavour)
{
    return flavour == u"sig" ? QStringLiteral("sig.corrent") : QStringLiteral("orvane.clientes");
}

// Puts a copy of `from`'s store in place of `to`'s, both closed meanwhile.
bool copyStore(TempStore &from, TempStore &to)
{
    const QString name = QString::fromLatin1(Database::kFileName);
    from.db.reset();
    to.db.reset();
    bool copied = true;
    for (const QString &file : {name, name + QStringLiteral("-wal"), name + QStringLiteral("-shm")}) {
        QFile::remove(to.dir.filePath(file));
        if (!file.endsWith(QStringLiteral("-shm")) && QFile::exists(from.dir.filePath(file)))
            copied = copied && QFile::copy(from.dir.filePath(file), to.dir.filePath(file));
    }
    from.db = openStore(from.dir.path(), nullptr).db;
    to.db = openStore(to.dir.path(), nullptr).db;
    return copied && from.db && to.db;
}

// The released orders of an installation, in one local transaction: every
// tenth for a customer registered here, the rest for a central customer.
std::vector<int32_t> addOrders(UploadSetup &s)
{
    std::vector<int32_t> ids;
    const int32_t known = s.customer();
    const int32_t fresh = s.addCustomer([](Clientes &c) {
        c.razao = QStringLiteral("Vidraçaria Oito Pontos Ltda");
        c.nome = QStringLiteral("Oito Pontos");
        c.cgcpf = kNewDocument;
    });
    std::vector<Line> lines;
    int32_t product = 0;
    for (int i = 0; i < kItems; ++i) {
        product =
            s.product(QStringLiteral("subcategoria = 0 AND id_prodvinc = 0 AND id > ") + QString::number(product));
        lines.emplace_back(product, QString::number(i + 1), QStringLiteral("12.40"));
    }
    if (known <= 0 || fresh <= 0 || product <= 0 || !s.store.db->begin(std::chrono::seconds(5)))
        return ids;
    for (int i = 0; i < kOrders; ++i)
        ids.push_back(s.addOrder(i % 10 == 0 ? fresh : known, lines));
    if (!s.store.db->commit())
        ids.clear();
    return ids;
}

struct Outcome {
    int code = -1;
    QString output;
};

// Runs `zevcom --tipo pedidos` in every folder at once; waits for all.
std::vector<Outcome> uploadAtOnce(const std::vector<std::unique_ptr<UploadSetup>> &at)
{
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const auto &s : at) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessChannelMode(QProcess::MergedChannels);
        runs.back()->start(QStringLiteral(ZEVCOM_PATH), {QStringLiteral("--dados"), s->store.dir.path(),
                                                         QStringLiteral("--tipo"), QStringLiteral("pedidos")});
    }
    std::vector<Outcome> out;
    for (auto &p : runs) {
        Outcome o;
        if (p->waitForFinished(240000) && p->exitStatus() == QProcess::NormalExit)
            o.code = p->exitCode();
        else
            p->kill();
        o.output = QString::fromUtf8(p->readAll());
        out.push_back(o);
    }
    return out;
}

} // namespace

class TestUploadLoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_CENTRAL(); }

    void eightInstallationsAtOnce_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("sig") << "sig";
        QTest::newRow("orvane") << "orvane";
    }
    void eightInstallationsAtOnce()
    {
        QFETCH(QString, flavour);
        const QString db = "zl_" + flavour;
        QVERIFY(central::createDatabase(db, flavour));

        // One installation is primed and given its orders; the others are
        // copies of it with their own installation point.
        std::vector<std::unique_ptr<UploadSetup>> at;
        at.push_back(std::make_unique<UploadSetup>(db));
        QVERIFY(at[0]->prime());
        const std::vector<int32_t> ids = addOrders(*at[0]);
        QCOMPARE(int(ids.size()), kOrders);
        QVERIFY(std::find(ids.begin(), ids.end(), 0) == ids.end());
        QStringList points{QStringLiteral("A")};
        for (int i = 1; i < kInstallations; ++i) {
            points << QString(QChar(u'A' + i));
            at.push_back(std::make_unique<UploadSetup>(db, points.last()));
            QVERIFY(copyStore(at[0]->store, at[i]->store));
            at[i]->setConfig([&](ZevCfg &c) { c.ponto_instalacao = points.last(); });
        }
        const QStringList before =
            central::rows(db, "SELECT count(*), count(DISTINCT numero) FROM " + ordersOfCompany(flavour));
        QCOMPARE(before.size(), 1);

        QElapsedTimer clock;
        clock.start();
        const std::vector<Outcome> outcomes = uploadAtOnce(at);
        qInfo("%d installations, %d orders each: %lld ms", kInstallations, kOrders,
              static_cast<long long>(clock.elapsed()));
        const QRegularExpression sent(QStringLiteral("Enviados %1 Pedido\\(s\\)").arg(kOrders));
        for (const Outcome &o : outcomes) {
            QVERIFY2(o.code == 0, qPrintable(o.output));
            QVERIFY2(o.output.contains(sent), qPrintable(o.output));
        }

        // 800 new central orders under 800 new numbers, none beside another.
        const QStringList after =
            central::rows(db, "SELECT count(*), count(DISTINCT numero) FROM " + ordersOfCompany(flavour));
        QCOMPARE(after.size(), 1);
        const int total = kInstallations * kOrders;
        QCOMPARE(after[0].section(u'|', 0, 0).toInt() - before[0].section(u'|', 0, 0).toInt(), total);
        QCOMPARE(after[0].section(u'|', 1, 1).toInt() - before[0].section(u'|', 1, 1).toInt(), total);

        // The new customer went once, and every order of it names the central id.
        const QStringList customer =
            central::rows(db, "SELECT " + QString(flavour == "sig" ? "id_corrent" : "id_cliente") + " FROM "
                                  + customerTable(flavour) + " WHERE cgcpf = '" + kNewDocument + "'");
        QCOMPARE(customer.size(), 1);
        const int32_t freshId = customer[0].toInt();

        // Each local order once on the server, with its items, under the
        // number the installation shows.
        QHash<QString, QStringList> onServer;
        for (const QString &row :
             central::rows(db, "SELECT p.num_ped_zev, p.numero, p.clien, (SELECT count(*) FROM " + flavour
                                   + ".peditens i WHERE i.id_pedido = p.id_pedido) FROM " + ordersTable(flavour)
                                   + " p WHERE p.num_ped_zev LIKE '000012.%'"))
            onServer[row.section(u'|', 0, 0)] << row.section(u'|', 1);
        QSet<int> numbers;
        for (int i = 0; i < kInstallations; ++i) {
            UploadSetup &s = *at[i];
            QCOMPARE(s.count("SELECT count(*) FROM vendas WHERE situa = 2"), 0);
            QCOMPARE(s.count("SELECT count(*) FROM rex"), 0);
            QCOMPARE(s.count("SELECT count(*) FROM clientes WHERE id > 900000"), 0);
            for (int k = 0; k < kOrders; ++k) {
                const Vendas v = s.order(ids[k]);
                const QString name = s.identity(v, points[i]);
                QCOMPARE(int(v.situa), 3);
                QCOMPARE(onServer.value(name).size(), 1);
                const QStringList row = onServer.value(name)[0].split(u'|');
                QCOMPARE(row[0].toInt(), v.num_erp);
                QCOMPARE(row[1].toInt(), v.clien);
                QCOMPARE(row[2].toInt(), kItems);
                QCOMPARE(v.clien == freshId, k % 10 == 0);
                numbers.insert(v.num_erp);
            }
        }
        QCOMPARE(numbers.size(), total);
        QCOMPARE(central::value(db, "SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa = 1").toInt(),
                 *std::max_element(numbers.begin(), numbers.end()));
    }
};

QTEST_GUILESS_MAIN(TestUploadLoad)
#include "tst_upload_load.moc"
