# Unity builds: a module's or test executable's C++ sources are compiled in
# batches, each batch one generated file that includes them, so the headers
# they share (the standard library, GoogleTest) are read and instantiated once
# a batch. Those headers cost a few seconds in every translation unit, more
# than most of our sources themselves: the extension commands' 147 sources
# compile in about 40% less time in batches of 48 than of 12. The generated
# files name the sources by paths relative to themselves: their text is the
# same in every checkout, and the compiler cache hits across clones. A source
# with compile properties of its own, or one generated into the build tree, is
# compiled on its own. Sources of one batch share a translation unit: names at
# file scope (anonymous namespaces included) must not collide within a target.
option(KESTRODYN_UNITY "Compile each target's sources in batches" ON)
set(KESTRODYN_UNITY_SOURCES 48 CACHE STRING "Sources per unity batch")
# The batches of the modules the Applesoft statement loop runs through (kestrodyn_module STATEMENTS) in the release
# build: the compiler's inlining there follows its batches, and 48 a batch cost up to 1.1% more host instructions a
# statement than these (bench/instructions_per_statement: the scrolling PRINT 1.1%, the array loop 0.8%).
set(KESTRODYN_UNITY_STATEMENT_SOURCES 12)

# kestrodyn_unity_sources(<out variable> <target> <sources...>); a caller may set unity_sources to a batch size of
# its own.
function(kestrodyn_unity_sources outvar target)
  if(NOT unity_sources)
    set(unity_sources ${KESTRODYN_UNITY_SOURCES})
  endif()
  if(NOT KESTRODYN_UNITY)
    set(${outvar} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(gendir ${CMAKE_CURRENT_BINARY_DIR}/${target}.unity)
  set(result)
  set(batch)
  set(index 0)
  foreach(src ${ARGN})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
    get_source_file_property(opts ${src} COMPILE_OPTIONS)
    string(FIND "${abs}" "${PROJECT_SOURCE_DIR}/" in_tree)
    string(FIND "${abs}" "${PROJECT_BINARY_DIR}/" in_build)
    if(NOT abs MATCHES "\\.cpp$" OR defs OR opts OR NOT in_tree EQUAL 0 OR in_build EQUAL 0)
      list(APPEND result ${src})
      continue()
    endif()
    list(APPEND batch ${abs})
    list(LENGTH batch n)
    if(n EQUAL unity_sources)
      kestrodyn_write_unity(file ${gendir} ${index} ${batch})
      list(APPEND result ${file})
      math(EXPR index "${index} + 1")
      set(batch)
    endif()
  endforeach()
  if(batch)
    kestrodyn_write_unity(file ${gendir} ${index} ${batch})
    list(APPEND result ${file})
  endif()
  set(${outvar} ${result} PARENT_SCOPE)
endfunction()

function(kestrodyn_write_unity outvar gendir index)
  set(text "// Generated: one unity batch of this target's sources.\n")
  foreach(abs ${ARGN})
    file(RELATIVE_PATH rel ${gendir} ${abs})
    string(APPEND text "#include \"${rel}\"\n")
  endforeach()
  set(file ${gendir}/unity_${index}.cpp)
  # Rewritten only when the batch changes, so a configure run rebuilds nothing.
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
  set(${outvar} ${file} PARENT_SCOPE)
endfunction()

# kestrodyn_module(<target> [NO_UNITY] [HOT] [STATEMENTS] SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# One module = one folder = one static library; headers are included as
# "<module path>/<file>.h" from src/. NO_UNITY compiles each source on its
# own: for the hot paths, whose speed depends on the compiler's inlining
# choices within each file; the sanitizer builds, which measure no speed,
# batch them too. STATEMENTS: smaller batches outside the sanitizer builds
# (KESTRODYN_UNITY_STATEMENT_SOURCES).
function(kestrodyn_module target)
  cmake_parse_arguments(KM "NO_UNITY;HOT;STATEMENTS" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(KM_STATEMENTS AND NOT KESTRODYN_SANITIZE)
    set(unity_sources ${KESTRODYN_UNITY_STATEMENT_SOURCES})
  endif()
  if(KM_NO_UNITY AND NOT KESTRODYN_SANITIZE)
    set(sources ${KM_SOURCES})
  else()
    kestrodyn_unity_sources(sources ${target} ${KM_SOURCES})
  endif()
  add_library(${target} STATIC ${sources})
  # HOT: the code the longest sanitizer tests spend their time in (the processor's functional test, the layer
  # rebuilds, the interpreters' and the editor's long runs): -O1 makes those tests two to four times faster for
  # little more build time.
  if(KM_HOT AND KESTRODYN_SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${KM_PUBLIC_DEPS} PRIVATE ${KM_DEPS})
  if(KM_HOT)
    kestrodyn_use_pch(${target} kd_lib_hot_pch)
  else()
    kestrodyn_use_pch(${target} kd_lib_pch)
  endif()
endfunction()

# kestrodyn_test(<target> SOURCES ... DEPS ... [LABELS ...]): one GoogleTest
# executable per module, registered with ctest under the module's name.
# Labels the sanitizer runs select by:
#   threads  the tests start threads: they also run under ThreadSanitizer
#   gl       the tests open an OpenGL window: no sanitizer run has them
#   gl-asan  the tests open a window and run under AddressSanitizer too
function(kestrodyn_test target)
  cmake_parse_arguments(KT "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  kestrodyn_unity_sources(sources ${target} ${KT_SOURCES})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${KT_DEPS} kd_test_paths GTest::gmock GTest::gtest_main Threads::Threads)
  kestrodyn_use_pch(${target} kd_test_pch)
  add_test(NAME ${target} COMMAND ${target})
  kestrodyn_test_labels(${target} ${target} ${KT_LABELS})
endfunction()

# kestrodyn_test_labels(<test> <target> <labels...>): labels a test (one
# registered by hand, or more labels for one kestrodyn_test made), gives it
# the sanitizer builds' environment, and adds the target it runs to what each
# sanitizer run builds, so that a run builds only what it runs:
#   kd_tests_asan  every test not labelled gl
#   kd_tests_tsan  the tests labelled threads and not gl
function(kestrodyn_test_labels test target)
  if(KESTRODYN_TEST_ENVIRONMENT)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${KESTRODYN_TEST_ENVIRONMENT})
  endif()
  if(ARGN)
    set_property(TEST ${test} APPEND PROPERTY LABELS ${ARGN})
  endif()
  # The window tests hold the xvfb lock one at a time. Started first (ctest starts the costliest first when it has
  # no times of its own, as in a fresh clone), they run beside the others rather than in a line after them.
  if("gl" IN_LIST ARGN OR "gl-asan" IN_LIST ARGN)
    set_property(TEST ${test} PROPERTY COST 1000)
  endif()
  foreach(run asan tsan)
    if(NOT TARGET kd_tests_${run})
      add_custom_target(kd_tests_${run})
    endif()
  endforeach()
  if(NOT "gl" IN_LIST ARGN)
    add_dependencies(kd_tests_asan ${target})
    if("threads" IN_LIST ARGN)
      add_dependencies(kd_tests_tsan ${target})
    endif()
  endif()
endfunction()

# kestrodyn_bench(<target> SOURCES ... DEPS ...): finds the outside test data
# as the tests do. A benchmark's sources share unity batches as a test's do:
# what they measure is in the libraries.
function(kestrodyn_bench target)
  cmake_parse_arguments(KB "" "" "SOURCES;DEPS" ${ARGN})
  kestrodyn_unity_sources(sources ${target} ${KB_SOURCES})
  add_executable(${target} ${sources})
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
    kestrodyn_use_pch(kd_fuzz_${name}_replay kd_test_pch)
    add_test(NAME kd_fuzz_${name} COMMAND kd_fuzz_${name}_replay ${corpus})
    kestrodyn_test_labels(kd_fuzz_${name} kd_fuzz_${name}_replay fuzz)
  endif()
endfunction()
