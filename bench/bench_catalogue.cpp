// The product list on 50,000 products and a price list of 50,000 rows: the
// first page with the price list's prices, the "Nome - Filtro" search that
// keeps the names containing a text, and the memory the list holds.
// Run with --benchmark_repetitions=N: each row then has its min, median and max.
#include "catalogue/product_browse.h"
#include "store/conventions.h"
#include "ui/browse_window.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>

using namespace zev;
using namespace zev::store;
using namespace zev::catalogue;

namespace {

constexpr int kProducts = 50000;

// The tables must be there before anything is measured.
void must(const Result &r)
{
    if (!r)
        qFatal("%s", qPrintable(r.text()));
}

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Store()
    {
        db = openStore(dir.path(), nullptr).db;
        // Names built from words in an order that does not follow the ids.
        must(
            db->exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1), "
                             "w(n, word) AS (VALUES (0, 'Parafuso'), (1, 'Porca'), (2, 'Arruela'), (3, 'Broca'), "
                             "(4, 'Rebite'), (5, 'Bucha'), (6, 'Chave'), (7, 'Dobradiça')) "
                             "INSERT INTO produto(id, id_empresa, codigo, nome, refer, ativo, preco, qtd_embalagem, "
                             "preco_promocional) SELECT i, 1, printf('P%06d', i), "
                             "(SELECT word FROM w WHERE n = (i * 7919) % 8) || printf(' Aço %06d ', (i * 104729) % %1) "
                             "|| (SELECT word FROM w WHERE n = i % 8), printf('R-%05d', i), i % 20 <> 0, "
                             "printf('%d.5000', i % 300), i % 12, i % 9 = 0 FROM c")
                         .arg(kProducts)));
        must(db->exec("INSERT INTO pauta(id, id_empresa, codigo, descricao) VALUES (50, 1, 5, 'Pauta Sul')"));
        must(db->exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                              "INSERT INTO pauxpro(id_pauta, id_prod, preco1) SELECT 50, i, printf('%d.2500', i % 250) "
                              "FROM c")
                          .arg(kProducts)));
        must(db->exec("ANALYZE"));
    }
};

Store &bench()
{
    static Store s;
    return s;
}

double minOf(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}
double maxOf(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

// The memory the process holds now (resident set), in kB.
long rssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> f = statm.readAll().split(' ');
    return f.size() > 1 ? f[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Opening the list with the order's price list: the window, its first page
// and the prices of that page from the price list.
void BM_ProductListOpensWithAPriceList(benchmark::State &state)
{
    for (auto _ : state) {
        ui::WithOwnBuffer<ProductBrowse, Produto> b(*bench().db, 1, 5);
        ui::BrowseWindow w(b);
        w.open();
        QApplication::processEvents();
        benchmark::DoNotOptimize(b.rows()->rowCount());
        state.PauseTiming();
        w.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProductListOpensWithAPriceList)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf);

// The first page read again in another order, with the price list's prices.
void BM_FirstPageWithAPriceList(benchmark::State &state)
{
    ui::WithOwnBuffer<ProductBrowse, Produto> b(*bench().db, 1, 5);
    ui::BrowseWindow w(b);
    w.open();
    int tab = 0;
    for (auto _ : state) {
        tab = tab == ProductBrowse::ByCode ? ProductBrowse::ByReference : ProductBrowse::ByCode;
        b.setCurrentTab(tab);
        benchmark::DoNotOptimize(b.rows()->rowCount());
    }
    state.counters["linhas"] = b.rows()->rowCount();
    w.close();
}
BENCHMARK(BM_FirstPageWithAPriceList)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf);

// "Nome - Filtro": the names that contain the text, from the first one not
// less than it. 0: found in one name; 1: in none (every name is looked at);
// 2: in about a quarter of the names; 3: in every name.
void BM_NameContainsSearch(benchmark::State &state)
{
    static const char *texts[] = {"012345 ", "xyzw", "dobradiça", "aço"};
    const QString text = QString::fromUtf8(texts[state.range(0)]);
    ui::WithOwnBuffer<ProductBrowse, Produto> b(*bench().db, 1, 5);
    ui::BrowseWindow w(b);
    w.open();
    b.setCurrentTab(ProductBrowse::ByNameFilter);
    for (auto _ : state) {
        b.search(text);
        benchmark::DoNotOptimize(b.rows()->rowCount());
        state.PauseTiming();
        b.search(QString());
        state.ResumeTiming();
    }
    b.search(text);
    state.SetLabel(QString("\"%1\": %2 linhas na primeira página").arg(text).arg(b.rows()->rowCount()).toStdString());
    w.close();
}
BENCHMARK(BM_NameContainsSearch)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf);

// Memory: the list keeps the pages it read, not the table. The growth of
// the process while a list is open on the first page (range 0) and after
// scrolling through 2,000 of the 50,000 rows (range 2000).
void BM_ListMemory(benchmark::State &state)
{
    long grown = 0;
    for (auto _ : state) {
        const long before = rssKb();
        ui::WithOwnBuffer<ProductBrowse, Produto> b(*bench().db, 1, 5);
        ui::BrowseWindow w(b);
        w.open();
        while (b.rows()->rowCount() < state.range(0) && b.rows()->canFetchMore({}))
            b.rows()->fetchMore({});
        benchmark::DoNotOptimize(b.rows()->rowCount());
        grown = std::max(grown, rssKb() - before);
        w.close();
    }
    state.counters["kB_a_mais"] = double(grown);
}
BENCHMARK(BM_ListMemory)
    ->Arg(0)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench(); // the tables are filled before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
