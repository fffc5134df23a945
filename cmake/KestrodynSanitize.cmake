# Sanitizer and fuzzing builds. Each lives in a build folder of its own
# (scripts/sanitize, scripts/fuzz); the default build sets neither option.
#
#   KESTRODYN_SANITIZE=address,undefined  AddressSanitizer + UBSan, the tests
#   KESTRODYN_SANITIZE=thread             ThreadSanitizer, the tests
#   KESTRODYN_FUZZ=ON                     libFuzzer binaries (clang), nothing else
#
# Both build with line tables and leave out the benchmarks; the sanitizer builds also leave out
# the libFuzzer binaries (the corpus replays are tests and stay). The sanitizer builds compile at
# -O0, which halves their build time and checks the same; fuzzing wants the speed of -O1.

set(KESTRODYN_SANITIZE "" CACHE STRING "Sanitizers for the tests: address,undefined or thread; empty for none")
option(KESTRODYN_FUZZ "Build the libFuzzer targets instead of the tests (clang only)" OFF)

# What every test's environment holds in a sanitizer build: stop at the first
# report, with the stack, and look for leaks at exit.
set(KESTRODYN_TEST_ENVIRONMENT "")

if(KESTRODYN_SANITIZE OR KESTRODYN_FUZZ)
  if(KESTRODYN_FUZZ)
    set(level -O1)
  else()
    set(level -O0)
  endif()
  # Line tables are all a sanitizer's stack needs, and far cheaper to build
  # than full debug information.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_C_FLAGS_RELEASE "${level} -gline-tables-only")
    set(CMAKE_CXX_FLAGS_RELEASE "${level} -gline-tables-only")
  else()
    set(CMAKE_C_FLAGS_RELEASE "${level} -g1")
    set(CMAKE_CXX_FLAGS_RELEASE "${level} -g1")
  endif()
  set(KESTRODYN_BUILD_BENCH OFF CACHE BOOL "" FORCE)
  add_compile_options(-fno-omit-frame-pointer)
endif()

if(KESTRODYN_SANITIZE AND KESTRODYN_FUZZ)
  message(FATAL_ERROR "KESTRODYN_SANITIZE and KESTRODYN_FUZZ are separate builds")
endif()

if(KESTRODYN_SANITIZE)
  if(NOT KESTRODYN_SANITIZE MATCHES "^(address,undefined|address|undefined|thread)$")
    message(FATAL_ERROR "KESTRODYN_SANITIZE: address,undefined or thread, not '${KESTRODYN_SANITIZE}'")
  endif()
  add_compile_options(-fsanitize=${KESTRODYN_SANITIZE} -fno-sanitize-recover=all)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=${KESTRODYN_SANITIZE})
  set(KESTRODYN_TEST_ENVIRONMENT
    "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()

if(KESTRODYN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KESTRODYN_FUZZ needs clang (CXX=clang++)")
  endif()
  set(KESTRODYN_BUILD_TESTS OFF CACHE BOOL "" FORCE)
  # Coverage for every library; only the fuzz binaries link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
