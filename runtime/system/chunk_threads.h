// Work on a large text split into chunks, a chunk to a thread.
#pragma once

#include <cstddef>
#include <functional>

namespace facetor {

// How many threads may work at once, and how much text each must have at
// least to be worth starting.
struct Parallelism {
    unsigned threads = 1;
    std::size_t minChunk = 4u << 20;
};

// As many threads as the process may keep busy (usable_processors.h), up
// to sixteen: the keyword searches are bound by memory bandwidth long
// before that, but the reading of every pair of a large drawing by the
// processor.
Parallelism machineParallelism();

// machineParallelism, with chunks of `minChunk` bytes at least, where
// `size` bytes make two such chunks; one thread, without asking the
// machine, where they do not.
Parallelism parallelismFor(std::size_t size, std::size_t minChunk = Parallelism{}.minChunk);

// How many chunks `size` bytes are split into: one at least.
std::size_t chunkCount(std::size_t size, const Parallelism& parallelism);

// How many chunks `size` bytes are split into where the threads take the
// next chunk left as they end one: four to a thread where there are
// threads, so that chunks that cost unequal times (a drawing's parts
// differ) are shared out evenly.
std::size_t sharedChunkCount(std::size_t size, const Parallelism& parallelism);

// Chunk k of `chunks` equal chunks of [0, size), the last taking what the
// division leaves.
struct Chunk {
    std::size_t begin, end;
};
Chunk chunkOf(std::size_t size, std::size_t chunks, std::size_t k);

// Runs work(k) for every k below `chunks`, on threads of their own where
// they can be had (chunk 0, and the chunks no thread was had for, on this
// one), and waits for all of them. The first chunk's failure, in chunk
// order, is thrown again here.
void runChunks(std::size_t chunks, const std::function<void(std::size_t)>& work);

// The same on up to `threads` threads, this one among them, each taking the
// next chunk left as it ends one: chunks that cost unequal times are
// shared out evenly where there are several to a thread.
void runChunks(std::size_t chunks, std::size_t threads, const std::function<void(std::size_t)>& work);

// Runs work(k) for every k below `chunks` on up to `threads` threads, this
// one among them, and done(k) on this thread for k = 0, 1, ... in turn,
// each once work(k) has ended, while the later chunks are worked on. A
// failure of work(k) is thrown here in place of done(k); a failure of
// either ends the round when it comes to be thrown here: no chunk is begun
// after that, and it is thrown once the chunks begun have ended.
void runChunksInOrder(std::size_t chunks, std::size_t threads, const std::function<void(std::size_t)>& work,
                      const std::function<void(std::size_t)>& done);

}  // namespace facetor
