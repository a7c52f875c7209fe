# The fuzzing tree (TOLVEX_FUZZ): every file is compiled by GCC under ASan and UBSan with two kinds of
# coverage callbacks, and the fuzz targets link libFuzzer (Debian's libfuzzer-15-dev). The program itself
# is never built here; only the libraries the targets name are (Ninja builds what the targets need).
#
# Coverage: GCC has no -fsanitize=fuzzer and no inline counters. -fsanitize-coverage=trace-pc calls
# __sanitizer_cov_trace_pc at every basic block; tests/fuzz/support/edge_coverage.cpp turns those calls
# into edge counters that libFuzzer reads (libFuzzer's own trace_pc only stops the process, so the copy of
# its archive made below has that one symbol weakened). -fsanitize-coverage=trace-cmp feeds comparisons to
# libFuzzer's value profile (-use_value_profile=1), which solves magic numbers and lengths.

set(CMAKE_C_FLAGS_FUZZ "-O1" CACHE STRING "C flags of the fuzzing tree")
set(CMAKE_CXX_FLAGS_FUZZ "-O1" CACHE STRING "C++ flags of the fuzzing tree")

add_compile_options(-fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all
                    -fsanitize-coverage=trace-pc,trace-cmp)
add_link_options(-fsanitize=address,undefined)

find_file(TOLVEX_LIBFUZZER_ARCHIVE libFuzzer.a
  PATHS /usr/lib/llvm-15/lib /usr/lib/llvm-16/lib /usr/lib/llvm-14/lib
  NO_DEFAULT_PATH)
if(NOT TOLVEX_LIBFUZZER_ARCHIVE)
  message(FATAL_ERROR "the fuzzing tree needs libFuzzer.a (Debian 12: apt-get install libfuzzer-15-dev)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TOLVEX_LIBFUZZER_ARCHIVE}")
set(TOLVEX_FUZZ_ENGINE_ARCHIVE "${PROJECT_BINARY_DIR}/libFuzzer-edges.a")
execute_process(
  COMMAND "${CMAKE_OBJCOPY}" --weaken-symbol=__sanitizer_cov_trace_pc "${TOLVEX_LIBFUZZER_ARCHIVE}"
          "${TOLVEX_FUZZ_ENGINE_ARCHIVE}"
  RESULT_VARIABLE weakened)
if(NOT weakened EQUAL 0)
  message(FATAL_ERROR "objcopy could not copy ${TOLVEX_LIBFUZZER_ARCHIVE}")
endif()
