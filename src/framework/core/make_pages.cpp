#include "framework/core/make_pages.h"

#include <cstdint>
#include <unistd.h>

namespace framework::core {

void make_pages(void* begin, std::size_t bytes) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    auto* const from = static_cast<char*>(begin);
    auto* const to = from + bytes;
    // The first byte of the range, then the first of each later page: every page the range touches.
    for (char* at = from; at < to;) {
        *static_cast<volatile char*>(at) = 0;
        const auto next = (reinterpret_cast<std::uintptr_t>(at) / page + 1) * page;
        at = from + (next - reinterpret_cast<std::uintptr_t>(from));
    }
}

}  // namespace framework::core
