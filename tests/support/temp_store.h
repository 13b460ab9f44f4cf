#pragma once

#include "store/conventions.h"
#include "store/database.h"

#include <QTemporaryDir>
#include <QTest>

// The number a counting statement answers (-1 when it fails).
inline int countRows(zev::store::Database &db, const QString &sql)
{
    zev::store::Stmt s = db.prepare(sql);
    return s.step() == 100 ? int(s.int64(0)) : -1;
}

namespace zev::store {
// How QCOMPARE prints a store Result.
inline char *toString(const Result &r)
{
    return qstrdup(r ? "NoError" : qPrintable(r.text()));
}
} // namespace zev::store

// An empty store in a temporary data folder.
struct TempStore {
    QTemporaryDir dir;
    std::unique_ptr<zev::store::Database> db;

    TempStore()
    {
        auto r = zev::store::openStore(dir.path(), nullptr);
        db = std::move(r.db);
    }
    zev::store::Database &operator*() { return *db; }
    // A second connection to the same file, as another thread or program has.
    std::unique_ptr<zev::store::Database> another() const
    {
        return zev::store::Database::openFile(dir.path(), false, nullptr);
    }
};
