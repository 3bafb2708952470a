#include "runtime/system/chunk_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "runtime/system/usable_processors.h"

namespace facetor {
namespace {

// The threads follow the processors the process may use, not the
// machine's: under an affinity of one processor, one thread.
TEST(ChunkThreads, ThreadsFollowTheProcessorsTheProcessMayUse) {
    EXPECT_GE(usableProcessors(), 1u);
    EXPECT_LE(usableProcessors(), std::max(1u, std::thread::hardware_concurrency()));
#if defined(__linux__)
    cpu_set_t before, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    CPU_ZERO(&one);
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned underOne = usableProcessors();
    const unsigned threads = machineParallelism().threads;
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(underOne, 1u);
    EXPECT_EQ(threads, 1u);
#endif
}

// Every chunk run once, over rounds that follow one another and rounds
// asked for from several threads at once (the kept threads serve them
// all), with failures thrown in chunk order.
TEST(ChunkThreads, EveryChunkOnceInEveryRound) {
    const auto round = [](std::size_t chunks) {
        std::vector<std::atomic<int>> runs(chunks);
        runChunks(chunks, [&](std::size_t k) { ++runs[k]; });
        for (std::size_t k = 0; k < chunks; ++k) ASSERT_EQ(runs[k].load(), 1) << k << " of " << chunks;
    };
    for (std::size_t chunks = 0; chunks < 40; ++chunks) round(chunks);
    // Many chunks on few threads: each chunk once, on no more threads.
    for (const std::size_t threads : {1u, 2u, 3u}) {
        std::vector<std::atomic<int>> runs(37);
        std::mutex mutex;
        std::set<std::thread::id> used;
        runChunks(runs.size(), threads, [&](std::size_t k) {
            ++runs[k];
            const std::lock_guard<std::mutex> lock(mutex);
            used.insert(std::this_thread::get_id());
        });
        for (const auto& run : runs) ASSERT_EQ(run.load(), 1);
        EXPECT_LE(used.size(), threads);
    }
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 4; ++caller) {
        callers.emplace_back([&] {
            for (int k = 0; k < 50; ++k) round(1 + static_cast<std::size_t>(k % 17));
        });
    }
    for (std::thread& caller : callers) caller.join();

    try {
        runChunks(8, [](std::size_t k) {
            if (k == 5 || k == 3) throw std::runtime_error(std::to_string(k));
        });
        FAIL() << "no failure thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "3");
    }
}

// done(k) in chunk order on the calling thread, each after work(k); a
// failure of either ends the round with every chunk begun ended.
TEST(ChunkThreads, InOrderHandsEachChunkOnAfterItsWork) {
    const std::thread::id caller = std::this_thread::get_id();
    for (const std::size_t threads : {1u, 2u, 8u}) {
        std::vector<std::atomic<bool>> worked(64);
        std::vector<std::size_t> order;
        runChunksInOrder(
            64, threads, [&](std::size_t k) { worked[k] = true; },
            [&](std::size_t k) {
                EXPECT_TRUE(worked[k].load());
                EXPECT_EQ(std::this_thread::get_id(), caller);
                order.push_back(k);
            });
        ASSERT_EQ(order.size(), 64u);
        for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k);
    }

    for (const bool workFails : {true, false}) {
        std::atomic<int> begun{0}, ended{0};
        std::vector<std::size_t> done;
        try {
            runChunksInOrder(
                200, 8,
                [&](std::size_t k) {
                    ++begun;
                    std::this_thread::yield();
                    ++ended;
                    if (workFails && k == 20) throw std::runtime_error("work");
                },
                [&](std::size_t k) {
                    done.push_back(k);
                    if (!workFails && k == 20) throw std::runtime_error("done");
                });
            FAIL() << "no failure thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), workFails ? "work" : "done");
        }
        EXPECT_EQ(begun.load(), ended.load());
        EXPECT_EQ(done.size(), workFails ? 20u : 21u);
    }
}

}  // namespace
}  // namespace facetor
