# Helpers shared by every folder: warnings, sanitizers, tests and fuzz targets.

if(ZET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZET_BUILD_FUZZERS)
  # Coverage instrumentation for everything the fuzz targets link. The fuzz
  # build optimises a little whatever its build type (a later -O wins): an
  # unoptimised build under ASan spends most of each input on its own
  # stack traffic, and -O1 keeps assertions and every edge that matters.
  add_compile_options(-fsanitize=fuzzer-no-link -O1)
endif()

# Unity build: each target compiles its sources in batches of a few files,
# so the Qt and GoogleTest headers that every file includes are read once a
# batch instead of once a file (they are most of the time of a compile). On
# by default in the sanitizer and fuzz trees, which are built whole for
# every test run; shipped builds compile file by file, which also shows an
# include that a file lacks. A file whose file-local names clash with those
# of another file of its target opts out with SKIP_UNITY_BUILD_INCLUSION.
if(ZET_SANITIZE OR ZET_BUILD_FUZZERS)
  set(zet_unity_default ON)
else()
  set(zet_unity_default OFF)
endif()
option(ZET_UNITY "Compile each target in batches of source files" ${zet_unity_default})
if(ZET_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # A batch includes its files, and GCC then takes a test fixture declared
  # in a file's anonymous namespace for one declared in a header.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# Warnings apply to project targets only, never to Qt or system headers.
function(zet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ZET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O2 reports "may be used uninitialized" inside std::variant and
    # std::optional of Qt's implicitly shared types, where every path sets them;
    # it stays a warning in optimised builds (the sanitizer build keeps it an error).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE
        $<$<NOT:$<CONFIG:Debug>>:-Wno-error=maybe-uninitialized>)
    endif()
  endif()
endfunction()

# zet_library(<name> [ALL_SOURCES] [SOURCES ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per folder, with the alias zet::<name> and the folder's
# include/ as its public include directory. ALL_SOURCES takes every .cpp and
# .h under src/ and include/ (a program's src/main.cpp excepted), so a new
# file needs no edit here.
function(zet_library name)
  cmake_parse_arguments(ARG "ALL_SOURCES" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_ALL_SOURCES)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
    list(FILTER found EXCLUDE REGEX "/src/main\\.cpp$")
    list(SORT found)
    list(APPEND ARG_SOURCES ${found})
  endif()
  add_library(zet_${name} STATIC ${ARG_SOURCES})
  add_library(zet::${name} ALIAS zet_${name})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(zet_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(zet_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(zet_${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  zet_warnings(zet_${name})
endfunction()

# zet_test(<name> LABEL <label> [GUI] [SERIAL] SOURCES ... LIBS ... [TIMEOUT s])
# A GoogleTest executable; every test it holds carries the label and runs
# headless. The shared main creates a QCoreApplication, or a QApplication
# with GUI. A test that brings its own main.cpp keeps it.
function(zet_test name)
  cmake_parse_arguments(ARG "GUI;SERIAL" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_SOURCES MATCHES "main\\.cpp")
    if(ARG_GUI)
      target_link_libraries(${name} PRIVATE zet_testmain_gui)
    else()
      target_link_libraries(${name} PRIVATE zet_testmain)
    endif()
  endif()
  # QString and friends print as text in failure messages.
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h)
  zet_warnings(${name})
  # SERIAL: tests that run alone: those that run against real time with
  # other processes (a logger stand-in), and those whose program folder holds
  # work tables that every test of the executable creates.
  set(serial "")
  if(ARG_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT} ${serial}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZET_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# zet_fuzzer(<name> SOURCES ... LIBS ... [CORPUS dir])
# Fuzz targets live in tests/fuzz/<area>/.
# A libFuzzer target, built only when ZET_BUILD_FUZZERS is on (clang).
# scripts/test runs every target listed in fuzzers.txt for a bounded time.
function(zet_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ZET_BUILD_FUZZERS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  zet_warnings(${name})
  set(corpus "")
  if(ARG_CORPUS)
    set(corpus "${ARG_CORPUS}")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZET_FUZZERS "${name}|${corpus}")
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, in name order, so a
# new library or test folder needs no edit of its parent.
function(zet_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
