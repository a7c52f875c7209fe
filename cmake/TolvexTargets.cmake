# Helpers that keep every area's CMakeLists.txt to a few lines.
#
# tolvex_library(<name> SOURCES ... [DEPS ...] [AUTOMOC])
#   A static library whose headers are included from the src/ root ("framework/log/log.h").
# tolvex_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [QT] [AUTOMOC] [TIMEOUT s])
#   A GoogleTest executable registered with CTest as one test. Tests run headless:
#   offscreen Qt, SDL's dummy audio driver, a private temporary data folder; the test main sets
#   TOLVEX_TEST_SOURCE_DIR and TOLVEX_TEST_BINARY_DIR (the repository and the build tree). QT gives the process
#   an offscreen QApplication before the tests run.
# tolvex_bench(<name> SOURCES ... [DEPS ...])
#   A Google Benchmark executable under bench/.
# tolvex_fuzz_target(<name> DEPS ... [SOURCES ...])
#   A fuzz target: tests/fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput (and may define
#   LLVMFuzzerInitialize). In the fuzzing tree (TOLVEX_FUZZ) it is fuzz_<name>, linked with libFuzzer; in
#   every other tree it is fuzz_<name>_replay, a CTest test labelled "untrusted" that runs the entry over
#   the kept inputs in tests/fuzz/corpus/<name>/ and the seeds tests/fuzz/make_seeds.py writes.

function(tolvex_library name)
  cmake_parse_arguments(ARG "AUTOMOC" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

function(tolvex_test name)
  cmake_parse_arguments(ARG "AUTOMOC;QT" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  if(ARG_QT)
    set(main_library test_main_qt)
  else()
    set(main_library test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock test_support ${main_library})
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if("untrusted" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY TOLVEX_UNTRUSTED_TESTS ${name})
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  # One CTest test per executable: starting a process per test case costs more than the tests.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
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

# Writes build/untrusted_tests.txt: the test executables labelled "untrusted", which the test
# script builds and runs again under the sanitizers.
function(tolvex_write_untrusted_list)
  get_property(names GLOBAL PROPERTY TOLVEX_UNTRUSTED_TESTS)
  list(JOIN names "\n" text)
  file(WRITE "${PROJECT_BINARY_DIR}/untrusted_tests.txt" "${text}\n")
endfunction()
