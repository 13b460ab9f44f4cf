// Speed of the communication run against a central database (the benchmark
// database of server/tools/make_bench.py; scripts/bench-sync prepares it):
//   (a) a Total run into a fresh local store: rows per second over every row
//       the run's statements returned, wall time, peak memory;
//   (b) the floor: the same statements fetched through the same driver, each
//       row read as text, nothing written;
//   (c) a Parcial run right after (a), with nothing changed on the server;
//   (d) the floor of (c): its statements read as in (b);
//   (e) a second Parcial right after (c): the representative's usual case,
//       where the steps that come whole find their results unchanged;
//   (f) the floor of (e).
//
//   bench_sync DATABASE
// The connection comes from ZEV_CENTRAL_HOST, ZEV_CENTRAL_PORT,
// ZEV_CENTRAL_USER and ZEV_CENTRAL_PASSWORD (as in the cluster's conn.env).
// ZEV_BENCH_KEEP=1 keeps the local store and prints its folder;
// ZEV_BENCH_STORE=FOLDER runs only (c) on a store kept before, as many times
// as ZEV_BENCH_REPEAT says (1 when unset), to time or profile it alone, and
// with ZEV_BENCH_FLOOR=1 (d) after them;
// ZEV_BENCH_TOTAL_ONLY=1 runs only (a).
#include "central_store.h"
#include "link_stats.h"
#include "store/table_rules.h"
#include "sync/communication_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace zev;
using namespace zev::store;
using namespace zev::sync;

namespace {

struct Recorder : RunObserver, Presenter {
    QElapsedTimer clock;
    QList<QPair<qint64, QString>> logs; // (ms since the start, text)
    QStringList shown;
    qint64 actions = 0;

    void log(const QString &text) override { logs.append({clock.elapsed(), text}); }
    // As the run's window takes them: a text every 50 ms at most.
    QElapsedTimer sinceAction;
    void action(const QString &) override
    {
        ++actions;
        sinceAction.start();
    }
    bool actionWanted() override { return !sinceAction.isValid() || sinceAction.elapsed() >= 50; }
    std::vector<StepProgress> steps; // each step as it ended: rows, bytes each way, time
    void stepEnded(const StepProgress &p) override { steps.push_back(p); }
    Button show(const Message &m) override
    {
        shown << m.caption + QStringLiteral(": ") + m.text;
        return m.defaultButton;
    }
};

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct RunResult {
    bool ok = false;
    qint64 ms = 0;
    bench::LinkCounts link; // what went through the benchmarks' link, when there is one
    Recorder rec;
    QStringList statements;
};

void runOnce(Database &db, RunType type, RunResult &out)
{
    CommunicationRun r(db, 1, &out.rec, &out.rec);
    r.cfg = companyConfig(db, 1);
    r.type = type;
    r.setStatementObserver([&](const QString &sql) { out.statements << sql; });
    bench::linkCounts();
    out.rec.clock.start();
    out.ok = r.run();
    out.ms = out.rec.clock.elapsed();
    out.link = bench::linkCounts();
}

// The rows the closing messages of the steps count ("Atualizados 12 Produtos...").
qint64 rowsWritten(const Recorder &rec)
{
    static const QRegularExpression counted(QStringLiteral("^Atualizad[ao]s? (?:Custo de )?(\\d+) "));
    qint64 n = 0;
    for (const auto &l : rec.logs) {
        const auto m = counted.match(l.second);
        if (m.hasMatch())
            n += m.captured(1).toLongLong();
    }
    return n;
}

void printSteps(const char *title, const Recorder &rec)
{
    std::printf("  passos da comunicação %s (ms desde o início):\n", title);
    for (const auto &l : rec.logs)
        std::printf("    %8lld  %s\n", static_cast<long long>(l.first), qPrintable(l.second));
    std::printf("  o que cada passo da comunicação %s moveu (bytes da conexão, protocolo incluído):\n", title);
    std::printf("    %-48s %10s %12s %10s %8s\n", "passo", "linhas", "recebidos", "enviados", "ms");
    for (const StepProgress &p : rec.steps)
        std::printf("    %-48s %10lld %12llu %10llu %8lld\n", qPrintable(p.step.left(48)),
                    static_cast<long long>(p.rows), static_cast<unsigned long long>(p.received),
                    static_cast<unsigned long long>(p.sent), static_cast<long long>(p.stepMs));
}

struct ReadBack {
    bool ok = false;
    qint64 rows = 0;
    qint64 ms = 0;
};

// The SELECTs of a run read again through the run's driver and fetch
// settings, every column as text, nothing written: the floor of the run.
ReadBack readBack(Database &db, ConnectionSettings settings, const QStringList &statements, bool printBig)
{
    CommunicationRun defaults(db, 1, nullptr, nullptr);
    settings.useDeclareFetch = defaults.useDeclareFetch;
    settings.fetchRows = defaults.fetchRows;
    OdbcConnection c;
    if (!c.open(settings)) {
        std::fprintf(stderr, "conexão: %s\n", qPrintable(c.error().message));
        return {};
    }
    ReadBack out;
    QElapsedTimer clock;
    clock.start();
    for (const QString &sql : statements) {
        if (!sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            continue;
        QElapsedTimer one;
        one.start();
        OdbcStatement s(c);
        if (!s.execute(sql)) {
            std::fprintf(stderr, "consulta recusada: %s\n", qPrintable(s.error().message));
            return {};
        }
        qint64 rows = 0;
        while (s.fetch() == OdbcStatement::Fetch::Row)
            rows += s.row().isEmpty() ? 0 : 1; // every column read as text
        out.rows += rows;
        if (printBig && (rows > 100 || one.elapsed() > 20))
            std::printf("    %8lld linhas %7lld ms  %s...\n", static_cast<long long>(rows),
                        static_cast<long long>(one.elapsed()), qPrintable(sql.simplified().left(70)));
    }
    out.ms = clock.elapsed();
    out.ok = true;
    return out;
}

double perSecond(qint64 rows, qint64 ms)
{
    return ms > 0 ? double(rows) * 1000.0 / double(ms) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || env("ZEV_CENTRAL_PORT").isEmpty()) {
        std::fprintf(stderr,
                     "uso: ZEV_CENTRAL_HOST=... ZEV_CENTRAL_PORT=... ZEV_CENTRAL_USER=... ZEV_CENTRAL_PASSWORD=... "
                     "bench_sync BANCO\n");
        return 2;
    }
    const ConnectionSettings connection = bench::centralSettings(QString::fromLocal8Bit(argv[1]));
    if (const QString kept = env("ZEV_BENCH_STORE"); !kept.isEmpty()) {
        auto db = openStore(kept, nullptr).db;
        if (!db) {
            std::fprintf(stderr, "não foi possível abrir o banco local em %s\n", qPrintable(kept));
            return 1;
        }
        bench::pointAt(*db, connection);
        const int repeat = std::max(1, env("ZEV_BENCH_REPEAT").toInt());
        QStringList statements;
        for (int i = 0; i < repeat; ++i) {
            RunResult partial;
            runOnce(*db, RunType::Parcial, partial);
            if (!partial.ok) {
                std::fprintf(stderr, "a comunicação Parcial não terminou:\n  %s\n",
                             qPrintable(partial.rec.shown.join(QStringLiteral("\n  "))));
                return 1;
            }
            if (i == 0) {
                printSteps("Parcial", partial.rec);
                statements = partial.statements;
            }
            std::printf("  (c) comunicação Parcial sem mudanças: %.2f s\n", double(partial.ms) / 1000.0);
            bench::printLink("    pela ligação", partial.link);
        }
        if (!qEnvironmentVariableIsEmpty("ZEV_BENCH_FLOOR")) {
            const ReadBack floorRun = readBack(*db, connection, statements, true);
            if (!floorRun.ok)
                return 1;
            std::printf("  (d) as consultas de (c), só leitura ODBC: %.2f s\n", double(floorRun.ms) / 1000.0);
        }
        return 0;
    }
    QTemporaryDir folder;
    folder.setAutoRemove(qEnvironmentVariableIsEmpty("ZEV_BENCH_KEEP"));
    if (!folder.autoRemove())
        std::printf("banco local: %s\n", qPrintable(folder.path()));
    auto db = bench::freshStore(folder.path(), connection);
    if (!db) {
        std::fprintf(stderr, "não foi possível criar o banco local em %s\n", qPrintable(folder.path()));
        return 1;
    }

    // (a) first, so that the peak memory is the run's.
    RunResult total;
    runOnce(*db, RunType::Total, total);
    const long rssKb = peakRssKb();
    if (!total.ok) {
        std::fprintf(stderr, "a comunicação Total não terminou:\n  %s\n",
                     qPrintable(total.rec.shown.join(QStringLiteral("\n  "))));
        printSteps("Total", total.rec);
        return 1;
    }

    if (!qEnvironmentVariableIsEmpty("ZEV_BENCH_TOTAL_ONLY")) { // to profile the Total run alone
        printSteps("Total", total.rec);
        std::printf("  (a) comunicação Total: %.2f s, memória máxima %.0f MB\n", double(total.ms) / 1000.0,
                    double(rssKb) / 1024.0);
        return 0;
    }

    // (b) the run's queries again, through the same driver and fetch settings.
    std::printf("  consultas da comunicação, lidas sem gravar:\n");
    const ReadBack raw = readBack(*db, connection, total.statements, true);
    if (!raw.ok)
        return 1;
    const qint64 rawRows = raw.rows, rawMs = raw.ms;

    // (c) nothing changed since (a), then (e) nothing changed since (c);
    // each with its floor.
    const auto parcial = [&](RunResult &run, ReadBack &floor) {
        runOnce(*db, RunType::Parcial, run);
        if (!run.ok) {
            std::fprintf(stderr, "a comunicação Parcial não terminou:\n  %s\n",
                         qPrintable(run.rec.shown.join(QStringLiteral("\n  "))));
            return false;
        }
        floor = readBack(*db, connection, run.statements, false);
        return floor.ok;
    };
    RunResult partial, again;
    ReadBack partialRaw, againRaw;
    if (!parcial(partial, partialRaw) || !parcial(again, againRaw))
        return 1;

    printSteps("Total", total.rec);
    printSteps("Parcial", partial.rec);
    printSteps("Parcial seguinte", again.rec);
    const double runRate = perSecond(rawRows, total.ms);
    const double rawRate = perSecond(rawRows, rawMs);
    const double ratio = rawRate > 0 ? runRate / rawRate : 0;
    std::printf("\n");
    std::printf("  %-44s %10s %10s %12s\n", "", "linhas", "tempo (s)", "linhas/s");
    std::printf("  %-44s %10lld %10.2f %12.0f\n", "(a) comunicação Total, banco local novo",
                static_cast<long long>(rawRows), double(total.ms) / 1000.0, runRate);
    std::printf("  %-44s %10lld %10s %12s\n", "    linhas gravadas (\"Atualizados ...\")",
                static_cast<long long>(rowsWritten(total.rec)), "", "");
    std::printf("  %-44s %10lld %10.2f %12.0f\n", "(b) as mesmas consultas, só leitura ODBC",
                static_cast<long long>(rawRows), double(rawMs) / 1000.0, rawRate);
    std::printf("  %-44s %10s %10s %12.2f   meta >= 0.6 %s\n", "razão (a)/(b)", "", "", ratio,
                ratio >= 0.6 ? "ok" : "NÃO");
    std::printf("  %-44s %10s %10s %9.0f MB   meta < 150 MB %s\n", "memória máxima durante (a)", "", "",
                double(rssKb) / 1024.0, rssKb < 150 * 1024 ? "ok" : "NÃO");
    std::printf("  %-44s %10lld %10.2f %12s   meta < 1.5 s %s\n", "(c) comunicação Parcial sem mudanças",
                static_cast<long long>(rowsWritten(partial.rec)), double(partial.ms) / 1000.0, "",
                partial.ms < 1500 ? "ok" : "NÃO");
    std::printf("  %-44s %10lld %10.2f\n", "(d) as consultas de (c), só leitura ODBC",
                static_cast<long long>(partialRaw.rows), double(partialRaw.ms) / 1000.0);
    std::printf("  %-44s %10lld %10.2f\n", "(e) a Parcial seguinte, sem mudanças",
                static_cast<long long>(rowsWritten(again.rec)), double(again.ms) / 1000.0);
    std::printf("  %-44s %10lld %10.2f\n", "(f) as consultas de (e), só leitura ODBC",
                static_cast<long long>(againRaw.rows), double(againRaw.ms) / 1000.0);
    bench::printLink("(a) pela ligação", total.link);
    bench::printLink("(c) pela ligação", partial.link);
    bench::printLink("(e) pela ligação", again.link);
    return 0;
}
