// Unpacking release archives made in the test: one app folder with its executable unpacks into the
// staging folder; two top folders, an entry climbing out, a link, a missing executable or an unknown
// kind of file is refused, and nothing is written outside the staging folder.

#include "framework/updater/app_archive.h"

#include "release_archive_writer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace framework::updater {
namespace {

using testing::ArchiveEntry;
using testing::write_archive;

// Entries are given as path, content, mode and, for a link, its target. The mode carries
// libarchive's file type bits beside the permissions, so AE_IFDIR marks this one as a folder and
// its content stays empty.
const ArchiveEntry APP_FOLDER{"tolvex-0.2.2/", "", AE_IFDIR | 0755};
const ArchiveEntry APP_EXECUTABLE{"tolvex-0.2.2/tolvex", "#!/bin/sh\necho 0.2.2\n", AE_IFREG | 0755};
const ArchiveEntry APP_ASSET{"tolvex-0.2.2/assets/theme.json", "{}"};

// Archives are written in one temp folder and unpacked inside the other, so a file that turns up
// beside the staging folder can only have come out of an archive. Both folders belong to the
// fixture, and each test gets its own pair.
class AppArchive : public ::testing::Test {
protected:
    // The ending of `file_name` picks the kind of archive under test. Cases in a loop can share
    // the staging path because it is emptied before each unpacking.
    std::expected<std::filesystem::path, UpdateError> unpack(const std::string& file_name,
                                                             const std::vector<ArchiveEntry>& entries) {
        const auto archive = downloads.path() / file_name;
        write_archive(archive, entries);
        // `remove_all` on a path that does not exist is no error, so the first call works too.
        // Without it a file left by the case before could make a later one pass or fail wrongly.
        std::filesystem::remove_all(staging());
        std::filesystem::create_directories(staging());
        return unpack_app_archive(archive, staging(), "tolvex");
    }
    // One level below `root`: "tolvex-0.2.2/../../evil" unpacked here would land at `root/evil`,
    // which is where the refusal test looks.
    std::filesystem::path staging() const { return root.path() / ".kyv-updater-staged-1"; }

    tolvex::testing::TempFolder downloads{"tolvex-archive-downloads"};
    tolvex::testing::TempFolder root{"tolvex-archive-root"};
};

TEST_F(AppArchive, one_app_folder_unpacks_in_each_kind) {
    for (const char* name : {"app.tar.gz", "app.tar", "app.zip"}) {
        SCOPED_TRACE(name);
        const auto unpacked = unpack(name, {APP_FOLDER, APP_EXECUTABLE, APP_ASSET});
        ASSERT_TRUE(unpacked) << unpacked.error();
        EXPECT_EQ(*unpacked, staging() / "tolvex-0.2.2");
        EXPECT_TRUE(std::filesystem::is_regular_file(*unpacked / "assets" / "theme.json"));
        // The archive gives the executable 0755. An app unpacked without its execute bit could not
        // be started, so the bit must survive in all three kinds, zip included.
        const auto perms = std::filesystem::status(*unpacked / "tolvex").permissions();
        EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    }
}

// Each case breaks one rule and expects a part of the message that belongs to that rule, so a
// refusal for some other reason does not pass.
TEST_F(AppArchive, refuses_what_is_not_one_app_folder_of_plain_files) {
    const struct {
        const char* name;
        const char* file;
        std::vector<ArchiveEntry> entries;
        const char* error;
    } cases[] = {
        {"two top folders",
         "a.tar.gz",
         {APP_FOLDER, APP_EXECUTABLE, {"other/readme", "x"}},
         "the archive must hold one directory, the app"},
        {"a file at the top",
         "a.tar.gz",
         {{"tolvex", "x", AE_IFREG | 0755}},
         "the archive must hold one directory, the app"},
        {"a climbing entry",
         "a.tar.gz",
         {APP_FOLDER, APP_EXECUTABLE, {"tolvex-0.2.2/../../evil", "x"}},
         "leaves the app's folder"},
        {"an absolute entry", "a.tar", {{"/tmp/evil", "x"}}, "leaves the app's folder"},
        {"a link",
         "a.tar.gz",
         {APP_FOLDER, APP_EXECUTABLE, {"tolvex-0.2.2/link", "", AE_IFLNK | 0777, "/etc"}},
         "links and devices are not installed"},
        {"no executable", "a.zip", {APP_FOLDER, APP_ASSET}, "the archive has no single app executable in tolvex-0.2.2"},
        {"another kind", "a.rar", {APP_FOLDER, APP_EXECUTABLE}, "not a .tar.gz, .tar or .zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto unpacked = unpack(c.file, c.entries);
        ASSERT_FALSE(unpacked);
        EXPECT_NE(unpacked.error().message.find(c.error), std::string::npos) << unpacked.error();
        EXPECT_EQ(unpacked.error().kind, UpdateErrorKind::BadArchive);
        // Checked after each case, though it is the climbing entry that aims at this path: a
        // refusal that came after the file was written would still fail here.
        EXPECT_FALSE(std::filesystem::exists(root.path() / "evil"));
    }
}

TEST_F(AppArchive, a_damaged_archive_or_one_over_its_caps_is_refused) {
    const auto archive = downloads.path() / "cut.tar.gz";
    write_archive(archive, {APP_FOLDER, APP_EXECUTABLE, {"tolvex-0.2.2/big", std::string(100'000, 'x')}});
    // Half of the compressed file is gone, so the stream ends before the entries do.
    std::filesystem::resize_file(archive, std::filesystem::file_size(archive) / 2);
    std::filesystem::create_directories(staging());
    EXPECT_FALSE(unpack_app_archive(archive, staging(), "tolvex"));

    // The same archive again, whole this time, so the cap is now the one thing that can refuse it:
    // the entry holds 100,000 bytes and the cap is 50,000. A run of one letter compresses to far
    // less than that, so the unpacked size has to be what is measured.
    write_archive(archive, {APP_FOLDER, APP_EXECUTABLE, {"tolvex-0.2.2/big", std::string(100'000, 'x')}});
    // The damaged archive may have left files behind before it failed. The capped run starts from
    // an empty folder.
    std::filesystem::remove_all(staging());
    std::filesystem::create_directories(staging());
    const auto capped = unpack_app_archive(archive, staging(), "tolvex", {.max_entry_bytes = 50'000});
    ASSERT_FALSE(capped);
    EXPECT_NE(capped.error().message.find("larger than the archive's caps"), std::string::npos) << capped.error();
    EXPECT_EQ(capped.error().kind, UpdateErrorKind::BadArchive);
}

}  // namespace
}  // namespace framework::updater
