// FFmpeg and SDL2 loaded at the first call into them, not at start: together they map over a hundred
// libraries (FFmpeg's codecs and what those link), which a first window does not need. The program
// links a stand-in for each function it calls (generated from late_symbols.txt); every stand-in jumps
// through one table entry, which points first at a common thunk. The thunk keeps the call's argument
// registers, loads the libraries once (any thread; the others wait), fills the whole table with the real
// addresses and jumps to the real function with the registers as the caller left them, so variadic
// calls pass through unchanged. Later calls cost one indirect jump.
// A library or function that cannot be loaded ends the process with the loader's message: the program
// was built against them and cannot go on without them.

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <vector>

extern "C" {
// Defined by the generated stand-ins.
extern void* tolvex_late_table[];
extern const char* const tolvex_late_names[];
extern const std::size_t tolvex_late_count;
void tolvex_late_resolve();
}

namespace framework::media {

namespace {

// The libraries' run-time names, in the order a name is looked up (given by the build).
constexpr std::array LATE_LIBRARIES{TOLVEX_LATE_LIBRARIES};

[[noreturn]] void give_up(const char* what, const char* name, const char* reason) {
    std::fprintf(stderr, "tolvex: cannot load %s %s: %s\n", what, name, reason ? reason : "unknown error");
    std::abort();
}

void load_all() {
    std::vector<void*> handles;
    for (const char* library : LATE_LIBRARIES) {
        void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            give_up("library", library, dlerror());
        handles.push_back(handle);
    }
    for (std::size_t i = 0; i < tolvex_late_count; ++i) {
        void* address = nullptr;
        for (void* handle : handles)
            if ((address = dlsym(handle, tolvex_late_names[i])))
                break;
        if (!address)
            give_up("function", tolvex_late_names[i], "no loaded library defines it");
        __atomic_store_n(&tolvex_late_table[i], address, __ATOMIC_RELEASE);
    }
}

}  // namespace

}  // namespace framework::media

extern "C" void tolvex_late_resolve() {
    static std::once_flag once;
    std::call_once(once, framework::media::load_all);
}
