// Speed of a hub's back-office integration (scripts/bench-hub): publishing
// 50,000 products, 10 price lists of 50,000 rows and 100,000 customers, and
// importing 1,000 orders of 20 items, in one run of the chain.
//
//   bench_hub --central DATABASE   fills the central database (the export
//                                  and the orders to import)
//   bench_hub DATABASE             makes the hub's store and runs the chain
//
// The connection comes from ZEV_CENTRAL_HOST, ZEV_CENTRAL_PORT,
// ZEV_CENTRAL_USER and ZEV_CENTRAL_PASSWORD. ZEV_BENCH_STATEMENTS=FILE
// writes the statements the run sent, for replaying them with psql (the
// floor). Prints the time of each step, the whole run and the peak memory,
// then runs the chain again with nothing changed and prints its time.
#include "central_store.h"
#include "hub/hub_run.h"
#include "store/handle.h"
#include "store/tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

using namespace zev;

namespace {

// These counts drive both the filled data and the summary line printed before the run.
constexpr int kProducts = 50000, kLists = 10, kCustomers = 100000, kOrders = 1000, kItems = 20;

// One object serves as both the run's observer and its presenter. Log lines are stamped with the
// time since clock was started. Every message is recorded and answered with its default button, so
// the run never waits for a person.
struct Recorder : sync::RunObserver, Presenter {
    QElapsedTimer clock;
    QStringList shown;
    void log(const QString &text) override
    {
        // Flushing makes each line appear as the step ends, even when stdout goes to a pipe or
        // file.
        std::printf("  %8.2f s  %s\n", double(clock.elapsed()) / 1000, qPrintable(text));
        std::fflush(stdout);
    }
    void action(const QString &) override {}
    bool actionWanted() override { return false; }
    Button show(const Message &m) override
    {
        shown << m.caption + QStringLiteral(": ") + m.text;
        return m.defaultButton;
    }
};

// Everything goes in one exec: products 1 to 50,000 with a doubled quote in the name, 1,000 orders
// numbered 500001 to 501000 for company 7, and 20 items each. Items come from the cross join of
// orders and item numbers, with produ = o * 20 + i. Order 1, item 1 gives product 21, and order
// 1000, item 20 gives 20020, so every item names an existing product.
bool fillCentral(const QString &database)
{
    sync::OdbcConnection c;
    if (!c.open(bench::centralSettings(database)))
        return false;
    const QString sql =
        QStringLiteral(
            "INSERT INTO expsig.grupo (codigo, id_empresa, descricao, int_zev) VALUES (1, 1, 'Geral', 1);"
            "INSERT INTO expsig.produto (id_produto, id_empresa, codigo, descricao, id_erp, tipo, unidade, cod_grupo, "
            "cod_subgrupo, lista_pauta, ativo, vl_preco1, vl_preco2, peso_liquido, descr_det, cod_barra, hora) "
            "SELECT g, 1, 'P' || g, 'Produto ' || g || ' D''Ávila', g, '00', CASE WHEN g % 3 = 0 THEN 'CX' ELSE 'UN' "
            "END, "
            "1, 1, 1, 1, g % 1000 + 0.5, g % 700 + 0.25, 1.5, 'Produto de número ' || g, lpad(g::text, 13, '7'), "
            "'08:00:00' FROM generate_series(1, %1) g;"
            "INSERT INTO orvane.pedidos (id_pedido, id_empresa, numero, situa, data, clien, e_ender, fconta, "
            "num_pauta, "
            "totpr, total, num_ped_zev) SELECT 500000 + g, 7, g, 2, current_date, g, 'Rua ' || g, 1, '', 200, 200, '' "
            "FROM generate_series(1, %2) g;"
            "INSERT INTO orvane.peditens (id_pedido, ordem, produ, qtd, pruni, total, ipi, obs) SELECT 500000 + o, i, "
            "o * 20 + i, 2, 5, 10, 0, '' FROM generate_series(1, %2) o, generate_series(1, %3) i;")
            .arg(kProducts)
            .arg(kOrders)
            .arg(kItems);
    if (!c.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(c.error().message));
        return false;
    }
    return true;
}

bool fillStore(store::Database &db)
{
    // The local side the chain starts from: the hub flag is set, and there are 50,000 products and
    // 10 price lists. Each list gets every product through a cross join with pauta, where l = 1 +
    // (rowid - 1) % 10. That makes 500,000 pauxpro rows, plus two municipalities.
    const QStringList sql{
        QStringLiteral("UPDATE zevcfg SET zev_hub=1"),
        QStringLiteral("WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < %1) "
                       "INSERT INTO produto (id_empresa, id, codigo, nome, ativo) SELECT 1, g, 'P' || g, 'Produto ' || "
                       "g, 1 FROM n")
            .arg(kProducts),
        QStringLiteral("WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < %1) "
                       "INSERT INTO pauta (id, id_empresa, codigo, num_pauta, descricao, ativo) SELECT g, 1, g, 'L' || "
                       "g, 'Pauta ' || g, 1 FROM n")
            .arg(kLists),
        QStringLiteral("WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < %1) "
                       "INSERT INTO pauxpro (id_pauta, id_prod, preco1, preco2, preco3) SELECT l, g, '10.5000', "
                       "'11.0000', '12.0000' FROM n, (SELECT 1 + (rowid - 1) % %2 AS l FROM pauta)")
            .arg(kProducts)
            .arg(kLists),
        QStringLiteral("INSERT INTO municip (id, cod_rais, nome, estado) VALUES (4205407, 4205407, 'Florianópolis', "
                       "'SC'), (4106902, 4106902, 'Curitiba', 'PR')"),
    };
    QElapsedTimer t;
    t.start();
    for (const QString &s : sql) {
        if (const store::Result r = db.exec(s); !r) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(s.left(160)), qPrintable(r.text()));
            return false;
        }
        // t is not restarted, so each line shows the time elapsed since the first statement.
        std::printf("  dados locais: %.1f s\n", double(t.elapsed()) / 1000);
        std::fflush(stdout);
    }
    // The 100,000 customers are added one by one through the table layer, inside one transaction
    // committed once at the end.
    store::Transaction tx(db, std::chrono::seconds(5));
    store::Table<store::Clientes> cli(db);
    for (int g = 1; g <= kCustomers; ++g) {
        cli.clear();
        cli.rec.id = g;
        cli.rec.ativo = 1;
        cli.rec.pesso = 1;
        // A 14-digit zero-padded document number: g = 42 gives 00000000000042. The name carries an
        // apostrophe and a backslash.
        cli.rec.cgcpf = QStringLiteral("%1").arg(g, 14, 10, QLatin1Char('0'));
        cli.rec.razao = QStringLiteral("Cliente %1 D'Ávila \\ Ltda").arg(g);
        cli.rec.nome = QStringLiteral("Fantasia %1").arg(g);
        cli.rec.ender = QStringLiteral("Rua %1").arg(g);
        cli.rec.cod_vendedor = 12;
        cli.rec.limcred = 1000.5;
        if (const store::Result r = cli.add(); !r) {
            std::fprintf(stderr, "cliente %d: %s\n", g, qPrintable(r.text()));
            return false;
        }
    }
    if (!tx.commit())
        return false;
    std::printf("  dados locais: %.1f s\n", double(t.elapsed()) / 1000);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // There are two modes. With --central and a database name, only the central side is filled.
    // With just a name, the chain runs. Any other argument count prints the usage and exits with
    // 2.
    if (args.size() == 3 && args[1] == QStringLiteral("--central"))
        return fillCentral(args[2]) ? 0 : 1;
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: bench_hub [--central] BANCO\n");
        return 2;
    }
    const sync::ConnectionSettings c = bench::centralSettings(args[1]);
    QTemporaryDir folder, tps;
    // A new local store in a temporary folder on each run, so earlier runs leave nothing behind.
    auto db = bench::freshStore(folder.path(), c);
    if (!db || !fillStore(*db))
        return 1;
    hub::HubSettings s;
    s.nome = c.database;
    s.host = c.host;
    s.porta = c.port;
    s.usuario = c.user;
    s.senha = c.password;
    s.pastaTps = tps.path();
    // Company 7 matches the id_empresa of the orders written by fillCentral.
    s.empresa = 7;
    Recorder rec;
    hub::HubRun run(*db, 1, s, &rec, &rec);
    // With the variable unset, the file name is empty and no observer is installed. Each statement
    // becomes one line that ends in a single ';', so the file can be fed to psql as it is.
    QFile statements(qEnvironmentVariable("ZEV_BENCH_STATEMENTS"));
    if (!statements.fileName().isEmpty() && statements.open(QIODevice::WriteOnly | QIODevice::Truncate))
        run.setStatementObserver([&statements](const QString &sql) {
            const QByteArray b = sql.trimmed().toUtf8();
            statements.write(b.endsWith(';') ? b + '\n' : b + ";\n");
        });
    std::printf("Integração de um hub: %d produtos, %d pautas de %d produtos, %d clientes, %d pedidos de %d itens\n",
                kProducts, kLists, kProducts, kCustomers, kOrders, kItems);
    // The clock starts only here, so the log times and the total cover the chain, not the store
    // creation and filling.
    rec.clock.start();
    const bool ok = run.run();
    const double seconds = double(rec.clock.elapsed()) / 1000;
    statements.close();
    rusage u{};
    // ru_maxrss is the high-water mark of the whole process, so it also includes fillStore and the
    // store creation.
    getrusage(RUSAGE_SELF, &u);
    for (const QString &m : rec.shown)
        std::printf("  [%s]\n", qPrintable(m));
    std::printf("integração: %.2f s, memória máxima %ld MB\n", seconds, u.ru_maxrss / 1024);
    // The second run happens only after a successful first run.
    if (!ok)
        return 1;
    // The same chain again with nothing changed on either side, as a hub
    // that runs it on a schedule does most of the time.
    run.setStatementObserver({});
    // Only the second run's messages are printed after it, and no statements are recorded for it.
    rec.shown.clear();
    std::printf("De novo, nada mudou:\n");
    rec.clock.start();
    const bool again = run.run();
    const double secondsAgain = double(rec.clock.elapsed()) / 1000;
    for (const QString &m : rec.shown)
        std::printf("  [%s]\n", qPrintable(m));
    std::printf("integração sem mudanças: %.2f s\n", secondsAgain);
    return again ? 0 : 1;
}
