#pragma once
// Large blocks a start fills at once (the kept store's file image, the library's text and its tracks: about
// 40 MB with 50,000 tracks). Fresh memory costs one page fault per 4 KiB page at its first touch, and a
// fault is dear in a virtual machine; the hint asks the kernel to back the block with 2 MiB pages instead,
// where the system allows them for blocks that ask (transparent huge pages in "madvise" mode). A hint only:
// nothing changes where the kernel does not take it. Any thread.

#include <cstddef>

namespace framework::core {

// Blocks smaller than this hold no whole huge page and are left alone.
inline constexpr std::size_t HUGE_PAGE_BYTES = std::size_t{2} << 20;

// Call before the block's first touch: only pages not yet touched change. The whole huge pages inside
// [data, data + bytes) are advised; the block's ragged ends keep small pages, so no memory outside it is
// claimed.
void advise_large_block(const void* data, std::size_t bytes);

}  // namespace framework::core
