/*
 * Opens every library first, then looks each name up in them and writes its address into the table
 * entry of the same index.
 */
#include "framework/core/late_libraries.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace framework::core {

namespace {

[[noreturn]] void give_up(const char* what, const char* name, const char* reason) {
    std::fprintf(stderr, "tolvex: cannot load %s %s: %s\n", what, name, reason ? reason : "unknown error");
    std::abort();
}

}  // namespace

void load_late_libraries(const char* const* libraries, std::size_t library_count, const char* const* names,
                         std::size_t name_count, void** table) {
    std::vector<void*> handles;
    for (std::size_t i = 0; i < library_count; ++i) {
        void* handle = dlopen(libraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            give_up("library", libraries[i], dlerror());
        handles.push_back(handle);
    }
    // The handles are tried in the order the libraries were given, so the first library that
    // defines a name wins.
    for (std::size_t i = 0; i < name_count; ++i) {
        void* address = nullptr;
        for (void* handle : handles)
            if ((address = dlsym(handle, names[i])))
                break;
        if (!address)
            give_up("function", names[i], "no loaded library defines it");
        // Release order makes the loading done before this store visible to a thread that reads
        // the entry with acquire order.
        __atomic_store_n(&table[i], address, __ATOMIC_RELEASE);
    }
}

}  // namespace framework::core
