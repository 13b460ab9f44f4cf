// The queries on a store of 500,000 titles and 100,000 back-office orders
// of 10 items (and on a tenth of that, to show the first page does not grow
// with the table): the first page of "Contas a Receber" and of "Consulta
// Pedidos", "Consulta Pedido" with its items, and the printout of an order
// of 200 items written as PDF.
// Run with --benchmark_repetitions=N: each row then has its min, median and max.
#include "reports/pdf_output.h"
#include "reports/queries/backoffice_order_printout.h"
#include "reports/queries/backoffice_orders_query.h"
#include "reports/queries/receivables_query.h"
#include "store/conventions.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace zev;
using namespace zev::store;
using namespace zev::reports;

namespace {

constexpr int32_t kToday = 46000;

void must(const Result &r)
{
    if (!r)
        qFatal("%s", qPrintable(r.text()));
}

// `titles` titles, 50 to a debtor, `orders` orders of 10 items, 10 to a
// customer, and order 1 of 200 items: the same rows per customer whatever
// the size, so a first page that grows would grow with the table.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    int debtors, customers;
    explicit Store(int titles, int orders) : debtors(titles / 50), customers(orders / 10)
    {
        db = openStore(dir.path(), nullptr).db;
        must(db->exec("BEGIN"));
        must(db->exec("INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Distribuidora')"));
        must(db->exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 10000) "
                              "INSERT INTO clientes(id, razao, lib_cred) SELECT i, printf('Cliente %06d Ltda', i), 1 "
                              "FROM c")));
        must(db->exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                              "INSERT INTO ctr(id_empresa, numer, deved, emiss, vecto, valor, saldo, portador) "
                              "SELECT 1 + (i % 10 = 0), printf('%08d', i), i % @D + 1, "
                              "date('2025-01-01', '+' || (i % 700) || ' days'), "
                              "date('2025-02-01', '+' || (i % 700) || ' days'), '100.00', "
                              "CASE WHEN i % 3 = 0 THEN '0.00' ELSE '100.00' END, 'Banco' FROM c")
                          .arg(titles)
                          .replace("@D", QString::number(debtors))));
        must(db->exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                              "INSERT INTO pedcon(id_pedcon, id_empresa, numero, num_entrega, data_pedido, situacao, "
                              "id_cliente, valor_total, tipo) SELECT i, 1, i, 1, "
                              "date('2025-01-01', '+' || (i % 700) || ' days'), i % 4 + 1, i % @C + 1, "
                              "'1000.00', 'N' FROM c")
                          .arg(orders)
                          .replace("@C", QString::number(customers))));
        must(
            db->exec(QString("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1 - 1) "
                             "INSERT INTO pedicon(id_pedcon, ordem, id_empresa, num_pedido, id_produto, descr_produto, "
                             "qtdade, preco_unit) SELECT i / 10 + 2, i % 10 + 1, 1, i / 10 + 2, i % 5000 + 1, "
                             "printf('Produto %05d de nome comprido', i % 5000), '2.00', '10.0000' FROM c")
                         .arg(orders * 10 - 10)));
        must(db->exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200) "
                      "INSERT INTO pedicon(id_pedcon, ordem, id_empresa, num_pedido, id_produto, descr_produto, "
                      "comple, qtdade, descp, preco_unit) SELECT 1, i, 1, 1, i, printf('Produto %05d', i), "
                      "'complemento', '3.00', '5.00', '12.3400' FROM c"));
        must(db->exec("COMMIT"));
        must(db->exec("ANALYZE"));
    }
};

// 0: a tenth of the data; 1: the whole of it.
Store &store(int size)
{
    static std::map<int, std::unique_ptr<Store>> made;
    auto &s = made[size];
    if (!s)
        s = size ? std::make_unique<Store>(500000, 100000) : std::make_unique<Store>(50000, 10000);
    return *s;
}

void ReceivablesFirstPage(benchmark::State &state)
{
    Store &s = store(int(state.range(0)));
    int32_t debtor = 1;
    for (auto _ : state) {
        ReceivablesList q(*s.db, 1, receivables::Every, debtor, kToday);
        q.open(false);
        benchmark::DoNotOptimize(q.rows()->rowCount());
        debtor = debtor % s.debtors + 1;
    }
}
BENCHMARK(ReceivablesFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BackOfficeOrdersFirstPage(benchmark::State &state)
{
    Store &s = store(int(state.range(0)));
    int32_t customer = 1;
    for (auto _ : state) {
        BackOfficeOrdersList q(*s.db, 1, customer, PrintBackOfficeOrder{});
        q.open(false);
        benchmark::DoNotOptimize(q.rows()->rowCount());
        customer = customer % s.customers + 1;
    }
}
BENCHMARK(BackOfficeOrdersFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BackOfficeOrderForm(benchmark::State &state)
{
    Database &db = *store(int(state.range(0))).db;
    Table<PedCon> order(db);
    order.rec.id_pedcon = 5000;
    if (order.get(PedCon::KEYID_PEDCON) != NoError)
        qFatal("pedido 5000");
    for (auto _ : state) {
        reports::BackOfficeOrderForm form(db, order.rec, nullptr);
        benchmark::DoNotOptimize(form.items().count());
    }
}
BENCHMARK(BackOfficeOrderForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PrintoutOf200ItemsToPdf(benchmark::State &state)
{
    Database &db = *store(1).db;
    QTemporaryDir dir;
    for (auto _ : state) {
        backoffice::PrintedOrder p;
        if (!backoffice::loadOrder(db, 1, 1, &p) || p.items.size() != 200)
            qFatal("pedido de 200 itens");
        if (!writePdf(backoffice::pages(p), dir.filePath("pedido.pdf"), {}))
            qFatal("PDF");
    }
}
BENCHMARK(PrintoutOf200ItemsToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts for the printout
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
