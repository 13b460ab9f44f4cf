/*
 * Writes and reads the gzipped tar archives of backups. ArchiveWriter passes libarchive's tar
 * output through writeOut into a ParallelGzip, whose callback writes into a SafeFile. Calls must
 * come as open first, then addFile or addBytes for each member, then commit. The first error is
 * kept in error_, and the file is discarded. extractArchive streams each allowed member of an
 * archive into a folder, hashing it as it goes, and returns the members or the first error.
 */
#include "outside/backup/archive_io.h"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev::backup {
namespace {

// One mebibyte: the buffer size for reading source files and for libarchive's reads.
constexpr size_t kBlock = 1 << 20;

// One-shot SHA-256 over OpenSSL's EVP interface: add as often as needed, then hex once, since hex
// finalizes the context.
class Sha256 {
public:
    Sha256() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(ctx_); }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void add(const void *p, size_t n) { EVP_DigestUpdate(ctx_, p, n); }
    // Each byte becomes two lowercase hex digits, high nibble first, so a SHA-256 digest gives 64
    // characters.
    std::string hex()
    {
        unsigned char d[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(ctx_, d, &n);
        static const char digits[] = "0123456789abcdef";
        std::string s;
        for (unsigned int i = 0; i < n; ++i) {
            s += digits[d[i] >> 4];
            s += digits[d[i] & 15];
        }
        return s;
    }

private:
    EVP_MD_CTX *ctx_;
};

// Owns a descriptor and closes it when it goes out of scope unless it is negative, so early
// returns need no cleanup.
struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

// The system's word on what went wrong, or `otherwise` (libarchive's own
// texts are English).
std::string archiveText(archive *a, const char *otherwise = "erro interno ao gravar o arquivo compactado")
{
    const int err = archive_errno(a);
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EACCES:
    case EPERM:
    case ENOENT:
    case EROFS:
        return files::systemErrorText(err);
    default:
        return otherwise;
    }
}

} // namespace

// mode is handed to SafeFile for a new output file; nothing is opened until open.
ArchiveWriter::ArchiveWriter(const std::string &path, unsigned mode)
    : file_(path, files::Options{files::Use::Output, mode})
{
}

ArchiveWriter::~ArchiveWriter()
{
    // archive_write_free closes an archive still open, which can pass bytes to writeOut, so it
    // runs while gzip_ still exists.
    if (a_)
        archive_write_free(a_);
    gzip_.reset(); // its threads end before the file goes
}

// Only the first reason is kept, so an error set by the gzip callback or by writeOut is not
// replaced by libarchive's more general text; the partial file is discarded.
bool ArchiveWriter::fail(const std::string &why)
{
    if (error_.empty())
        error_ = why;
    file_.discard();
    return false;
}

// libarchive's write callback: each block goes to the parallel gzip; returning -1 makes
// libarchive's call fail, and the caller's fail keeps the reason set here.
la_ssize_t ArchiveWriter::writeOut(archive *, void *self, const void *buffer, size_t length)
{
    auto *w = static_cast<ArchiveWriter *>(self);
    if (!w->gzip_->write(std::string_view(static_cast<const char *>(buffer), length))) {
        if (w->error_.empty())
            w->error_ = "erro interno ao compactar a cópia";
        return -1;
    }
    return static_cast<la_ssize_t>(length);
}

bool ArchiveWriter::open()
{
    if (!file_.open())
        return fail(file_.error());
    a_ = archive_write_new();
    // The gzip output goes into the safe file; a failed write records the file's own error, which
    // later becomes the reported one.
    gzip_ = std::make_unique<ParallelGzip>([this](std::string_view bytes) {
        if (file_.write(bytes))
            return true;
        error_ = file_.error();
        return false;
    });
    // pax keeps UTF-8 names whatever the locale; the tar stream is gzipped
    // on every core (one core's gzip is a sixth of a disk copy's speed).
    if (archive_write_set_format_pax_restricted(a_) != ARCHIVE_OK || archive_write_add_filter_none(a_) != ARCHIVE_OK
        || archive_write_set_bytes_per_block(a_, 64 * 1024) != ARCHIVE_OK
        || archive_write_open2(a_, this, nullptr, &ArchiveWriter::writeOut, nullptr, nullptr) != ARCHIVE_OK)
        return fail(archiveText(a_));
    return true;
}

bool ArchiveWriter::addHeader(const std::string &name, uint64_t size)
{
    // Each member is a regular file with owner-only permission and the current time; the size must
    // be exact, since tar expects exactly that many data bytes after the header.
    archive_entry *e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, name.c_str());
    archive_entry_set_size(e, static_cast<la_int64_t>(size));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0600);
    archive_entry_set_mtime(e, std::time(nullptr), 0);
    const int rc = archive_write_header(a_, e);
    archive_entry_free(e);
    // ARCHIVE_OK returns true without calling fail; any other result records libarchive's error
    // and discards the file.
    return rc == ARCHIVE_OK || fail(archiveText(a_));
}

bool ArchiveWriter::addFile(const std::string &name, const std::string &source, Member *member,
                            const Progress &progress)
{
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0)
        return fail("não foi possível ler " + source + ": " + files::systemErrorText(errno));
    // The size comes from fstat before the header is written and the loop reads exactly that many
    // bytes, so a file that grows is cut at that size and one that shrinks fails.
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (!addHeader(name, size))
        return false;
    Sha256 sha;
    std::vector<char> buf(kBlock);
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(in.fd, buf.data(), std::min<uint64_t>(buf.size(), size - done));
        // A read interrupted by a signal is retried; zero bytes before the expected size means the
        // file shrank.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("não foi possível ler " + source + ": "
                        + (n < 0 ? files::systemErrorText(errno) : std::string("o arquivo encolheu")));
        // The checksum covers exactly the bytes written into the archive, so it matches what
        // extractArchive computes when the member is read back.
        sha.add(buf.data(), size_t(n));
        if (archive_write_data(a_, buf.data(), size_t(n)) != n)
            return fail(archiveText(a_));
        done += uint64_t(n);
        if (progress)
            progress(done, size);
    }
    *member = {name, size, sha.hex()};
    return true;
}

bool ArchiveWriter::addBytes(const std::string &name, const std::string &bytes, Member *member)
{
    if (!addHeader(name, bytes.size()))
        return false;
    // An empty string writes only the header; the checksum is computed only when the caller asks
    // for the member record (the manifest is added with nullptr).
    if (!bytes.empty() && archive_write_data(a_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        return fail(archiveText(a_));
    if (member) {
        Sha256 sha;
        sha.add(bytes.data(), bytes.size());
        *member = {name, bytes.size(), sha.hex()};
    }
    return true;
}

// Order matters: closing the tar emits its end blocks through writeOut, finish then flushes every
// gzip block, and only then is the file put in place; a failure at any step discards it.
bool ArchiveWriter::commit()
{
    if (archive_write_close(a_) != ARCHIVE_OK)
        return fail(archiveText(a_));
    if (!gzip_->finish())
        return fail(error_.empty() ? "erro interno ao compactar a cópia" : error_);
    if (!file_.commit())
        return fail(file_.error());
    return true;
}

ReadResult extractArchive(const std::string &path, const std::string &folder, const std::vector<std::string> &allowed,
                          const Progress &progress)
{
    ReadResult r;
    archive *a = archive_read_new();
    // Both gzip- and xz-compressed tars are read, so a copy recompressed with xz is still
    // accepted.
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_xz(a);
    archive_read_support_format_tar(a);
    // Frees the reader on every return path.
    struct Free {
        archive *a;
        ~Free() { archive_read_free(a); }
    } freeing{a};
    // The file is checked before libarchive opens it, so a missing, non-regular or empty file gets
    // its own message.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        r.error = errno == ENOENT ? "o arquivo não existe"
                                  : "não foi possível abrir o arquivo: " + files::systemErrorText(errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = "não é um arquivo comum";
        return r;
    }
    if (st.st_size == 0) {
        r.error = "o arquivo está vazio";
        return r;
    }
    if (archive_read_open_filename(a, path.c_str(), kBlock) != ARCHIVE_OK) {
        r.error = "não é uma cópia de segurança do ZEV+ (" + archiveText(a, "formato não reconhecido") + ")";
        return r;
    }
    const uint64_t total = uint64_t(st.st_size);
    std::vector<char> buf(kBlock);
    archive_entry *e = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
        const char *raw = archive_entry_pathname_utf8(e);
        std::string name = raw ? raw : "";
        // A copy packed again with tar from inside its folder names its
        // members "./name" and holds "./" itself.
        if (name.rfind("./", 0) == 0)
            name.erase(0, 2);
        // Only the top folder entry itself is skipped, data included; any other folder entry fails
        // below.
        if ((name.empty() || name == ".") && archive_entry_filetype(e) == AE_IFDIR) {
            archive_read_data_skip(a);
            continue;
        }
        // Only names the caller lists are written, so a name with slashes or ".." never turns into
        // a path outside folder.
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            r.error = "o arquivo contém \"" + name + "\", que não faz parte de uma cópia do ZEV+";
            return r;
        }
        if (archive_entry_filetype(e) != AE_IFREG) {
            r.error = "\"" + name + "\" não é um arquivo comum dentro da cópia";
            return r;
        }
        // Duplicates are found by a linear scan of the members read so far; a second copy fails
        // the whole read.
        for (const Member &m : r.members)
            if (m.name == name) {
                r.error = "\"" + name + "\" aparece duas vezes na cópia";
                return r;
            }
        // The name is one of ours: a plain name, written only inside `folder`.
        const std::string target = folder + "/" + name;
        // O_EXCL and O_NOFOLLOW make the open fail on an existing file or symlink of that name
        // instead of overwriting or following it, so folder must not already hold the member.
        Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (out.fd < 0) {
            r.error = "não foi possível gravar " + target + ": " + files::systemErrorText(errno);
            return r;
        }
        Sha256 sha;
        uint64_t size = 0;
        la_ssize_t n;
        while ((n = archive_read_data(a, buf.data(), buf.size())) > 0) {
            sha.add(buf.data(), size_t(n));
            // write may take only part of the block; the inner loop writes the rest and retries on
            // EINTR.
            for (la_ssize_t off = 0; off < n;) {
                const ssize_t w = ::write(out.fd, buf.data() + off, size_t(n - off));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    r.error = "não foi possível gravar " + target + ": " + files::systemErrorText(errno);
                    return r;
                }
                off += w;
            }
            size += uint64_t(n);
            if (progress)
                progress(uint64_t(std::max<la_int64_t>(0, archive_filter_bytes(a, -1))), total);
        }
        // A negative read means the stream is truncated or corrupt inside this member.
        if (n < 0) {
            r.error =
                "a cópia está incompleta ou danificada (" + archiveText(a, "o arquivo termina antes do fim") + ")";
            return r;
        }
        // Each member is flushed to disk before it is counted as read.
        if (::fsync(out.fd) != 0) {
            r.error = "não foi possível gravar " + target + ": " + files::systemErrorText(errno);
            return r;
        }
        r.members.push_back({name, size, sha.hex()});
    }
    // Anything but a clean end fails: with no members read the file is taken as not a backup,
    // otherwise as damaged.
    if (rc != ARCHIVE_EOF) {
        r.error =
            r.members.empty()
                ? "não é uma cópia de segurança do ZEV+ (" + archiveText(a, "formato não reconhecido") + ")"
                : "a cópia está incompleta ou danificada (" + archiveText(a, "o arquivo termina antes do fim") + ")";
        return r;
    }
    return r;
}

} // namespace zev::backup
