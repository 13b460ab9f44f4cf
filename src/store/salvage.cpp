#include "store/database.h"

#include "store/schema.h"

#include <QDateTime>
#include <QFile>
#include <QUrl>

#include <sqlite3.h>

namespace zev::store {
namespace {

void removeWithJournals(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// A copy of the file whose header claims no more pages than the file holds,
// so that a truncated store reads up to where it ends.
QString readableCopy(const QString &path)
{
    const QString copyPath = path + QStringLiteral(".leitura");
    removeWithJournals(copyPath);
    QFile in(path);
    QFile copy(copyPath);
    // A full copy of the store: its owner's only, like the store.
    if (!in.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)
        || !copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return {};
    QByteArray bytes = in.readAll();
    if (bytes.size() >= 100 && bytes.startsWith("SQLite format 3")) {
        int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        if (pageSize == 1)
            pageSize = 65536;
        const quint32 pages = pageSize > 0 ? quint32(bytes.size() / pageSize) : 0;
        const quint32 claimed = (quint32(uchar(bytes[28])) << 24) | (quint32(uchar(bytes[29])) << 16)
                                | (quint32(uchar(bytes[30])) << 8) | quint32(uchar(bytes[31]));
        if (pageSize > 0 && pages < claimed) {
            bytes.truncate(qsizetype(pages) * pageSize);
            bytes[28] = char(pages >> 24);
            bytes[29] = char(pages >> 16);
            bytes[30] = char(pages >> 8);
            bytes[31] = char(pages);
        }
    }
    copy.write(bytes);
    return copyPath;
}

QStringList columnsIn(sqlite3 *db, const QString &label)
{
    QStringList cols;
    sqlite3_stmt *q = nullptr;
    if (db && sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &q, nullptr) == SQLITE_OK) {
        const QByteArray l = label.toUtf8();
        sqlite3_bind_text(q, 1, l.constData(), int(l.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(q) == SQLITE_ROW)
            cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
    }
    sqlite3_finalize(q);
    return cols;
}

// Copies the rows of one table in rowid order, stepping over damaged pages.
void copyRows(sqlite3 *src, sqlite3 *out, const TableDef &t)
{
    const QStringList have = columnsIn(src, t.label);
    QStringList cols;
    for (const FieldDesc &f : t.fields)
        if (have.contains(QString::fromLatin1(f.name)))
            cols << QString::fromLatin1(f.name);
    if (cols.isEmpty())
        return;
    const QString select = QStringLiteral("SELECT rowid,") + cols.join(u',') + QStringLiteral(" FROM ") + t.label
                           + QStringLiteral(" WHERE rowid > ? ORDER BY rowid");
    const QString insert = QStringLiteral("INSERT OR IGNORE INTO ") + t.label + u'(' + cols.join(u',')
                           + QStringLiteral(") VALUES (") + QStringList(cols.size(), QStringLiteral("?")).join(u',')
                           + u')';
    sqlite3_stmt *sel = nullptr, *ins = nullptr;
    if (sqlite3_prepare_v2(src, select.toUtf8().constData(), -1, &sel, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(out, insert.toUtf8().constData(), -1, &ins, nullptr) == SQLITE_OK) {
        sqlite3_int64 last = 0;
        int failures = 0;
        sqlite3_bind_int64(sel, 1, last);
        for (;;) {
            const int rc = sqlite3_step(sel);
            if (rc == SQLITE_ROW) {
                last = sqlite3_column_int64(sel, 0);
                for (int i = 0; i < cols.size(); ++i)
                    sqlite3_bind_value(ins, i + 1, sqlite3_column_value(sel, i + 1));
                sqlite3_step(ins);
                sqlite3_reset(ins);
                continue;
            }
            if (rc == SQLITE_DONE || ++failures > 1000)
                break;
            // A damaged page: go on after the rows read so far.
            sqlite3_reset(sel);
            sqlite3_bind_int64(sel, 1, ++last);
        }
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
}

} // namespace

Result salvageStore(const QString &path, int layoutVersion)
{
    const QString fresh = path + QStringLiteral(".novo");
    removeWithJournals(fresh);
    {
        QFile f(fresh); // made first, so that its journals take its mode
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return AccessDenied;
    }
    sqlite3 *out = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fresh).constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        Result e = Result::driver(FileSystemError, sqlite3_errcode(out), QString::fromUtf8(sqlite3_errmsg(out)));
        sqlite3_close_v2(out);
        return e;
    }
    auto run = [&](const QString &sql) {
        return sqlite3_exec(out, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    };
    run(QStringLiteral("BEGIN"));
    for (const TableDef *t : allTables()) {
        run(schema::createTable(*t));
        for (const QString &idx : schema::createIndexes(*t))
            run(idx);
        for (const QString &trigger : schema::createTriggers(*t))
            run(trigger); // the copied rows get their folded key copies
    }
    const QString copy = readableCopy(path);
    sqlite3 *src = nullptr;
    // Read as immutable: SQLite makes no -wal or -shm file beside the copy.
    const QByteArray uri = QByteArrayLiteral("file:") + QUrl::fromLocalFile(copy).path(QUrl::FullyEncoded).toUtf8()
                           + QByteArrayLiteral("?immutable=1");
    if (!copy.isEmpty()
        && sqlite3_open_v2(uri.constData(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        for (const TableDef *t : allTables())
            copyRows(src, out, *t);
    }
    sqlite3_close_v2(src);
    if (!copy.isEmpty())
        removeWithJournals(copy);
    run(QStringLiteral("PRAGMA user_version=%1").arg(layoutVersion > 0 ? layoutVersion : Database::kLayoutVersion));
    const bool committed = run(QStringLiteral("COMMIT")) == SQLITE_OK;
    sqlite3_close_v2(out);
    if (!committed)
        return Result::driver(FileSystemError, SQLITE_IOERR, QStringLiteral("rebuild failed"));

    const QString keep =
        path + QStringLiteral(".danificado-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString from = path + QString::fromLatin1(suffix);
        if (QFile::exists(from) && !QFile::rename(from, keep + QString::fromLatin1(suffix)))
            return AccessDenied;
        QFile::setPermissions(keep + QString::fromLatin1(suffix), QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!QFile::rename(fresh, path))
        return AccessDenied;
    return {};
}

} // namespace zev::store
