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

constexpr std::chrono::milliseconds kDefaultBusy{2000};

int codeOf(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return NoError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileLocked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return KeyFileMustBeRebuilt;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return AccessDenied;
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return DuplicateKey;
        return FileSystemError;
    default:
        return FileSystemError;
    }
}

} // namespace

Database::~Database()
{
    if (!marker_.isEmpty())
        QFile::remove(marker_);
    for (sqlite3_stmt *s : std::as_const(cache_))
        sqlite3_finalize(s);
    if (db_)
        sqlite3_close_v2(db_);
}

std::unique_ptr<Database> Database::openFile(const QString &folder, bool create, StoreError *err, Mode mode)
{
    StoreError e;
    std::unique_ptr<Database> d(new Database);
    d->folder_ = QDir(folder).absolutePath();
    d->path_ = d->folder_ + u'/' + QString::fromLatin1(kFileName);
    d->mode_ = mode;
    if (!QFileInfo(d->folder_).isDir()) {
        e = StoreError::make(PathNotFound);
    } else if (!QFileInfo::exists(d->path_) && (!create || mode == Mode::ReadOnly)) {
        e = StoreError::make(FileNotFound);
    } else if (!d->reopen()) {
        e = d->errorOf(sqlite3_errcode(d->db_));
        if (e.ok())
            e = StoreError::make(FileSystemError, SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
    }
    if (!e.ok()) {
        setCurrentError(e);
        if (err)
            *err = e;
        return nullptr;
    }
    if (err)
        *err = StoreError();
    return d;
}

bool Database::reopen()
{
    // No allocation statistics: they take a global lock on every malloc.
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)configured;
    const int flags = (mode_ == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                      | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, flags, nullptr) != SQLITE_OK)
        return false;
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(kDefaultBusy);
    // Reading the schema tells a store from any other file at once.
    if (sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (mode_ == Mode::ReadWrite) {
        // The store holds customers' data and, without a credential store,
        // the connection passwords: only its owner reads it. Journals made
        // from here on take the same mode.
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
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

StoreError Database::errorOf(int rc) const
{
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    const int use = (rc & 0xff) == (ext & 0xff) ? ext : rc;
    const int code = codeOf(use);
    if (code == NoError)
        return {};
    return StoreError::make(code, use,
                            db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc)));
}

StoreError Database::fail(int rc)
{
    StoreError e = errorOf(rc);
    setCurrentError(e);
    return e;
}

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
    if (rc != SQLITE_OK) {
        fail(rc);
        return Stmt(nullptr);
    }
    cache_.insert(sql, s);
    return Stmt(s);
}

int Database::exec(const QString &sql)
{
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc).code;
    return NoError;
}

bool Database::tableExists(const QString &label)
{
    Stmt s = prepare(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?"));
    if (!s.valid())
        return false;
    s.bind(1, label);
    return s.step() == SQLITE_ROW;
}

QStringList Database::columnsOf(const QString &label)
{
    QStringList cols;
    Stmt s = prepare(QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"));
    if (!s.valid())
        return cols;
    s.bind(1, label);
    while (s.step() == SQLITE_ROW)
        cols << s.text(0);
    return cols;
}

StoreError Database::createMissing()
{
    Transaction tx(*this, kDefaultBusy);
    if (!tx.started())
        return currentError();
    for (const TableDef *t : allTables()) {
        if (exec(schema::createTable(*t)) != NoError)
            return currentError();
        if (!ensureFoldedCopies(*t).ok())
            return currentError();
        for (const QString &idx : schema::createIndexes(*t))
            if (exec(idx) != NoError)
                return currentError();
    }
    if (tx.commit() != NoError)
        return currentError();
    return {};
}

StoreError Database::ensureFoldedCopies(const TableDef &t)
{
    QStringList have = columnsOf(t.label);
    // Stores made before the copies were plain columns kept them as
    // generated columns ("_f_x" and "_ci_x"): their keys go first, then the
    // columns, and the copies are made again below.
    const bool generated =
        std::any_of(have.cbegin(), have.cend(), [](const QString &c) { return c.startsWith(QStringLiteral("_f_")); });
    if (generated) {
        QStringList indexes;
        Stmt s = prepare(
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name=?1 AND sql IS NOT NULL"));
        s.bind(1, t.label);
        while (s.step() == SQLITE_ROW)
            indexes << s.text(0);
        for (const QString &idx : indexes)
            if (exec(QStringLiteral("DROP INDEX ") + idx) != NoError)
                return currentError();
        for (const QString &col : std::as_const(have)) {
            if (!col.startsWith(QStringLiteral("_f_")))
                continue;
            const QString field = col.mid(3);
            if (exec(QStringLiteral("ALTER TABLE ") + t.label + QStringLiteral(" DROP COLUMN ")
                     + schema::foldedColumn(field))
                    != NoError
                || exec(QStringLiteral("ALTER TABLE ") + t.label + QStringLiteral(" DROP COLUMN ") + col) != NoError)
                return currentError();
        }
        have = columnsOf(t.label);
    }
    const std::vector<int> fields = schema::foldedFields(t);
    const QStringList helpers = schema::helperColumns(t);
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString &definition = helpers[qsizetype(i)];
        if (have.contains(definition.section(u' ', 0, 0)))
            continue;
        if (exec(QStringLiteral("ALTER TABLE ") + t.label + QStringLiteral(" ADD COLUMN ") + definition) != NoError)
            return currentError();
        const QString field = QString::fromLatin1(t.fields[size_t(fields[i])].name);
        for (const QString &fold : schema::foldStatements(t, fields[i], field, QStringLiteral("1")))
            if (exec(fold) != NoError)
                return currentError();
    }
    for (const QString &trigger : schema::createTriggers(t))
        if (exec(trigger) != NoError)
            return currentError();
    return {};
}

StoreError Database::checkLayout()
{
    for (const TableDef *t : allTables()) {
        const QStringList cols = columnsOf(t->label);
        for (const FieldDesc &f : t->fields) {
            if (!cols.contains(QString::fromLatin1(f.name))) {
                StoreError e = StoreError::make(InvalidRecordDeclaration);
                setCurrentError(e);
                return e;
            }
        }
    }
    return {};
}

StoreError Database::checkIntegrity()
{
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    StoreError e;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
            if (!t || QByteArray(t) != "ok")
                e = StoreError::make(KeyFileMustBeRebuilt, SQLITE_CORRUPT, QString::fromUtf8(t ? t : ""));
        } else {
            e = errorOf(rc);
        }
    } else {
        e = errorOf(rc);
    }
    sqlite3_finalize(s);
    if (!e.ok() && e.code != KeyFileMustBeRebuilt)
        e = StoreError::make(KeyFileMustBeRebuilt, e.driverCode, e.driverMessage);
    setCurrentError(e);
    return e;
}

StoreError Database::rebuild()
{
    if (sqlite3_exec(db_, "REINDEX", nullptr, nullptr, nullptr) == SQLITE_OK && checkIntegrity().ok())
        return {};
    const int version = layoutVersion();
    for (sqlite3_stmt *s : std::as_const(cache_))
        sqlite3_finalize(s);
    cache_.clear();
    keyed_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    StoreError e = salvageStore(path_, version);
    if (e.ok() && !reopen())
        e = StoreError::make(FileSystemError, SQLITE_CANTOPEN, QStringLiteral("unable to reopen rebuilt store"));
    setCurrentError(e);
    return e;
}

bool Database::leftOpenByAnotherRun()
{
    bool stale = false;
    const QDir dir(folder_);
    for (const QString &name :
         dir.entryList({QString::fromLatin1(kFileName) + QStringLiteral(".uso-*")}, QDir::Files)) {
        bool ok = false;
        const qint64 pid = name.section(u'-', -1).toLongLong(&ok);
        if (ok && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            continue; // a program still running
        stale = true;
        QFile::remove(dir.filePath(name));
    }
    return stale;
}

void Database::markInUse()
{
    static std::atomic<int> sequence{0};
    // One mark per connection that holds the store open for a program.
    marker_ = path_ + QStringLiteral(".uso-") + QString::number(sequence++) + u'-'
              + QString::number(QCoreApplication::applicationPid());
    QFile f(marker_);
    if (!f.open(QIODevice::WriteOnly))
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

bool Database::setLayoutVersion(int v)
{
    return exec(QStringLiteral("PRAGMA user_version=%1").arg(v)) == NoError;
}

int Database::begin(std::chrono::milliseconds wait)
{
    int rc;
    if (depth_ == 0) {
        setBusyTimeout(wait);
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        setBusyTimeout(kDefaultBusy);
    } else {
        rc = sqlite3_exec(db_, QStringLiteral("SAVEPOINT z%1").arg(depth_).toUtf8().constData(), nullptr, nullptr,
                          nullptr);
    }
    if (rc != SQLITE_OK)
        return fail(rc).code;
    ++depth_;
    return NoError;
}

int Database::commit()
{
    if (depth_ <= 0)
        return NoError;
    const QByteArray sql = depth_ == 1 ? QByteArray("COMMIT") : QStringLiteral("RELEASE z%1").arg(depth_ - 1).toUtf8();
    const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const StoreError e = fail(rc);
        rollback();
        setCurrentError(e);
        return e.code;
    }
    --depth_;
    return NoError;
}

void Database::rollback()
{
    if (depth_ <= 0)
        return;
    if (depth_ == 1) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sql = QStringLiteral("ROLLBACK TO z%1; RELEASE z%1").arg(depth_ - 1).toUtf8();
        sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    }
    --depth_;
    noteWrite();
}

Transaction::Transaction(Database &db, std::chrono::milliseconds wait) : db_(db)
{
    error_ = db_.begin(wait);
    open_ = error_ == NoError;
}

Transaction::~Transaction()
{
    if (open_)
        db_.rollback();
}

int Transaction::commit()
{
    if (!open_)
        return error_ ? error_ : NoError;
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
