#pragma once

#include "store/database.h"

#include <QStringList>

namespace zev::store {

// Brings a store to the current layout (Database::kLayoutVersion) in one
// transaction, keeping every row:
//   - a table the layout has and the store lacks is created empty;
//   - a column the layout adds is added with the value of a cleared record
//     (0, blank, no date), so existing rows read as if it had been cleared;
//   - a key the layout adds, or whose definition changed, gets its index
//     (re)built; indexes of keys the layout dropped are removed;
//   - columns the layout dropped stay in the file, unused.
// This is how every later layout version migrates: change the declaration in
// tables/ and raise kLayoutVersion; no hand-written step is needed for added
// columns and keys. A change no rule above covers (a field that changes type
// and must be converted) adds its own step here, keyed by the version it
// comes from.
struct MigrationReport {
    QStringList changes; // what was done, for the log of the database tool
    Result error;
    // The store's layout is newer than this program's: nothing was done.
    int newerVersion = 0;
    bool ok() const { return error.ok() && newerVersion == 0; }
};
MigrationReport migrate(Database &db);

} // namespace zev::store
