# Build-time choices for every target: the linker and how much debug information the compiler writes.
# The figures behind them and the plan for keeping the build fast are in ARCHITECTURE.md ("Build time").
#
# TOLVEX_LINKER (auto|lld|mold|bfd): auto takes lld when the compiler can use it. A test executable
#   links in about a second with lld against ten or more with the default bfd linker.
# TOLVEX_DEBUG_INFO (lines|full|none): lines (-g1) keeps file, line and function for backtraces,
#   profilers and sanitizer reports, and costs a third of the compile time that full (-g) does at -O2,
#   where tracking variables through optimised code is the expensive part. Set full to inspect variables.
include(CheckCXXSourceCompiles)

set(TOLVEX_LINKER auto CACHE STRING "Linker: auto, lld, mold or bfd")
set_property(CACHE TOLVEX_LINKER PROPERTY STRINGS auto lld mold bfd)
set(TOLVEX_DEBUG_INFO lines CACHE STRING "Debug information: lines, full or none")
set_property(CACHE TOLVEX_DEBUG_INFO PROPERTY STRINGS lines full none)

function(tolvex_linker_works linker result)
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fuse-ld=${linker}")
  check_cxx_source_compiles("int main() { return 0; }" ${result})
endfunction()

if(TOLVEX_LINKER STREQUAL "auto")
  tolvex_linker_works(lld TOLVEX_HAVE_LLD)
  if(TOLVEX_HAVE_LLD)
    set(tolvex_linker lld)
  else()
    set(tolvex_linker bfd)
    message(STATUS "lld not found: linking with the default linker (install lld for faster links)")
  endif()
else()
  set(tolvex_linker "${TOLVEX_LINKER}")
endif()
if(NOT tolvex_linker STREQUAL "bfd")
  add_link_options("-fuse-ld=${tolvex_linker}")
endif()
message(STATUS "Linker: ${tolvex_linker}, debug information: ${TOLVEX_DEBUG_INFO}")

# The build types' own -g is replaced, so the choice holds for Debug (the sanitizer tree) and
# RelWithDebInfo alike.
foreach(config DEBUG RELWITHDEBINFO)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " " flags "${CMAKE_${lang}_FLAGS_${config}}")
    string(STRIP "${flags}" flags)
    set(CMAKE_${lang}_FLAGS_${config} "${flags}")
  endforeach()
endforeach()
if(TOLVEX_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(TOLVEX_DEBUG_INFO STREQUAL "full")
  add_compile_options(-g)
endif()
