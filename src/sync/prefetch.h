// Reading the rows of a download ahead, on a thread of their own, while the
// rows read before are written to the local store: the driver's fetching
// (network round trips with a cursor, text conversion) and the local writing
// overlap instead of taking turns.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zev::sync {

enum class ReadAhead { Item, End, Error };
enum class Prefetched { Done, Stopped, Failed };

constexpr size_t kPrefetchAhead = 2048; // items read ahead when the caller does not say

// Hands every item that `read(Item &)` produces to `use(const Item &)`, in
// order. `read` runs on a second thread and returns Item (filled), End or
// Error; the item it is given is a new one or one used already, which it
// fills again whole (what the item holds saves allocations). `use` runs on
// the calling thread and returns false to stop. `first` runs on the calling
// thread once the reader has started, before any item is used (its work
// overlaps the first reads); false from it stops too. The result: Done
// after End, Stopped when `first` or `use` stopped, Failed after Error
// (every item read before the error was used). Whatever `read` touches must
// not be used by `first` or `use` until this returns. The reader runs at
// most about `ahead` items ahead of `use`.
template <class Item, class Read, class Use, class First>
Prefetched prefetch(Read &&read, Use &&use, First &&first, size_t ahead = kPrefetchAhead)
{
    constexpr size_t kBatch = 256; // items handed over at a time
    const size_t batchesAhead = std::max<size_t>(2, (ahead + kBatch - 1) / kBatch);
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<Item>> batches;
    // Batches used up: the reader reads into their items again.
    std::vector<std::vector<Item>> spent;
    bool finished = false; // the reader is done: end of rows or an error
    bool failed = false;
    bool stop = false; // the items are no longer wanted

    std::thread reader([&] {
        std::vector<Item> batch;
        std::vector<Item> reuse; // a used batch whose items are read into again
        size_t next = 0;
        for (;;) {
            Item item = next < reuse.size() ? std::move(reuse[next++]) : Item{};
            const ReadAhead got = read(item);
            if (got == ReadAhead::Item) {
                batch.push_back(std::move(item));
                if (batch.size() < kBatch)
                    continue;
            }
            std::unique_lock lock(mutex);
            if (!batch.empty())
                batches.push_back(std::move(batch));
            batch.clear(); // moved from: valid, emptied
            if (next == reuse.size() && !spent.empty()) {
                reuse.swap(spent.back()); // the items moved out of it go with the used batch
                spent.pop_back();
                next = 0;
            }
            if (got != ReadAhead::Item) {
                finished = true;
                failed = got == ReadAhead::Error;
            }
            changed.notify_all();
            if (finished)
                return;
            changed.wait(lock, [&] { return batches.size() < batchesAhead || stop; });
            if (stop)
                return;
        }
    });

    bool stopped = !first();
    std::vector<Item> batch;
    while (!stopped) {
        {
            std::unique_lock lock(mutex);
            if (!batch.empty())
                spent.push_back(std::move(batch));
            batch.clear();
            changed.wait(lock, [&] { return !batches.empty() || finished; });
            if (batches.empty())
                break;
            batch = std::move(batches.front());
            batches.pop_front();
            changed.notify_all();
        }
        for (const Item &item : batch)
            if (!use(item)) {
                stopped = true;
                break;
            }
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
        changed.notify_all();
    }
    reader.join();
    if (stopped)
        return Prefetched::Stopped;
    return failed ? Prefetched::Failed : Prefetched::Done;
}

template <class Item, class Read, class Use>
Prefetched prefetch(Read &&read, Use &&use)
{
    return prefetch<Item>(std::forward<Read>(read), std::forward<Use>(use), [] { return true; });
}

} // namespace zev::sync
