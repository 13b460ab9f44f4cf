// Window speed: start-up to the company list on a store of 100,000
// customers, and a browse over 1,000,000 rows (first page, locator jump).
#include "app/company_selection.h"
#include "common/config_files.h"
#include "common/installation.h"
#include "store/conventions.h"
#include "store/tables.h"
#include "ui/browse_rows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "gui_bench_main.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace zev;
using namespace zev::store;
using namespace std::chrono_literals;

namespace {

// Inserts customers 1..n in one statement through a recursive counter, all for seller 12; `razao`
// pads the id to seven digits ("Cliente 0000042 Comércio"), so sorting by `razao` follows the id
// order.
void fill(Database &db, int n)
{
    db.exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                    "INSERT INTO clientes(id, razao, nome, cod_vendedor) SELECT i, printf('Cliente %07d Comércio', i), "
                    "printf('Loja %d', i), 12 FROM c")
                .arg(n))
        .ignore();
}

// `root` is declared before `db`, so the store closes before the temporary directory is removed.
struct Install {
    QTemporaryDir root;
    std::unique_ptr<Database> db;
    explicit Install(int customers)
    {
        QDir(root.path()).mkpath("pgms");
        QDir(root.path()).mkpath("dados");
        install::setProgramDir(root.path() + "/pgms");
        db = openStore(root.path() + "/dados", nullptr).db;
        db->exec("INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Empresa Um'), (2, 'Empresa Dois')").ignore();
        fill(*db, customers);
        // Moves the write-ahead log into the main file and empties it, so later opens start from a
        // settled store.
        db->exec("PRAGMA wal_checkpoint(TRUNCATE)").ignore();
        cfg::setDbVersion("dados", 187);
    }
};

void BM_StartupToCompanyList(benchmark::State &state)
{
    Install inst(100000);
    // Closes the setup connection so that every `CompanySelection` opens the store on its own
    // inside the timed loop.
    inst.db.reset();
    for (auto _ : state) {
        app::CompanySelection sel;
        benchmark::DoNotOptimize(sel.store());
    }
}
BENCHMARK(BM_StartupToCompanyList)->Unit(benchmark::kMillisecond)->Iterations(10);

// A function-local static builds the million-row store once, on first use before any timed loop,
// and both browse benchmarks share it.
Install &million()
{
    static Install inst(1000000);
    return inst;
}

void BM_BrowseFirstPage(benchmark::State &state)
{
    Database &db = *million().db;
    ui::BrowseRows m(db, Clientes::def());
    m.setColumns({ui::fieldColumn("Código", "n07", &Clientes::id), ui::fieldColumn("Razão", "s40", &Clientes::razao)});
    ScanOrder o;
    o.key = Clientes::KEYRAZAO;
    // Every row has seller 12, so the filter keeps all million rows and the first page comes from
    // the full key order.
    m.setView(o, "cod_vendedor = ?", {SqlValue::integer(12)});
    for (auto _ : state)
        benchmark::DoNotOptimize(m.reload());
}
BENCHMARK(BM_BrowseFirstPage)->Unit(benchmark::kMillisecond);

void BM_BrowseLocatorJump(benchmark::State &state)
{
    Database &db = *million().db;
    ui::BrowseRows m(db, Clientes::def());
    m.setColumns({ui::fieldColumn("Código", "n07", &Clientes::id), ui::fieldColumn("Razão", "s40", &Clientes::razao)});
    ScanOrder o;
    o.key = Clientes::KEYRAZAO;
    m.setView(o);
    m.reload();
    int k = 0;
    for (auto _ : state) {
        // Steps through ids by 7919 modulo one million: k = 0, 1, 2 give "cliente 0000000",
        // "cliente 0007919", "cliente 0015838".
        const QString target = QString("cliente %1").arg((k++ * 7919) % 1000000, 7, 10, QChar('0'));
        benchmark::DoNotOptimize(m.locate([&](void *b) { static_cast<Clientes *>(b)->razao = target; }));
    }
}
BENCHMARK(BM_BrowseLocatorJump)->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State &state)
{
    for (auto _ : state) {
        struct rusage u;
        getrusage(RUSAGE_SELF, &u);
        // `ru_maxrss` is in kilobytes on Linux, so dividing by 1024 gives MB; this benchmark is
        // registered last, so it reads the peak after the other benchmarks have run.
        state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
    }
}
BENCHMARK(BM_PeakMemory)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
