// Customer windows on 100,000 customers: each tab's first page, the name
// locator, the customer form opened for change, and the OK pass of a form of
// 150 fields.
#include "customers/customer_browse.h"
#include "customers/customer_form.h"
#include "store/conventions.h"
#include "ui/browse_window.h"
#include "ui/form_view.h"

#include <QApplication>
#include <QTemporaryDir>

#include "gui_bench_main.h"

#include <benchmark/benchmark.h>

using namespace zev;
using namespace zev::store;
using namespace zev::ui;
using namespace zev::customers;

namespace {

// The temporary folder and its store last as long as the Store object. Every exec result is
// ignored, so a failed insert would only leave the tables with fewer rows.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Store()
    {
        db = openStore(dir.path(), nullptr).db;
        // 100 municipalities. Customers get id_municipio = 1 + i % 100, so each municipality has
        // 1,000 customers.
        db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100) "
                 "INSERT INTO municip(id, nome, estado) SELECT i, printf('Município %03d', i), 'SC' FROM c")
            .ignore();
        // Because 7919 and 100000 share no factor, (i * 7919) % 100000 takes each value from 0 to
        // 99999 exactly once, so the names are unique but in an order unlike the ids. For example,
        // i = 1 gives 007919 and i = 13 gives 002947. Every tenth customer is inactive.
        db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100000) "
                 "INSERT INTO clientes(id, razao, nome, cgcpf, ativo, id_municipio, pesso, i_com) "
                 "SELECT i, printf('Cliente %06d Comércio', (i * 7919) % 100000), printf('Loja %06d', i), "
                 "printf('%03d.%03d.%03d-%02d', i / 1000000, (i / 1000) % 1000, i % 1000, i % 100), "
                 "i % 10 <> 0, 1 + i % 100, 2, 'ref' FROM c")
            .ignore();
        db->exec("INSERT INTO zevcfg(id_empresa, cod_vendedor) VALUES (1, 12)").ignore();
    }
};

Store &store()
{
    // Function-local static: the 100,000 rows are made on the first call and shared by every later
    // benchmark.
    static Store s;
    return s;
}

// The argument, from 0 to 4, is the tab whose first page is measured. All setup before the loop,
// including the one-time typing for the municipality tab, is left out of the timing.
void BM_CustomerTabFirstPage(benchmark::State &state)
{
    Clientes buffer;
    CustomerBrowse b(*store().db, buffer, 1);
    ui::BrowseWindow w(b);
    w.open();
    const int tab = int(state.range(0));
    if (tab == CustomerBrowse::ByMunicipality) {
        b.controlsModel().type("QMUNIC", "42"); // builds the tab's rows once
    }
    for (auto _ : state) {
        // It first moves to another tab (1, or 0 when the measured tab is 0) and then back, so
        // every iteration builds the measured tab's first page again.
        b.setCurrentTab(tab == 0 ? 1 : 0);
        b.setCurrentTab(tab);
        benchmark::DoNotOptimize(b.rows()->rowCount());
    }
    state.SetLabel(QString("%1 linhas na primeira página").arg(b.rows()->rowCount()).toStdString());
    w.close();
}
// Two tab changes per iteration: the time of one is half.
BENCHMARK(BM_CustomerTabFirstPage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_CustomerNameLocator(benchmark::State &state)
{
    Clientes buffer;
    CustomerBrowse b(*store().db, buffer, 1);
    ui::BrowseWindow w(b);
    w.open();
    b.setCurrentTab(CustomerBrowse::ByName);
    int k = 0;
    for (auto _ : state) {
        // The targets jump around the names. k = 1 gives (104729 % 100000) = 4729, which becomes
        // "Cliente 004729". k = 2 gives "Cliente 009458".
        const QString target = QString("Cliente %1").arg((k++ * 104729) % 100000, 6, 10, QChar('0'));
        benchmark::DoNotOptimize(b.locate([&](Clientes &c) { c.razao = target; }));
    }
    w.close();
}
BENCHMARK(BM_CustomerNameLocator)->Unit(benchmark::kMillisecond);

void BM_CustomerFormOpensForChange(benchmark::State &state)
{
    // The ids walk by 7 (1, 8, 15, …), so each iteration opens a different customer.
    int id = 1;
    for (auto _ : state) {
        Table<Clientes> t(*store().db);
        t.rec.id = id;
        id = id % 100000 + 7;
        t.get(Clientes::KEYID).ignore();
        CustomerForm form(t, Request::Change, 1, nullptr, {});
        FormView view(form.model());
        benchmark::DoNotOptimize(form.model().open());
        view.show();
        QApplication::processEvents();
        // Cancelling ends the form without saving, so nothing written carries into the next
        // iteration.
        form.model().done(Response::Cancelled);
    }
}
BENCHMARK(BM_CustomerFormOpensForChange)->Unit(benchmark::kMillisecond);

void BM_OkPassOf150Fields(benchmark::State &state)
{
    struct Vars {
        // All zero, so every field's rule passes (n >= 0) and none stops the pass early.
        int32_t n[150] = {};
    } v;
    FormModel form("Teste", "Bench150", nullptr, Request::None, nullptr);
    int64_t rules = 0;
    for (int i = 0; i < 150; ++i)
        form.entry(QString("V:N%1").arg(i), QString("Campo %1:").arg(i), "n9.`2", &v.n[i])
            .onAccept([&v, &rules, i](bool) {
                ++rules;
                return v.n[i] >= 0;
            });
    // With the save refused, ok() never closes the form, so each benchmark call runs the accept
    // rules again.
    form.onSave([] { return false; }); // stays open: the pass runs each time
    form.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(form.ok());
    // The average number of rule calls per ok(). A full pass over every field shows as 150.
    state.counters["regras_por_passada"] = double(rules) / double(state.iterations());
}
BENCHMARK(BM_OkPassOf150Fields)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
