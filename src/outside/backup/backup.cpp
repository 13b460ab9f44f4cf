/*
 * Makes, checks and restores backups of a data folder's SQLite store. makeBackup snapshots the
 * store beside the archive, reads its facts into a manifest, and archives the snapshot, the
 * version file and the manifest. inspect and restore both extract into a private staging folder
 * inside the data folder and verify the members against the manifest and the store's integrity.
 * restore then takes the folder, keeps the current store, writes the version file and puts the
 * staged store in place, reporting each step. safetyCopy writes dated copies into the safety
 * folder and prunes the oldest.
 */
#include "outside/backup/backup.h"

#include "common/layout_version.h"
#include "outside/backup/folder_hold.h"
#include "outside/backup/store_copy.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev::backup {
namespace {

namespace fs = std::filesystem;
using files::folderOf;
using files::nameOf;
using files::syncFolder;

// Prefixes of temporary names; the pid written after them lets removeLeftovers tell a killed run's
// files from a live one's.
constexpr const char *kSnapshotPrefix = ".zevbak-instantaneo-";
constexpr const char *kStagingPrefix = ".restauracao-";

std::string storeOf(const std::string &folder)
{
    return folder + "/" + kStoreMember;
}

bool exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Local time in the given strftime format; the 64-byte buffer is enough for the formats used here.
std::string stamp(const char *format)
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &t);
    return buf;
}

// A process counts as gone only when kill with signal 0 fails with ESRCH; text without leading
// digits, a zero pid, or a process it may not signal counts as alive, so its files stay.
bool processGone(const std::string &pidText)
{
    char *end = nullptr;
    const long pid = std::strtol(pidText.c_str(), &end, 10);
    return pid > 0 && end != pidText.c_str() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// What a run that was killed left behind in `folder`: files or folders
// named "<prefix><pid>-…" whose program is gone.
void removeLeftovers(const std::string &folder, const std::string &prefix)
{
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // Errors go into ec: a leftover that cannot be listed or removed stays for a later run.
        if (name.compare(0, prefix.size(), prefix) == 0 && processGone(name.substr(prefix.size())))
            fs::remove_all(e.path(), ec);
    }
}

// Reads a small file whole; false when it cannot.
bool readSmall(const std::string &path, std::string *text, size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The whole file is read before the limit is checked; a longer one is read and then reported
    // as false.
    return text->size() <= limit;
}

// A one-key INI text: version 12 gives a "VersaoBD=12" line under its section.
std::string versionFileText(int version)
{
    return "[ZEVPlus]\nVersaoBD=" + std::to_string(version) + "\n";
}

// "bd.ver" of the folder says the table version the program checks at
// start; it is written through the one safe writer.
Outcome writeVersionFile(const std::string &folder, int version)
{
    std::string why;
    if (!files::writeFile(folder + "/bd.ver", versionFileText(version), &why, files::Options{}))
        return {why};
    return {};
}

// A folder of this run's own, removed with what it holds when it goes.
class Staging {
public:
    // Clears staging folders of killed runs first, then makes a unique one named with this pid; on
    // failure path_ stays empty and error_ holds the reason, which callers check.
    explicit Staging(const std::string &parent)
    {
        removeLeftovers(parent, kStagingPrefix);
        std::string templ = parent + "/" + kStagingPrefix + std::to_string(::getpid()) + "-XXXXXX";
        if (::mkdtemp(templ.data()))
            path_ = templ;
        else
            error_ = files::systemErrorText(errno);
    }
    // Removes the folder and everything extracted into it on every return of inspect and restore,
    // including the staged store when it was not moved out.
    ~Staging()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    Staging(const Staging &) = delete;
    Staging &operator=(const Staging &) = delete;
    const std::string &path() const { return path_; }
    const std::string &error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

// Extracts and verifies the archive into `staging`.
Outcome verifyInto(const std::string &archive, const std::string &staging, int layoutVersion, Manifest *m,
                   const Progress &progress)
{
    // Only the store, the version file and the manifest may appear; extraction fails on any other
    // name.
    const ReadResult read = extractArchive(archive, staging, {kStoreMember, kVersionMember, kManifestMember}, progress);
    if (!read.error.empty())
        return {read.error};
    std::string text, why;
    const auto manifest = std::find_if(read.members.begin(), read.members.end(),
                                       [](const Member &x) { return x.name == kManifestMember; });
    if (manifest == read.members.end())
        return {"não é uma cópia de segurança do ZEV+ completa (falta o manifesto \"manifesto.txt\")"};
    if (!readSmall(staging + "/" + kManifestMember, &text, 1 << 20) || !parseManifest(text, m, &why))
        return {"não é uma cópia de segurança do ZEV+ (" + (why.empty() ? "manifesto ilegível" : why) + ")"};
    // Each extracted member except the manifest must be listed with the same size and checksum,
    // and each listed member must then have been extracted, so both sides agree.
    for (const Member &x : read.members) {
        if (x.name == kManifestMember)
            continue;
        const Member *listed = m->member(x.name);
        if (!listed)
            return {"a cópia contém \"" + x.name + "\", que o manifesto não lista"};
        if (listed->size != x.size || listed->sha256 != x.sha256)
            return {"\"" + x.name + "\" foi alterado depois que a cópia foi feita (a soma de verificação não confere)"};
    }
    for (const Member &x : m->members)
        if (std::none_of(read.members.begin(), read.members.end(), [&](const Member &r) { return r.name == x.name; }))
            return {"a cópia está incompleta (falta \"" + x.name + "\")"};
    if (!m->member(kStoreMember))
        return {"a cópia não contém o banco de dados"};
    // A copy with newer tables is refused; an older one passes, and restore then marks it for
    // migration.
    if (m->store.layoutVersion > layoutVersion)
        return {"a cópia foi feita por uma versão mais nova do ZEV+ (tabelas na versão "
                + std::to_string(m->store.layoutVersion) + "; este programa usa a versão "
                + std::to_string(layoutVersion) + "): atualize o programa antes de restaurá-la"};
    const std::string store = staging + "/" + kStoreMember;
    // The integrity check and the facts run on the staged store, so the live store is untouched
    // until verification passes.
    if (std::string bad = checkIntegrity(store); !bad.empty())
        return {"o banco de dados da cópia está danificado: " + bad};
    StoreFacts facts;
    if (std::string bad = readFacts(store, &facts); !bad.empty())
        return {"o banco de dados da cópia não pode ser lido: " + bad};
    if (facts.layoutVersion != m->store.layoutVersion)
        return {"o banco de dados da cópia não está na versão que o manifesto diz"};
    return {};
}

// The replaced store of a folder whose store SQLite cannot read: its
// bytes, as they are, beside the automatic copies.
Outcome keepRawCopy(const std::string &folder, std::string *kept)
{
    // Byte copies of the store and its WAL share one timestamped base name; copy_options::none
    // fails when the target exists, and a failed or unsynced copy is removed before returning.
    const std::string dir = folder + "/" + kSafetyFolder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    const std::string base = dir + "/zevplus-" + stamp("%Y-%m-%d-%H%M%S") + "-danificado.db";
    for (const char *suffix : {"", "-wal"}) {
        const std::string from = storeOf(folder) + suffix;
        if (!exists(from))
            continue;
        const std::string to = base + suffix;
        std::error_code failed;
        fs::copy_file(from, to, fs::copy_options::none, failed);
        ::chmod(to.c_str(), 0600);
        const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
        if (failed || fd < 0 || ::fsync(fd) != 0) {
            const int err = failed ? failed.value() : errno;
            if (fd >= 0)
                ::close(fd);
            ::unlink(to.c_str());
            return {"não foi possível guardar o banco de dados atual em " + to + ": " + files::systemErrorText(err)};
        }
        ::close(fd);
    }
    // The folder is synced so the new names survive a crash.
    syncFolder(dir);
    *kept = base;
    return {};
}

// Puts the verified store in place of one SQLite cannot write into: the
// two files change places in one step, the old one's journals first go
// beside it (left, SQLite would apply them to the new one).
Outcome exchangeFiles(const std::string &staged, const std::string &live, std::string *kept)
{
    // The journals move aside under the kept name before the exchange, so live-wal becomes
    // live.substituido-<time>-wal.
    const std::string keep = live + ".substituido-" + stamp("%Y-%m-%d-%H%M%S");
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const std::string j = live + suffix;
        if (exists(j) && ::rename(j.c_str(), (keep + suffix).c_str()) != 0)
            return {"não foi possível mover " + j + ": " + files::systemErrorText(errno)};
    }
    // RENAME_EXCHANGE swaps both names in one step, so the live name always holds one complete
    // store.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, live.c_str(), RENAME_EXCHANGE) != 0)
        return {"não foi possível substituir " + live + ": " + files::systemErrorText(errno)};
    ::rename(staged.c_str(), keep.c_str()); // the old file, now under the staged name
    syncFolder(folderOf(live));
    *kept = keep;
    return {};
}

} // namespace

std::string madeText(const Manifest &m)
{
    // Only text shaped like YYYY-MM-DD HH:MM… is rearranged into DD/MM/YYYY HH:MM; anything else
    // is returned unchanged.
    const std::string &made = m.made;
    // "2026-12-14 10:30:00" → "14/12/2026 10:30"
    if (made.size() >= 16 && made[4] == '-' && made[7] == '-')
        return made.substr(8, 2) + "/" + made.substr(5, 2) + "/" + made.substr(0, 4) + " " + made.substr(11, 5);
    return made;
}

namespace {

// Dots go every three digits from the right: 1234567 gives 1.234.567 and -1234 gives -1.234.
std::string thousands(long long n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(size_t(i), ".");
    return (n < 0 ? "-" : "") + digits;
}

// A table missing from the facts counts as zero rows.
long long rowsOf(const StoreFacts &f, const char *table)
{
    for (const TableRows &t : f.tables)
        if (t.table == table)
            return t.rows;
    return 0;
}

// Indented lines for the restore text: companies joined with semicolons, or "nenhuma" when there
// are none, then the counts of customers, orders, pending orders and released orders.
std::string factsText(const StoreFacts &f)
{
    std::string s;
    s += "  Empresas: ";
    if (f.companies.empty())
        s += "nenhuma";
    for (size_t i = 0; i < f.companies.size(); ++i)
        s += (i ? "; " : "") + std::to_string(f.companies[i].id) + " " + f.companies[i].name;
    s += "\n  Clientes: " + thousands(rowsOf(f, "clientes")) + "    Pedidos: " + thousands(rowsOf(f, "vendas"));
    s += "\n  Pedidos pendentes: " + thousands(f.pendingOrders)
         + "    Pedidos liberados (ainda não enviados): " + thousands(f.releasedOrders) + "\n";
    return s;
}

} // namespace

// The archive is opened before any snapshot is made, so an unwritable target fails without
// touching the store.
Outcome makeBackup(const std::string &folder, const std::string &archive, const Progress &progress, Manifest *made)
{
    const std::string store = storeOf(folder);
    if (!exists(store))
        return {"a pasta " + folder + " não tem banco de dados do ZEV+"};
    ArchiveWriter out(archive, 0600);
    if (!out.open())
        return {out.error()};
    // The snapshot is made beside the archive: same disk, and nothing of
    // it is left in the data folder.
    const std::string work = files::isStandardOutput(archive) ? fs::temp_directory_path().string() : folderOf(archive);
    removeLeftovers(work, kSnapshotPrefix);
    std::string snap = work + "/" + kSnapshotPrefix + std::to_string(::getpid()) + "-XXXXXX";
    // mkstemp reserves a unique name; only the name is needed, so the descriptor is closed at
    // once.
    const int fd = ::mkstemp(snap.data());
    if (fd < 0)
        return {"não foi possível gravar em " + work + ": " + files::systemErrorText(errno)};
    ::close(fd);
    // Removes the snapshot and any SQLite side files on every return from here on.
    struct Remove {
        std::string path;
        ~Remove()
        {
            for (const char *suffix : {"", "-journal", "-wal", "-shm"})
                ::unlink((path + suffix).c_str());
        }
    } removing{snap};

    if (std::string why = snapshot(store, snap); !why.empty())
        return {"não foi possível copiar o banco de dados: " + why};
    Manifest m;
    m.program = kProgramVersion;
    m.made = stamp("%Y-%m-%d %H:%M:%S");
    m.folder = nameOf(folder);
    // Facts come from the snapshot rather than the live store, so the manifest describes exactly
    // the bytes archived.
    if (std::string why = readFacts(snap, &m.store); !why.empty())
        return {"não foi possível ler o banco de dados: " + why};
    Member member;
    if (!out.addFile(kStoreMember, snap, &member, progress))
        return {out.error()};
    m.members.push_back(member);
    std::string version;
    // The version file is optional: a folder without one, or with one over 64 KiB, gives a backup
    // without that member, and verifyInto accepts it since the manifest does not list it.
    if (readSmall(folder + "/bd.ver", &version, 1 << 16)) {
        if (!out.addBytes(kVersionMember, version, &member))
            return {out.error()};
        m.members.push_back(member);
    }
    // The manifest goes last because it holds the checksums of the members before it; it gets no
    // Member record of its own, which is why verifyInto skips it when comparing.
    if (!out.addBytes(kManifestMember, manifestText(m), nullptr) || !out.commit())
        return {out.error()};
    if (made)
        *made = std::move(m);
    return {};
}

// Verification runs in a staging folder that the Staging destructor removes, so the data folder is
// left as it was.
Outcome inspect(const std::string &archive, const std::string &folder, int layoutVersion, Manifest *m,
                const Progress &progress)
{
    Staging staging(folder);
    if (staging.path().empty())
        return {"não foi possível gravar na pasta " + folder + ": " + staging.error()};
    return verifyInto(archive, staging.path(), layoutVersion, m, progress);
}

// facts is reset first, so a missing store leaves it empty.
Outcome folderFacts(const std::string &folder, StoreFacts *facts)
{
    *facts = StoreFacts();
    if (!exists(storeOf(folder)))
        return {"a pasta não tem banco de dados"};
    if (std::string why = readFacts(storeOf(folder), facts); !why.empty())
        return {why};
    return {};
}

Outcome restore(const std::string &folder, const std::string &archive, const RestoreOptions &options,
                RestoreReport *report)
{
    RestoreReport local;
    // Without a report the steps fill a local one; either way it starts empty.
    RestoreReport &r = report ? *report : local;
    r = RestoreReport();
    const auto step = [&](RestoreStep s) {
        if (options.onStep)
            options.onStep(s);
    };
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {"a pasta de dados " + folder + " não existe"};
    Staging staging(folder);
    if (staging.path().empty())
        return {"não foi possível gravar na pasta " + folder + ": " + staging.error()};
    if (Outcome o = verifyInto(archive, staging.path(), options.layoutVersion, &r.restored, options.progress); !o)
        return o;
    step(RestoreStep::Verified);

    // The folder is taken only after verification succeeds, so a bad archive is rejected before
    // anything in the folder changes.
    FolderHold hold(folder);
    std::string why;
    if (!hold.take(&why))
        return {why};
    step(RestoreStep::FolderTaken);

    const std::string live = storeOf(folder);
    if (exists(live)) {
        // A safety backup of the current store with keep 0, so no old copies are pruned; if it
        // fails while the store is still readable, the restore stops.
        Outcome kept = safetyCopy(folder, "restauracao", 0, &r.keptCopy);
        if (!kept) {
            // A store SQLite cannot read is kept as it is.
            StoreFacts ignored;
            if (readFacts(live, &ignored).empty())
                return {"não foi possível guardar o banco de dados atual: " + kept.error};
            if (Outcome raw = keepRawCopy(folder, &r.keptCopy); !raw)
                return raw;
        }
    }
    step(RestoreStep::ReplacedKept);

    // An older table version is written first: a stop after the store went
    // in then makes the program update the tables, never skip it.
    const int version = r.restored.store.layoutVersion;
    // Tables at version 3 restored by a program at 5 write 3 into the version file before the
    // store moves, so a stop after the move still triggers migration.
    r.needsMigration = version < options.layoutVersion;
    if (r.needsMigration)
        if (Outcome o = writeVersionFile(folder, version); !o)
            return o;
    step(RestoreStep::VersionWritten);

    const std::string staged = staging.path() + "/" + kStoreMember;
    // With no live store, the staged file is renamed into place; the staging folder sits inside
    // the same folder and so on the same file system, and the folder is synced after.
    if (!exists(live)) {
        // Journals left without their store would be applied to the new one.
        const std::string stray = live + ".substituido-" + stamp("%Y-%m-%d-%H%M%S");
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            if (exists(live + suffix) && ::rename((live + suffix).c_str(), (stray + suffix).c_str()) != 0)
                return {"não foi possível mover " + live + suffix + ": " + files::systemErrorText(errno)};
        if (::rename(staged.c_str(), live.c_str()) != 0)
            return {"não foi possível gravar " + live + ": " + files::systemErrorText(errno)};
        syncFolder(folder);
    } else {
        bool unusable = false;
        // replaceContents writes the staged store into the live one; only when it reports the live
        // store unusable does the file exchange run, and the file swapped out becomes the kept
        // copy if no safety copy was made.
        if (std::string failed = replaceContents(staged, live, &unusable); !failed.empty()) {
            if (!unusable)
                return {"não foi possível restaurar o banco de dados: " + failed};
            std::string moved;
            if (Outcome o = exchangeFiles(staged, live, &moved); !o)
                return o;
            if (r.keptCopy.empty())
                r.keptCopy = moved;
        }
    }
    step(RestoreStep::StoreReplaced);
    // Written after the store is in place, so the version file ends up holding the restored
    // store's table version whether or not migration is needed.
    if (Outcome o = writeVersionFile(folder, version); !o)
        return {"o banco de dados foi restaurado, mas " + o.error};
    step(RestoreStep::Done);
    return {};
}

Outcome safetyCopy(const std::string &folder, const std::string &reason, int keep, std::string *made)
{
    if (made)
        made->clear();
    // No store means nothing to copy: success, with made left empty.
    if (!exists(storeOf(folder)))
        return {};
    const std::string dir = folder + "/" + kSafetyFolder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return {"não foi possível criar a pasta " + dir + ": " + files::systemErrorText(ec.value())};
    ::chmod(dir.c_str(), 0700);
    std::string path = dir + "/zevplus-" + stamp("%Y-%m-%d-%H%M%S") + "-" + reason + kExtension;
    // Names that clash within the same second get a suffix starting at -2.
    for (int n = 2; exists(path); ++n)
        path = dir + "/zevplus-" + stamp("%Y-%m-%d-%H%M%S") + "-" + reason + "-" + std::to_string(n) + kExtension;
    if (Outcome o = makeBackup(folder, path); !o)
        return o;
    if (made)
        *made = path;
    // With keep 3 and 5 copies, the 2 oldest by modification time are removed; only names starting
    // "zevplus-" with the backup extension count, so other files in the folder stay.
    if (keep > 0) {
        std::vector<std::pair<fs::file_time_type, std::string>> copies;
        for (const auto &e : fs::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            if (name.compare(0, 8, "zevplus-") == 0 && e.path().extension() == kExtension)
                copies.emplace_back(fs::last_write_time(e.path(), ec), e.path().string());
        }
        std::sort(copies.begin(), copies.end()); // oldest first
        for (size_t i = 0; i + size_t(keep) < copies.size(); ++i)
            fs::remove(copies[i].second, ec);
    }
    return {};
}

// True when any copy's name starts with today's local date, whatever its reason.
bool safetyCopyMadeToday(const std::string &folder)
{
    const std::string today = "zevplus-" + stamp("%Y-%m-%d-");
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(folder + "/" + kSafetyFolder, ec))
        if (e.path().filename().string().compare(0, today.size(), today) == 0 && e.path().extension() == kExtension)
            return true;
    return false;
}

// Text shown before a restore: where the archive came from and its facts, then the current
// folder's facts or, when they could not be read, nowError.
std::string describeRestore(const Manifest &archive, const StoreFacts *now, const std::string &nowError)
{
    std::string s = "Cópia de segurança de " + madeText(archive) + " (pasta \"" + archive.folder + "\", ZEV+ "
                    + archive.program + ", tabelas na versão " + std::to_string(archive.store.layoutVersion) + "):\n";
    s += factsText(archive.store);
    s += "\nA pasta de dados agora:\n";
    s += now ? factsText(*now) : "  " + nowError + "\n";
    s += "\nTudo o que está na pasta de dados será substituído pelo conteúdo da cópia. O banco de dados atual fica "
         "guardado na pasta \""
         + std::string(kSafetyFolder) + "\" e pode ser restaurado depois.";
    return s;
}

} // namespace zev::backup
