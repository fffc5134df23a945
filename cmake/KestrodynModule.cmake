# kestrodyn_module(<target> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# One module = one folder = one static library; headers are included as
# "<module path>/<file>.h" from src/.
function(kestrodyn_module target)
  cmake_parse_arguments(KM "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${target} STATIC ${KM_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${KM_PUBLIC_DEPS} PRIVATE ${KM_DEPS})
endfunction()

# kestrodyn_test(<target> SOURCES ... DEPS ... [LABELS ...]): one GoogleTest
# executable per module, registered with ctest under the module's name.
# Labels the sanitizer runs select by:
#   threads  the tests start threads: they also run under ThreadSanitizer
#   gl       the tests open an OpenGL window: no sanitizer run has them
# Each label also names a target, kd_tests_<label>, that builds its tests.
function(kestrodyn_test target)
  cmake_parse_arguments(KT "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${target} ${KT_SOURCES})
  target_link_libraries(${target} PRIVATE ${KT_DEPS} kd_test_paths GTest::gmock GTest::gtest_main Threads::Threads)
  add_test(NAME ${target} COMMAND ${target})
  kestrodyn_test_labels(${target} ${target} ${KT_LABELS})
endfunction()

# kestrodyn_test_labels(<test> <executable target> <labels...>): labels a
# test registered by hand, and gives it the sanitizer builds' environment.
function(kestrodyn_test_labels test target)
  if(KESTRODYN_TEST_ENVIRONMENT)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${KESTRODYN_TEST_ENVIRONMENT})
  endif()
  foreach(label ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY LABELS ${label})
    if(NOT TARGET kd_tests_${label})
      add_custom_target(kd_tests_${label})
    endif()
    add_dependencies(kd_tests_${label} ${target})
  endforeach()
endfunction()

# kestrodyn_bench(<target> SOURCES ... DEPS ...): finds the outside test data
# as the tests do.
function(kestrodyn_bench target)
  cmake_parse_arguments(KB "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${KB_SOURCES})
  target_link_libraries(${target} PRIVATE ${KB_DEPS} kd_test_paths benchmark::benchmark benchmark::benchmark_main)
endfunction()

# kd_test_paths: the checkout's source and test-data folders for tests and
# benchmarks, kept in one generated file so that no compile line names them.
function(kestrodyn_test_paths)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/test_paths.cpp.in ${PROJECT_BINARY_DIR}/generated/test_paths.cpp @ONLY)
  add_library(kd_test_paths STATIC ${PROJECT_BINARY_DIR}/generated/test_paths.cpp)
  target_include_directories(kd_test_paths PUBLIC ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# kestrodyn_fuzz(<name> SOURCES ... DEPS ...): a libFuzzer target whose
# sources define LLVMFuzzerTestOneInput, with its corpus in <name>_corpus/
# beside them. The normal build links the sources with a replay main and
# registers ctest kd_fuzz_<name>, which feeds every corpus file through the
# entry point; a KESTRODYN_FUZZ build (clang) makes the fuzzer kd_fuzz_<name>.
function(kestrodyn_fuzz name)
  cmake_parse_arguments(KF "" "" "SOURCES;DEPS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${name}_corpus)
  if(KESTRODYN_FUZZ)
    add_executable(kd_fuzz_${name} ${KF_SOURCES})
    target_link_libraries(kd_fuzz_${name} PRIVATE ${KF_DEPS})
    target_link_options(kd_fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    if(NOT TARGET kd_fuzz_replay_main)
      add_library(kd_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    endif()
    add_executable(kd_fuzz_${name}_replay ${KF_SOURCES})
    target_link_libraries(kd_fuzz_${name}_replay PRIVATE kd_fuzz_replay_main ${KF_DEPS})
    add_test(NAME kd_fuzz_${name} COMMAND kd_fuzz_${name}_replay ${corpus})
    kestrodyn_test_labels(kd_fuzz_${name} kd_fuzz_${name}_replay fuzz)
  endif()
endfunction()
