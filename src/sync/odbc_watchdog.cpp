/*
 * Finds the sockets a connection opened by scanning this process's open descriptors for sockets
 * whose peer port matches, then guards them on a helper thread that wakes every 250 ms. Once a
 * call marked by a Call object has been under way longer than the time-out, the thread shuts those
 * sockets down so the blocked driver call returns with an error. Call objects nest: the first one
 * stamps the start time and the last one to end clears it. cut() shuts the same sockets from any
 * thread, and traffic() sums their TCP byte counters; start() is given the sockets, and stop()
 * joins the thread and forgets them.
 */
#include "sync/odbc_watchdog.h"

#include <chrono>

#ifdef __linux__
#include <dirent.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#endif

namespace zev::sync {

namespace {

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#ifdef __linux__
int peerPort(int fd)
{
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    // A socket without a peer or one that is neither IPv4 nor IPv6 gives -1, which matches no
    // port.
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0)
        return -1;
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in *>(&peer)->sin_port);
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 *>(&peer)->sin6_port);
    return -1;
}
#endif

} // namespace

std::vector<int> ConnectionWatchdog::socketsTo(int port)
{
    std::vector<int> out;
#ifdef __linux__
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return out;
    while (const dirent *e = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        struct stat st {};
        // Names such as "." stop strtol at the dot, so *end is not '\0' and they are skipped, as
        // is the directory's own descriptor and anything that is not a socket.
        if (*end != '\0' || fd == dirfd(dir) || fstat(int(fd), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        if (peerPort(int(fd)) == port)
            out.push_back(int(fd));
    }
    closedir(dir);
#else
    (void)port;
#endif
    return out;
}

void ConnectionWatchdog::start(std::vector<int> sockets, int seconds)
{
    // The earlier thread is joined first, so it can never shut down the new sockets.
    stop();
    {
        std::lock_guard lock(socketsMutex_);
        sockets_ = std::move(sockets);
    }
    cut_ = false;
    seconds_ = seconds;
    fired_ = false;
    busySince_ = 0;
    calls_ = 0;
    // The sockets are kept even when no thread runs, so cut() and traffic() still work with a
    // time-out of 0.
    if (seconds <= 0 || sockets_.empty())
        return;
    stopping_ = false;
    thread_ = std::thread([this] { watch(); });
}

void ConnectionWatchdog::stop()
{
    // stopping_ is set under mutex_ so the watch thread's wait predicate sees it.
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    std::lock_guard lock(socketsMutex_);
    sockets_.clear();
}

void ConnectionWatchdog::cut()
{
    std::lock_guard lock(socketsMutex_);
    // Before start() or after stop() there is nothing to shut, and cut_ stays false.
    if (sockets_.empty())
        return;
    cut_ = true;
#ifdef __linux__
    for (int fd : sockets_)
        ::shutdown(fd, SHUT_RDWR);
#endif
}

ConnectionWatchdog::Traffic ConnectionWatchdog::traffic() const
{
    Traffic t;
#ifdef __linux__
    std::lock_guard lock(socketsMutex_);
    for (int fd : sockets_) {
        tcp_info info{};
        socklen_t len = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0)
            continue;
        // Older kernels give a shorter structure without the byte counts.
        if (len >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
            t.received += info.tcpi_bytes_received;
        if (len >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
            t.sent += info.tcpi_bytes_acked;
    }
#endif
    return t;
}

void ConnectionWatchdog::watch()
{
    std::unique_lock lock(mutex_);
    // The predicate ends the loop only on stop; each 250 ms time-out checks the clock instead.
    // With 120 seconds and a call stamped at 1000 ms, the sockets are shut at the first check at
    // or after 121000 ms.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stopping_; })) {
        const int64_t since = busySince_;
        if (since == 0 || nowMs() - since < int64_t(seconds_) * 1000)
            continue;
        fired_ = true;
#ifdef __linux__
        std::lock_guard sockets(socketsMutex_);
        for (int fd : sockets_)
            ::shutdown(fd, SHUT_RDWR); // the waiting call returns with an error
#endif
        // The thread ends after firing once; nothing is watched again until start() runs.
        return;
    }
}

ConnectionWatchdog::Call::Call(ConnectionWatchdog &w) : w_(w)
{
    // The post-increment gives the count before this call, so only the outermost Call stamps the
    // time and nested calls are measured from the first.
    if (w_.calls_++ == 0)
        w_.busySince_ = nowMs();
}

ConnectionWatchdog::Call::~Call()
{
    if (--w_.calls_ == 0)
        w_.busySince_ = 0;
}

} // namespace zev::sync
