#pragma once

#include "outside/backup/archive_io.h"
#include "outside/backup/manifest.h"

#include <functional>
#include <string>

// Backups of a data folder: one archive ("*.zevbak", tar + gzip) with a
// snapshot of the store ("zevplus.db", a SQLite file), the folder's
// "bd.ver" and "manifesto.txt". A restore reads and verifies the whole
// archive before it touches the folder, keeps what it replaces, and puts the
// new store in with one transaction.
namespace zev::backup {

inline constexpr const char *kExtension = ".zevbak";
inline constexpr const char *kStoreMember = "zevplus.db";
inline constexpr const char *kVersionMember = "bd.ver";
inline constexpr const char *kManifestMember = "manifesto.txt";
// The automatic copies, inside each data folder.
inline constexpr const char *kSafetyFolder = "copias-automaticas";

struct Outcome {
    std::string error; // in Portuguese; empty when it worked
    explicit operator bool() const { return error.empty(); }
};

// Makes the archive `archive` of the data folder `folder` (its file is
// written whole or not at all, owner-only). `progress` gets bytes done.
Outcome makeBackup(const std::string &folder, const std::string &archive, const Progress &progress = {},
                   Manifest *made = nullptr);

// Reads and verifies the whole archive (members, checksums, SQLite
// integrity, table version against `layoutVersion`); its manifest in *m.
// The archive is taken apart in a folder made for it inside `folder` (the
// data folder it would go to) and removed afterwards.
Outcome inspect(const std::string &archive, const std::string &folder, int layoutVersion, Manifest *m,
                const Progress &progress = {});

// What the store of a folder holds now (a damaged or missing store gives
// an error and empty facts).
Outcome folderFacts(const std::string &folder, StoreFacts *facts);

struct RestoreReport {
    Manifest restored;
    std::string keptCopy;        // where the replaced store is kept (empty: there was none)
    bool needsMigration = false; // the archive's tables are older: the program updates them
};
// Steps of a restore, in order, for tests that stop it at each one.
enum class RestoreStep { Verified, FolderTaken, ReplacedKept, VersionWritten, StoreReplaced, Done };

struct RestoreOptions {
    int layoutVersion = 0;
    Progress progress;
    std::function<void(RestoreStep)> onStep;
};
// Restores `archive` into the data folder `folder`. Any failure leaves the
// folder as it was.
Outcome restore(const std::string &folder, const std::string &archive, const RestoreOptions &options,
                RestoreReport *report = nullptr);

// Keeps a copy of the folder's store in "<folder>/copias-automaticas"
// (owner-only), named by the time and `reason` ("comunicacao",
// "restauracao"), and removes the oldest beyond `keep`. A folder without
// a store needs none: success with an empty *made.
Outcome safetyCopy(const std::string &folder, const std::string &reason, int keep, std::string *made = nullptr);

// Whether the folder has an automatic copy made today.
bool safetyCopyMadeToday(const std::string &folder);

// --- Texts for the people who confirm a restore
// When the archive was made: "14/12/2026 10:30".
std::string madeText(const Manifest &m);
// "Cópia de 14/12/2026 10:30 (pasta dados, ZEV+ 2026.187)" and what it
// holds; the folder now; the question.
std::string describeRestore(const Manifest &archive, const StoreFacts *now, const std::string &nowError);

} // namespace zev::backup
