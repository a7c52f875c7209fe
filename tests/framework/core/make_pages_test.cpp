#include "framework/core/make_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace framework::core {
namespace {

// Fresh anonymous pages, none of them made yet.
struct FreshPages {
    explicit FreshPages(std::size_t count)
        : page(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))),
          bytes(count * page),
          data(static_cast<char*>(::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {
    }
    ~FreshPages() { ::munmap(data, bytes); }

    // Which pages stand in memory.
    std::vector<bool> made() const {
        std::vector<unsigned char> in(bytes / page);
        EXPECT_EQ(::mincore(data, bytes, in.data()), 0);
        std::vector<bool> out;
        for (const unsigned char c : in)
            out.push_back((c & 1) != 0);
        return out;
    }

    const std::size_t page;
    const std::size_t bytes;
    char* const data;
};

TEST(MakePages, makes_every_page_the_range_touches_and_writes_nothing_outside_it) {
    FreshPages pages(8);
    ASSERT_NE(pages.data, MAP_FAILED);
    // The range starts inside page 1 and ends inside page 5; the bytes beside it hold what a caller put
    // there (a vector's tracks before its reserved room).
    const std::size_t from = pages.page + 100;
    const std::size_t to = 5 * pages.page + 7;
    std::memset(pages.data + pages.page, 'a', 100);
    std::memset(pages.data + to, 'b', 10);
    make_pages(pages.data + from, to - from);
    EXPECT_EQ(pages.made(), (std::vector<bool>{false, true, true, true, true, true, false, false}));
    for (std::size_t at = pages.page; at < from; ++at)
        ASSERT_EQ(pages.data[at], 'a') << at;
    for (std::size_t at = to; at < to + 10; ++at)
        ASSERT_EQ(pages.data[at], 'b') << at;
    for (std::size_t at = from; at < to; ++at)
        ASSERT_EQ(pages.data[at], 0) << at;
}

TEST(MakePages, an_empty_range_makes_nothing) {
    FreshPages pages(2);
    ASSERT_NE(pages.data, MAP_FAILED);
    make_pages(pages.data + 10, 0);
    EXPECT_EQ(pages.made(), (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace framework::core
