// Speed of the order upload (the released orders going to the central
// database in a run of type "Somente pedidos") against a database of the
// demo data that scripts/bench-upload creates afresh for every run:
// 1,000 released orders of 20 items each, one run. Prints orders per second
// (the goal is 100), the statements the run sent per order and per item,
// and the time of a bare round trip to the server, which with the
// statement count bounds what the server's share of the run can be.
//
//   bench_upload DATABASE
// The connection comes from ZEV_CENTRAL_HOST, ZEV_CENTRAL_PORT,
// ZEV_CENTRAL_USER and ZEV_CENTRAL_PASSWORD (as in the cluster's conn.env).
// ZEV_BENCH_ORDERS and ZEV_BENCH_ITEMS change the counts;
// ZEV_BENCH_DECLARE_FETCH=0 has the run read its results whole instead of
// through the driver's cursors; ZEV_BENCH_STATEMENTS=FILE writes the
// statements the run sent, one a line, for replaying them without the
// program; ZEV_BENCH_SERVER_PID (the postmaster's) adds the server's CPU
// time. The last line ("pedidos/s: N") is what the script reads.
#include "central_store.h"
#include "common/stddate.h"
#include "link_stats.h"
#include "store/table_rules.h"
#include "sync/communication_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

struct Recorder : RunObserver, Presenter {
    QStringList logs;
    QStringList shown;
    void log(const QString &text) override { logs << text; }
    void action(const QString &) override {}
    Button show(const Message &m) override
    {
        shown << m.caption + QStringLiteral(": ") + m.text;
        return m.text == QStringLiteral("Confirma comunicação?") ? Button::Yes : m.defaultButton;
    }
};

int envInt(const char *name, int fallback)
{
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}

// A representative's computer after its first (Total) run.
std::unique_ptr<Database> primedStore(const QString &folder, const ConnectionSettings &c, Recorder &rec)
{
    auto db = bench::freshStore(folder, c);
    if (!db)
        return db;
    CommunicationRun r(*db, 1, &rec, &rec);
    r.cfg = companyConfig(*db, 1);
    r.type = RunType::Total;
    if (!r.run())
        db.reset();
    return db;
}

int64_t firstOf(Database &db, const QString &sql)
{
    Stmt s = db.prepare(sql);
    return s.row() ? s.int64(0) : 0;
}

// The released orders, in one local transaction: the demo's first customer
// of seller 12, the company's plain products in turn.
bool addOrders(Database &db, int orders, int items)
{
    std::vector<int32_t> products;
    Stmt p = db.prepare(QStringLiteral("SELECT id FROM produto WHERE id_empresa = 1 AND ativo = 1 AND subcategoria = 0 "
                                       "AND id_prodvinc = 0 ORDER BY id"));
    while (p.row())
        products.push_back(int32_t(p.int64(0)));
    const int32_t customer = int32_t(firstOf(
        db, QStringLiteral("SELECT id FROM clientes WHERE id <= 900000 AND cod_vendedor = 12 ORDER BY id LIMIT 1")));
    if (products.empty() || customer == 0 || !db.begin(std::chrono::seconds(5)))
        return false;
    const int32_t payment =
        int32_t(firstOf(db, QStringLiteral("SELECT min(codigo) FROM formapag WHERE id_empresa = 1")));
    const int32_t priceList =
        int32_t(firstOf(db, QStringLiteral("SELECT min(codigo) FROM pauta WHERE id_empresa = 1")));
    Table<Vendas> v(db);
    Table<VendasI> i(db);
    int32_t itemId = int32_t(nextNumber(db, VendasI::def(), VendasI::KEYID_VENDASI));
    for (int n = 0; n < orders; ++n) {
        v.clear();
        v.rec.id = int32_t(nextNumber(db, Vendas::def(), Vendas::KEYID));
        v.rec.numer = 1001 + n;
        v.rec.id_empresa = 1;
        v.rec.cod_vendedor = 12;
        v.rec.situa = 2;
        v.rec.data = stddate::today();
        v.rec.clien = customer;
        v.rec.tipov = 1;
        v.rec.fconta = 1;
        v.rec.inf_usuario = 1;
        v.rec.cod_formapag = payment;
        v.rec.cod_pauta = priceList;
        v.rec.e_ender = QStringLiteral("Rua das Palmeiras, 120");
        v.rec.e_munic = QStringLiteral("Joinville");
        v.rec.e_estad = QStringLiteral("SC");
        v.rec.totpr = v.rec.total = 24.8 * items;
        v.rec.comis = 5;
        if (!v.add())
            return false;
        for (int k = 0; k < items; ++k) {
            i.clear();
            i.rec.id_vendasi = itemId++;
            i.rec.id_venda = v.rec.id;
            i.rec.produ = products[size_t(n * items + k) % products.size()];
            i.rec.qtd = Decimal(2);
            i.rec.pruni = i.rec.preco_pauta = i.rec.valor_produto = *Decimal::fromString("12.40");
            i.rec.total = *Decimal::fromString("24.80");
            i.rec.comis = Decimal(5);
            if (!i.add())
                return false;
        }
    }
    return bool(db.commit());
}

// CPU seconds this process has used.
double ownCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU seconds the server's processes have used, the ended ones (the run's
// connection) included: the postmaster's own and its children's counts in
// /proc/PID/stat. 0 when ZEV_BENCH_SERVER_PID does not name it.
double serverCpuSeconds()
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(qEnvironmentVariableIntValue("ZEV_BENCH_SERVER_PID")));
    if (qEnvironmentVariableIntValue("ZEV_BENCH_SERVER_PID") <= 0 || !f.open(QIODevice::ReadOnly))
        return 0;
    // After "(name) state": utime is field 14, stime 15, cutime 16, cstime 17.
    const QList<QByteArray> fields = f.readAll().split(')').value(1).simplified().split(' ');
    double ticks = 0;
    for (int i = 11; i <= 14; ++i)
        ticks += fields.value(i).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Microseconds of a statement that asks the server for nothing.
double roundTripMicros(const ConnectionSettings &c)
{
    OdbcConnection conn;
    if (!conn.open(c))
        return 0;
    constexpr int n = 2000;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < n; ++k) {
        OdbcStatement s(conn);
        if (!s.execute(QStringLiteral("SELECT 1;")) || s.fetch() != OdbcStatement::Fetch::Row)
            return 0;
    }
    return double(clock.nsecsElapsed()) / 1000.0 / n;
}

// The statements of the run by their first word and table.
QMap<QString, int> kinds(const QStringList &statements)
{
    QMap<QString, int> out;
    for (const QString &sql : statements) {
        const QStringList w = sql.simplified().split(u' ');
        QString kind = w.value(0).toUpper();
        if (kind == u"INSERT")
            kind += u' ' + w.value(2).section(u'(', 0, 0);
        else if (kind == u"UPDATE")
            kind += u' ' + w.value(1);
        else if (kind == u"SELECT") {
            qsizetype from = 1;
            while (from < w.size() && w[from].compare(QStringLiteral("FROM"), Qt::CaseInsensitive) != 0)
                ++from;
            kind += u' ' + w.value(from < w.size() ? from + 1 : 1).section(u'(', 0, 0);
        }
        ++out[kind];
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || qEnvironmentVariable("ZEV_CENTRAL_PORT").isEmpty()) {
        std::fprintf(stderr, "uso: ZEV_CENTRAL_HOST=... ZEV_CENTRAL_PORT=... ZEV_CENTRAL_USER=... "
                             "ZEV_CENTRAL_PASSWORD=... bench_upload BANCO\n");
        return 2;
    }
    const ConnectionSettings connection = bench::centralSettings(QString::fromLocal8Bit(argv[1]));
    const int orders = envInt("ZEV_BENCH_ORDERS", 1000);
    const int items = envInt("ZEV_BENCH_ITEMS", 20);
    QTemporaryDir folder;
    Recorder rec;
    auto db = primedStore(folder.path(), connection, rec);
    if (!db || !addOrders(*db, orders, items)) {
        std::fprintf(stderr, "banco local não preparado:\n  %s\n", qPrintable(rec.shown.join(QStringLiteral("\n  "))));
        return 1;
    }

    rec.logs.clear();
    QStringList statements;
    CommunicationRun r(*db, 1, &rec, &rec);
    r.cfg = companyConfig(*db, 1);
    r.type = RunType::SomentePedidos;
    r.useDeclareFetch = qEnvironmentVariable("ZEV_BENCH_DECLARE_FETCH") != u"0";
    r.setStatementObserver([&](const QString &sql) { statements << sql; });
    const double serverBefore = serverCpuSeconds();
    const double ownBefore = ownCpuSeconds();
    QElapsedTimer clock;
    bench::linkCounts();
    clock.start();
    const bool ok = r.run();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const bench::LinkCounts link = bench::linkCounts();
    const double own = ownCpuSeconds() - ownBefore;
    QThread::msleep(300); // the server's process for the run ends and is counted
    const double server = serverCpuSeconds() - serverBefore;
    const int64_t sent = firstOf(*db, QStringLiteral("SELECT count(*) FROM vendas WHERE situa = 3"));
    if (!ok || sent != orders) {
        std::fprintf(stderr, "a comunicação não enviou os %d pedidos (%lld enviados):\n  %s\n  %s\n", orders,
                     static_cast<long long>(sent), qPrintable(rec.shown.join(QStringLiteral("\n  "))),
                     qPrintable(rec.logs.join(QStringLiteral("\n  "))));
        return 1;
    }

    if (const QString path = qEnvironmentVariable("ZEV_BENCH_STATEMENTS"); !path.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        for (const QString &sql : statements)
            f.write(sql.toUtf8() + '\n');
    }
    const double rtt = roundTripMicros(connection);
    std::printf("  %d pedidos de %d itens em %.2f s\n", orders, items, seconds);
    // A batch of queued statements goes in one round trip, a statement a line.
    QStringList each;
    for (const QString &sql : statements)
        each << sql.split(u'\n');
    std::printf("  comandos enviados ao servidor: %lld (%.1f por pedido, %.2f por item) em %lld idas e voltas "
                "(%.1f por pedido)\n",
                static_cast<long long>(each.size()), double(each.size()) / orders,
                double(each.size()) / (double(orders) * items), static_cast<long long>(statements.size()),
                double(statements.size()) / orders);
    const QMap<QString, int> k = kinds(each);
    for (auto it = k.begin(); it != k.end(); ++it)
        if (it.value() >= orders)
            std::printf("    %7d  %.2f por pedido  %s\n", it.value(), double(it.value()) / orders,
                        qPrintable(it.key()));
    std::printf("  ida e volta de um SELECT 1: %.0f µs; x idas e voltas = %.2f s (%.0f%% do tempo)\n", rtt,
                rtt * statements.size() / 1e6, rtt * statements.size() / 1e4 / seconds);
    std::printf("  CPU durante o envio: programa %.2f s, servidor %.2f s (soma %.0f%% do tempo)\n", own, server,
                (own + server) * 100 / seconds);
    if (link.valid)
        std::printf("  pela ligação: %lld voltas (%.1f por pedido), %.1f kB de ida, %.1f kB de volta\n", link.turns,
                    double(link.turns) / orders, double(link.up) / 1024.0, double(link.down) / 1024.0);
    std::printf("pedidos/s: %.1f\n", orders / seconds);
    return 0;
}
