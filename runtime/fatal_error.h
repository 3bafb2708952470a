// A fatal error of a tool's run: thrown from any depth with the message
// the user sees, caught once at the top (with std::bad_alloc, which ends a
// run the same way), where the output is discarded and the message
// printed. what() is the message text alone; the caller frames it.
#pragma once

#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "runtime/file_messages.h"

namespace facetor {

struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs `body` and gives the message of the fatal error that ended it early;
// none when it ran to its end. Running out of memory ends it with
// "Not Enough Memory!".
template <class Body>
std::optional<std::string> runUntilFatal(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const FatalError& error) {
        return std::string(error.what());
    } catch (const std::bad_alloc&) {
        return std::string(messages::kNotEnoughMemory);
    }
}

}  // namespace facetor
