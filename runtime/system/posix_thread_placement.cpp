// Linux: the new thread's processors are the caller's, less the one the
// caller is on.
#include "runtime/system/thread_placement.h"

#include <pthread.h>
#include <sched.h>

#include <cstddef>

namespace facetor {

void placeApart(std::thread& thread) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    const int current = sched_getcpu();
    if (current < 0 || current >= CPU_SETSIZE) return;
    const auto here = static_cast<std::size_t>(current);
    if (!CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2) return;
    CPU_CLR(here, &allowed);
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

}  // namespace facetor
