// The reports of the "Relatórios" menu on a store of 100,000 local orders
// of 10 items, 100,000 back-office orders of 10 items, 500,000 titles and
// 100,000 customers: each report's data (bands produced and dropped) with
// min/median/max of several runs, then the customer report written as PDF
// for 10,000 and for 100,000 customers with its pages per second and the
// peak memory after each (pages are painted as they are laid out, so the
// peak must not grow with the pages).
//   bench_listings [runs]
#include "reports/listings/report_catalogue.h"
#include "store/conventions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace zev;
using namespace zev::store;
using namespace zev::reports;
using namespace zev::reports::listings;

namespace {

// Stops the program on any failed statement. The static timer is shared by all calls: the first
// call only starts it. Later calls print the time since the previous call, which is roughly the
// statement just run, when it passed 2 seconds.
void must(const Result &r)
{
    static QElapsedTimer step;
    if (!r)
        qFatal("%s", qPrintable(r.text()));
    if (step.isValid() && step.elapsed() > 2000)
        std::fprintf(stderr, "  (%.1f s)\n", step.elapsed() / 1000.0);
    step.restart();
}

QString rows(int n)
{
    // A prefix that yields c(i) = 1 to n. It is put before an INSERT … SELECT … FROM c.
    return QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ").arg(n);
}

// All rows go in inside one BEGIN/COMMIT, then ANALYZE gathers statistics on the filled tables
// before any report runs.
void fill(Database &db, int customers, int orders, int titles)
{
    must(db.exec("BEGIN"));
    must(db.exec("INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Distribuidora')"));
    must(db.exec("INSERT INTO zevcfg(id_empresa, ativa_rel_com) VALUES (1, 1)"));
    must(db.exec("INSERT INTO representante(id, nome) VALUES (1, 'Representações')"));
    must(db.exec("INSERT INTO vendedor(id_vendedor, id_empresa, codigo, nome) VALUES (1, 1, 7, 'Vendedor')"));
    must(db.exec(rows(5000)
                 + "INSERT INTO produto(id_empresa, id, codigo, nome, subgr, pesol, unida) "
                   "SELECT 1, i, printf('P%05d', i), printf('Produto %05d', i), i % 40, '1.250', 'UN' FROM c"));
    // (i * 7919) % 1000003 spreads the names in an order unlike the ids.
    must(db.exec(rows(customers)
                 + "INSERT INTO clientes(id, razao, cgcpf, ativo, cod_vendedor, ddd, telef) SELECT i, "
                   "printf('Cliente %06d Comércio de Materiais Ltda', (i * 7919) % 1000003), "
                   "printf('%014d', i), 1, 7, '47', '3422-1000' FROM c"));
    // Order days are 84000 + i % 700, so they run from 84000 to 84699, inside the local range from
    // 84000 to 84700 used below. Customers are i % customers + 1, which spreads the orders over
    // all of them.
    must(db.exec(rows(orders)
                 + QStringLiteral("INSERT INTO vendas(id, id_empresa, numer, situa, data, clien, "
                                  "cod_vendedor, totpr, ipi, total, vol_m3, peso_liquido) SELECT i, 1, i, "
                                  "i % 4 + 1, 84000 + i % 700, i % %1 + 1, 7, 1000, 100, 1100, '0.335', "
                                  "'10.000' FROM c")
                       .arg(customers)));
    // Ten items per order: rows 1 to 10 get id_venda 1, and rows 11 to 20 get id_venda 2. Products
    // cycle through the 5,000 made above.
    must(db.exec(rows(orders * 10)
                 + "INSERT INTO vendas_i(id_vendasi, id_venda, produ, qtd, pruni, total) SELECT i, "
                   "(i - 1) / 10 + 1, i % 5000 + 1, '2.000', '50.0000', '100.00' FROM c"));
    must(db.exec(rows(orders)
                 + QStringLiteral("INSERT INTO pedcon(id_pedcon, id_empresa, numero, num_entrega, "
                                  "data_pedido, data_prev_fatur, situacao, id_cliente, id_vendedor, "
                                  "valor_total) SELECT i, 1, i, 1, date('2025-01-01', '+' || (i % 700) || "
                                  "' days'), date('2025-01-10', '+' || (i % 700) || ' days'), i % 4 + 1, "
                                  "i % %1 + 1, 7, '1000.00' FROM c")
                       .arg(customers)));
    // The same grouping as the local items, with ordem running from 1 to 10 inside each order.
    must(db.exec(rows(orders * 10)
                 + "INSERT INTO pedicon(id_pedcon, ordem, id_empresa, num_pedido, id_produto, qtdade, "
                   "preco_unit, descp) SELECT (i - 1) / 10 + 1, (i - 1) % 10 + 1, 1, (i - 1) / 10 + 1, "
                   "i % 5000 + 1, '2.00', '10.0000', '5.00' FROM c"));
    // 500,000 titles. Every third one (i % 3 = 0, for example i = 3) has balance 0.00 and a
    // receipt date. The others stay open with no receipt date.
    must(db.exec(rows(titles)
                 + QStringLiteral("INSERT INTO ctr(id_empresa, numer, deved, emiss, vecto, valor, saldo, "
                                  "bcomis, comis, data_recbto) SELECT 1, printf('%08d', i), i % %1 + 1, "
                                  "date('2025-01-01', '+' || (i % 700) || ' days'), "
                                  "date('2025-02-01', '+' || (i % 700) || ' days'), '100.00', "
                                  "CASE WHEN i % 3 = 0 THEN '0.00' ELSE '100.00' END, '100.00', '2.50', "
                                  "CASE WHEN i % 3 = 0 THEN date('2025-02-01', '+' || (i % 700) || "
                                  "' days') END FROM c")
                       .arg(customers)));
    must(db.exec("COMMIT"));
    must(db.exec("ANALYZE"));
}

// Counts the bands and keeps nothing.
class Counter : public ReportSink {
public:
    // The bands the report produced in one run. A new Counter per run starts from 0.
    long long bands = 0;
    bool start(const Layout &, const QString &, const Values &) override { return true; }
    void add(const QString &, const Values &) override { ++bands; }
    bool finish(QString *) override { return true; }
};

long peakMb()
{
    rusage u{};
    // The process's highest resident memory so far. It never goes down, so each print is the
    // maximum up to that point.
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

struct Case {
    QString report;
    // The selection's numeric inputs, copied one by one into Selection::numbers.
    std::map<QString, int32_t> numbers;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max(1, …) then means one run. The default is
    // 5.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // BENCH_DIR=folder keeps the store there and uses it again next time.
    QTemporaryDir temp;
    const QString kept = qEnvironmentVariable("BENCH_DIR");
    QDir dir(kept.isEmpty() ? temp.path() : kept);
    dir.mkpath(QStringLiteral("."));
    // This is checked before opening the store, so a folder whose file already existed is reused
    // as it is and not filled a second time.
    const bool filled = QFile::exists(dir.filePath(QStringLiteral("zevplus.db")));
    auto db = openStore(dir.path(), nullptr).db;
    QElapsedTimer t;
    t.start();
    if (!filled) {
        fill(*db, 100000, 100000, 500000);
        std::printf("store filled in %.1f s\n", t.elapsed() / 1000.0);
    }
    const int32_t from = 84000, to = 84700;   // the local orders' days
    // These ranges are wider than the back-office and title dates, so those reports take all their
    // rows.
    const int32_t bFrom = 82000, bTo = 90000; // the back office's and the titles' days, widely
    const std::vector<Case> cases{
        {QStringLiteral("pedidos"), {{"VDATA_INI", from}, {"VDATA_FIM", to}, {"LSITU", 5}, {"LTIPO", 1}}},
        {QStringLiteral("pedidos"), {{"VDATA_INI", from}, {"VDATA_FIM", to}, {"LSITU", 5}, {"LTIPO", 2}}},
        {QStringLiteral("pedidos-consulta"),
         {{"DT_INI", bFrom}, {"DT_FIM", bTo}, {"LDATA", 1}, {"LSIT", 5}, {"MODELO", 1}}},
        {QStringLiteral("pedidos-consulta"),
         {{"DT_INI", bFrom}, {"DT_FIM", bTo}, {"LDATA", 1}, {"LSIT", 5}, {"MODELO", 2}}},
        {QStringLiteral("pedidos-consulta"),
         {{"DT_INI", bFrom}, {"DT_FIM", bTo}, {"LDATA", 1}, {"LSIT", 5}, {"MODELO", 3}}},
        {QStringLiteral("pedidos-consulta"),
         {{"DT_INI", bFrom}, {"DT_FIM", bTo}, {"LDATA", 1}, {"LSIT", 5}, {"MODELO", 4}}},
        {QStringLiteral("contas-receber"), {{"DT_INI", bFrom}, {"DT_FIM", bTo}, {"COMISSAO", 1}}},
        {QStringLiteral("comissao"), {{"DT_INI", bFrom}, {"DT_FIM", bTo}, {"ORD_NOME", 1}}},
        {QStringLiteral("clientes"), {{"LATIVO", 2}}},
        {QStringLiteral("clientes-inativos"), {{"DT1", 84500}, {"DT2", 84700}}},
        {QStringLiteral("dados-orvane"), {}},
    };
    std::printf("%-20s %-8s %10s %8s %8s %8s\n", "relatório", "modelo", "faixas", "min s", "med s", "max s");
    // BENCH_ONLY=contas-receber: that report's data only (for a profiler).
    const QString only = qEnvironmentVariable("BENCH_ONLY");
    for (const Case &c : cases) {
        if (!only.isEmpty() && c.report != only)
            continue;
        const ReportDecl *r = findReport(c.report);
        Selection sel;
        for (const auto &[k, v] : c.numbers)
            sel.numbers[k] = v;
        std::vector<double> times;
        long long bands = 0;
        for (int i = 0; i < runs; ++i) {
            Counter count;
            t.restart();
            // Any outcome other than Done stops the program, so a printed time always comes from a
            // finished run.
            if (r->run(ListingContext(*db, 1, 84800, 1), sel, count) != Outcome::Done)
                qFatal("%s falhou", qPrintable(c.report));
            // Only the report run is timed, not the creation of its Counter.
            times.push_back(t.nsecsElapsed() / 1e9);
            // The count is kept from the last run. Each run reads the same data.
            bands = count.bands;
        }
        std::sort(times.begin(), times.end());
        const int model = sel.number(QStringLiteral("MODELO")) + sel.number(QStringLiteral("LTIPO"));
        // The median is the upper middle element for an even number of runs.
        std::printf("%-20s %-8d %10lld %8.2f %8.2f %8.2f\n", qPrintable(c.report), model, bands, times.front(),
                    times[times.size() / 2], times.back());
    }
    std::printf("peak memory after the data: %ld MB\n", peakMb());
    if (!only.isEmpty())
        return 0;
    for (int limit : {10000, 100000}) {
        // When limit is 10,000 this removes ids above 10,000. When it is 100,000 it removes
        // nothing, because the table was filled back to 100,000 just before.
        must(db->exec(QStringLiteral("DELETE FROM clientes WHERE id > %1").arg(limit)));
        PdfStream pdf(dir.filePath(QStringLiteral("clientes-%1.pdf").arg(limit)), {});
        Selection sel;
        sel.numbers[QStringLiteral("LATIVO")] = 2;
        t.restart();
        ListingContext ctx(*db, 1, 84800, 1);
        findReport(QStringLiteral("clientes"))->run(ctx, sel, pdf);
        // The page count is read before finish() closes the file.
        const int pages = pdf.pageCount();
        QString error;
        if (!pdf.finish(&error))
            qFatal("%s", qPrintable(error));
        const double s = t.nsecsElapsed() / 1e9;
        // peakMb is the process high-water mark, so the second line can never show less than the
        // first. An equal value means the larger file needed no more memory.
        std::printf("PDF of %d customers: %d pages in %.1f s (%.0f pages/s), peak memory %ld MB\n", limit, pages, s,
                    pages / s, peakMb());
        if (limit == 10000) {
            // back to 100,000 customers for the second file
            must(db->exec(rows(100000)
                          + QStringLiteral("INSERT OR IGNORE INTO clientes(id, razao, cgcpf, ativo) "
                                           "SELECT i, printf('Cliente %06d Comércio Ltda', i), "
                                           "printf('%014d', i), 1 FROM c")));
        }
    }
    return 0;
}
