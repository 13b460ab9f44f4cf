// The order printout of a 200-item order: read from the store, laid out and
// written as PDF (the goal is well under a second). With ZEV_BENCH_FOLDER
// set, the data folder is made there and kept, for timing zevpdf as a whole
// (order number 4711).
#include "common/stddate.h"
#include "reports/order_data.h"
#include "reports/order_printout.h"
#include "reports/pdf_output.h"
#include "store/conventions.h"
#include "store/handle.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zev;
using namespace zev::store;
using namespace zev::reports;

namespace {

constexpr int kItems = 200;

// Dereferences the parse result without checking it, so it only suits literals known to parse.
Decimal dec(const char *s)
{
    return *Decimal::fromString(s);
}

struct BenchStore {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Vendas order;

    BenchStore()
    {
        // When the variable is unset or empty, the store lives in the temporary folder and is
        // removed at exit. Otherwise the store is opened at the given folder.
        const QString keep = qEnvironmentVariable("ZEV_BENCH_FOLDER");
        db = openStore(keep.isEmpty() ? dir.path() : keep, nullptr).db;
        // The benchmarks pass this in-memory record to loadPrintOrder, so the fields set here are
        // the ones the printout uses for the order.
        order.id = 1;
        order.id_empresa = 1;
        order.numer = 4711;
        order.clien = 10;
        order.data = *stddate::fromYmd(2026, 4, 15);
        order.obs = "Entregar em dois lotes, o primeiro até o dia 20.";
        Table<Vendas> o(*db);
        o.rec = order;
        o.add().ignore();
        Empresa e;
        e.id_empresa = 1;
        e.nome = "Metalúrgica Exemplo Ltda";
        Table<Empresa> te(*db);
        te.rec = e;
        te.add().ignore();
        for (int i = 1; i <= kItems; ++i)
            addItem(i);
    }

    void addItem(int i)
    {
        Table<Produto> p(*db);
        p.rec.id_empresa = 1;
        p.rec.id = 1000 + i;
        p.rec.codigo = QStringLiteral("P-%1").arg(i);
        // The name is repeated 1 + i % 4 times, so item 3 has four copies and item 4 has one.
        p.rec.nome = QStringLiteral("Produto de teste número %1 ").arg(i).repeated(1 + i % 4);
        p.rec.unida = "UN";
        p.rec.aliq_ipi = dec("10");
        p.add().ignore();
        Table<VendasI> it(*db);
        it.rec.id_vendasi = i;
        it.rec.id_venda = 1;
        it.rec.produ = 1000 + i;
        // Quantity i at 12.3456, so item 10 totals 123.456.
        it.rec.qtd = Decimal(i);
        it.rec.pruni = dec("12.3456");
        it.rec.total = Decimal(i) * dec("12.3456");
        it.rec.vl_ipi = dec("1.23");
        it.rec.obs = QStringLiteral("item %1").arg(i);
        it.add().ignore();
        // Every fifth item gets accessory 1, which is 40 of the 200.
        if (i % 5 == 0) {
            Table<PedAcessorio> a(*db);
            a.rec.id_vendasi = i;
            a.rec.id_acessorio = 1;
            a.add().ignore();
        }
    }
};

BenchStore &bench()
{
    static BenchStore s;
    return s;
}

void OrderToPdf(benchmark::State &state)
{
    // The argument, 1 or 3, is the layout passed to orderPages.
    const int layout = int(state.range(0));
    BenchStore &s = bench();
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("pedido.pdf"));
    size_t pages = 0;
    for (auto _ : state) {
        // Each iteration reads from the store, lays out the pages and writes the PDF. pages keeps
        // the count from the last iteration.
        const PrintOrder p = loadPrintOrder(*s.db, s.order, 1, true);
        const Pages laid = order::orderPages(p, layout);
        pages = laid.pages.size();
        if (!writePdf(laid, file, {QStringLiteral("Pedido # 00004711"), {}, {}, {}}))
            state.SkipWithError("PDF não gravado");
    }
    state.counters["paginas"] = double(pages);
}

void LayOutOnly(benchmark::State &state)
{
    BenchStore &s = bench();
    // The data is loaded once outside the loop, so only the layout is timed.
    const PrintOrder p = loadPrintOrder(*s.db, s.order, 1, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(order::orderPages(p, int(state.range(0))));
}

BENCHMARK(OrderToPdf)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(7);
BENCHMARK(LayOutOnly)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used only when no platform is set. QGuiApplication is created
    // before any benchmark runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
