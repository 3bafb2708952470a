// The one way a run of either tool ends early: thrown from any depth,
// caught once at the top, where the output is discarded and the message
// printed. what() is the message text alone; the caller frames it.
#pragma once

#include <stdexcept>

namespace facetor {

struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace facetor
