/*
 * Checks how a text that could not be read is kept beside the store: `set_aside_unreadable` writes
 * the copy and gives back its path, and `unreadable_file_name` turns a storage key into a file
 * name. The copy tests write real files in a data folder scoped to the test and read them back,
 * together with the logged warning. The name tests work on strings alone and touch no disk.
 */
#include "framework/storage/unreadable_copy.h"

#include "framework/log/log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace framework::storage {
namespace {

using tolvex::testing::read_file;

constexpr std::string_view TARGET = "kyv_app_tolvex::persist";

TEST(UnreadableCopy, copies_the_text_beside_the_store_and_says_where) {
    tolvex::testing::ScopedDataFolder folder;
    log::Capture capture;
    auto path = set_aside_unreadable("tolvex.library", R"([{"id":"a","id":"a"}])", TARGET);
    ASSERT_TRUE(path.has_value()) << path.error();
    EXPECT_EQ(*path, folder.path() / "tolvex.library.unreadable.json");
    EXPECT_EQ(read_file(*path), R"([{"id":"a","id":"a"}])");
    struct stat status {};
    ::stat(path->c_str(), &status);
    // The mask drops the file type bits that `st_mode` also carries; 0600 grants access to the
    // owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(capture.records_of(TARGET),
              (std::vector<log::Record>{
                  {log::Level::Warn, std::string(TARGET),
                   "storage `tolvex.library` was unreadable; its text was copied to " + path->string()}}));
}

TEST(UnreadableCopy, an_earlier_copy_of_another_text_is_kept) {
    tolvex::testing::ScopedDataFolder folder;
    auto first = set_aside_unreadable("tolvex.settings", "old", TARGET);
    auto again = set_aside_unreadable("tolvex.settings", "old", TARGET);
    // Same key, other text: "old" given twice leads to one path, while "newer" takes the number 2,
    // so the first copy is not overwritten.
    auto second = set_aside_unreadable("tolvex.settings", "newer", TARGET);
    ASSERT_TRUE(first && again && second);
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(second->filename(), "tolvex.settings.unreadable.2.json");
    EXPECT_EQ(read_file(*first), "old");
    EXPECT_EQ(read_file(*second), "newer");
}

struct NameCase {
    std::string_view name;
    std::string_view key;
    std::string_view prefix;  // the file name starts with this and ends ".unreadable.json"
};

// The plain key runs straight on into ".unreadable"; the other prefixes stop at "-". For ".." the
// leading dot becomes "_" and the second stays, hence "_.-".
const NameCase NAME_CASES[] = {
    {"plain_key_is_kept", "tolvex.plugin.youtube.web_account", "tolvex.plugin.youtube.web_account.unreadable"},
    {"slashes_cannot_leave_the_folder", "wal-store-../../etc/passwd", "wal-store-.._.._etc_passwd-"},
    {"leading_dot_cannot_hide_the_file", "..", "_.-"},
    {"empty_key_still_has_a_name", "", "-"},
};

class UnreadableName : public ::testing::TestWithParam<NameCase> {};

TEST_P(UnreadableName, is_one_plain_file_name) {
    auto name = unreadable_file_name(GetParam().key);
    EXPECT_TRUE(name.starts_with(GetParam().prefix)) << name;
    EXPECT_TRUE(name.ends_with(".unreadable.json")) << name;
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(std::filesystem::path(name).filename().string(), name);
}

INSTANTIATE_TEST_SUITE_P(Storage, UnreadableName, ::testing::ValuesIn(NAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnreadableName, long_keys_are_cut_and_keys_that_differ_get_different_names) {
    std::string long_key(400, 'k');
    auto name = unreadable_file_name(long_key);
    EXPECT_LT(name.size(), 200u);
    // If "/" and ":" were both simply replaced by "_", these two keys would share one file name.
    EXPECT_NE(unreadable_file_name("wal-store-a/b"), unreadable_file_name("wal-store-a:b"));
}

}  // namespace
}  // namespace framework::storage
