#include "runtime/system/isolated_run.h"

namespace facetor {

// Windows and the page: no child process; the work runs in this one.
IsolatedResult runIsolated(const std::function<std::string()>& work, unsigned, std::size_t) {
    return {IsolatedResult::Ended::here, work(), 0};
}

bool isolatesWork() { return false; }

}  // namespace facetor
