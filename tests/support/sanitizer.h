// Whether the tests were built with AddressSanitizer, which reserves more
// address space than tight resource limits allow and runs many times slower.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define FACETOR_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FACETOR_UNDER_SANITIZER 1
#endif
#endif
