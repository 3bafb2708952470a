// What the processor offers beyond the build's baseline, for the few
// searches that have a wider form.
#pragma once

// AVX2 (32-byte vectors), where the build can use it: x86-64 with GCC or
// clang, not on Windows (whose compiler cannot keep 32-byte values on the
// stack aligned).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define FACETOR_HAVE_AVX2_PATHS 1
#include <cpuid.h>
#endif

namespace facetor {

// The processor is asked the first time a search wants to know, not at
// every start: on a virtual machine each question is a trap to the host
// (the compiler's own check asks at every start, a tenth of a millisecond
// here).
#if defined(FACETOR_HAVE_AVX2_PATHS)
inline bool processorHasAvx2() {
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        // AVX, and a system that saves the 32-byte registers (XGETBV's
        // SSE and AVX state bits).
        if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
        unsigned low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        if ((low & 0x6u) != 0x6u) return false;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
    }();
    return has;
}
#else
inline bool processorHasAvx2() { return false; }
#endif

}  // namespace facetor
