// A fatal error of a tool's run: thrown from any depth with the message
// the user sees, caught once at the top (with std::bad_alloc, which ends a
// run the same way), where the output is discarded and the message
// printed. what() is the message text alone; the caller frames it.
#pragma once

#include <stdexcept>

namespace facetor {

struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace facetor
