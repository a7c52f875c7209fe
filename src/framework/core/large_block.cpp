#include "framework/core/large_block.h"

#include <cstdint>
#include <sys/mman.h>

namespace framework::core {

void advise_large_block(const void* data, std::size_t bytes) {
    if (data == nullptr || bytes < HUGE_PAGE_BYTES)
        return;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (from + HUGE_PAGE_BYTES - 1) & ~(std::uintptr_t{HUGE_PAGE_BYTES} - 1);
    const std::uintptr_t last = (from + bytes) & ~(std::uintptr_t{HUGE_PAGE_BYTES} - 1);
    if (last <= first)
        return;
    // A refusal (no transparent huge pages on this system) leaves the block as it was.
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace framework::core
