// Store speed: bulk add, keyset pages by a case-insensitive key, numbering.
//   bench_store [--benchmark_filter=...]
// Stores are built once per size in a temporary folder.
#include "store/conventions.h"
#include "store/tables.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <sys/resource.h>

using namespace zev;
using namespace zev::store;
using namespace std::chrono_literals;

namespace {

// dir is declared before db, so the database is destroyed before the folder is removed.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

// Every field comes from i: table 1 + i % 10, and prices at four decimals. For i = 1 that gives
// 0.1001, 0.1101 and 0.1201, with cost 0.0901.
void fillPauxPro(TableHandle &t, PauxPro &r, int i)
{
    r.id_pauta = 1 + i % 10;
    r.id_prod = i;
    r.preco1 = Decimal::scaled(1000 + i % 9000, 4);
    r.preco2 = Decimal::scaled(1100 + i % 9000, 4);
    r.preco3 = Decimal::scaled(1200 + i % 9000, 4);
    r.cst_rep = Decimal::scaled(900 + i % 9000, 4);
    r.tx_comissao = Decimal::scaled(350, 2);
    r.bc_comissao = QStringLiteral("LIQUIDO");
    (void)t;
}

const char *kNames[] = {"Silva",   "Souza", "Oliveira", "Pereira", "Lima",   "Carvalho", "Ferreira", "Rodrigues",
                        "Almeida", "Costa", "Gomes",    "Martins", "Araújo", "Melo",     "Barbosa",  "Ribeiro"};

// One store per customer count, built once and cached in the static map. Each Arg size is filled
// only on its first use.
Database &customers(int n)
{
    static std::map<int, std::unique_ptr<Fixture>> stores;
    auto &f = stores[n];
    if (!f) {
        f = std::make_unique<Fixture>();
        f->db = openStore(f->dir.path(), nullptr).db;
        Transaction tx(*f->db, 10s);
        Table<Clientes> c(*f->db);
        for (int i = 1; i <= n; ++i) {
            c.clear();
            c.rec.id = i;
            // i % 16 and (i / 16) % 16 pick two surnames, so names repeat every 256 rows. For
            // example, i = 17 gives "Souza Souza Comércio Ltda 17".
            c.rec.razao = QStringLiteral("%1 %2 Comércio Ltda %3").arg(kNames[i % 16], kNames[(i / 16) % 16]).arg(i);
            c.rec.nome = QStringLiteral("Loja %1").arg(i);
            c.add().ignore();
        }
        tx.commit().ignore();
    }
    return *f->db;
}

// A new empty store for each run. i keeps counting across iterations, so id_prod never repeats.
void BM_BulkAddPauxPro(benchmark::State &state)
{
    Fixture f;
    f.db = openStore(f.dir.path(), nullptr).db;
    Table<PauxPro> t(*f.db);
    int i = 0;
    for (auto _ : state) {
        Transaction tx(*f.db, 10s);
        for (int n = 0; n < state.range(0); ++n) {
            fillPauxPro(t, t.rec, ++i);
            // A failed add marks the run as skipped, but the loop goes on adding.
            if (!t.add())
                state.SkipWithError("add failed");
        }
        tx.commit().ignore();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BulkAddPauxPro)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PageOf50ByName(benchmark::State &state)
{
    Database &db = customers(int(state.range(0)));
    Table<Clientes> c(db);
    int k = 0;
    for (auto _ : state) {
        c.clear();
        // Starts from the lower-cased surname on the case-insensitive name key, then reads up to
        // 50 rows, stopping early if the key runs out.
        c.rec.razao = QString::fromUtf8(kNames[k++ % 16]).toLower();
        c.setFrom(Clientes::KEYRAZAO);
        for (int n = 0; n < 50; ++n)
            if (!c.next())
                break;
        benchmark::DoNotOptimize(c.rec.id);
    }
}
BENCHMARK(BM_PageOf50ByName)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_LastRowByKey(benchmark::State &state)
{
    Database &db = customers(int(state.range(0)));
    Table<Clientes> c(db);
    for (auto _ : state) {
        c.last(Clientes::KEYID).ignore();
        benchmark::DoNotOptimize(c.rec.id);
    }
}
BENCHMARK(BM_LastRowByKey)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Products carry nine case-insensitive text key fields: what a full rewrite
// and a one-column update of every product cost (the stock step of the
// communication run does the latter).
Database &products(int n)
{
    // One store for every caller: n matters only on the first call, and later calls return the
    // same products whatever n is.
    static std::unique_ptr<Fixture> f;
    if (!f) {
        f = std::make_unique<Fixture>();
        f->db = openStore(f->dir.path(), nullptr).db;
        Transaction tx(*f->db, 10s);
        Table<Produto> p(*f->db);
        for (int i = 1; i <= n; ++i) {
            p.clear();
            p.rec.id = i;
            p.rec.id_empresa = 1;
            p.rec.codigo = QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0'));
            p.rec.nome = QStringLiteral("Parafuso sextavado aço inox %1 mm").arg(i);
            p.rec.refer = QStringLiteral("REF-%1").arg(i);
            p.rec.cod_barras = QStringLiteral("789%1").arg(i, 10, 10, QChar(u'0'));
            p.rec.carac1 = QStringLiteral("Cinza");
            p.add().ignore();
        }
        tx.commit().ignore();
    }
    return *f->db;
}

void BM_ProductPutAll(benchmark::State &state)
{
    Database &db = products(int(state.range(0)));
    for (auto _ : state) {
        Transaction tx(db, 10s);
        Table<Produto> p(db);
        // Walks every product in KEYID order and writes each one back with put(false). The stock
        // count grows by one per run and carries over to the next benchmark, which uses the same
        // store.
        p.set(Produto::KEYID);
        while (p.next() == NoError) {
            p.rec.qtd_estoque = p.rec.qtd_estoque + 1;
            p.put(false).ignore();
        }
        tx.commit().ignore();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProductPutAll)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProductStockColumn(benchmark::State &state)
{
    Database &db = products(int(state.range(0)));
    for (auto _ : state) {
        Transaction tx(db, 10s);
        // Prepared once per iteration, then bound, run and reset for rowid 1 through range(0).
        Stmt s = db.prepare(QStringLiteral("UPDATE produto SET qtd_estoque=qtd_estoque+1 WHERE rowid=?1"));
        for (int i = 1; i <= state.range(0); ++i) {
            s.bind(1, int64_t(i));
            s.run().ignore();
            s.reset();
        }
        tx.commit().ignore();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProductStockColumn)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ru_maxrss is read as kilobytes, hence the division to MB. Registered last, this benchmark
// reports the process peak reached so far.
void BM_PeakMemory(benchmark::State &state)
{
    for (auto _ : state) {
        struct rusage u;
        getrusage(RUSAGE_SELF, &u);
        state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
    }
}
BENCHMARK(BM_PeakMemory)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
