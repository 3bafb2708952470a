// A chunk to a thread; no exception may leave a thread, so each chunk's
// failure is kept for the thread that waits for them all.
#include "runtime/system/chunk_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/system/thread_placement.h"
#include "runtime/system/usable_processors.h"

namespace facetor {

Parallelism machineParallelism() {
    Parallelism parallelism;
    parallelism.threads = std::clamp(usableProcessors(), 1u, 16u);
    return parallelism;
}

Parallelism parallelismFor(std::size_t size, std::size_t minChunk) {
    Parallelism parallelism;
    parallelism.minChunk = std::max<std::size_t>(minChunk, 1);
    if (size / parallelism.minChunk < 2) return parallelism;
    parallelism.threads = machineParallelism().threads;
    return parallelism;
}

std::size_t chunkCount(std::size_t size, const Parallelism& parallelism) {
    return std::max<std::size_t>(
        1, std::min<std::size_t>(parallelism.threads, size / std::max<std::size_t>(parallelism.minChunk, 1)));
}

std::size_t sharedChunkCount(std::size_t size, const Parallelism& parallelism) {
    constexpr std::size_t kChunksPerThread = 4;
    const std::size_t chunks = chunkCount(size, parallelism);
    return chunks > 1 ? chunks * kChunksPerThread : 1;
}

Chunk chunkOf(std::size_t size, std::size_t chunks, std::size_t k) {
    return {size / chunks * k, k + 1 == chunks ? size : size / chunks * (k + 1)};
}

namespace {

// One call's chunks: whoever takes a chunk number below `chunks` runs it.
struct Round {
    explicit Round(std::size_t count, const std::function<void(std::size_t)>& run, std::size_t threads)
        : work(&run), chunks(count), helpers(threads > 0 ? threads - 1 : 0), left(count),
          finished(new std::atomic<bool>[count]), failures(count) {
        for (std::size_t k = 0; k < count; ++k) finished[k] = false;
    }
    const std::function<void(std::size_t)>* work;
    std::size_t chunks;
    std::size_t helpers;  // how many kept threads may join the caller
    std::atomic<std::size_t> joined{0};
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> left;  // chunks taken or to be taken, not yet run to their end
    std::unique_ptr<std::atomic<bool>[]> finished;
    std::vector<std::exception_ptr> failures;
};

// Threads kept from one call to the next: making a thread costs a fifth of
// a millisecond on some machines, and the reading of a large drawing asks
// for several rounds of them. The caller takes chunks of its own round
// too, so a round ends whatever the kept threads are doing (another
// round, nothing, or missing in a forked child); they are never stopped,
// and the process ends past them.
class KeptThreads {
public:
    // Starts the round on up to `threads` threads, this one among them.
    void start(const std::shared_ptr<Round>& round, std::size_t threads) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            current_ = round;
            ++rounds_;
            grow(std::min<std::size_t>(threads - 1, kMostThreads));
        }
        wake_.notify_all();
    }

    // Runs one chunk of the round, if one is left to take.
    bool takeOne(Round& round) {
        const std::size_t k = round.next++;
        if (k >= round.chunks) return false;
        try {
            (*round.work)(k);
        } catch (...) {
            round.failures[k] = std::current_exception();
        }
        round.finished[k] = true;
        --round.left;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_.notify_all();
        }
        return true;
    }

    // Waits until chunk k has been run.
    void waitFor(Round& round, std::size_t k) {
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait(lock, [&] { return round.finished[k].load(); });
    }

    // Takes no more chunks of the round and waits for those taken: no
    // chunk may run on once its caller goes on.
    void finish(const std::shared_ptr<Round>& round) {
        const std::size_t taken = std::min(round->next.exchange(round->chunks), round->chunks);
        round->left -= round->chunks - taken;
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait(lock, [&] { return round->left.load() == 0; });
        if (current_ == round) current_.reset();
    }

private:
    static constexpr std::size_t kMostThreads = 64;

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        std::uint64_t seen = 0;  // a thread made for a round joins it
        while (true) {
            wake_.wait(lock, [&] { return rounds_ != seen; });
            seen = rounds_;
            const std::shared_ptr<Round> round = current_;
            if (!round) continue;
            lock.unlock();
            if (round->joined++ < round->helpers) {
                while (takeOne(*round)) {
                }
            }
            lock.lock();
        }
    }

    // Up to `wanted` threads, as many as can be had (called locked).
    void grow(std::size_t wanted) {
        try {
            while (threads_ < wanted) {
                std::thread thread([this] { serve(); });
                placeApart(thread);
                thread.detach();
                ++threads_;
            }
        } catch (const std::system_error&) {
            // No more threads to be had: the callers take the chunks left.
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, ended_;
    std::shared_ptr<Round> current_;
    std::uint64_t rounds_ = 0;
    std::size_t threads_ = 0;
};

KeptThreads& keptThreads() {
    // Never destroyed: its threads outlive every static object.
    static KeptThreads* const kept = new KeptThreads;
    return *kept;
}

void rethrowFirst(const Round& round) {
    for (const std::exception_ptr& failure : round.failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace

void runChunks(std::size_t chunks, const std::function<void(std::size_t)>& work) { runChunks(chunks, chunks, work); }

void runChunks(std::size_t chunks, std::size_t threads, const std::function<void(std::size_t)>& work) {
    if (chunks == 0) return;
    if (chunks == 1 || threads <= 1) {
        for (std::size_t k = 0; k < chunks; ++k) work(k);
        return;
    }
    const auto round = std::make_shared<Round>(chunks, work, std::min(chunks, threads));
    KeptThreads& kept = keptThreads();
    kept.start(round, std::min(chunks, threads));
    while (kept.takeOne(*round)) {
    }
    kept.finish(round);
    rethrowFirst(*round);
}

void runChunksInOrder(std::size_t chunks, std::size_t threads, const std::function<void(std::size_t)>& work,
                      const std::function<void(std::size_t)>& done) {
    if (chunks == 0) return;
    const auto round = std::make_shared<Round>(chunks, work, threads);
    KeptThreads& kept = keptThreads();
    if (threads > 1) kept.start(round, threads);
    try {
        for (std::size_t k = 0; k < chunks; ++k) {
            // This thread takes chunks too while chunk k is being run.
            while (!round->finished[k] && kept.takeOne(*round)) {
            }
            kept.waitFor(*round, k);
            if (round->failures[k]) std::rethrow_exception(round->failures[k]);
            done(k);
        }
    } catch (...) {
        kept.finish(round);
        throw;
    }
    kept.finish(round);
}

}  // namespace facetor
