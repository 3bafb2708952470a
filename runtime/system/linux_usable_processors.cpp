// Linux: the affinity mask's count, and the quota of the control group the
// process sees as its root (cgroup v2's cpu.max, else v1's cfs quota): a
// quota of 2.5 processors' time keeps 3 busy at most.
#include "runtime/system/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

namespace facetor {

namespace {

// The quota over the period, rounded up; 0 where there is none.
unsigned quotaProcessors(double quota, double period) {
    if (!(quota > 0) || !(period > 0)) return 0;
    const double processors = quota / period;
    return processors >= 4096 ? 4096u : std::max(1u, static_cast<unsigned>(processors + 0.999999));
}

unsigned cgroupProcessors() {
    std::ifstream v2("/sys/fs/cgroup/cpu.max");
    std::string quota;
    double period = 0;
    if (v2 >> quota >> period) return quota == "max" ? 0 : quotaProcessors(std::stod(quota), period);
    std::ifstream v1Quota("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"), v1Period("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
    double q = 0;
    if (v1Quota >> q && v1Period >> period) return quotaProcessors(q, period);
    return 0;
}

}  // namespace

unsigned usableProcessors() {
    unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        processors = static_cast<unsigned>(CPU_COUNT(&allowed));
    }
    try {
        if (const unsigned quota = cgroupProcessors(); quota != 0) processors = std::min(processors, quota);
    } catch (...) {  // a quota file that holds no number: no quota
    }
    return processors;
}

}  // namespace facetor
