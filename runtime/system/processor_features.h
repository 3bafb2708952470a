// What the processor offers beyond the build's baseline, for the few
// searches that have a wider form.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif

namespace facetor {

// AVX2 (32-byte vectors), where the build can use it: x86-64 with GCC or
// clang, not on Windows (whose compiler cannot keep 32-byte values on the
// stack aligned). The C library has asked the processor already where it
// says what it found; the compiler's own answer would ask again at every
// start, and asking costs a trap to the host on a virtual machine (about
// a tenth of a millisecond of a run's start here).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define FACETOR_HAVE_AVX2_PATHS 1
inline bool processorHasAvx2() {
#if __has_include(<sys/platform/x86.h>)
    static const bool has = CPU_FEATURE_ACTIVE(AVX2);
#else
    static const bool has = __builtin_cpu_supports("avx2");
#endif
    return has;
}
#else
inline bool processorHasAvx2() { return false; }
#endif

}  // namespace facetor
