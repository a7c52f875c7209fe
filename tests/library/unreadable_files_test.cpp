// The names a notice gives for files that could not be read: the file name only, a long one cut at a
// whole character.

#include "library/unreadable_files.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex::library {
namespace {

TEST(UnreadableFileNames, are_file_names_and_a_long_one_is_cut_at_a_whole_character) {
    EXPECT_EQ(shown_file_name("/music/album/cut.flac"), "cut.flac");
    EXPECT_EQ(shown_file_name("C:\\music\\cut.flac"), "cut.flac");
    const std::string long_name = std::string(58, 'a') + "\u00e9\u00e9.mp3";  // the cut falls inside an é
    const std::string shown = shown_file_name("/m/" + long_name);
    EXPECT_EQ(shown, std::string(58, 'a') + "\u00e9\u2026");
    EXPECT_EQ(shown_file_name("/m/" + std::string(UNREADABLE_NAME_BYTES, 'b')),
              std::string(UNREADABLE_NAME_BYTES, 'b'));
}

}  // namespace
}  // namespace tolvex::library
