// The skin archive: keys by base name in ASCII lower case; of several entries of a key, hidden folders
// and "__MACOSX/" left out and the ones nearest the root kept, the newest by the archive's dates first,
// then in directory order, and a preferred folder put first; every entry that cannot be used left out
// while the others stay: folders, the 8 MiB boundary (remembered as too large), encrypted and damaged
// entries; bytes that are no archive, and a file over the size cap.

#include "skins/wsz/skin_archive.h"

#include "support/zip_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace tolvex::skins;
using tolvex::testing::make_zip;
using tolvex::testing::ZipCompression;
using tolvex::testing::ZipEntrySpec;

// Builds small zips in memory, opens them with open_skin_archive and asks which entry answers for
// a key. An entry's path yields three things that decide this: its key, its depth and its folder,
// and each has a table of spellings. The bytes of the entries are short labels, so a test can tell
// by content which of several entries of one name was chosen. The later tests turn to entries and
// whole files that cannot be read, where the outcome is either a smaller archive or an error with
// its kind and text.
struct KeyCase {
    const char* name;
    const char* entry;
    const char* key;
};

// Only A to Z are lowered: the two bytes of a non-ASCII letter pass through unchanged, so such
// names match only in the same case. A name that ends in a separator has an empty key.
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

// Gives the entry that find() picks, or a marker no test uses as content, so a missing key shows
// up as a readable mismatch instead of a null pointer being read.
std::string best(const SkinArchive& archive, std::string_view key) {
    const std::string* found = archive.find(key);
    return found ? *found : "(none)";
}

TEST(SkinArchive, the_entry_nearest_the_root_wins_wherever_it_stands) {
    const auto archive = open_skin_archive(make_zip({{"Skin/MAIN.BMP", "first"},
                                                     {"region.txt", "r"},
                                                     {"\xC3\x84.bmp", "umlaut"},
                                                     {"main.bmp", "fourth"},
                                                     {"Skin/Deeper/Main.bmp", "fifth"}}));
    ASSERT_TRUE(archive) << archive.error();
    // Five entries go in and three stay: both copies of main.bmp in folders lose to the one at the
    // root, though one of them stands before it.
    EXPECT_EQ(archive->entries().size(), 3u);
    EXPECT_EQ(best(*archive, "main.bmp"), "fourth");
    EXPECT_EQ(archive->all("main.bmp").size(), 1u);
    EXPECT_EQ(best(*archive, "\xC3\x84.bmp"), "umlaut");
}

TEST(SkinArchive, hidden_folders_and_mac_resource_forks_are_never_used) {
    const auto archive = open_skin_archive(make_zip({{"Fire/.xvpics/MAIN.BMP", "thumbnail"},
                                                     {"__MACOSX/Fire/._MAIN.BMP", "fork"},
                                                     {"__macosx/text.bmp", "fork"},
                                                     {"Fire/MAIN.BMP", "main"},
                                                     {".hidden/numbers.bmp", "hidden"}}));
    ASSERT_TRUE(archive);
    EXPECT_EQ(best(*archive, "main.bmp"), "main");
    // The fork would have the key ._main.bmp, so its absence shows the entry was left out and did
    // not merely lose to another.
    EXPECT_FALSE(archive->contains("._main.bmp"));
    EXPECT_FALSE(archive->contains("text.bmp"));
    EXPECT_FALSE(archive->contains("numbers.bmp"));
    // The Mac folder counts as hidden only at the root, a folder with a leading dot at a deeper
    // level too. A dot at the start of the file's own name hides nothing, and a ./ step adds no
    // depth.
    const struct {
        const char* name;
        bool hidden;
        std::size_t depth;
    } table[] = {{"main.bmp", false, 0},
                 {"Skin/main.bmp", false, 1},
                 {"a\\b\\main.bmp", false, 2},
                 {"./main.bmp", false, 0},
                 {"Skin/.xvpics/x.bmp", true, 2},
                 {"__MACOSX/x.bmp", true, 1},
                 {"Skin/__MACOSX/x.bmp", false, 2},
                 {".main.bmp", false, 0}};
    for (const auto& row : table) {
        EXPECT_EQ(is_hidden_skin_entry(row.name), row.hidden) << row.name;
        EXPECT_EQ(skin_entry_depth(row.name), row.depth) << row.name;
    }
}

// Copies the contents in the archive's own order, so a comparison checks the order as well as the
// set.
std::vector<std::string> contents_of(const SkinArchive& archive, std::string_view key) {
    std::vector<std::string> contents;
    for (const SkinArchive::Entry& entry : archive.all(key))
        contents.push_back(entry.bytes);
    return contents;
}

// Dates are counted in seconds, as DAY shows. Whole days between entries keep them well apart,
// whatever the precision of a zip's time stamps.
const std::int64_t FIRST_DAY = tolvex::testing::noon_of(2001, 6, 1);
constexpr std::int64_t DAY = 86'400;

// All the eqmain.bmp entries lie one folder deep, so depth cannot decide and the dates do: 600
// days later comes first, then 300, and the two of the same day keep the order of the directory.
TEST(SkinArchive, entries_of_one_key_equally_near_the_root_are_all_kept_the_newest_first_then_in_order) {
    const auto archive = open_skin_archive(make_zip({
        {.name = "Web/eqMain.bmp", .bytes = "2001, first", .modified = FIRST_DAY},
        {.name = "Web/cbuttons.bmp", .bytes = "c", .modified = FIRST_DAY},
        {.name = "Web/EQMAIN.BMP", .bytes = "2003", .modified = FIRST_DAY + 600 * DAY},
        {.name = "Old/eqmain.bmp", .bytes = "2001, second", .modified = FIRST_DAY},
        {.name = "Odd/eqmain.bmp", .bytes = "2002", .modified = FIRST_DAY + 300 * DAY},
    }));
    ASSERT_TRUE(archive);
    EXPECT_EQ(contents_of(*archive, "eqmain.bmp"),
              (std::vector<std::string>{"2003", "2002", "2001, first", "2001, second"}));
    // The folder is given in lower case, whatever the entry's spelling; prefer_folder relies on
    // such a common form.
    EXPECT_EQ(archive->all("eqmain.bmp").front().folder, "web");
    EXPECT_TRUE(archive->all("pledit.bmp").empty());
}

TEST(SkinArchive, a_preferred_folder_goes_first_for_every_key_however_it_is_spelt) {
    auto archive = open_skin_archive(make_zip({
        {.name = "Grey/main.bmp", .bytes = "grey main", .modified = FIRST_DAY},
        {.name = "Dark/Main.bmp", .bytes = "dark main", .modified = FIRST_DAY + DAY},
        {.name = "Grey/text.bmp", .bytes = "grey text", .modified = FIRST_DAY + 2 * DAY},
        {.name = "DARK\\TEXT.BMP", .bytes = "dark text", .modified = FIRST_DAY},
        {.name = "Grey/numbers.bmp", .bytes = "grey numbers"},
    }));
    ASSERT_TRUE(archive);
    // Before a preference is set the date decides: the grey text is two days newer than the dark
    // one.
    EXPECT_EQ(best(*archive, "text.bmp"), "grey text");
    // Dark/Main.bmp is a day newer than the grey one, so it stands first and its folder becomes
    // the preferred one. For text.bmp that overrules the dates, and DARK with a backslash counts
    // as the same folder.
    archive->prefer_folder(archive->all("main.bmp").front().folder);
    EXPECT_EQ(contents_of(*archive, "main.bmp"), (std::vector<std::string>{"dark main", "grey main"}));
    EXPECT_EQ(contents_of(*archive, "text.bmp"), (std::vector<std::string>{"dark text", "grey text"}));
    // A preference reorders but never removes: the dark folder has no numbers.bmp, so the grey one
    // still answers.
    EXPECT_EQ(best(*archive, "numbers.bmp"), "grey numbers");  // the one there is
    // Separators become slashes, letters lower case, and empty and dot steps vanish, so different
    // spellings of one folder compare equal.
    const struct {
        const char* name;
        const char* folder;
    } folders[] = {{"main.bmp", ""}, {"Skin/Main.bmp", "skin"}, {"A\\b/./c.bmp", "a/b"}, {"//x//y.bmp", "x"}};
    for (const auto& row : folders)
        EXPECT_EQ(skin_entry_folder(row.name), row.folder) << row.name;
}

TEST(SkinArchive, leaves_out_folders_and_an_archive_of_folders_is_empty) {
    const auto mixed =
        open_skin_archive(make_zip({ZipEntrySpec{"skin/", "", {}, true}, ZipEntrySpec{"skin/main.bmp", "m"}}));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->entries().size(), 1u);
    const auto folders =
        open_skin_archive(make_zip({ZipEntrySpec{"a/", "", {}, true}, ZipEntrySpec{"a/b/", "", {}, true}}));
    ASSERT_TRUE(folders);
    // An archive without usable entries opens without an error, so callers have to ask empty()
    // themselves.
    EXPECT_TRUE(folders->empty());
}

TEST(SkinArchive, reads_an_entry_of_8_MiB_and_leaves_out_one_byte_more) {
    const std::string exact(8 * SKIN_MIB, 'e');
    const std::string over(8 * SKIN_MIB + 1, 'o');
    // The deeper over.bmp must not step in for the one at the root that is too large: the key
    // stays without an entry and too_large() tells why.
    const auto archive = open_skin_archive(make_zip(
        {{"exact.bmp", exact}, {"over.bmp", over}, {"small.txt", "s"}, {"Skin/over.bmp", "deeper, never used"}}));
    ASSERT_TRUE(archive);
    EXPECT_EQ(best(*archive, "exact.bmp").size(), exact.size());
    EXPECT_FALSE(archive->contains("over.bmp"));
    EXPECT_TRUE(archive->too_large("over.bmp"));
    EXPECT_FALSE(archive->too_large("exact.bmp"));
    EXPECT_EQ(best(*archive, "small.txt"), "s");
}

TEST(SkinArchive, leaves_out_encrypted_and_damaged_entries_and_keeps_the_others) {
    // The entry to be damaged is stored uncompressed, so its text stands literally in the zip's
    // bytes where damage_first can find it. The encrypted one is marked by the last flag.
    std::string bytes = make_zip({ZipEntrySpec{"main.bmp", "main"},
                                  ZipEntrySpec{"secret.bmp", "hidden", ZipCompression::Deflate, false, true},
                                  ZipEntrySpec{"broken.bmp", "THESE-STORED-BYTES-BREAK", ZipCompression::Store},
                                  ZipEntrySpec{"text.bmp", "text"}});
    tolvex::testing::damage_first(bytes, "THESE-STORED-BYTES-BREAK");
    const auto archive = open_skin_archive(bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->entries().size(), 2u);
    EXPECT_TRUE(archive->contains("main.bmp"));
    EXPECT_TRUE(archive->contains("text.bmp"));
}

// Both entries are equally deep, and the one that cannot be read does not hold the key: the next
// in order answers for it.
TEST(SkinArchive, a_damaged_first_entry_leaves_its_key_to_a_later_one) {
    std::string bytes = make_zip({ZipEntrySpec{"a/main.bmp", "FIRST-MAIN-TO-BREAK", ZipCompression::Store},
                                  ZipEntrySpec{"b/main.bmp", "second"}});
    tolvex::testing::damage_first(bytes, "FIRST-MAIN-TO-BREAK");
    const auto archive = open_skin_archive(bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(best(*archive, "main.bmp"), "second");
}

TEST(SkinArchive, bytes_that_are_no_archive_name_the_readers_text) {
    using framework::archive::ArchiveErrorKind;
    EXPECT_EQ(
        open_skin_archive("definitely not a zip").error(),
        (framework::archive::ArchiveError{ArchiveErrorKind::NotAnArchive, "not a zip archive (Not a zip archive)"}));
    // Cutting 30 bytes removes the end record of the directory, which takes at least 22 bytes.
    // Without it the entries cannot be located, though the start of the file is still a valid zip.
    const std::string whole = make_zip({{"main.bmp", std::string(4000, 'm')}});
    const auto truncated = open_skin_archive(whole.substr(0, whole.size() - 30));
    ASSERT_FALSE(truncated);
    EXPECT_EQ(truncated.error().kind, ArchiveErrorKind::NotAnArchive) << truncated.error();
    // Only the beginning is compared, as the rest comes from the zip reader and may differ with
    // the way the file is broken.
    EXPECT_TRUE(truncated.error().message.starts_with("not a zip archive (")) << truncated.error();
}

TEST(SkinArchive, a_file_over_the_size_cap_is_refused_by_its_size) {
    // One byte over the cap, and no zip either: the error being TooLarge and not NotAnArchive
    // shows that the size is checked before the content.
    const std::string huge(64 * SKIN_MIB + 1, 'x');
    EXPECT_EQ(open_skin_archive(huge).error(),
              (framework::archive::ArchiveError{framework::archive::ArchiveErrorKind::TooLarge,
                                                "the file is larger than 64 MiB"}));
}

}  // namespace
