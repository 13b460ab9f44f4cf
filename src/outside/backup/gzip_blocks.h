#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Gzip on every core: the stream is cut into blocks compressed side by side,
// each a gzip member of its own, written in order. A file of concatenated
// members is ordinary gzip: gzip, tar and libarchive read it whole.
namespace zev::backup {

class ParallelGzip {
public:
    // `out` takes the compressed bytes in order; false from it stops the work.
    explicit ParallelGzip(std::function<bool(std::string_view)> out, size_t block = 1 << 20);
    ~ParallelGzip();
    ParallelGzip(const ParallelGzip &) = delete;
    ParallelGzip &operator=(const ParallelGzip &) = delete;

    bool write(std::string_view bytes);
    // Compresses what is left and writes every block; false when a block
    // could not be compressed or written.
    bool finish();

private:
    struct Job {
        std::string input;
        std::string output;
        bool done = false;
        bool ok = false;
    };
    void submit();
    bool writeReady(size_t keepPending);
    void work();
    void stop();

    std::function<bool(std::string_view)> out_;
    size_t block_;
    std::string current_;
    std::mutex mutex_;
    std::condition_variable wake_;     // a job to do, or the end
    std::condition_variable finished_; // a job done
    std::deque<std::shared_ptr<Job>> todo_;
    std::deque<std::shared_ptr<Job>> inOrder_;
    std::vector<std::thread> workers_;
    bool closing_ = false;
    bool failed_ = false;
};

} // namespace zev::backup
