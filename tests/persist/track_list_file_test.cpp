// The track list read straight from its file, in pieces and a block at a time, against the reader of its
// text: whatever the file's road gives is what the text gives, and the form the program writes never
// leaves it. Small pieces and blocks make lists of a few kilobytes take every path a kept library of
// 40 MB takes: pieces cut where one track ends, tracks across blocks and longer than a block, texts that
// hold the bytes of a track's end. A file that is not the bytes it was named with, or a read that fails,
// gives nothing, so the caller reads the file whole and meets the failure itself.

#include "persist/track_json.h"
#include "persist/track_list_reader.h"
#include "support/failing_calls.h"
#include "persist/track_lists.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace tolvex::persist {
namespace {

// A file holding `text`, open for reading.
class TextFile {
public:
    explicit TextFile(const std::string& text) : m_fd(::memfd_create("track-list", MFD_CLOEXEC)) {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::write(m_fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    ~TextFile() { ::close(m_fd); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Pieces of a kilobyte read through blocks of 64 bytes, of 256 (more than one track) and of 4 (the least).
const ListFileReading SMALL_READINGS[] = {{1024, 64}, {1024, 256}, {2048, 4}};

enum class Road { File, Whole };

struct FileCase {
    std::string name;
    std::string stored;
    Road road;
};

std::vector<FileCase> file_cases() {
    constexpr std::size_t COUNT = 200;  // about 20 KB
    auto long_texts = many_tracks(COUNT);
    for (std::size_t i = 0; i < COUNT; i += 9)
        long_texts[i].title = std::string(700 + i, 'x') + " \\ \"end\"";
    auto joins_in_texts = many_tracks(COUNT);
    for (std::size_t i = 0; i < COUNT; i += 11)
        joins_in_texts[i].title += "},{";  // with the text's closing quote, the bytes between two tracks
    std::string unknown_late = tracks_text(many_tracks(COUNT));
    unknown_late.replace(unknown_late.find(R"({"id":"local:190")"), 17, R"({"ident":"local:190")");
    const std::string written = tracks_text(many_tracks(COUNT));
    return {
        {"as_written", written, Road::File},
        {"texts_longer_than_a_block", tracks_text(long_texts), Road::File},
        {"texts_holding_the_join", tracks_text(joins_in_texts), Road::Whole},
        {"spaces_between_tracks", replaced_all(written, "},{", "}, {"), Road::Whole},
        {"whitespace_around_the_list", " \n" + written + "\n ", Road::File},
        {"unknown_member_late", unknown_late, Road::Whole},
        {"text_after_the_list", written + " x", Road::Whole},
        {"a_comma_before_the_bracket", written.substr(0, written.size() - 1) + ",]", Road::Whole},
        {"list_cut_short", written.substr(0, written.size() - 300), Road::Whole},
        {"no_list", std::string(20'000, ' '), Road::Whole},
        {"one_track", tracks_text(many_tracks(1)), Road::Whole},
    };
}

TEST(TrackListFile, what_the_file_gives_is_what_its_text_gives) {
    for (const auto& row : file_cases()) {
        SCOPED_TRACE(row.name);
        const TextFile file(row.stored);
        const auto whole = parse_tracks(row.stored);
        for (const auto& how : SMALL_READINGS) {
            SCOPED_TRACE("pieces of " + std::to_string(how.piece_bytes) + ", blocks of " +
                         std::to_string(how.block_bytes));
            const auto read = read_track_list_file(file.fd(), row.stored.size(), how);
            if (row.road == Road::File) {
                ASSERT_TRUE(read.has_value());
                ASSERT_TRUE(whole.has_value()) << whole.error().text;
                EXPECT_TRUE(*read == *whole);  // not EXPECT_EQ: a failure would print every track
            } else {
                EXPECT_FALSE(read.has_value());
            }
        }
        // The file's position is left where it was, for the caller's read of it whole.
        EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), static_cast<off_t>(row.stored.size()));
    }
}

TEST(TrackListFile, a_file_of_another_size_than_it_was_named_with_gives_nothing) {
    const std::string written = tracks_text(many_tracks(200));
    const TextFile file(written);
    const ListFileReading how{1024, 64};
    ASSERT_TRUE(read_track_list_file(file.fd(), written.size(), how).has_value());
    // The file grew since it was named, or is shorter than named (it shrank).
    EXPECT_FALSE(read_track_list_file(file.fd(), written.size() - 1, how).has_value());
    EXPECT_FALSE(read_track_list_file(file.fd(), written.size() + 1, how).has_value());
    EXPECT_FALSE(read_track_list_file(file.fd(), written.size() + 5000, how).has_value());
}

TEST(TrackListFile, any_read_that_fails_gives_nothing) {
    const std::string written = tracks_text(many_tracks(200));
    const TextFile file(written);
    const ListFileReading how{1024, 256};
    const auto whole = parse_tracks(written);
    ASSERT_TRUE(whole.has_value());
    long reads = 0;
    {
        testing::FailingCalls calls;
        ASSERT_TRUE(read_track_list_file(file.fd(), written.size(), how).has_value());
        reads = calls.calls();
    }
    ASSERT_GT(reads, 10);
    for (const int error : {EIO, EINTR}) {
        for (long nth = 1; nth <= reads; ++nth) {
            SCOPED_TRACE("read " + std::to_string(nth) + " of " + std::to_string(reads) + ", errno " +
                         std::to_string(error));
            testing::FailingCalls calls;
            calls.fail_nth(nth, error);
            const auto read = read_track_list_file(file.fd(), written.size(), how);
            // An interrupted read is made again; any other failure leaves the list to the whole read.
            if (error == EINTR) {
                ASSERT_TRUE(read.has_value());
                EXPECT_TRUE(*read == *whole);
            } else {
                EXPECT_FALSE(read.has_value());
            }
        }
    }
}

TEST(TrackListFile, a_list_too_short_to_cut_is_left_to_the_whole_read) {
    const std::string written = tracks_text(many_tracks(200));
    const TextFile file(written);
    EXPECT_FALSE(read_track_list_file(file.fd(), written.size()).has_value());  // 20 KB, pieces of 512 KB
    EXPECT_FALSE(read_track_list_file(file.fd(), written.size(), {0, 64}).has_value());
    EXPECT_FALSE(read_track_list_file(file.fd(), written.size(), {1024, 3}).has_value());
}

}  // namespace
}  // namespace tolvex::persist
