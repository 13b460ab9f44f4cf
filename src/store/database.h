#pragma once

#include "common/layout_version.h"
#include "store/layout.h"
#include "store/result.h"
#include "store/salvage.h"
#include "store/sqlite.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace zev::store {

// One connection to the store of a data folder: "<folder>/zevplus.db".
// A connection belongs to one thread; each thread opens its own.
class Database {
public:
    static constexpr const char *kFileName = "zevplus.db";
    static constexpr int kLayoutVersion = zev::kLayoutVersion;

    enum class Mode { ReadWrite, ReadOnly };

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the store file, creating an empty file when `create` is set and
    // it is missing. Nothing about the tables is checked here. Another file
    // name opens a file of the same kind that is not the store (the
    // integration's back-office product file).
    static std::unique_ptr<Database> openFile(const QString &folder, bool create, Result *err,
                                              Mode mode = Mode::ReadWrite, const char *fileName = kFileName);

    const QString &folder() const { return folder_; }
    const QString &path() const { return path_; }
    sqlite3 *handle() const { return db_; }

    // A cached prepared statement; invalid (its result() telling why) when
    // the SQL does not compile.
    Stmt prepare(const QString &sql);
    // The same for statements that hot paths run again and again: found by
    // the caller's (object, number) key without building the SQL text.
    template <class MakeSql>
    Stmt prepare(const void *owner, int kind, MakeSql makeSql)
    {
        const auto it = keyed_.constFind({owner, kind});
        if (it != keyed_.constEnd())
            return Stmt(*it);
        Stmt s = prepare(makeSql());
        if (s.valid())
            keyed_.insert({owner, kind}, s.raw());
        return s;
    }
    // Tells an observer each statement prepared (tests count and inspect them).
    void setStatementObserver(std::function<void(const QString &sql)> observer) { observer_ = std::move(observer); }

    // Runs statements without results.
    Result exec(const QString &sql);
    // The Result of an SQLite result code on this connection.
    Result errorOf(int rc) const;

    // Structure of the store.
    bool tableExists(const QString &label);
    QStringList columnsOf(const QString &label); // generated helper columns too
    // Creates missing tables and indexes (a missing table is created empty).
    Result createMissing();
    // The folded copies of a table's case-insensitive key fields: added
    // (and filled) where missing, with the triggers that keep them.
    Result ensureFoldedCopies(const TableDef &t);
    // 47 when a table lacks a column of its layout.
    Result checkLayout();
    // PRAGMA integrity_check (keys against rows too); 46 when the file fails it.
    Result checkIntegrity();
    // Rebuilds the keys (REINDEX); when the file stays damaged, copies every
    // readable row into a fresh file and keeps the damaged one beside it
    // (salvageStore). `*salvage` is set once the damaged file was kept: what
    // was kept and lost, or after a failure only where the kept file is.
    Result rebuild(std::optional<SalvageReport> *salvage = nullptr);
    // "zevplus.db.uso-<pid>" marks the store as open by a running program.
    // True when a program that is gone left its mark: it never closed the
    // store. The stale marks are removed.
    bool leftOpenByAnotherRun();
    // Marks the store open by this program until this connection closes.
    void markInUse();

    int layoutVersion();
    Result setLayoutVersion(int v);

    // Transactions: the outermost one is BEGIN IMMEDIATE, waiting up to
    // `wait` for other writers; inner ones are savepoints.
    Result begin(std::chrono::milliseconds wait);
    Result commit();
    void rollback();

    // Counts writes made through this connection, per table; scans use it to
    // notice that what they read ahead may be stale. The table handles and
    // the store's rules count their writes; nothing else writes rows.
    uint64_t writeGeneration(const QString &label) const
    {
        const auto it = tableWrites_.find(label);
        return writes_ + (it == tableWrites_.end() ? 0 : it->second);
    }

    void setBusyTimeout(std::chrono::milliseconds t);

    // Whether the store's triggers run on this connection. They give the
    // folded key copies to rows written without them (SQL from outside the
    // table handles); the handles write the copies themselves. Statements
    // prepared before a change are prepared again when next used. Returns
    // whether they ran before.
    bool setTriggers(bool on);

private:
    friend class TableHandle;
    friend class Transaction;
    // A table's count of writes; the reference stays valid while the store lives.
    uint64_t &tableWrites(const QString &label) { return tableWrites_[label]; }
    void noteWrite() { ++writes_; }

    Database() = default;
    bool reopen();
    Result accessProblem() const;

    sqlite3 *db_ = nullptr;
    QString folder_;
    QString path_;
    Mode mode_ = Mode::ReadWrite;
    QHash<QString, sqlite3_stmt *> cache_;
    QHash<QPair<const void *, int>, sqlite3_stmt *> keyed_; // statements owned by cache_
    std::function<void(const QString &)> observer_;
    int depth_ = 0;
    uint64_t writes_ = 0;
    std::unordered_map<QString, uint64_t> tableWrites_;
    QString marker_;
};

// Turns the store's triggers off for a writer that writes only through
// table handles, and back as they were when it goes.
class HandleWritesOnly {
public:
    explicit HandleWritesOnly(Database &db) : db_(db), before_(db_.setTriggers(false)) {}
    ~HandleWritesOnly() { db_.setTriggers(before_); }
    HandleWritesOnly(const HandleWritesOnly &) = delete;
    HandleWritesOnly &operator=(const HandleWritesOnly &) = delete;

private:
    Database &db_;
    bool before_;
};

// While it lives, the connection keeps up to `kib` KiB of the file in
// memory (SQLite's default is 2000 KiB); then the size it had before.
class ScopedCacheSize {
public:
    ScopedCacheSize(Database &db, int kib);
    ~ScopedCacheSize();
    ScopedCacheSize(const ScopedCacheSize &) = delete;
    ScopedCacheSize &operator=(const ScopedCacheSize &) = delete;

private:
    Database &db_;
    QByteArray before_; // as PRAGMA cache_size gave it
};

// RAII transaction: rolls back unless committed.
class Transaction {
public:
    Transaction(Database &db, std::chrono::milliseconds wait);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool started() const { return result_.ok(); }
    // Why the transaction could not start.
    const Result &result() const { return result_; }
    Result commit();
    void rollback();

private:
    Database &db_;
    Result result_;
    bool open_ = false;
};

} // namespace zev::store
