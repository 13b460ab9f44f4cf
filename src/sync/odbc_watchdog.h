#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zev::sync {

// Gives up a connection whose server stops answering (a frozen server
// process keeps the connection open, so neither the driver nor TCP ever
// notices): a call that waits on the connection longer than the time-out
// has the connection's sockets shut down, and the call fails instead of
// waiting for ever. The sockets are found on Linux; elsewhere nothing is
// watched.
class ConnectionWatchdog {
public:
    ConnectionWatchdog() = default;
    ~ConnectionWatchdog() { stop(); }
    ConnectionWatchdog(const ConnectionWatchdog &) = delete;
    ConnectionWatchdog &operator=(const ConnectionWatchdog &) = delete;

    // The sockets of this process connected to `port` now.
    static std::vector<int> socketsTo(int port);
    // Watches `sockets` (those the connection opened) with a time-out of
    // `seconds` per call; 0 watches nothing.
    void start(std::vector<int> sockets, int seconds);
    void stop();
    // True once a call outlasted the time-out (the connection is then gone).
    bool fired() const { return fired_; }
    // Shuts the watched sockets down now, from any thread: the call under
    // way and every later one fail at once (a run the user cancels).
    void cut();
    bool wasCut() const { return cut_; }
    // Bytes the watched sockets received and sent so far (what the link
    // carried, protocol included); zero where the system cannot tell.
    struct Traffic {
        uint64_t received = 0;
        uint64_t sent = 0;
    };
    Traffic traffic() const;
    int seconds() const { return seconds_; }

    // A call on the connection, from its start to its end.
    class Call {
    public:
        explicit Call(ConnectionWatchdog &w);
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        ConnectionWatchdog &w_;
    };

private:
    void watch();

    std::vector<int> sockets_; // under socketsMutex_: cut() and traffic() come from other threads
    mutable std::mutex socketsMutex_;
    std::atomic<bool> cut_{false};
    int seconds_ = 0;
    std::atomic<int64_t> busySince_{0}; // steady-clock ms, 0 when no call waits
    std::atomic<int> calls_{0};
    std::atomic<bool> fired_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace zev::sync
