// Where a new thread starts. A new thread is queued on the processor of
// the thread that made it, and on some machines waits there for
// milliseconds while its maker goes on working; moved to another processor
// it starts at once.
#pragma once

#include <thread>

namespace facetor {

// Keeps `thread` off the processor the calling thread runs on, where the
// system allows it and more than one processor is there; otherwise leaves
// it as it is.
void placeApart(std::thread& thread);

}  // namespace facetor
