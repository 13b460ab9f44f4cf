// Order rules speed: recompute of an order with 500 items through the store
// (read every item, compute, write every item) and the bar-code quick add.
#include "orders/order_context.h"
#include "orders/pricing.h"
#include "store/conventions.h"
#include "store/tables.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zev;
using namespace zev::store;
using namespace zev::orders;
using namespace std::chrono_literals;

namespace {

// One order, id 1, for customer 1 in SP, with seller 12, payment form 1 and ST rule 7, followed by
// 500 products each with one item on that order.
struct Shop {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Shop()
    {
        db = openStore(dir.path(), nullptr).db;
        db->exec(
              "INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Empresa');"
              "INSERT INTO zevcfg(id_empresa, cod_vendedor) VALUES (1, 12);"
              "INSERT INTO municip(id, nome, estado) VALUES (1, 'São Paulo', 'SP');"
              "INSERT INTO clientes(id, razao, pesso, id_municipio, cod_vendedor) VALUES (1, 'Cliente', 1, 1, 12);"
              "INSERT INTO vendedor(id_vendedor, id_empresa, codigo, origem_com, taxa_comissao, desc_rateio_com) "
              "VALUES (12, 1, 12, 1, '5.00', '3.00');"
              "INSERT INTO formapag(id_formapag, id_empresa, codigo, desco) VALUES (1, 1, 1, '2.00');"
              "INSERT INTO sticms(id_empresa, cod_st, uf, contribuinte_icms, perc_bc_icms, aliq_icms, modal_bc_icmsst, "
              "perc_marg_vl_icmsst, aliq_icmsst) VALUES (1, 7, 'SP', 1, '100.00', '18.00', '4', '40.00', '18.00');"
              "INSERT INTO vendas(id, numer, id_empresa, cod_vendedor, clien, situa, cod_formapag, descp, ped_flex) "
              "VALUES (1, 1, 1, 12, 1, 1, 1, 3.5, 1);")
            .ignore();
        // All 1,000 adds share one transaction with a 10 s timeout and are committed once after
        // the loop.
        Transaction tx(*db, 10s);
        Table<Produto> p(*db);
        Table<VendasI> i(*db);
        for (int n = 1; n <= 500; ++n) {
            // Clearing before each row keeps fields from carrying over from the previous product
            // or item.
            p.clear();
            p.rec.id_empresa = 1;
            p.rec.id = n;
            p.rec.codigo = QString("P%1").arg(n);
            // The code is "789" followed by n zero-padded to 10 digits, so n = 7 gives
            // 7890000000007. The quick-add benchmark builds codes the same way.
            p.rec.cod_barras = QString("789%1").arg(n, 10, 10, QChar('0'));
            // The price is 1000 + 37n at two decimals, so n = 1 gives 10.37 and n = 500 gives
            // 195.00.
            p.rec.preco = Decimal::scaled(1000 + n * 37, 2);
            p.rec.aliq_ipi = Decimal(10);
            // Odd products take ST code 7, which matches the sticms row for SP; even products take
            // 0.
            p.rec.cod_st = n % 2 ? 7 : 0;
            p.rec.pesol = Decimal::scaled(1250, 3);
            p.add().ignore();
            i.clear();
            i.rec.id_vendasi = n;
            i.rec.id_venda = 1;
            i.rec.produ = n;
            // Quantities cycle through 1 to 7. For n = 1 the quantity is 2, so the total is 2 ×
            // 10.37 = 20.74.
            i.rec.qtd = Decimal(1 + n % 7);
            i.rec.preco_pauta = p.rec.preco.value();
            i.rec.pruni = p.rec.preco.value();
            i.rec.total = Decimal(i.rec.qtd) * i.rec.pruni;
            i.add().ignore();
        }
        tx.commit().ignore();
    }
};

Shop &shop()
{
    static Shop s;
    return s;
}

void BM_RecomputeOrder500(benchmark::State &state)
{
    Shop &s = shop();
    OrderContext ctx(*s.db, nullptr, 1);
    Table<Vendas> v(*s.db);
    v.rec.id = 1;
    v.get(Vendas::KEYID).ignore();
    // The context's order is the record as read from the store.
    ctx.order = v.rec;
    for (auto _ : state)
        benchmark::DoNotOptimize(recomputeOrder(ctx));
}
BENCHMARK(BM_RecomputeOrder500)->Unit(benchmark::kMillisecond);

void BM_QuickAddOn500Items(benchmark::State &state)
{
    Shop &s = shop();
    OrderContext ctx(*s.db, nullptr, 1);
    Table<Vendas> v(*s.db);
    v.rec.id = 1;
    v.get(Vendas::KEYID).ignore();
    ctx.order = v.rec;
    // Only this benchmark refreshes the context before its loop.
    ctx.refresh();
    int n = 0;
    for (auto _ : state) {
        // Cycles through the bar codes of products 1 to 500 in turn: iteration 0 uses product 1
        // and iteration 500 returns to product 1.
        const QString code = QString("789%1").arg(1 + (n++ % 500), 10, 10, QChar('0'));
        benchmark::DoNotOptimize(quickAdd(ctx, code));
    }
}
BENCHMARK(BM_QuickAddOn500Items)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
