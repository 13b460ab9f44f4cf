/*
 * Writes files by replacing them whole. refusal checks what a path resolves to, and SafeFile::open
 * creates a uniquely named temporary file beside the target. write fills that file, and commit
 * syncs it, checks the target again, renames the file over the target and syncs the folder. Any
 * failure goes through fail, which records a message in words and removes the temporary file; the
 * destructor does the same for a file that was never committed. writeFile runs open, write and
 * commit in order for a single buffer.
 */
#include "common/safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev::files {
namespace {

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string realPath(const std::string &path)
{
    char buf[PATH_MAX];
    // Gives an empty string when realpath fails, as it does for a missing path.
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// The file the path ends at (links followed), or where it would be made;
// empty when its folder does not exist.
std::string resolve(const std::string &path, bool *exists)
{
    struct stat st;
    *exists = ::stat(path.c_str(), &st) == 0;
    if (*exists)
        return realPath(path);
    const std::string folder = realPath(folderOf(path));
    if (folder.empty())
        return {};
    return (folder == "/" ? folder : folder + "/") + nameOf(path);
}

bool isSqliteFile(const std::string &path)
{
    static const char magic[] = "SQLite format 3";
    // O_NONBLOCK keeps the open from waiting on a FIFO. The comparison covers all 16 bytes of
    // magic, so a shorter file never matches.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char head[sizeof magic] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return n == ssize_t(sizeof head) && std::memcmp(head, magic, sizeof magic) == 0; // the NUL included
}

// The program's own files: never an output, wherever they are.
bool isProgramsOwn(const std::string &name)
{
    const std::string n = lower(name);
    for (const char *own : {"zev.cfg", "zevplus.ini", "zev.ini", "vornel.ini", "bd.ver", "voar.sys"})
        if (n == own)
            return true;
    return startsWith(n, "pedido-aberto-");
}

std::string cannotWrite(const std::string &path, const std::string &why)
{
    return "Não foi possível gravar o arquivo " + path + ": " + why + ".";
}

} // namespace

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void syncFolder(const std::string &folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string systemErrorText(int err)
{
    switch (err) {
    case ENOSPC:
        return "espaço em disco insuficiente";
    case EFBIG:
        return "o arquivo passa do tamanho que o sistema permite";
    case EDQUOT:
        return "a cota de disco do usuário acabou";
    case EACCES:
    case EPERM:
        return "sem permissão de gravação";
    case EROFS:
        return "o disco está protegido contra gravação";
    case ENOENT:
        return "a pasta não existe";
    case ENOTDIR:
        return "o caminho passa por algo que não é uma pasta";
    case EISDIR:
        return "é uma pasta";
    case EIO:
        return "erro de leitura ou gravação no disco";
    case ENAMETOOLONG:
        return "o nome é longo demais";
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais";
    default:
        return "erro do sistema " + std::to_string(err) + " (" + std::strerror(err) + ")";
    }
}

bool isStandardOutput(std::string_view path)
{
    return path == "-" || path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1";
}

std::string refusal(const std::string &path, Use use)
{
    // The first reason found is returned. Most later checks look at the resolved target, so a link
    // is judged by the file it leads to.
    if (path.empty())
        return "Nenhum arquivo informado para gravar.";
    // The standard output is accepted only for Use::Output; for a program file it is refused.
    if (isStandardOutput(path))
        return use == Use::Output ? std::string() : cannotWrite(path, "não é um arquivo comum");
    bool exists = false;
    const std::string target = resolve(path, &exists);
    struct stat link;
    // A link to nothing; not a file another writer put there a moment ago.
    if (!exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return cannotWrite(path, "é um atalho para um arquivo que não existe");
    if (target.empty())
        return cannotWrite(path, "a pasta " + folderOf(path) + " não existe");
    // These prefixes are tested on the resolved path, so a link that leads into /dev, /proc or
    // /sys is refused too.
    if (startsWith(target, "/dev/") || startsWith(target, "/proc/") || startsWith(target, "/sys/"))
        return cannotWrite(path, "não é um arquivo comum");
    if (exists) {
        struct stat st;
        if (::stat(target.c_str(), &st) != 0)
            return cannotWrite(path, systemErrorText(errno));
        if (S_ISDIR(st.st_mode))
            return cannotWrite(path, "é uma pasta");
        if (!S_ISREG(st.st_mode))
            return cannotWrite(path, "não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)");
        if (isSqliteFile(target))
            return cannotWrite(path, "é um banco de dados, que nunca é substituído");
    }
    const std::string name = nameOf(target);
    // This is a prefix match on the resolved name, so the store and the files named after it are
    // refused for both uses.
    if (startsWith(name, kStoreFileName))
        return cannotWrite(path, "é um arquivo do banco de dados do ZEV+");
    if (use == Use::Output && isProgramsOwn(name))
        return cannotWrite(path, "é um arquivo de configuração ou de controle do ZEV+");
    return {};
}

std::string notAConfigFile(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return "O arquivo de configuração " + path
           + (S_ISDIR(st.st_mode) ? " é uma pasta."
                                  : " não é um arquivo comum (é um dispositivo, um FIFO ou um soquete).");
}

SafeFile::SafeFile(std::string path, Options options) : path_(std::move(path)), options_(options) {}

SafeFile::~SafeFile()
{
    discard();
}

bool SafeFile::fail(const std::string &why, int err)
{
    // A nonzero err is put into words; otherwise why is used. Either way the temporary file is
    // removed.
    error_ = cannotWrite(path_, err ? systemErrorText(err) : why);
    discard();
    return false;
}

bool SafeFile::open()
{
    error_.clear();
    if (std::string why = refusal(path_, options_.use); !why.empty()) {
        error_ = why;
        return false;
    }
    if (isStandardOutput(path_)) {
        stdout_ = true;
        fd_ = STDOUT_FILENO;
        return true;
    }
    // From here on, path_ is the resolved target: a link is left in place and the file it leads to
    // is replaced. commit's recheck also uses this path.
    path_ = resolve(path_, &existed_); // a link's own file is written
    struct stat old;
    existed_ = existed_ && ::stat(path_.c_str(), &old) == 0;
    // The temporary file sits in the target's folder, so the final rename never crosses file
    // systems. For /a/b.txt it is /a/.b.txt- followed by eight hex digits.
    const std::string stem = folderOf(path_) + "/." + nameOf(path_) + "-";
    std::random_device random;
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", unsigned(random()));
        temp_ = stem + suffix;
        // O_EXCL never opens an existing file, so a name collision gives EEXIST and another name
        // is tried, up to 100 times. Any other error ends open at once.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options_.mode);
        if (fd_ < 0 && errno != EEXIST) {
            temp_.clear();
            return fail({}, errno);
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        return fail("não foi possível criar um arquivo temporário", 0);
    }
    if (existed_) { // the new file keeps the old one's permissions and owner
        (void)!::fchown(fd_, old.st_uid, old.st_gid);
        ::fchmod(fd_, old.st_mode & 07777);
    }
    return true;
}

bool SafeFile::write(std::string_view bytes)
{
    if (fd_ < 0)
        return false;
    while (!bytes.empty()) {
        // Partial writes are continued and EINTR is retried. A write of zero bytes is reported as
        // a full disk. After a failure fd_ is -1, so later writes return false at once.
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail({}, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool SafeFile::replaceTarget()
{
    // The target may have changed since open(): check it again.
    if (std::string why = refusal(path_, options_.use); !why.empty()) {
        error_ = why;
        discard();
        return false;
    }
    if (!existed_) {
        // Where nothing was, nothing that appeared meanwhile is replaced
        // unless it is a regular file (another run writing the same file).
        if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // EINVAL or ENOSYS means RENAME_NOREPLACE is not supported here, and the plain rename
        // below is used instead.
        if (errno != EEXIST && errno != EINVAL && errno != ENOSYS)
            return fail({}, errno);
        // Something appeared at the target after open. It is replaced only if it passes the same
        // checks.
        if (errno == EEXIST) {
            if (std::string why = refusal(path_, options_.use); !why.empty()) {
                error_ = why;
                discard();
                return false;
            }
        }
    }
    return ::rename(temp_.c_str(), path_.c_str()) == 0 || fail({}, errno);
}

bool SafeFile::commit()
{
    if (fd_ < 0)
        return false;
    if (stdout_) {
        // There is nothing to sync or rename. Setting fd_ to -1 ends the commit, and the standard
        // output is never closed.
        fd_ = -1;
        return true;
    }
    // The data reaches the disk before the rename, so the target's name never points at unwritten
    // data. Errors from close are reported too.
    if (::fsync(fd_) != 0)
        return fail({}, errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        return fail({}, errno);
    if (!replaceTarget())
        return false;
    // Cleared so that discard, which the destructor runs again, cannot unlink a later file that
    // takes the temporary name.
    temp_.clear();
    // The rename itself is on disk once the folder is synced.
    syncFolder(folderOf(path_));
    return true;
}

void SafeFile::discard()
{
    if (fd_ >= 0 && !stdout_)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str()); // only the temporary file this made
    temp_.clear();
}

bool writeFile(const std::string &path, std::string_view bytes, std::string *error, Options options)
{
    SafeFile f(path, options);
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.error();
    return ok;
}

} // namespace zev::files
