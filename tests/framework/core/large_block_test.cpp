#include "framework/core/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>

namespace framework::core {
namespace {

// The mapping of this process that holds `address`: its bounds and whether it asks for huge pages.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool huge = false;
};

Mapping mapping_at(std::uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping found;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = start <= address && address < end;
            if (inside)
                found = {start, end, false};
        } else if (inside && line.starts_with("VmFlags:")) {
            found.huge = line.find(" hg") != std::string::npos;
        }
    }
    return found;
}

constexpr std::uintptr_t HUGE = HUGE_PAGE_BYTES;

// A fresh anonymous block of three huge pages and a bit, starting a page past a huge-page boundary: the
// advice covers exactly the two whole huge pages inside it, and the ragged ends keep small pages.
TEST(LargeBlock, only_the_whole_huge_pages_inside_the_block_are_advised) {
    const std::size_t span = 6 * HUGE_PAGE_BYTES;
    void* area = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    if (::madvise(area, 4096, MADV_NOHUGEPAGE) != 0) {
        ::munmap(area, span);
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    const auto aligned = (reinterpret_cast<std::uintptr_t>(area) + HUGE - 1) & ~(HUGE - 1);
    const std::uintptr_t block = aligned + 4096;
    const std::size_t bytes = 3 * HUGE_PAGE_BYTES;  // ends a page past the fourth boundary

    advise_large_block(reinterpret_cast<void*>(block), bytes);
    const Mapping inner = mapping_at(aligned + HUGE);
    EXPECT_TRUE(inner.huge);
    EXPECT_EQ(inner.start, aligned + HUGE);
    EXPECT_EQ(inner.end, aligned + 3 * HUGE);
    EXPECT_FALSE(mapping_at(block).huge);
    EXPECT_FALSE(mapping_at(block + bytes - 1).huge);

    // A block holding no whole huge page, and no block at all, change nothing.
    advise_large_block(reinterpret_cast<void*>(aligned + 4 * HUGE + 4096), HUGE_PAGE_BYTES);
    advise_large_block(nullptr, bytes);
    EXPECT_FALSE(mapping_at(aligned + 4 * HUGE + 4096).huge);
    ::munmap(area, span);
}

}  // namespace
}  // namespace framework::core
