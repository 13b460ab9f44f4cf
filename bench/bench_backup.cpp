// Speed and memory of a backup and a verified restore (a benchmark, not a
// test: CI never runs it).
//
//   build/bench/bench_backup [FOLDER] [ROUNDS]
//
// Makes once, in FOLDER (default build/bench-backup), data folders with
// 100,000 customers and 1,000,000 price-list rows ("grande") and with a
// tenth of that ("pequena"), then for each round times, each in a process
// of its own (its peak memory read from the kernel): `cp` of the store file,
// the same followed by fsync (the backup syncs what it writes), the backup,
// the verification a restore starts with, and the whole restore.
#include "common/layout_version.h"
#include "outside/backup/backup.h"
#include "store/conventions.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zev;

namespace {

// One timed child run: seconds is wall time seen by the parent, from just before the fork to after
// the child is reaped. peakKb is the child's maximum resident set, in the kilobytes that getrusage
// reports on Linux.
struct Sample {
    double seconds;
    long peakKb;
};

// Runs `work` in a child process; its time and peak resident memory.
Sample measure(const std::function<bool()> &work)
{
    // The clock starts before fork, so each sample also includes creating, exiting and reaping the
    // process, not only the work.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // The child leaves through _exit instead of returning, so it skips the atexit handlers and the
    // destructors of the copied parent state (the QCoreApplication among them). Exit code 0 means
    // the work returned true.
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    struct rusage usage {};
    // wait4 returns the usage of this one child only, so each step's peak memory is its own and
    // not the parent's or a sum with earlier steps.
    wait4(pid, &status, 0, &usage);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed step is only reported; its sample is still returned and goes into the minimum,
    // median and maximum.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "falhou\n");
    return {s, usage.ru_maxrss};
}

bool makeFolder(const QString &folder, int customers, int priceRows)
{
    // An existing store file means the folder was filled by an earlier run. It is reused without
    // checking its size, so changing customers or priceRows only has effect after the folder is
    // deleted.
    if (QFile::exists(folder + "/zevplus.db"))
        return true;
    QDir().mkpath(folder);
    auto opened = store::openStore(folder, nullptr, store::Asking::Never);
    if (!opened.ok())
        return false;
    // @V, @C and @P are replaced below. pauxpro gets i from 0 to P-1 with id_pauta = i / 50000 + 1
    // and id_prod = i % 50000 + 1. So 1,000,000 rows make 20 lists of 50,000 products, and 100,000
    // rows make 2. The TRUNCATE checkpoint moves the WAL into zevplus.db, so the file size and the
    // `cp` cover all the data.
    const QString sql =
        QString("PRAGMA user_version = @V; BEGIN;"
                "INSERT INTO empresa(id_empresa, nome) VALUES (1, 'Empresa de Teste');"
                "INSERT INTO clientes(id, razao, nome, ender, cgcpf) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                "SELECT i + 1 FROM n WHERE i < @C) SELECT i, printf('Cliente %06d Comércio de Materiais Ltda', i), "
                "printf('Cliente %06d', i), printf('Rua das Flores, %d', i), printf('%014d', i) FROM n;"
                "INSERT INTO pauxpro(id_pauta, id_prod, preco1, preco2, preco3) WITH RECURSIVE n(i) AS (SELECT 0 "
                "UNION ALL SELECT i + 1 FROM n WHERE i < @P - 1) SELECT i / 50000 + 1, i % 50000 + 1, "
                "(i % 997) * 1.25, (i % 991) * 1.5, (i % 983) * 1.75 FROM n;"
                "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);")
            .replace("@V", QString::number(kLayoutVersion))
            .replace("@C", QString::number(customers))
            .replace("@P", QString::number(priceRows));
    const store::Result r = opened.db->exec(sql);
    if (!r)
        std::fprintf(stderr, "%s\n", qPrintable(r.text()));
    return r.ok();
}

// Times are sorted and the median is t[size / 2], the upper middle for an even count: 4 rounds
// take the third fastest. MB/s divides the store's size by that median for every row, including
// the verification. Peak is the highest over the rounds, converted from kB by /1024. samples is
// never empty, because rounds is at least 1.
void report(const char *what, const std::vector<Sample> &samples, double megabytes)
{
    std::vector<double> t;
    long peak = 0;
    for (const Sample &s : samples) {
        t.push_back(s.seconds);
        peak = std::max(peak, s.peakKb);
    }
    std::sort(t.begin(), t.end());
    std::printf(
        "  %-34s min %6.2f s  mediana %6.2f s  máx %6.2f s  (%5.0f MB/s na mediana)  pico de memória %6.1f MB\n", what,
        t.front(), t[t.size() / 2], t.back(), megabytes / t[t.size() / 2], double(peak) / 1024);
}

bool fsyncFile(const QString &path)
{
    // The copy is opened only to get a descriptor for fsync. A failed open makes the whole result
    // false.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString base = QDir(argc > 1 ? argv[1] : "build/bench-backup").absolutePath();
    // atoi gives 0 for text that is not a number, and max(1, …) then runs one round. With no
    // argument there are 5 rounds.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const struct {
        const char *name;
        int customers, priceRows;
    } sizes[] = {{"pequena", 10000, 100000}, {"grande", 100000, 1000000}};
    for (const auto &size : sizes) {
        const QString folder = base + "/" + size.name;
        if (!makeFolder(folder, size.customers, size.priceRows)) {
            std::fprintf(stderr, "não foi possível criar %s\n", qPrintable(folder));
            return 1;
        }
        // The backup API takes std::string paths, so the folder and archive are encoded with the
        // file-system encoding once, outside the timed lambdas.
        const std::string dir = QFile::encodeName(folder).toStdString();
        const QString store = folder + "/zevplus.db";
        const QString copy = base + "/copia-" + size.name + ".db";
        const std::string archive = QFile::encodeName(base + "/copia-" + size.name + ".zevbak").toStdString();
        // Decimal megabytes (1e6), used for throughput. Memory is shown in binary MB.
        const double mb = double(QFileInfo(store).size()) / 1e6;
        std::map<std::string, std::vector<Sample>> runs;
        for (int r = 0; r < rounds; ++r) {
            // QFile::copy does not overwrite an existing file, so the copy is removed before each
            // timed copy, or that copy would fail at once.
            QFile::remove(copy);
            runs["cp"].push_back(measure([&] { return QFile::copy(store, copy); }));
            QFile::remove(copy);
            runs["cp + fsync"].push_back(measure([&] { return QFile::copy(store, copy) && fsyncFile(copy); }));
            QFile::remove(copy);
            runs["cópia de segurança"].push_back(measure([&] { return bool(backup::makeBackup(dir, archive)); }));
            runs["verificação (antes de restaurar)"].push_back(measure([&] {
                backup::Manifest m;
                // Inspects the archive that the backup of this same round has just written, for
                // the same folder and layout version.
                return bool(backup::inspect(archive, dir, kLayoutVersion, &m));
            }));
            runs["restauração completa"].push_back(measure([&] {
                backup::RestoreOptions o;
                o.layoutVersion = kLayoutVersion;
                return bool(backup::restore(dir, archive, o));
            }));
            // Removed after every round, so each round starts from the same folder contents.
            QDir(folder + "/copias-automaticas").removeRecursively();
        }
        // The archive size printed here is that of the last round's backup.
        std::printf("Pasta %s: %d clientes, %d linhas de pauta; banco de dados de %.0f MB, cópia de %.0f MB\n",
                    size.name, size.customers, size.priceRows, mb,
                    double(QFileInfo(QString::fromStdString(archive)).size()) / 1e6);
        // The listed order is used instead of the map's own alphabetical order.
        for (const char *what :
             {"cp", "cp + fsync", "cópia de segurança", "verificação (antes de restaurar)", "restauração completa"})
            report(what, runs[what], mb);
    }
    return 0;
}
