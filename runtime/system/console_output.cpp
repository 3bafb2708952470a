/*
 * Copies a run's two collected texts to the C streams.
 */
#include "runtime/system/console_output.h"

#include <cstdio>

namespace facetor {

void writeConsole(const Console& console) {
    // Written by length, so a NUL byte inside does not cut the text short.
    std::fwrite(console.out.data(), 1, console.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(console.err.data(), 1, console.err.size(), stderr);
    std::fflush(stderr);
}

}  // namespace facetor
