#pragma once

#include "common/message.h"
#include "store/database.h"
#include "store/handle.h"

#include <functional>
#include <memory>
#include <optional>

// The rules by which every window opens the store, numbers new rows, saves
// with the optimistic check and deletes rows with their dependants.
namespace zev::store {

// --- Opening the store of a data folder
struct OpenResult {
    std::unique_ptr<Database> db;
    // Set when a warning ended the open: the program closes with this message.
    QString endMessage;
    Result error; // why the store could not be used
    // Set when the store was damaged and had to be rebuilt from the rows
    // that could still be read: what was kept and lost.
    std::optional<SalvageReport> salvage;
    bool ok() const { return db != nullptr; }
};
// Whether the open may ask a question: a tool has no person to answer.
enum class Asking { Allowed, Never };
// Creates the store when missing and any missing table; a file that is not a
// store, or fails its integrity check, asks to rebuild the keys (warning 2);
// a layout that lacks a column is warning 1; anything else warning 30.
// With Asking::Never a damaged store is left as it is and the open fails
// (error 46): openFailureText() tells what to run instead.
OpenResult openStore(const QString &folder, Presenter *presenter, Asking asking = Asking::Allowed);

// Rebuilds the keys of a damaged store; when the file stays damaged, or
// cannot even be opened (`db` null), copies every readable row into a fresh
// store that takes its place, the damaged file kept beside it
// ("zevplus.db.danificado-<time>"), and sets `*salvage` as
// Database::rebuild() does. `db` is then the rebuilt store.
Result repairStore(const QString &folder, std::unique_ptr<Database> &db,
                   std::optional<SalvageReport> *salvage = nullptr);

// Why the store of `folder` cannot be used, in words for a person, and
// what to do about it (for the tools that print it): the file that cannot
// be read or written, the command that rebuilds or updates the store.
QString openFailureText(const Result &e, const QString &folder);
// The store of a folder for a tool without a window (no question asked);
// null with *why in Portuguese when the folder has no tables or its store
// cannot be used.
std::unique_ptr<Database> openForTool(const QString &folder, QString *why);
// The advice that goes with a store error 46 in a message box.
QString damagedStoreText();

// --- Numbering of new rows: highest id + 1
enum class AddResult { Added, Cancelled, Failed };
// Adds the prepared row of `t` with the next number of the key's first
// component (1 for an empty table), holds it and reads it back. `assign`
// may replace the plain "highest + 1" (the customer id ranges do). *error
// receives the last store error of a numbering that did not add the row.
AddResult addNumbered(TableHandle &t, int key, Presenter *presenter,
                      const std::function<int64_t(int64_t next)> &assign = {}, Result *error = nullptr);

// --- Update with the check
enum class ChangedWarning { Form38, Customer15 };
// 0 saved, 1 failed (nothing changed), 2 changed elsewhere (the fresh row is
// in the buffer).
int updateWithCheck(TableHandle &t, ChangedWarning which, Presenter *presenter);

// --- Delete with dependants: 0 deleted, 1 failed (nothing deleted)
int deleteWithDependants(TableHandle &t, Presenter *presenter);

} // namespace zev::store
