// Which sanitizer the build runs under, as gcc (__SANITIZE_*__) and clang (__has_feature) each tell it:
// KESTRODYN_ASAN and KESTRODYN_TSAN are defined under AddressSanitizer and ThreadSanitizer.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KESTRODYN_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define KESTRODYN_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(KESTRODYN_ASAN)
#define KESTRODYN_ASAN 1
#endif
#if __has_feature(thread_sanitizer) && !defined(KESTRODYN_TSAN)
#define KESTRODYN_TSAN 1
#endif
#endif
