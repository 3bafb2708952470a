// Systems that say nothing of a process's share: the machine's processors.
#include "runtime/system/usable_processors.h"

#include <algorithm>
#include <thread>

namespace facetor {

unsigned usableProcessors() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace facetor
