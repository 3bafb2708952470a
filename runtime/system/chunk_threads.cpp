// A chunk to a thread; no exception may leave a thread, so each chunk's
// failure is kept for the thread that waits for them all.
#include "runtime/system/chunk_threads.h"

#include <algorithm>
#include <exception>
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

void runChunks(std::size_t chunks, const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> failures(chunks);
    const auto run = [&](std::size_t k) noexcept {
        try {
            work(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(chunks);
    std::size_t started = 1;  // chunk 0 is this thread's
    try {
        for (; started < chunks; ++started) placeApart(threads.emplace_back(run, started));
    } catch (const std::system_error&) {
        // No more threads to be had: this thread takes the chunks left.
    }
    run(0);
    for (std::size_t k = started; k < chunks; ++k) run(k);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace facetor
