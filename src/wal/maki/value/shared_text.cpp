/*
 * Allocates and frees the blocks behind SharedText: header and bytes share one allocation, so the
 * last release returns both with a single delete.
 */
#include "wal/maki/value/shared_text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tolvex::wal::maki {

constinit thread_local std::uint64_t t_bytes_made = 0;

TextBlock* new_text_block(std::string_view text) {
    const std::size_t size = std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max() - 64);
    t_bytes_made += size;
    // No room is kept for a terminating zero, so readers must go by size.
    void* memory = ::operator new(sizeof(TextBlock) + size);
    auto* block = new (memory) TextBlock{1, static_cast<std::uint32_t>(size)};
    if (size > 0)
        std::memcpy(block + 1, text.data(), size);
    return block;
}

void release_text(TextBlock* block) {
    if (--block->refs == 0)
        ::operator delete(block);
}

}  // namespace tolvex::wal::maki
