#pragma once
// Shared libraries loaded at the first call into them, not at start (cmake/TolvexLateLibraries.cmake
// makes a set of them from a list of functions): the program links a stand-in for each function it calls,
// and every stand-in jumps through one table entry, which points first at the set's thunk. The thunk
// keeps the call's argument registers, has the set loaded once (any thread; the others wait), and jumps
// to the real function with the registers as the caller left them, so variadic calls pass through
// unchanged. Later calls cost one indirect jump.

#include <cstddef>

namespace framework::core {

// Opens `libraries` (run-time names, in the order a function is looked up) and fills `table` with the
// address of each of `names`. A library or function that cannot be loaded ends the process with the
// loader's message: the program was built against them and cannot go on without them.
void load_late_libraries(const char* const* libraries, std::size_t library_count, const char* const* names,
                         std::size_t name_count, void** table);

}  // namespace framework::core
