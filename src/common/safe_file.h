#pragma once

// The one way the programs write a file: a temporary file in the target's
// folder, written and synced, then renamed over the target. A reader sees
// the old file or the new one, never half of one; a failure leaves the old
// file as it was and removes only the temporary file. No Qt here: the
// helper library writes through it too. Paths are in the file system's
// encoding (UTF-8); texts are Portuguese, in UTF-8.
#include <string>
#include <string_view>

namespace zev::files {

// The name of the local store in a data folder: the writer never writes over
// it, its journals or the marks beside it.
inline constexpr const char *kStoreFileName = "zevplus.db";

enum class Use {
    // A file of the program's own (configuration, bd.ver, VOAR.SYS).
    ProgramFile,
    // A file a person named (a PDF, a report): besides the checks of every
    // write, the files of a data folder are refused, and "-" or
    // /dev/stdout write to the standard output.
    Output,
};

struct Options {
    Use use = Use::ProgramFile;
    // Permissions of a new file (the umask applies); an existing file keeps
    // its own.
    unsigned mode = 0666;
};

// The folder part of a path ("." for a bare name) and the name part.
std::string folderOf(const std::string &path);
std::string nameOf(const std::string &path);
// Puts a folder's entries on disk (after a rename or a new file in it).
void syncFolder(const std::string &folder);

// A system error (errno) in words for a person.
std::string systemErrorText(int err);

// Whether a path names the standard output ("-", /dev/stdout, /dev/fd/1,
// /proc/self/fd/1).
bool isStandardOutput(std::string_view path);

// Why `path` cannot take a written file; empty when it can. The target must
// be a regular file or absent, in a folder that exists; never a store (any
// SQLite database), and for Use::Output no file of a data folder.
std::string refusal(const std::string &path, Use use);

// Why an existing file cannot be read as configuration (a folder, a FIFO, a
// device); empty for a regular file and for a missing one. Reading a FIFO
// would wait for ever.
std::string notAConfigFile(const std::string &path);

class SafeFile {
public:
    explicit SafeFile(std::string path, Options options = {});
    ~SafeFile(); // a file not committed is discarded
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Checks the target and makes the temporary file; false with error().
    bool open();
    bool write(std::string_view bytes);
    // Syncs the temporary file and renames it over the target.
    bool commit();
    // Removes the temporary file, leaving the target as it was.
    void discard();

    const std::string &error() const { return error_; }

private:
    bool fail(const std::string &why, int err);
    bool replaceTarget();

    std::string path_;
    std::string temp_;
    Options options_;
    int fd_ = -1;
    bool stdout_ = false;
    bool existed_ = false;
    std::string error_;
};

// Writes the whole file; false with *error set.
bool writeFile(const std::string &path, std::string_view bytes, std::string *error, Options options = {});

} // namespace zev::files
