#pragma once

#include "common/safe_file.h"
#include "outside/backup/gzip_blocks.h"
#include "outside/backup/manifest.h"

#include <functional>
#include <memory>
#include <string>

#include <archive.h>

// The archive of a backup: tar compressed with gzip (in blocks, see
// ParallelGzip), written through the safe writer and read by any tar. Members are plain files at the top level;
// their names are never taken as paths.
namespace zev::backup {

// Bytes done so far and in all (0 when not known), for a progress bar.
using Progress = std::function<void(uint64_t done, uint64_t total)>;

class ArchiveWriter {
public:
    // `path` is written whole or not at all; `mode` applies to a new file.
    ArchiveWriter(const std::string &path, unsigned mode);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    bool open();
    // Adds the file at `source` as the member `name`; *member gets its
    // size and checksum.
    bool addFile(const std::string &name, const std::string &source, Member *member, const Progress &progress);
    bool addBytes(const std::string &name, const std::string &bytes, Member *member);
    // Finishes the archive and puts it in place.
    bool commit();

    const std::string &error() const { return error_; }

private:
    static la_ssize_t writeOut(archive *, void *self, const void *buffer, size_t length);
    bool addHeader(const std::string &name, uint64_t size);
    bool fail(const std::string &why);

    files::SafeFile file_;
    std::unique_ptr<ParallelGzip> gzip_;
    archive *a_ = nullptr;
    std::string error_;
};

// Reads every member of an archive into `folder`, each under its own name,
// checking it is one of `allowed`, a plain file, and not given twice. The
// members' sizes and checksums are computed as they are read.
struct ReadResult {
    std::string error; // empty when the archive was read to its end
    std::vector<Member> members;
};
ReadResult extractArchive(const std::string &path, const std::string &folder, const std::vector<std::string> &allowed,
                          const Progress &progress);

} // namespace zev::backup
