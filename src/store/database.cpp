/*
 * Opens and manages one SQLite connection to a store file. openFile checks the folder, the file
 * and its permissions in turn, and only then does reopen make the file owner-only, open it, and
 * switch a writer to WAL with full sync. Statements are compiled once and cached by their SQL
 * text; the cache lives until the destructor or rebuild finalizes it. Transactions nest through
 * depth_: depth 0 starts BEGIN IMMEDIATE, deeper levels are savepoints named by the depth, and
 * commit and rollback walk it back down. rebuild tries REINDEX, and if the file stays damaged it
 * closes the connection, salvages the file and reopens it.
 */
#include "store/database.h"

#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace zev::store {
namespace {

// The busy wait for every statement except BEGIN IMMEDIATE, which uses the wait its caller gives.
constexpr std::chrono::milliseconds kDefaultBusy{2000};

} // namespace

// The mark goes first, so a program that closes the store normally leaves nothing for
// leftOpenByAnotherRun to find. Cached statements are finalized before the close, and keyed_ holds
// only pointers from cache_, so this loop covers those too.
Database::~Database()
{
    if (!marker_.isEmpty())
        QFile::remove(marker_);
    for (sqlite3_stmt *s : std::as_const(cache_))
        sqlite3_finalize(s);
    if (db_)
        sqlite3_close_v2(db_);
}

// The checks run in order and the first failure wins. A missing folder gives PathNotFound. A
// missing file gives FileNotFound unless `create` is set on a writer, because a reader never
// creates the file. A permission problem gives the Result of accessProblem. A failed open gives
// the connection's own error. e is written to *err on success too, so a caller's err ends as ok.
std::unique_ptr<Database> Database::openFile(const QString &folder, bool create, Result *err, Mode mode,
                                             const char *fileName)
{
    Result e;
    std::unique_ptr<Database> d(new Database);
    d->folder_ = QDir(folder).absolutePath();
    d->path_ = d->folder_ + u'/' + QString::fromLatin1(fileName);
    d->mode_ = mode;
    if (!QFileInfo(d->folder_).isDir()) {
        e = PathNotFound;
    } else if (!QFileInfo::exists(d->path_) && (!create || mode == Mode::ReadOnly)) {
        e = FileNotFound;
    } else if (const Result denied = d->accessProblem(); !denied) {
        // Nothing is opened: SQLite would make its -shm file read-only too,
        // and that one would stop every later open of the folder.
        e = denied;
    } else if (!d->reopen()) {
        e = d->errorOf(sqlite3_errcode(d->db_));
        // If the connection reports no error code, a generic cannot-open driver error is used
        // instead, so a failed open never yields an ok Result. Returning null destroys d, and its
        // destructor closes any handle sqlite3_open_v2 left.
        if (e.ok())
            e = Result::driver(FileSystemError, SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
    }
    if (err)
        *err = e;
    if (!e.ok())
        return nullptr;
    return d;
}

// The first of the folder and the files of the store (the database, its
// -wal and its -shm) that cannot be read, or written when the store is
// opened to write. The owner's permissions count, also for a user (root)
// whom the system would let do anything anyway: the file was made so.
Result Database::accessProblem() const
{
    // True when the system refuses, or when the owner bit is clear. With mode 0200, a user the
    // system lets read anyway is still refused, because ReadOwner is missing.
    const auto lacks = [](const QFileInfo &f, bool allowed, QFile::Permission owner) {
        return !allowed || !(f.permissions() & owner);
    };
    const bool writing = mode_ == Mode::ReadWrite;
    const QFileInfo folder(folder_);
    // The folder must be readable and executable (listable and enterable), also for readers.
    if (lacks(folder, folder.isReadable(), QFile::ReadOwner) || lacks(folder, folder.isExecutable(), QFile::ExeOwner))
        return Result::aboutFile(AccessDenied, SQLITE_PERM, folder_);
    // Only files that exist are checked; SQLite creates a missing -wal or -shm later.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QFileInfo f(path_ + QString::fromLatin1(suffix));
        if (!f.exists())
            continue;
        // A failed read gives SQLITE_PERM and a failed write gives SQLITE_READONLY, so callers can
        // tell the two apart by driver code.
        if (lacks(f, f.isReadable(), QFile::ReadOwner))
            return Result::aboutFile(AccessDenied, SQLITE_PERM, f.filePath());
        if (writing && lacks(f, f.isWritable(), QFile::WriteOwner))
            return Result::aboutFile(AccessDenied, SQLITE_READONLY, f.filePath());
    }
    // The folder must be writable only for a writer, since SQLite creates the -wal and -shm files
    // in it.
    if (writing && lacks(folder, folder.isWritable(), QFile::WriteOwner))
        return Result::aboutFile(AccessDenied, SQLITE_READONLY, folder_);
    return {};
}

// The lambda runs once per process. sqlite3_config succeeds only before SQLite is initialized, so
// its result is not checked.
bool Database::reopen()
{
    // No allocation statistics: they take a global lock on every malloc.
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)configured;
    // NOMUTEX drops SQLite's per-connection locking; each connection is used by one thread.
    const int flags = (mode_ == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                      | SQLITE_OPEN_NOMUTEX;
    // The store holds customers' data and, without a credential store, the
    // connection passwords: only its owner reads it. SQLite gives its -wal
    // and -shm files the mode of the database, so it is set first.
    const bool exists = QFileInfo::exists(path_);
    // An empty file is made so its mode can be set before SQLite opens it; SQLite treats a
    // zero-length file as an empty database.
    if (mode_ == Mode::ReadWrite && !exists)
        QFile(path_).open(QIODevice::WriteOnly);
    // The mode is set again on every writable open, existing files included.
    if (mode_ == Mode::ReadWrite)
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    // On failure db_ may still hold a handle: errorOf reads its code, and the destructor closes
    // it.
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, flags, nullptr) != SQLITE_OK)
        return false;
    // Extended codes reach errorOf in place of the primary ones.
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(kDefaultBusy);
    // Reading the schema tells a store from any other file at once.
    if (sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (mode_ == Mode::ReadWrite) {
        // WAL lets the communication run write while windows read; a folder
        // where the -wal file cannot be made keeps the rollback journal.
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    return true;
}

void Database::setBusyTimeout(std::chrono::milliseconds t)
{
    sqlite3_busy_timeout(db_, int(t.count()));
}

// Passing -1 only reads the current setting into `before`. The setting is changed only when it
// differs, and the old state is returned so HandleWritesOnly can restore it.
bool Database::setTriggers(bool on)
{
    int before = 1;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &before);
    if (bool(before) != on)
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr);
    return before != 0;
}

Result Database::errorOf(int rc) const
{
    return store::errorOf(db_, rc);
}

// The observer sees every request, cache hits included. The cache key is the exact SQL text, so
// SQL that differs only in spelling or case is compiled twice. A failed compile is not cached, so
// each retry compiles again.
Stmt Database::prepare(const QString &sql)
{
    if (observer_)
        observer_(sql);
    auto it = cache_.constFind(sql);
    if (it != cache_.constEnd())
        return Stmt(*it);
    sqlite3_stmt *s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK)
        return Stmt(errorOf(rc));
    cache_.insert(sql, s);
    return Stmt(s);
}

Result Database::exec(const QString &sql)
{
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return errorOf(rc);
    noteWrite();
    return {};
}

bool Database::tableExists(const QString &label)
{
    // Only tables match, not views or indexes; a statement that fails to compile reads as "no
    // table".
    Stmt s = prepare(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?"));
    if (!s.valid())
        return false;
    s.bind(1, label);
    return s.step() == SQLITE_ROW;
}

QStringList Database::columnsOf(const QString &label)
{
    QStringList cols;
    // table_xinfo also lists hidden and generated columns, which table_info leaves out. An unknown
    // table gives an empty list.
    Stmt s = prepare(QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"));
    if (!s.valid())
        return cols;
    s.bind(1, label);
    while (s.step() == SQLITE_ROW)
        cols << s.text(0);
    return cols;
}

Result Database::createMissing()
{
    // Everything runs in one transaction: a failing statement returns early, and the Transaction
    // destructor rolls back all that went before.
    Transaction tx(*this, kDefaultBusy);
    if (!tx.started())
        return tx.result();
    for (const TableDef *t : allTables()) {
        // For each table the order is: table, then folded copies, then indexes. Any index that
        // ensureFoldedCopies dropped is therefore created again here.
        if (Result r = exec(schema::createTable(*t)); !r)
            return r;
        if (Result r = ensureFoldedCopies(*t); !r)
            return r;
        for (const QString &idx : schema::createIndexes(*t))
            if (Result r = exec(idx); !r)
                return r;
    }
    return tx.commit();
}

Result Database::ensureFoldedCopies(const TableDef &t)
{
    QStringList have = columnsOf(t.label);
    // Stores made before the copies were plain columns kept them as
    // generated columns ("_f_x" and "_ci_x"): their keys go first, then the
    // columns, and the copies are made again below.
    const bool generated =
        std::any_of(have.cbegin(), have.cend(), [](const QString &c) { return c.startsWith(QStringLiteral("_f_")); });
    // Indexes go first, because SQLite refuses to drop a column that an index uses. `sql IS NOT
    // NULL` skips the automatic indexes of UNIQUE and PRIMARY KEY, which cannot be dropped.
    if (generated) {
        QStringList indexes;
        Stmt s = prepare(
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name=?1 AND sql IS NOT NULL"));
        s.bind(1, t.label);
        while (s.step() == SQLITE_ROW)
            indexes << s.text(0);
        for (const QString &idx : indexes)
            if (Result r = exec(QStringLiteral("DROP INDEX ") + idx); !r)
                return r;
        for (const QString &col : std::as_const(have)) {
            if (!col.startsWith(QStringLiteral("_f_")))
                continue;
            // For "_f_name" the field is "name". The column schema::foldedColumn names for that
            // field is dropped first, then "_f_name" itself.
            const QString field = col.mid(3);
            const QString drop = QStringLiteral("ALTER TABLE ") + t.label + QStringLiteral(" DROP COLUMN ");
            if (Result r = exec(drop + schema::foldedColumn(field)); !r)
                return r;
            if (Result r = exec(drop + col); !r)
                return r;
        }
        // Read again, so that the loop below sees the columns as they are now.
        have = columnsOf(t.label);
    }
    const std::vector<int> fields = schema::foldedFields(t);
    const QStringList helpers = schema::helperColumns(t);
    // helpers[i] must describe the column for fields[i]. The first word of a definition is the
    // column name, so a column that already exists is skipped, and a second run adds nothing. A
    // new column is filled for the existing rows by foldStatements.
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString &definition = helpers[qsizetype(i)];
        if (have.contains(definition.section(u' ', 0, 0)))
            continue;
        if (Result r = exec(QStringLiteral("ALTER TABLE ") + t.label + QStringLiteral(" ADD COLUMN ") + definition); !r)
            return r;
        const QString field = QString::fromLatin1(t.fields[size_t(fields[i])].name);
        for (const QString &fold : schema::foldStatements(t, fields[i], field, QStringLiteral("1")))
            if (Result r = exec(fold); !r)
                return r;
    }
    // The triggers come after every column they fill exists.
    for (const QString &trigger : schema::createTriggers(t))
        if (Result r = exec(trigger); !r)
            return r;
    return {};
}

// Only checks that each declared field exists; extra columns pass. The first missing one gives 47.
Result Database::checkLayout()
{
    for (const TableDef *t : allTables()) {
        const QStringList cols = columnsOf(t->label);
        for (const FieldDesc &f : t->fields)
            if (!cols.contains(QString::fromLatin1(f.name)))
                return InvalidRecordDeclaration;
    }
    return {};
}

Result Database::checkIntegrity()
{
    sqlite3_stmt *s = nullptr;
    // integrity_check(1) stops at the first problem, so its single row is either "ok" or that
    // first message.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    Result e;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
            if (!t || QByteArray(t) != "ok")
                e = Result::driver(KeyFileMustBeRebuilt, SQLITE_CORRUPT, QString::fromUtf8(t ? t : ""));
        } else {
            e = errorOf(rc);
        }
    } else {
        e = errorOf(rc);
    }
    sqlite3_finalize(s);
    // Any other failure, such as a compile or step error, is also reported as 46, keeping the
    // driver's code and text.
    if (!e.ok() && e.code() != KeyFileMustBeRebuilt)
        e = Result::driver(KeyFileMustBeRebuilt, e.driverCode(), e.driverMessage());
    return e;
}

Result Database::rebuild(std::optional<SalvageReport> *salvage)
{
    // Damaged keys alone are repaired in place by REINDEX; the integrity check confirms it before
    // returning ok.
    if (sqlite3_exec(db_, "REINDEX", nullptr, nullptr, nullptr) == SQLITE_OK && checkIntegrity().ok())
        return {};
    // Read while the connection is still open, for salvageStore.
    const int version = layoutVersion();
    // Every statement is finalized, keyed_ is emptied because its pointers belonged to cache_, and
    // the connection is closed before salvageStore works on the file.
    for (sqlite3_stmt *s : std::as_const(cache_))
        sqlite3_finalize(s);
    cache_.clear();
    keyed_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    SalvageReport report;
    Result e = salvageStore(path_, version, &report);
    // Only set when a damaged copy was kept, which can happen even when salvage failed.
    if (salvage && !report.keptCopy.isEmpty())
        *salvage = std::move(report);
    // The connection is reopened only after a successful salvage; after a failure db_ stays null.
    if (e.ok() && !reopen())
        e = Result::driver(FileSystemError, SQLITE_CANTOPEN, QStringLiteral("unable to reopen rebuilt store"));
    return e;
}

bool Database::leftOpenByAnotherRun()
{
    bool stale = false;
    const QDir dir(folder_);
    for (const QString &name :
         dir.entryList({QString::fromLatin1(kFileName) + QStringLiteral(".uso-*")}, QDir::Files)) {
        bool ok = false;
        // Names look like "zevplus.db.uso-<sequence>-<pid>", and the text after the last '-' is
        // the pid: "zevplus.db.uso-3-4812" gives 4812. Signal 0 only tests that the process
        // exists, and EPERM means it exists under another user. A name whose pid cannot be parsed
        // counts as stale and is removed.
        const qint64 pid = name.section(u'-', -1).toLongLong(&ok);
        if (ok && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            continue; // a program still running
        stale = true;
        QFile::remove(dir.filePath(name));
    }
    return stale;
}

// The sequence keeps the names of several connections in one process apart:
// "zevplus.db.uso-0-4812", then "-1-4812".
void Database::markInUse()
{
    static std::atomic<int> sequence{0};
    // One mark per connection that holds the store open for a program.
    marker_ = path_ + QStringLiteral(".uso-") + QString::number(sequence++) + u'-'
              + QString::number(QCoreApplication::applicationPid());
    QFile f(marker_);
    // If the mark cannot be written or made owner-only, marker_ is cleared, and the destructor
    // removes nothing.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        marker_.clear();
}

int Database::layoutVersion()
{
    sqlite3_stmt *s = nullptr;
    int v = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return v;
}

Result Database::setLayoutVersion(int v)
{
    // Runs through exec, so it counts as a write.
    return exec(QStringLiteral("PRAGMA user_version=%1").arg(v));
}

Result Database::begin(std::chrono::milliseconds wait)
{
    int rc;
    // BEGIN IMMEDIATE takes the write lock at once, so a busy writer is met here, bounded by
    // `wait`. The default wait is restored right after. Savepoints are named by depth: at depth 1
    // "z1", at depth 2 "z2". depth_ rises only on success.
    if (depth_ == 0) {
        setBusyTimeout(wait);
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        setBusyTimeout(kDefaultBusy);
    } else {
        rc = sqlite3_exec(db_, QStringLiteral("SAVEPOINT z%1").arg(depth_).toUtf8().constData(), nullptr, nullptr,
                          nullptr);
    }
    if (rc != SQLITE_OK)
        return errorOf(rc);
    ++depth_;
    return {};
}

Result Database::commit()
{
    if (depth_ <= 0)
        return {};
    // At depth 1 this gives COMMIT; at depth 3 it gives RELEASE z2, the savepoint begin made at
    // depth 2. Committing at depth 0 succeeds without doing anything.
    const QByteArray sql = depth_ == 1 ? QByteArray("COMMIT") : QStringLiteral("RELEASE z%1").arg(depth_ - 1).toUtf8();
    const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Result e = errorOf(rc);
        // A failed commit rolls back its own level, so depth_ drops whether or not the commit
        // succeeds.
        rollback();
        return e;
    }
    --depth_;
    return {};
}

void Database::rollback()
{
    if (depth_ <= 0)
        return;
    if (depth_ == 1) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // ROLLBACK TO leaves the savepoint open; RELEASE then removes it, so the names stay
        // matched to depth_.
        const QByteArray sql = QStringLiteral("ROLLBACK TO z%1; RELEASE z%1").arg(depth_ - 1).toUtf8();
        sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    }
    --depth_;
    // Rows may have returned to earlier values, so scans must see a new generation. Errors from
    // the rollback are ignored.
    noteWrite();
}

ScopedCacheSize::ScopedCacheSize(Database &db, int kib) : db_(db)
{
    sqlite3_stmt *s = nullptr;
    // The old value is kept as text and written back as given, whether negative (KiB) or positive
    // (pages).
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA cache_size", -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        before_ = QByteArray::number(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    sqlite3_exec(db.handle(), QByteArray("PRAGMA cache_size=-" + QByteArray::number(kib)).constData(), nullptr, nullptr,
                 nullptr);
}

ScopedCacheSize::~ScopedCacheSize()
{
    // If the old size could not be read, the size set by the constructor stays.
    if (!before_.isEmpty())
        sqlite3_exec(db_.handle(), QByteArray("PRAGMA cache_size=" + before_).constData(), nullptr, nullptr, nullptr);
}

Transaction::Transaction(Database &db, std::chrono::milliseconds wait) : db_(db)
{
    result_ = db_.begin(wait);
    // open_ is set only when begin succeeded, so the destructor never rolls back a level this
    // object did not open.
    open_ = result_.ok();
}

Transaction::~Transaction()
{
    if (open_)
        db_.rollback();
}

Result Transaction::commit()
{
    if (!open_)
        return result_;
    // open_ is cleared first because Database::commit rolls back its own level on failure; a
    // second rollback from the destructor would undo the enclosing level. Committing a transaction
    // that never started returns the error from its start.
    open_ = false;
    return db_.commit();
}

void Transaction::rollback()
{
    if (open_) {
        open_ = false;
        db_.rollback();
    }
}

} // namespace zev::store
