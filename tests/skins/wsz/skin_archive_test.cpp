// The skin archive: keys by base name in ASCII lower case, the first entry of a key winning, and every
// entry that cannot be used left out while the others stay: folders, the 8 MiB boundary, encrypted and
// damaged entries; bytes that are no archive, and a file over the size cap.

#include "skins/wsz/skin_archive.h"

#include "support/zip_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace tolvex::skins;
using tolvex::testing::make_zip;
using tolvex::testing::ZipCompression;
using tolvex::testing::ZipEntrySpec;

struct KeyCase {
    const char* name;
    const char* entry;
    const char* key;
};

constexpr KeyCase KEY_CASES[] = {
    {"folders_and_case_do_not_count", "Skin/Main.BMP", "main.bmp"},
    {"backslashes_separate_too", "a\\b\\TEXT.BMP", "text.bmp"},
    {"a_name_without_separator_is_used_whole", "VisColor.TXT", "viscolor.txt"},
    {"non_ascii_letters_keep_their_case", "\xC3\x84.bmp", "\xC3\x84.bmp"},
    {"a_trailing_separator_leaves_nothing", "folder/", ""},
};

class SkinArchiveKey : public testing::TestWithParam<KeyCase> {};

TEST_P(SkinArchiveKey, is_the_base_name_in_ascii_lower_case) {
    EXPECT_EQ(skin_archive_key(GetParam().entry), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinArchiveKey, testing::ValuesIn(KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkinArchive, entry_zero_wins_over_entry_three_of_the_same_key) {
    const auto archive = open_skin_archive(
        make_zip({{"Skin/MAIN.BMP", "first"}, {"region.txt", "r"}, {"Ä.bmp", "umlaut"}, {"main.bmp", "fourth"}}));
    ASSERT_TRUE(archive) << archive.error();
    EXPECT_EQ(archive->size(), 3u);
    EXPECT_EQ(archive->at("main.bmp"), "first");
    EXPECT_EQ(archive->at("\xC3\x84.bmp"), "umlaut");
}

TEST(SkinArchive, leaves_out_folders_and_an_archive_of_folders_is_empty) {
    const auto mixed =
        open_skin_archive(make_zip({ZipEntrySpec{"skin/", "", {}, true}, ZipEntrySpec{"skin/main.bmp", "m"}}));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->size(), 1u);
    const auto folders =
        open_skin_archive(make_zip({ZipEntrySpec{"a/", "", {}, true}, ZipEntrySpec{"a/b/", "", {}, true}}));
    ASSERT_TRUE(folders);
    EXPECT_TRUE(folders->empty());
}

TEST(SkinArchive, reads_an_entry_of_8_MiB_and_leaves_out_one_byte_more) {
    const std::string exact(8 * SKIN_MIB, 'e');
    const std::string over(8 * SKIN_MIB + 1, 'o');
    const auto archive = open_skin_archive(make_zip({{"exact.bmp", exact}, {"over.bmp", over}, {"small.txt", "s"}}));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->at("exact.bmp").size(), exact.size());
    EXPECT_FALSE(archive->contains("over.bmp"));
    EXPECT_EQ(archive->at("small.txt"), "s");
}

TEST(SkinArchive, leaves_out_encrypted_and_damaged_entries_and_keeps_the_others) {
    std::string bytes = make_zip({ZipEntrySpec{"main.bmp", "main"},
                                  ZipEntrySpec{"secret.bmp", "hidden", ZipCompression::Deflate, false, true},
                                  ZipEntrySpec{"broken.bmp", "THESE-STORED-BYTES-BREAK", ZipCompression::Store},
                                  ZipEntrySpec{"text.bmp", "text"}});
    tolvex::testing::damage_first(bytes, "THESE-STORED-BYTES-BREAK");
    const auto archive = open_skin_archive(bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->size(), 2u);
    EXPECT_TRUE(archive->contains("main.bmp"));
    EXPECT_TRUE(archive->contains("text.bmp"));
}

TEST(SkinArchive, a_damaged_first_entry_leaves_its_key_to_a_later_one) {
    std::string bytes = make_zip({ZipEntrySpec{"a/main.bmp", "FIRST-MAIN-TO-BREAK", ZipCompression::Store},
                                  ZipEntrySpec{"b/main.bmp", "second"}});
    tolvex::testing::damage_first(bytes, "FIRST-MAIN-TO-BREAK");
    const auto archive = open_skin_archive(bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->at("main.bmp"), "second");
}

TEST(SkinArchive, bytes_that_are_no_archive_name_the_readers_text) {
    EXPECT_EQ(open_skin_archive("definitely not a zip").error(), "not a zip archive (Not a zip archive)");
    const std::string whole = make_zip({{"main.bmp", std::string(4000, 'm')}});
    const auto truncated = open_skin_archive(whole.substr(0, whole.size() - 30));
    ASSERT_FALSE(truncated);
    EXPECT_TRUE(truncated.error().starts_with("not a zip archive (")) << truncated.error();
}

TEST(SkinArchive, a_file_over_the_size_cap_is_refused_by_its_size) {
    const std::string huge(64 * SKIN_MIB + 1, 'x');
    EXPECT_EQ(open_skin_archive(huge).error(), "the file is larger than 64 MiB");
}

}  // namespace
