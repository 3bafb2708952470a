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

namespace facetor {

Parallelism machineParallelism() {
    Parallelism parallelism;
    parallelism.threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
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

Chunk chunkOf(std::size_t size, std::size_t chunks, std::size_t k) {
    return {size / chunks * k, k + 1 == chunks ? size : size / chunks * (k + 1)};
}

namespace {

// One call's chunks: whoever takes a chunk number below `chunks` runs it.
struct Round {
    const std::function<void(std::size_t)>* work = nullptr;
    std::size_t chunks = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> left{0};  // chunks not yet run to their end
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
    void run(const std::shared_ptr<Round>& round) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            current_ = round;
            ++rounds_;
            grow(std::min<std::size_t>(round->chunks - 1, kMostThreads));
        }
        wake_.notify_all();
        take(*round);
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait(lock, [&] { return round->left.load() == 0; });
        if (current_ == round) current_.reset();
    }

private:
    static constexpr std::size_t kMostThreads = 64;

    // Runs chunks of the round until none is left to take.
    void take(Round& round) {
        for (std::size_t k = round.next++; k < round.chunks; k = round.next++) {
            try {
                (*round.work)(k);
            } catch (...) {
                round.failures[k] = std::current_exception();
            }
            if (--round.left == 0) {
                const std::lock_guard<std::mutex> lock(mutex_);
                ended_.notify_all();
            }
        }
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        std::uint64_t seen = 0;  // a thread made for a round joins it
        while (true) {
            wake_.wait(lock, [&] { return rounds_ != seen; });
            seen = rounds_;
            const std::shared_ptr<Round> round = current_;
            if (!round) continue;
            lock.unlock();
            take(*round);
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

}  // namespace

void runChunks(std::size_t chunks, const std::function<void(std::size_t)>& work) {
    if (chunks == 0) return;
    const auto round = std::make_shared<Round>();
    round->work = &work;
    round->chunks = chunks;
    round->left = chunks;
    round->failures.resize(chunks);
    if (chunks > 1) {
        // Never destroyed: its threads outlive every static object.
        static KeptThreads* const kept = new KeptThreads;
        kept->run(round);
    } else {
        work(0);
        return;
    }
    for (const std::exception_ptr& failure : round->failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace facetor
