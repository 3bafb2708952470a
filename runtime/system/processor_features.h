// What the processor offers beyond the build's baseline, for the few
// searches that have a wider form.
#pragma once

namespace facetor {

// AVX2 (32-byte vectors), where the build can use it: x86-64 with GCC or
// clang, not on Windows (whose compiler cannot keep 32-byte values on the
// stack aligned).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define FACETOR_HAVE_AVX2_PATHS 1
inline bool processorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
inline bool processorHasAvx2() { return false; }
#endif

}  // namespace facetor
