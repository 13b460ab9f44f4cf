#pragma once

#include "outside/backup/manifest.h"

#include <string>

// The store file of a backup, through SQLite only: a consistent snapshot of
// a live store (SQLite's online backup, never a copy of the file), what a
// store holds, its integrity, and a verified copy put into a live store in
// one transaction.
namespace zev::backup {

// Copies the live store `from` into the new file `to` as of one moment,
// while other programs go on using it. The copy keeps a rollback journal
// (no -wal file beside it). Empty, or why it failed.
std::string snapshot(const std::string &from, const std::string &to);

// The layout version, companies, row counts and pending and released
// orders of the store file at `path`. Empty, or why it could not be read.
std::string readFacts(const std::string &path, StoreFacts *facts);

// SQLite's integrity check of the file: empty when it passes.
std::string checkIntegrity(const std::string &path);

// Puts the rows of the verified file `from` into the store `live` in one
// transaction: a program that has the store open sees the old rows or the
// new ones, and a kill leaves the old ones. `*unusable` is set when the
// live store cannot take them that way (it is not a database or is too
// damaged to be written), and nothing was changed.
std::string replaceContents(const std::string &from, const std::string &live, bool *unusable);

} // namespace zev::backup
