// Order windows: from "&Novo" to the form ready for typing, a quantity
// accepted on an order of 200 items (item recompute, order recompute and the
// list read again), and the orders browse's first page over 100,000 orders.
#include "orders/item_form.h"
#include "orders/order_browse.h"
#include "orders/order_form.h"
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
using namespace zev::orders;

namespace {

// Shared fixture for the three benchmarks: a company with one seller, one customer, 300 products,
// 100,000 orders, and order 1 with 200 items. It is built on the first call to store().
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Store()
    {
        db = openStore(dir.path(), nullptr).db;
        db->exec("INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Distribuidora')").ignore();
        db->exec("INSERT INTO zevcfg(id_empresa, cod_vendedor) VALUES (1, 12)").ignore();
        db->exec("INSERT INTO vendedor(id_vendedor, id_empresa, codigo, nome) VALUES (5, 1, 12, 'Ana')").ignore();
        db->exec("INSERT INTO clientes(id, razao, cod_vendedor, lib_cred) VALUES (1001, 'Cliente', 12, 1)").ignore();
        // Products 1 to 300 cost 10 + i in all three price columns, so product 7 costs 17. The 200
        // items below use products 1 to 200 at those prices with quantity 2.
        db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300) "
                 "INSERT INTO produto(id_empresa, id, codigo, nome, ativo, unida, preco, prec2, prec3, aliq_ipi) "
                 "SELECT 1, i, printf('%06d', i), printf('Produto %d', i), 1, 'UN', 10 + i, 10 + i, 10 + i, 5 FROM c")
            .ignore();
        // i % 2 spreads the orders over companies 1 and 2. i % 4 spreads them over situations 1 to
        // 4. Every order is for customer 1001 on date 46000, with total i.
        db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100000) "
                 "INSERT INTO vendas(id, numer, id_empresa, clien, situa, data, total) "
                 "SELECT i, i, 1 + i % 2, 1001, 1 + i % 4, 46000, i FROM c")
            .ignore();
        // Order 1 has 200 items.
        db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200) "
                 "INSERT INTO vendas_i(id_vendasi, id_venda, produ, qtd, pruni, valor_produto, total, obs) "
                 "SELECT i, 1, i, '2', printf('%d.0000', 10 + i), printf('%d.0000', 10 + i), "
                 "printf('%d.00', 2 * (10 + i)), '' FROM c")
            .ignore();
        // The bulk insert gave order 1 company 2 and situation 2 (1 + 1 % 2 and 1 + 1 % 4). This
        // moves it to company 1 with situation 1.
        db->exec("UPDATE vendas SET situa = 1, id_empresa = 1 WHERE id = 1").ignore();
    }
};

// Being a function-local static, the store is built once and reused until exit. Later benchmarks
// see whatever earlier ones left in it.
Store &store()
{
    static Store s;
    return s;
}

// Runner for any nested form the order form opens. It opens the model and cancels at once, so
// nothing waits for input.
FormRunner noForms()
{
    return [](FormModel &m) {
        m.open();
        m.done(Response::Cancelled);
        return m.response();
    };
}

void BM_NewOrderFormReady(benchmark::State &state)
{
    for (auto _ : state) {
        // Each iteration times building the new-order form, opening its model, showing the view
        // and handling the pending events.
        OrderForm form(*store().db, Request::Insert, Vendas{}, 0, 1, nullptr, noForms());
        FormView view(form.model());
        benchmark::DoNotOptimize(form.model().open());
        view.show();
        QApplication::processEvents();
        // The cancel is kept out of the timing so that only the path to a ready form is measured.
        state.PauseTiming();
        form.model().done(Response::Cancelled); // the primed order goes
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewOrderFormReady)->Unit(benchmark::kMillisecond);

void BM_QuantityOnA200ItemOrder(benchmark::State &state)
{
    Table<Vendas> t(*store().db);
    t.rec.id = 1;
    t.get(Vendas::KEYID).ignore();
    int quantity = 2;
    // quantity starts at 2, so the values typed go 4, 5, …, 50, then 1, 2, and so on. Two calls in
    // a row never type the same quantity.
    FormRunner typeQuantity = [&quantity](FormModel &m) {
        m.open();
        m.type("VDAI:QTD", QString::number(++quantity % 50 + 1));
        m.ok();
        return m.response();
    };
    // Opens order 1 for change, using the record and position found by the KEYID lookup above.
    OrderForm form(*store().db, Request::Change, t.rec, t.position(), 1, nullptr, typeQuantity);
    FormView view(form.model());
    form.model().open();
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // Every iteration edits the same item through change(40). Its item form is driven by
        // typeQuantity and then confirmed with ok().
        benchmark::DoNotOptimize(form.items().change(40));
        QApplication::processEvents();
    }
    state.counters["itens"] = form.items().count();
    form.model().done(Response::Cancelled);
}
BENCHMARK(BM_QuantityOnA200ItemOrder)->Unit(benchmark::kMillisecond);

void BM_OrdersBrowseFirstPage(benchmark::State &state)
{
    Vendas buffer;
    // buffer is declared before b and w, so it outlives both.
    OrderBrowse b(*store().db, buffer, 1, PrintOrder{});
    ui::BrowseWindow w(b);
    w.open();
    QApplication::processEvents();
    for (auto _ : state) {
        // Re-reads the first page on each iteration. The row count is read so the result is used.
        b.refreshAt(0);
        benchmark::DoNotOptimize(b.rows()->rowCount());
    }
    state.counters["linhas"] = b.rows()->rowCount();
    w.close();
}
BENCHMARK(BM_OrdersBrowseFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
