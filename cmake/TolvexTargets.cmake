# Helpers that keep every area's CMakeLists.txt to a few lines.
#
# tolvex_library(<name> SOURCES ... [DEPS ...] [AUTOMOC])
#   A static library whose headers are included from the src/ root ("framework/log/log.h"). With
#   TOLVEX_UNITY_LIBRARIES (on by default) its files are compiled together, TOLVEX_LIBRARY_UNITY_BATCH at a
#   time.
# tolvex_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [QT] [AUTOMOC] [TIMEOUT s])
#   A GoogleTest executable registered with CTest as one test. Tests run headless:
#   offscreen Qt, SDL's dummy audio driver, a private temporary data folder; the test main sets
#   TOLVEX_TEST_SOURCE_DIR and TOLVEX_TEST_BINARY_DIR (the repository and the build tree). QT gives the process
#   an offscreen QApplication before the tests run. With TOLVEX_UNITY_TESTS (on by default) a test's
#   files are compiled together, TOLVEX_TEST_UNITY_BATCH at a time; with TOLVEX_PRECOMPILED_TESTS (on by
#   default) each unit starts from a precompiled header (tests/support/precompiled).
# tolvex_module(<name> SOURCES ... [DEPS ...])
#   A module loaded at run time at its first use (framework/core/loaded_module.h): libtolvex_<name>.so,
#   written beside the executable, which depends on it but never links it. Compiled in units like a library.
# tolvex_bench(<name> SOURCES ... [DEPS ...])
#   A Google Benchmark executable under bench/.
# tolvex_fuzz_target(<name> DEPS ... [SOURCES ...])
#   A fuzz target: tests/fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput (and may define
#   LLVMFuzzerInitialize). In the fuzzing tree (TOLVEX_FUZZ) it is fuzz_<name>, linked with libFuzzer; in
#   every other tree it is fuzz_<name>_replay, a CTest test labelled "untrusted" that runs the entry over
#   the kept inputs in tests/fuzz/corpus/<name>/ and the seeds tests/fuzz/make_seeds.py writes.

option(TOLVEX_UNITY_TESTS "Compile each test executable's files together, a few at a time" ON)
option(TOLVEX_UNITY_LIBRARIES "Compile each of the program's libraries' files together, a few at a time" ON)
option(TOLVEX_PRECOMPILED_TESTS "Precompile the headers that the test files share" ON)
# A unit pays for its headers once: parsing them, instantiating their templates and emitting (and at -O2
# optimising) their inline functions. At -O0 that is most of a small test unit's time. 0 puts all of a
# target's files in one unit, which shows every clash of names between them.
set(TOLVEX_TEST_UNITY_BATCH 16 CACHE STRING "Test files compiled together in one unit (0: all of a target's)")
set(TOLVEX_LIBRARY_UNITY_BATCH 16 CACHE STRING "Library files compiled together in one unit (0: all of a library's)")

# Compiles a target's files together, `batch` at a time, so the shared headers are parsed once per batch:
# names at file scope (anonymous namespaces included) must differ between the target's files, and a macro a
# .cpp file defines must be #undef'd at its end. A file that cannot share a unit says why beside its
# SKIP_UNITY_BUILD_INCLUSION.
function(tolvex_unity_build target batch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  # GCC warns of a type with a member of internal linkage when the type is outside the main file, as it
  # would be in a header. In a unit every file is outside it, so each coroutine frame holding a lambda and
  # each class with a member from an anonymous namespace would warn; the trees without units still check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(tolvex_library name)
  cmake_parse_arguments(ARG "AUTOMOC" "" "SOURCES;DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TOLVEX_LIBRARIES ${name})
  if(DEFINED TOLVEX_REUSED_${name})
    # The sanitizer tree links another tree's build: the fuzzing tree's of a reader it builds (instrumented
    # alike, and with coverage callbacks, which fuzz_coverage_off answers), the main tree's of a library
    # that reads no untrusted input.
    add_library(${name} STATIC IMPORTED GLOBAL)
    set(links ${ARG_DEPS})
    if(TOLVEX_REUSE_FUZZ_TREE)
      string(FIND "${TOLVEX_REUSED_${name}}" "${TOLVEX_REUSE_FUZZ_TREE}/" at)
      if(at EQUAL 0)
        list(APPEND links fuzz_coverage_off)
      endif()
    endif()
    set_target_properties(${name} PROPERTIES
      IMPORTED_LOCATION "${TOLVEX_REUSED_${name}}"
      INTERFACE_INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/src"
      INTERFACE_LINK_LIBRARIES "${links}")
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(TOLVEX_UNITY_LIBRARIES)
    tolvex_unity_build(${name} ${TOLVEX_LIBRARY_UNITY_BATCH})
  endif()
endfunction()

# Every target the given targets link, directly or through others, themselves included. With
# FORWARDING_ONLY, only what they link directly, looking through the interface libraries that only
# forward to others (a reader's fuzz library), but not into what the linked libraries link.
function(tolvex_link_closure result)
  cmake_parse_arguments(ARG "FORWARDING_ONLY" "" "" ${ARGN})
  set(queue ${ARG_UNPARSED_ARGUMENTS})
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen OR NOT TARGET "${item}")
      continue()
    endif()
    list(APPEND seen ${item})
    if(ARG_FORWARDING_ONLY AND NOT item IN_LIST ARG_UNPARSED_ARGUMENTS)
      get_target_property(type ${item} TYPE)
      get_target_property(imported ${item} IMPORTED)
      if(NOT type STREQUAL "INTERFACE_LIBRARY" OR imported)
        continue()
      endif()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${item} ${property})
      if(links)
        list(APPEND queue ${links})
      endif()
    endforeach()
  endwhile()
  set(${result} ${seen} PARENT_SCOPE)
endfunction()

# Whether the target links Qt, itself or through the libraries it links.
function(tolvex_links_qt target result)
  tolvex_link_closure(linked ${target})
  list(FILTER linked INCLUDE REGEX "^Qt6?::")
  if(linked)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# A target of the tests starts each unit from a precompiled header (tests/support/CMakeLists.txt): that of
# test_precompiled_qt when it links Qt, that of test_precompiled otherwise, so the headers nearly every
# test file includes are parsed twice a build instead of once a unit. GCC takes a precompiled header only
# under the flags and macros it was made with: every such target compiles with TOLVEX_TEST_COMPILE_FLAGS
# (position-independent, -pthread for _REENTRANT), as the owners do, whatever its libraries ask for. A
# mismatch shows as a -Winvalid-pch warning, and the unit then parses the headers itself.
function(tolvex_precompiled_test_headers target)
  tolvex_links_qt(${target} links_qt)
  if(links_qt)
    set(owner test_precompiled_qt)
  else()
    set(owner test_precompiled)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Every target of the tests compiles with these, the precompiled headers' owners included (GCC takes a
# precompiled header only under the options it was made with). The tests' own files are not optimised:
# at -O2 most of a test unit's time went to optimising code that runs once (a sampled unit, 29 → 22 s);
# the libraries under test keep the tree's optimisation.
set(TOLVEX_TEST_OPTIMIZATION -O0 CACHE STRING "Optimisation of the tests' own files")
set(TOLVEX_TEST_COMPILE_FLAGS -fPIC -pthread ${TOLVEX_TEST_OPTIMIZATION})

# Compiles a target of the tests as a test executable is: TOLVEX_TEST_UNITY_BATCH files to a unit, from
# the tests' precompiled header. For test executables and helper libraries made without tolvex_test.
function(tolvex_compile_like_tests target)
  target_compile_options(${target} PRIVATE ${TOLVEX_TEST_COMPILE_FLAGS})
  if(TOLVEX_UNITY_TESTS)
    tolvex_unity_build(${target} ${TOLVEX_TEST_UNITY_BATCH})
  endif()
  if(TOLVEX_PRECOMPILED_TESTS)
    tolvex_precompiled_test_headers(${target})
  endif()
endfunction()

function(tolvex_test name)
  cmake_parse_arguments(ARG "AUTOMOC;QT" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TOLVEX_TESTS ${name})
  set(reused_objects "${TOLVEX_REUSED_TEST_${name}}")
  if(reused_objects)
    # The sanitizer tree links the main tree's objects of the test's own files: what runs under the
    # sanitizers is the code under test, the libraries it names, compiled here.
    add_executable(${name} ${reused_objects})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  if(ARG_QT)
    set(main_library test_main_qt)
  else()
    set(main_library test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock test_support ${main_library})
  if(ARG_AUTOMOC AND NOT reused_objects)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(NOT reused_objects)
    tolvex_compile_like_tests(${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Readers of untrusted input, and code whose faults only a sanitizer shows (label sanitized), run
  # again in the sanitizer tree.
  if("untrusted" IN_LIST ARG_LABELS OR "sanitized" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY TOLVEX_UNTRUSTED_TESTS ${name})
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  # One CTest test per executable: starting a process per test case costs more than the tests.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Position-independent code for the program's libraries a module links, and theirs in turn: the
# libraries on Qt are so already, the few others are compiled so too.
function(tolvex_make_position_independent)
  foreach(dep ${ARGN})
    if(NOT TARGET ${dep})
      continue()
    endif()
    get_target_property(imported ${dep} IMPORTED)
    get_target_property(done ${dep} POSITION_INDEPENDENT_CODE)
    if(imported OR done)
      continue()
    endif()
    set_target_properties(${dep} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    get_target_property(links ${dep} LINK_LIBRARIES)
    if(links)
      tolvex_make_position_independent(${links})
    endif()
  endforeach()
endfunction()

function(tolvex_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  tolvex_make_position_independent(${ARG_DEPS})
  add_library(tolvex_${name} MODULE ${ARG_SOURCES})
  target_include_directories(tolvex_${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(tolvex_${name} PRIVATE ${ARG_DEPS})
  set_target_properties(tolvex_${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/app" CXX_VISIBILITY_PRESET hidden)
  if(TOLVEX_UNITY_LIBRARIES)
    tolvex_unity_build(tolvex_${name} ${TOLVEX_LIBRARY_UNITY_BATCH})
  endif()
  set_property(GLOBAL APPEND PROPERTY TOLVEX_MODULES tolvex_${name})
endfunction()

# Makes the executable depend on every module, so building it builds what it loads.
function(tolvex_add_module_dependencies executable)
  get_property(modules GLOBAL PROPERTY TOLVEX_MODULES)
  if(modules AND TARGET ${executable})
    add_dependencies(${executable} ${modules})
  endif()
endfunction()

function(tolvex_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/bench")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

function(tolvex_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(entry "${PROJECT_SOURCE_DIR}/tests/fuzz/${name}_fuzz.cpp")
  if(TOLVEX_FUZZ)
    set(executable fuzz_${name})
    add_executable(${executable} ${entry} ${ARG_SOURCES})
    target_link_libraries(${executable} PRIVATE ${ARG_DEPS} fuzz_support fuzz_default_initialize
                                                fuzz_edge_coverage "${TOLVEX_FUZZ_ENGINE_ARCHIVE}")
    set_property(GLOBAL APPEND PROPERTY TOLVEX_FUZZ_TARGETS ${name})
  else()
    set(executable fuzz_${name}_replay)
    add_executable(${executable} ${entry} ${ARG_SOURCES})
    target_link_libraries(${executable} PRIVATE ${ARG_DEPS} fuzz_support fuzz_default_initialize fuzz_replay_main)
    add_test(NAME ${executable} COMMAND ${executable} "${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name}"
                                        "${PROJECT_BINARY_DIR}/fuzz_seeds/${name}")
    # Under ASan a single allocation past 512 MiB is a fault, as it is for the fuzzer.
    set_tests_properties(${executable} PROPERTIES LABELS untrusted TIMEOUT 300
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:max_allocation_size_mb=512:allocator_may_return_null=0")
    set_property(GLOBAL APPEND PROPERTY TOLVEX_UNTRUSTED_TESTS ${executable})
  endif()
  target_include_directories(${executable} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  add_dependencies(${executable} fuzz_seeds)
endfunction()

# Adds every listed subdirectory that exists, so areas can land one at a time.
function(tolvex_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Writes build/untrusted_tests.txt: the test executables labelled "untrusted" or "sanitized", which the
# test script builds and runs again under the sanitizers.
function(tolvex_write_untrusted_list)
  get_property(names GLOBAL PROPERTY TOLVEX_UNTRUSTED_TESTS)
  list(JOIN names "\n" text)
  file(WRITE "${PROJECT_BINARY_DIR}/untrusted_tests.txt" "${text}\n")
  if(NOT TOLVEX_SANITIZE)
    tolvex_write_reusable_libraries(${names})
  endif()
endfunction()

# The program's libraries the given targets link, directly or through others (see tolvex_link_closure
# for FORWARDING_ONLY: the libraries they name).
function(tolvex_linked_libraries result)
  get_property(libraries GLOBAL PROPERTY TOLVEX_LIBRARIES)
  tolvex_link_closure(linked ${ARGN})
  set(found)
  foreach(item ${linked})
    if(item IN_LIST libraries)
      list(APPEND found ${item})
    endif()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Writes build-fuzz/reusable_libraries.cmake: the program's libraries the fuzz targets link, which this
# tree builds under ASan and UBSan, for the sanitizer tree to link instead of compiling them again.
function(tolvex_write_fuzz_reusable_libraries)
  get_property(names GLOBAL PROPERTY TOLVEX_FUZZ_TARGETS)
  list(TRANSFORM names PREPEND fuzz_)
  tolvex_linked_libraries(linked ${names})
  set(text "# Generated: the libraries the sanitizer tree links from the fuzzing tree. Do not edit.\n")
  foreach(library ${linked})
    string(APPEND text "set(TOLVEX_REUSED_${library} \"$<TARGET_FILE:${library}>\")\n")
  endforeach()
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/reusable_libraries.cmake" CONTENT "${text}")
endfunction()

# Writes build/reusable_libraries.cmake for the sanitizer tree (TOLVEX_REUSE_TREE): every library of the
# program that no untrusted test or fuzz target names, with the path of its archive in this tree, and the
# object files of each untrusted test's own files. The sanitizer tree compiles only the named libraries,
# the readers under test, with the sanitizers, and links this tree's build of the rest (the interface, the
# stores, the platform layer, the test bodies), which reads no untrusted input itself: it was most of that
# tree's compile time.
function(tolvex_write_reusable_libraries)
  tolvex_linked_libraries(sanitized FORWARDING_ONLY ${ARGN})
  get_property(libraries GLOBAL PROPERTY TOLVEX_LIBRARIES)
  set(text "# Generated: the libraries the sanitizer tree links from this tree. Do not edit.\n")
  foreach(library ${libraries})
    if(NOT library IN_LIST sanitized)
      string(APPEND text "set(TOLVEX_REUSED_${library} \"$<TARGET_FILE:${library}>\")\n")
    endif()
  endforeach()
  get_property(tests GLOBAL PROPERTY TOLVEX_TESTS)
  foreach(test ${ARGN})
    if(test IN_LIST tests)
      string(APPEND text "set(TOLVEX_REUSED_TEST_${test} \"$<TARGET_OBJECTS:${test}>\")\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/reusable_libraries.cmake" CONTENT "${text}")
endfunction()
