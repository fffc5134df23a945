# kestrodyn_module(<target> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# One module = one folder = one static library; headers are included as
# "<module path>/<file>.h" from src/.
function(kestrodyn_module target)
  cmake_parse_arguments(KM "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${target} STATIC ${KM_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${KM_PUBLIC_DEPS} PRIVATE ${KM_DEPS})
endfunction()

# kestrodyn_test(<target> SOURCES ... DEPS ...): one GoogleTest executable per
# module, registered with ctest under the module's name.
function(kestrodyn_test target)
  cmake_parse_arguments(KT "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${KT_SOURCES})
  target_link_libraries(${target} PRIVATE ${KT_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE
    KESTRODYN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KESTRODYN_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/../shared/testdata")
  add_test(NAME ${target} COMMAND ${target})
endfunction()

# kestrodyn_bench(<target> SOURCES ... DEPS ...)
function(kestrodyn_bench target)
  cmake_parse_arguments(KB "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${KB_SOURCES})
  target_link_libraries(${target} PRIVATE ${KB_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
