#include "outside/backup/folder_hold.h"

#include <cerrno>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev::backup {
namespace {

constexpr std::string_view kOrderMark = "pedido-aberto-";

bool sameFile(int fd, const std::string &path)
{
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool markHeld(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false; // gone, or not ours to judge
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // drops the lock taken on a stale mark
    return held;
}

FolderHold::FolderHold(std::string folder) : folder_(std::move(folder)), lockPath_(folder_ + "/zevplus.db.comunicacao")
{
}

FolderHold::~FolderHold()
{
    release();
}

bool FolderHold::take(std::string *why)
{
    for (int attempt = 0; attempt < 5 && fd_ < 0; ++attempt) {
        const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            *why = "não foi possível marcar a pasta de dados como em uso (" + lockPath_ + ")";
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            *why = "Há uma comunicação em andamento nesta pasta de dados. Aguarde que ela termine e tente de novo.";
            return false;
        }
        // A program that cleared a stale mark between the open and the lock
        // made a new file: the lock must be on the one the path names.
        if (!sameFile(fd, lockPath_)) {
            ::close(fd);
            continue;
        }
        // The mark says who holds it, as the communication's lock does.
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        char exe[4096] = {};
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string_view name(exe, n > 0 ? size_t(n) : 0);
        name = name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
        const std::string text = std::to_string(::getpid()) + "\n" + std::string(name) + "\n" + host + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) < 0) {
            // The flock is what counts; the text only names the holder.
        }
        fd_ = fd;
    }
    if (fd_ < 0) {
        *why = "não foi possível marcar a pasta de dados como em uso (" + lockPath_ + ")";
        return false;
    }
    if (DIR *d = ::opendir(folder_.c_str())) {
        bool open = false;
        while (const dirent *e = ::readdir(d)) {
            const std::string_view name(e->d_name);
            if (name.substr(0, kOrderMark.size()) == kOrderMark && markHeld(folder_ + "/" + std::string(name)))
                open = true;
        }
        ::closedir(d);
        if (open) {
            release();
            *why = "Há um pedido aberto nesta pasta de dados. Feche o cadastro de pedidos e tente de novo.";
            return false;
        }
    }
    return true;
}

void FolderHold::release()
{
    if (fd_ < 0)
        return;
    ::unlink(lockPath_.c_str()); // while it is still held
    ::close(fd_);
    fd_ = -1;
}

} // namespace zev::backup
