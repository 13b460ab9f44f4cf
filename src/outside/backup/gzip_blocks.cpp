#include "outside/backup/gzip_blocks.h"

#include <zlib.h>

#include <algorithm>

namespace zev::backup {
namespace {

// One block as a gzip member, at zlib's fastest level (a store is mostly
// repeated bytes and empty space).
bool compress(const std::string &in, std::string *out)
{
    z_stream z{};
    // Level 1 is the fastest; window bits 15 + 16 ask zlib for a gzip header and trailer instead
    // of the zlib wrapper, so each block is a valid gzip member.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Sized so that one `deflate` call with `Z_FINISH` can end the stream; if it could not, `rc`
    // would not be `Z_STREAM_END` and the block would count as failed.
    out->resize(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out->data());
    z.avail_out = uInt(out->size());
    const int rc = deflate(&z, Z_FINISH);
    out->resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

} // namespace

ParallelGzip::ParallelGzip(std::function<bool(std::string_view)> out, size_t block)
    : out_(std::move(out)), block_(block)
{
    // `hardware_concurrency` may return 0; the clamp makes that 1, and 8 cores give 4 workers.
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned i = 0; i < cores; ++i)
        workers_.emplace_back([this] { work(); });
    current_.reserve(block_);
}

ParallelGzip::~ParallelGzip()
{
    stop();
}

void ParallelGzip::stop()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : workers_)
        t.join();
    workers_.clear();
}

void ParallelGzip::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !todo_.empty(); });
            // Reached only when closing with nothing queued, so jobs submitted before `stop` are
            // still compressed.
            if (todo_.empty())
                return;
            job = todo_.front();
            todo_.pop_front();
        }
        const bool ok = compress(job->input, &job->output);
        {
            std::lock_guard lock(mutex_);
            job->ok = ok;
            job->done = true;
            // The input is freed once it is compressed, so a done job holds only its output.
            std::string().swap(job->input);
        }
        finished_.notify_all();
    }
}

void ParallelGzip::submit()
{
    auto job = std::make_shared<Job>();
    job->input.swap(current_);
    current_.reserve(block_);
    {
        std::lock_guard lock(mutex_);
        todo_.push_back(job);
        inOrder_.push_back(job);
    }
    wake_.notify_one();
}

// Writes the blocks done at the head of the order until at most
// `keepPending` wait; the memory held stays a few blocks.
bool ParallelGzip::writeReady(size_t keepPending)
{
    while (!failed_) {
        std::shared_ptr<Job> head;
        {
            std::unique_lock lock(mutex_);
            if (inOrder_.size() <= keepPending)
                return true;
            // Waits on the head only: blocks that finish early stay queued until every earlier one
            // is written, which keeps the output order.
            finished_.wait(lock, [this] { return inOrder_.front()->done; });
            head = inOrder_.front();
            inOrder_.pop_front();
        }
        failed_ = !head->ok || !out_(head->output);
    }
    return false;
}

bool ParallelGzip::write(std::string_view bytes)
{
    while (!bytes.empty() && !failed_) {
        const size_t n = std::min(bytes.size(), block_ - current_.size());
        current_.append(bytes.data(), n);
        bytes.remove_prefix(n);
        if (current_.size() == block_) {
            submit();
            // With 4 workers, at most 8 blocks (8 MiB at the default size) stay pending before the
            // writer blocks.
            if (!writeReady(2 * workers_.size()))
                return false;
        }
    }
    return !failed_;
}

bool ParallelGzip::finish()
{
    if (!current_.empty() && !failed_)
        submit();
    // A limit of 0 drains every pending block.
    const bool ok = writeReady(0);
    stop();
    return ok;
}

} // namespace zev::backup
