# Precompiled headers. Nearly every translation unit of the tests (and of the libraries) reads the standard
# library's headers, the tests' GoogleTest too; under clang one precompiled header per kind, shared by every
# target of that kind, takes a fifth to a half off their compile. gcc's precompiled headers cost about as much
# to load as their headers take to parse: a build whose tests gcc compiles has none.
#
# Every use names the header as gcc's do, -include <header>, and clang finds the precompiled one beside it: the
# compiler cache rewrites that path relative to the checkout, where it cannot rewrite CMake's -Xclang forms, so a
# clone elsewhere hits the cache as before. cmake/clang_launcher.sh runs every compile of such a build.
option(KESTRODYN_PCH "Share precompiled headers between the targets clang compiles" ON)

if(KESTRODYN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -x c++-header -include <PCH_HEADER>)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/clang_launcher.sh ${CMAKE_CXX_COMPILER}
                                  ${KESTRODYN_LAUNCHER} --)
endif()

# kestrodyn_pch_host(<host> USAGE <targets...> HEADERS <headers...>): an object library whose precompiled header
# the targets given to kestrodyn_use_pch reuse; USAGE are the targets whose definitions the header is compiled
# with, which each user then links as well (clang refuses a header built with other definitions).
function(kestrodyn_pch_host host)
  cmake_parse_arguments(KP "" "" "USAGE;HEADERS" ${ARGN})
  set(src ${PROJECT_BINARY_DIR}/generated/${host}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Generated: the host of a precompiled header that other targets reuse.\n")
  add_library(${host} OBJECT ${src})
  target_link_libraries(${host} PRIVATE ${KP_USAGE})
  set_property(TARGET ${host} PROPERTY KESTRODYN_PCH_USAGE ${KP_USAGE})
  target_precompile_headers(${host} PRIVATE ${KP_HEADERS})
  # No time stamps in the header, so that the compiler cache knows it again. In a gcc build whose tests clang
  # compiles, CMake's commands are gcc's, without clang's own flags.
  target_compile_options(${host} PRIVATE -Xclang -fno-pch-timestamp)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${host} PRIVATE -fpch-instantiate-templates)
  endif()
endfunction()

# kestrodyn_use_pch(<target> <host>): the target compiles with the host's precompiled header, when there is one.
function(kestrodyn_use_pch target host)
  if(NOT TARGET ${host})
    return()
  endif()
  # Compile options an outside library gives its users (JACK's -pthread) would not match the header's.
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      get_target_property(options ${lib} INTERFACE_COMPILE_OPTIONS)
      if(imported AND options)
        return()
      endif()
    endif()
  endforeach()
  get_property(usage TARGET ${host} PROPERTY KESTRODYN_PCH_USAGE)
  target_link_libraries(${target} PRIVATE ${usage})
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
