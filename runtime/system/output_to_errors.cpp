/*
 * Keeps a duplicate of descriptor 1 while that number points at descriptor 2, and puts it back on
 * destruction.
 */
#include "runtime/system/output_to_errors.h"

#include <cstdio>
#include <iostream>

#if defined(_WIN32)
#include <io.h>
#define FACETOR_DUP _dup
#define FACETOR_DUP2 _dup2
#define FACETOR_CLOSE _close
#elif !defined(__EMSCRIPTEN__)
#include <unistd.h>
#define FACETOR_DUP ::dup
#define FACETOR_DUP2 ::dup2
#define FACETOR_CLOSE ::close
#endif

namespace facetor {

// The page has no standard output of the system's: nothing moves there.
#if defined(FACETOR_DUP)
OutputToErrors::OutputToErrors() : saved_(FACETOR_DUP(1)) {
    // Before the switch, so text already buffered still goes to the real standard output.
    std::fflush(stdout);
    if (saved_ >= 0) FACETOR_DUP2(2, 1);
}

OutputToErrors::~OutputToErrors() {
    // Flushed while descriptor 1 still leads to standard error; later, this text would land in
    // standard output.
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ < 0) return;
    FACETOR_DUP2(saved_, 1);
    FACETOR_CLOSE(saved_);
}
#else
OutputToErrors::OutputToErrors() : saved_(-1) {}
OutputToErrors::~OutputToErrors() = default;
#endif

}  // namespace facetor
