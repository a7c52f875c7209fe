#include "framework/storage/atomic_file.h"
#include "support/file_kinds_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace framework::storage {
namespace {

using tolvex::testing::write_file;

struct ReadCase {
    const char* name;
    std::size_t size;
    std::uint64_t max_bytes;
    bool fits;
};

// Sizes around the limit, around the reader's own pieces (64 KiB), and large enough for a regular file to be
// read in pieces at once (a megabyte each).
const ReadCase READ_CASES[] = {
    {"empty", 0, 10, true},
    {"empty_at_a_limit_of_nothing", 0, 0, true},
    {"one_byte_over_a_limit_of_nothing", 1, 0, false},
    {"exactly_the_limit", 100, 100, true},
    {"one_byte_over_the_limit", 101, 100, false},
    {"larger_than_a_piece", (1 << 16) * 3 + 7, 1 << 20, true},
    {"far_over_the_limit", (1 << 16) * 3 + 7, 1 << 16, false},
    {"megabytes_in_pieces", (1 << 20) * 5 + 12'345, 1 << 23, true},
    {"megabytes_exactly_at_the_limit", (1 << 20) * 3, (1 << 20) * 3, true},
    {"megabytes_one_byte_over_the_limit", (1 << 20) * 3 + 1, (1 << 20) * 3, false},
};

// Bytes that differ from position to position, so a piece read twice or out of place shows.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

class ReadWholeFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWholeFile, gives_every_byte_or_too_big) {
    const auto& c = GetParam();
    tolvex::testing::TempFolder folder;
    const auto path = folder.path() / "file";
    const auto bytes = pattern(c.size);
    write_file(path, bytes);
    const auto read = read_whole_file(path, c.max_bytes);
    if (c.fits) {
        ASSERT_TRUE(read.has_value()) << read.error();
        EXPECT_TRUE(*read == bytes) << "read " << read->size() << " bytes of " << bytes.size();
    } else {
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, core::FileErrorKind::TooLarge) << read.error();
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, ReadWholeFile, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe has no size to go by: its bytes come in pieces until the writer closes it.
TEST(ReadWholeFileOfAPipe, reads_until_the_writer_closes_and_keeps_to_the_limit) {
    tolvex::testing::TempFolder folder;
    const auto path = folder.path() / "pipe";
    const auto bytes = pattern((1 << 16) * 2 + 3);
    for (const std::uint64_t limit : {std::uint64_t{1} << 20, std::uint64_t{1} << 16}) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        std::thread writer([&] {
            // The reader stops at the limit and closes its end: the write then fails instead of killing us.
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
            write_file(path, bytes);
        });
        const auto read = read_whole_file(path, limit);
        writer.join();
        ::unlink(path.c_str());
        if (limit > bytes.size()) {
            ASSERT_TRUE(read.has_value()) << read.error();
            EXPECT_TRUE(*read == bytes);
        } else {
            ASSERT_FALSE(read.has_value());
            EXPECT_EQ(read.error().kind, core::FileErrorKind::TooLarge) << read.error();
        }
    }
}

TEST(ReadWholeFileOfNothing, a_missing_file_is_not_found) {
    tolvex::testing::TempFolder folder;
    const auto read = read_whole_file(folder.path() / "absent", 10);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, core::FileErrorKind::NotFound);
    EXPECT_EQ(read.error().system_error, ENOENT);
}

// The store reads only its own plain files; what else stands under a name is told by its kind, so the
// store can leave a folder alone, set a planted link aside and treat a missing file as an empty store.
TEST(ReadStoreFile, what_stands_under_the_name_is_told_by_its_kind) {
    const tolvex::testing::FileKindsFolder folder;
    using enum core::FileErrorKind;
    const struct {
        const char* name;
        std::uint64_t cap;
        std::optional<std::uint64_t> expected_bytes;
        std::optional<core::FileErrorKind> kind;  // none: read
    } cases[] = {
        {"plain", 12, 12, std::nullopt}, {"plain", 11, {}, TooLarge},  {"plain", 100, 13, WrongSize},
        {"missing", 100, {}, NotFound},  {"link", 100, {}, Link},      {"folder", 100, {}, Folder},
        {"pipe", 100, {}, NotRegular},   {"shared", 100, {}, OpenToOthers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tolvex::testing::expect_file_read(read_store_file_at(folder.fd(), c.name, c.cap, c.expected_bytes), c.kind);
    }
}

}  // namespace
}  // namespace framework::storage
