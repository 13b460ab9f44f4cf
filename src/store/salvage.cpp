#include "store/salvage.h"

#include "store/damaged_store.h"
#include "store/database.h"
#include "store/lost_orders.h"
#include "store/schema.h"
#include "store/tables.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace zev::store {
namespace {

const char *const kJournals[] = {"-wal", "-shm", "-journal"};
const auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Removes a file this salvage made, and the journals SQLite made beside it.
void removeMade(const QString &path)
{
    QFile::remove(path);
    for (const char *suffix : kJournals)
        QFile::remove(path + QString::fromLatin1(suffix));
}

Result ioError(const QString &file, const QString &why)
{
    return Result::aboutFile(FileSystemError, SQLITE_IOERR, file, why);
}

// Copies a file into a new one that only its owner reads, on disk when this
// returns; a copy that could not be made whole goes.
Result copyOwnerOnly(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::NewOnly)
              && out.setPermissions(kOwnerOnly);
    for (QByteArray chunk; ok && !(chunk = in.read(1 << 20)).isEmpty();)
        ok = out.write(chunk) == chunk.size();
    ok = ok && in.error() == QFile::NoError && out.flush() && ::fsync(out.handle()) == 0;
    if (ok)
        return {};
    const QString why = in.error() != QFile::NoError ? in.errorString() : out.errorString();
    if (out.isOpen()) {
        out.close();
        out.remove();
    }
    return ioError(in.error() != QFile::NoError ? from : to, why);
}

void syncFolder(const QString &file)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// "<path>.danificado-<time>", a name that no file has, nor journals of one.
QString keptName(const QString &path)
{
    const QString base =
        path + QStringLiteral(".danificado-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + u'-' + QString::number(n);
        bool taken = QFile::exists(name);
        for (const char *suffix : kJournals)
            taken = taken || QFile::exists(name + QString::fromLatin1(suffix));
        if (!taken)
            return name;
    }
}

// A copy of the store and its journals to read the rows from. Its header
// claims no more pages than the file holds, so that a truncated store reads
// up to where it ends.
Result readableCopy(const QString &path, const QString &copy)
{
    removeMade(copy);
    if (Result r = copyOwnerOnly(path, copy); !r)
        return r;
    for (const char *suffix : {"-wal", "-journal"}) // what was written and not yet in the file
        if (QFile::exists(path + QString::fromLatin1(suffix)))
            if (Result r = copyOwnerOnly(path + QString::fromLatin1(suffix), copy + QString::fromLatin1(suffix)); !r)
                return r;
    QFile f(copy);
    if (!f.open(QIODevice::ReadWrite))
        return ioError(copy, f.errorString());
    QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith("SQLite format 3"))
        return {};
    int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = pageSize > 0 ? quint32(f.size() / pageSize) : 0;
    const quint32 claimed = (quint32(uchar(header[28])) << 24) | (quint32(uchar(header[29])) << 16)
                            | (quint32(uchar(header[30])) << 8) | quint32(uchar(header[31]));
    if (pageSize > 0 && pages < claimed) {
        header[28] = char(pages >> 24);
        header[29] = char(pages >> 16);
        header[30] = char(pages >> 8);
        header[31] = char(pages);
        if (!f.resize(qint64(pages) * pageSize) || !f.seek(0) || f.write(header) != header.size())
            return ioError(copy, f.errorString());
    }
    return {};
}

// The connection to the readable copy. With journals beside it SQLite
// first puts what they hold into it; without, it is read as immutable and
// SQLite makes no -wal or -shm file beside it.
sqlite3 *openCopy(const QString &copy)
{
    const bool journals =
        QFile::exists(copy + QStringLiteral("-wal")) || QFile::exists(copy + QStringLiteral("-journal"));
    const QByteArray name = journals ? QFile::encodeName(copy)
                                     : QByteArrayLiteral("file:")
                                           + QUrl::fromLocalFile(copy).path(QUrl::FullyEncoded).toUtf8()
                                           + QByteArrayLiteral("?immutable=1");
    sqlite3 *src = nullptr;
    const int flags = journals ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(name.constData(), &src, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(src);
        return nullptr;
    }
    // The definitions read before a damaged page of the schema are used.
    sqlite3_exec(src, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    return src;
}

// The rows of every table copied from `src` into `out`, the orders lost
// named and the rows that belonged to them left out.
void copyEverything(sqlite3 *src, sqlite3 *out, SalvageReport &r)
{
    r.schemaDamaged = damaged::schemaDamaged(src);
    damaged::CopiedRows orders;
    for (const TableDef *t : allTables()) {
        damaged::CopiedRows c = damaged::copyRows(src, out, *t, r.schemaDamaged);
        r.tables.push_back(c.report);
        if (t == &Vendas::def())
            orders = std::move(c);
    }
    damaged::findLostOrders(src, out, orders, &r);
    damaged::removeOrphans(out, &r);
    for (TableSalvage &t : r.tables) {
        const damaged::Query count = damaged::prepare(out, QStringLiteral("SELECT count(*) FROM ") + t.table);
        t.kept = count && sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int64(count.get(), 0) : 0;
    }
}

// The damaged file's journals go beside its kept copy (left beside the
// fresh file, SQLite would apply them to it) and the fresh file takes its
// place.
Result putInPlace(const QString &fresh, const QString &path, const QString &keep)
{
    QStringList moved;
    Result r;
    for (const char *suffix : kJournals) {
        const QString from = path + QString::fromLatin1(suffix);
        if (!QFile::exists(from))
            continue;
        if (!QFile::rename(from, keep + QString::fromLatin1(suffix))) {
            r = Result::aboutFile(AccessDenied, SQLITE_READONLY, from);
            break;
        }
        QFile::setPermissions(keep + QString::fromLatin1(suffix), kOwnerOnly);
        moved << QString::fromLatin1(suffix);
    }
    std::error_code failed;
    if (r)
        std::filesystem::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(path).toStdString(), failed);
    if (r && failed)
        r = Result::aboutFile(AccessDenied, SQLITE_READONLY, path);
    if (!r) // the damaged store stays as it was
        for (const QString &suffix : std::as_const(moved))
            QFile::rename(keep + suffix, path + suffix);
    syncFolder(path);
    return r;
}

// Makes the fresh store with the rows of `src`.
Result buildFresh(const QString &fresh, sqlite3 *src, int layoutVersion, SalvageReport &r)
{
    removeMade(fresh);
    {
        QFile f(fresh); // made first, so that its journals take its mode
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly))
            return ioError(fresh, f.errorString());
    }
    sqlite3 *out = nullptr;
    Result e;
    if (sqlite3_open_v2(QFile::encodeName(fresh).constData(), &out, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        e = Result::driver(FileSystemError, sqlite3_errcode(out), QString::fromUtf8(sqlite3_errmsg(out)));
    auto run = [&](const QString &sql) {
        return sqlite3_exec(out, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    };
    if (e) {
        run(QStringLiteral("BEGIN"));
        for (const TableDef *t : allTables()) {
            run(schema::createTable(*t));
            for (const QString &idx : schema::createIndexes(*t))
                run(idx);
            for (const QString &trigger : schema::createTriggers(*t))
                run(trigger); // the copied rows get their folded key copies
        }
        copyEverything(src, out, r);
        run(QStringLiteral("PRAGMA user_version=%1").arg(layoutVersion > 0 ? layoutVersion : Database::kLayoutVersion));
        if (const int rc = run(QStringLiteral("COMMIT")); rc != SQLITE_OK)
            e = Result::driver(FileSystemError, rc, QString::fromUtf8(sqlite3_errmsg(out)));
    }
    sqlite3_close_v2(out);
    return e;
}

} // namespace

Result salvageStore(const QString &path, int layoutVersion, SalvageReport *report)
{
    SalvageReport unused;
    SalvageReport &r = report ? *report : unused;
    r = {};
    const QString keep = keptName(path);
    if (Result e = copyOwnerOnly(path, keep); !e)
        return e;
    syncFolder(keep);
    r.keptCopy = QDir::toNativeSeparators(keep);

    const QString copy = path + QStringLiteral(".leitura");
    const QString fresh = path + QStringLiteral(".novo");
    Result e = readableCopy(path, copy);
    sqlite3 *src = e ? openCopy(copy) : nullptr;
    if (e && !src)
        e = ioError(copy, QStringLiteral("unable to open database file"));
    if (e)
        e = buildFresh(fresh, src, layoutVersion, r);
    sqlite3_close_v2(src);
    removeMade(copy);
    if (e)
        e = putInPlace(fresh, path, keep);
    if (!e)
        removeMade(fresh);
    return e;
}

} // namespace zev::store
