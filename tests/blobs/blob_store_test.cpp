// The blob store over a real data folder: the name rule, the listing's order and what it leaves out,
// writes that replace whole or leave the old blob whole when they fail, reads, deletes and the size cap, and
// a folder that cannot be used, refused at every call and logged once.

#include "blobs/blob_store.h"

#include "blobs/blob_names.h"
#include "framework/log/log.h"
#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace tolvex::blobs {
namespace {

namespace fs = std::filesystem;

class BlobStore : public ::testing::Test {
protected:
    template <class T>
    T run(framework::tasks::Task<T> task) {
        std::optional<T> out;
        auto body = [&out, task = std::move(task)]() mutable -> framework::tasks::Task<> {
            out.emplace(co_await std::move(task));
        };
        framework::tasks::spawn_local(std::move(body));
        m_clock.run_until_idle();
        EXPECT_TRUE(out.has_value()) << "the task did not end";
        return std::move(*out);
    }

    fs::path skins() const { return m_folder.path() / SKINS_COLLECTION; }

    testing::ScopedDataFolder m_folder;
    framework::reactive::Runtime m_runtime;
    framework::tasks::FakeClock m_clock;
    framework::tasks::Executor m_executor{m_clock};
};

TEST(BlobNames, LastComponentOrNone) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"Cool.wsz", "Cool.wsz"},
        {"sub/x.wsz", "x.wsz"},
        {"C:\\skins\\y.wsz", "y.wsz"},
        {"/abs/path/z.wal", "z.wal"},
        {"a/b/", "b"},
        {".hidden", ".hidden"},
        {"..wsz", "..wsz"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"sub/..", std::nullopt},
        {"/", std::nullopt},
        {"\\\\", std::nullopt},
        {"C:", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(blob_file_name(name), expected) << name;
}

TEST(BlobNames, SortedByLowerCaseStablyWithPrefixesFirst) {
    std::vector<std::string> names = {"b.wsz", "A.wsz", "a.WSZ", "Ärger.wsz", "a", "ab.wsz", "ÄRGER.wsz"};
    sort_blob_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "A.wsz", "a.WSZ", "ab.wsz", "b.wsz", "Ärger.wsz", "ÄRGER.wsz"}));
    EXPECT_FALSE(is_listed_name(".x.wsz"));
    EXPECT_FALSE(is_listed_name("bad\xff.wsz"));
    EXPECT_FALSE(is_listed_name("cut\xc3.wsz"));
    EXPECT_TRUE(is_listed_name("Grün.wsz"));
}

TEST_F(BlobStore, ListingCreatesTheFolderAndShowsOnlyVisibleFilesInOrder) {
    EXPECT_TRUE(run(list_blobs(SKINS_COLLECTION)).empty());
    ASSERT_TRUE(fs::is_directory(skins()));
    for (const char* name : {"b.wsz", "A.wsz", "a.WSZ", ".hidden.wsz", "bad\xff.wsz"})
        testing::write_file(skins() / name, "x");
    fs::create_directory(skins() / "folder.wsz");
    fs::create_symlink(skins() / "b.wsz", skins() / "link.wsz");
    fs::create_symlink(skins() / "folder.wsz", skins() / "dirlink.wsz");
    EXPECT_EQ(run(list_blobs(SKINS_COLLECTION)), (std::vector<std::string>{"A.wsz", "a.WSZ", "b.wsz"}));
    const BlobListing listing = run(list_blobs_and_links(SKINS_COLLECTION));
    EXPECT_EQ(listing.names, (std::vector<std::string>{"A.wsz", "a.WSZ", "b.wsz"}));
    EXPECT_EQ(listing.links, (std::vector<std::string>{"dirlink.wsz", "link.wsz"}));
}

// A link in a collection's folder may lead to a file someone else can rewrite: it is never read, whether
// it leads to a file of the user's, of another user's or nowhere, and the log says so once in the run.
TEST_F(BlobStore, ALinkInTheFolderIsNotReadAndIsLoggedOnce) {
    const framework::log::Capture log;
    testing::TempFolder elsewhere;
    testing::write_file(elsewhere.path() / "a.wal", "someone else's bytes");
    testing::write_file(skins() / "mine.wal", "mine");
    fs::create_symlink(elsewhere.path() / "a.wal", skins() / "b.wal");
    fs::create_symlink(skins() / "mine.wal", skins() / "own.wal");
    fs::create_symlink(elsewhere.path() / "gone.wal", skins() / "dangling.wal");
    for (const char* name : {"b.wal", "own.wal", "dangling.wal", "b.wal"}) {
        const auto read = run(read_blob(SKINS_COLLECTION, name));
        ASSERT_FALSE(read.has_value()) << name;
        EXPECT_EQ(read.error().kind, BlobErrorKind::Link) << read.error();
        EXPECT_TRUE(is_passing_failure(read.error().kind));
    }
    EXPECT_EQ(run(read_blob(SKINS_COLLECTION, "mine.wal")), std::string("mine"));
    std::vector<std::string> lines;
    for (const auto& record : log.records_of("kyv_app_tolvex::blobs"))
        lines.push_back(record.message);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Skins/b.wal is a symbolic link: not used, only files of the folder's own are",
                         "Skins/own.wal is a symbolic link: not used, only files of the folder's own are",
                         "Skins/dangling.wal is a symbolic link: not used, only files of the folder's own are"}));
}

TEST_F(BlobStore, WritesReplaceWholeAndStoreTheLastComponent) {
    ASSERT_TRUE(run(write_blob(SKINS_COLLECTION, "sub/x.wsz", std::string(100'000, 'a'))).has_value());
    EXPECT_EQ(testing::read_file(skins() / "x.wsz"), std::string(100'000, 'a'));
    EXPECT_FALSE(fs::exists(skins() / "sub"));
    ASSERT_TRUE(run(write_blob(SKINS_COLLECTION, "x.wsz", "short")).has_value());
    EXPECT_EQ(run(read_blob(SKINS_COLLECTION, "x.wsz")), std::string("short"));
    // No temporary file is left behind, so the listing holds the blob alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(skins()), fs::directory_iterator()), 1);

    EXPECT_EQ(run(write_blob(SKINS_COLLECTION, "..", "x")),
              std::unexpected(BlobError{BlobErrorKind::BadName, BAD_FILE_NAME_MESSAGE}));
    EXPECT_EQ(run(read_blob(SKINS_COLLECTION, "")),
              std::unexpected(BlobError{BlobErrorKind::BadName, BAD_FILE_NAME_MESSAGE}));
    EXPECT_EQ(run(remove_blob(SKINS_COLLECTION, ".")),
              std::unexpected(BlobError{BlobErrorKind::BadName, BAD_FILE_NAME_MESSAGE}));

    // A hidden blob is written and read by its exact name but never listed.
    ASSERT_TRUE(run(write_blob(BACKDROPS_COLLECTION, ".secret.png", "png")).has_value());
    EXPECT_EQ(run(read_blob(BACKDROPS_COLLECTION, ".secret.png")), std::string("png"));
    EXPECT_TRUE(run(list_blobs(BACKDROPS_COLLECTION)).empty());
}

TEST_F(BlobStore, AWriteThatFailsLeavesTheOldBlobWhole) {
    ASSERT_TRUE(run(write_blob(SKINS_COLLECTION, "keep.wsz", "old content")).has_value());
    // The blob's own name taken by a folder: the new bytes are written aside and cannot be renamed in.
    fs::create_directories(skins() / "taken.wsz" / "inside");
    const auto failed = run(write_blob(SKINS_COLLECTION, "taken.wsz", std::string(50'000, 'n')));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, BlobErrorKind::System);
    EXPECT_NE(failed.error().message.find("cannot rename"), std::string::npos) << failed.error();
    EXPECT_TRUE(fs::is_directory(skins() / "taken.wsz" / "inside"));
    // A folder it cannot write into: the old file stays as it was.
    fs::permissions(skins(), fs::perms::owner_read | fs::perms::owner_exec);
    const auto refused = run(write_blob(SKINS_COLLECTION, "keep.wsz", "new content"));
    fs::permissions(skins(), fs::perms::owner_all);
    if (::geteuid() != 0) {
        ASSERT_FALSE(refused.has_value());
        EXPECT_NE(refused.error().message.find("cannot create"), std::string::npos) << refused.error();
    }
    EXPECT_EQ(testing::read_file(skins() / "keep.wsz"), refused ? "new content" : "old content");
    EXPECT_EQ(run(list_blobs(SKINS_COLLECTION)), std::vector<std::string>{"keep.wsz"});
}

TEST_F(BlobStore, ReadsAndDeletesGiveTheSystemsTexts) {
    EXPECT_EQ(run(read_blob(SKINS_COLLECTION, "missing.wsz")),
              std::unexpected(BlobError{BlobErrorKind::NotFound, "No such file or directory"}));
    EXPECT_EQ(run(remove_blob(SKINS_COLLECTION, "missing.wsz")),
              std::unexpected(BlobError{BlobErrorKind::NotFound, "No such file or directory"}));
    ASSERT_TRUE(run(write_blob(SKINS_COLLECTION, "big.wsz", std::string(2048, 'b'))).has_value());
    EXPECT_EQ(run(read_blob(SKINS_COLLECTION, "big.wsz", 1024)),
              std::unexpected(BlobError{BlobErrorKind::TooLarge, "larger than 1 KiB"}));
    EXPECT_EQ(run(read_blob(SKINS_COLLECTION, "big.wsz", 2048))->size(), 2048u);
    ASSERT_TRUE(run(remove_blob(SKINS_COLLECTION, "big.wsz")).has_value());
    EXPECT_FALSE(fs::exists(skins() / "big.wsz"));
}

// A collection's folder is the user's alone: one of theirs open to others is made private; a file planted
// in it by another user is not read; a folder of another user is not used at all.
TEST_F(BlobStore, OnlyAFolderAndFilesOfTheUsersOwnAreUsed) {
    fs::create_directories(skins());
    fs::permissions(skins(), fs::perms(0777));
    ASSERT_TRUE(run(write_blob(SKINS_COLLECTION, "mine.wsz", "mine")).has_value());
    EXPECT_EQ(fs::status(skins()).permissions() & fs::perms::all, fs::perms(0700));
    EXPECT_EQ(fs::status(skins() / "mine.wsz").permissions() & fs::perms::all, fs::perms(0600));
    if (::geteuid() != 0)
        GTEST_SKIP() << "files and folders of another user need root to make";
    testing::write_file(skins() / "planted.wsz", "planted");
    ASSERT_EQ(::chown((skins() / "planted.wsz").c_str(), 4242, 4242), 0);
    EXPECT_EQ(run(read_blob(SKINS_COLLECTION, "planted.wsz")),
              std::unexpected(BlobError{BlobErrorKind::System, "Operation not permitted"}));

    fs::create_directories(m_folder.path() / BACKDROPS_COLLECTION);
    ASSERT_EQ(::chown((m_folder.path() / BACKDROPS_COLLECTION).c_str(), 4242, 4242), 0);
    const auto written = run(write_blob(BACKDROPS_COLLECTION, "a.png", "x"));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, BlobErrorKind::FolderRefused) << written.error();
    EXPECT_TRUE(run(list_blobs(BACKDROPS_COLLECTION)).empty());
}

TEST_F(BlobStore, WithoutADataFolderListingIsEmptyAndTheRestFails) {
    testing::write_file(m_folder.path() / "Skins", "a file where the folder should be");
    EXPECT_TRUE(run(list_blobs(SKINS_COLLECTION)).empty());
    EXPECT_EQ(run(read_blob(SKINS_COLLECTION, "a.wsz")),
              std::unexpected(BlobError{BlobErrorKind::NoDataFolder, NO_DATA_DIRECTORY_MESSAGE}));
    EXPECT_EQ(run(write_blob(SKINS_COLLECTION, "a.wsz", "x")),
              std::unexpected(BlobError{BlobErrorKind::NoDataFolder, NO_DATA_DIRECTORY_MESSAGE}));
}

// A link in place of a collection's folder is refused at every listing, read and write, each in the user's
// words; the log hears the reason once in the run, for each collection, not once per call.
TEST_F(BlobStore, AFolderThatCannotBeUsedIsRefusedAtEveryCallAndLoggedOnce) {
    framework::log::Capture log;
    fs::create_directories(m_folder.path() / "elsewhere");
    fs::create_directory_symlink(m_folder.path() / "elsewhere", skins());
    fs::create_directory_symlink(m_folder.path() / "elsewhere", m_folder.path() / BACKDROPS_COLLECTION);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(run(list_blobs(SKINS_COLLECTION)).empty());
        const auto read = run(read_blob(SKINS_COLLECTION, "a.wsz"));
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, BlobErrorKind::FolderRefused) << read.error();
        const auto written = run(write_blob(SKINS_COLLECTION, "a.wsz", "x"));
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error().kind, BlobErrorKind::FolderRefused) << written.error();
    }
    EXPECT_EQ(run(write_blob(BACKDROPS_COLLECTION, "a.png", "x")).error().kind, BlobErrorKind::FolderRefused);
    EXPECT_EQ(run(write_blob(BACKDROPS_COLLECTION, "a.png", "x")).error().kind, BlobErrorKind::FolderRefused);
    EXPECT_TRUE(fs::is_empty(m_folder.path() / "elsewhere")) << "nothing written through the link";

    const auto records = log.records_of("kyv_app_tolvex::blobs");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, framework::log::Level::Warn);
    EXPECT_TRUE(records[0].message.starts_with("the Skins collection is not used: ")) << records[0].message;
    EXPECT_TRUE(records[1].message.starts_with("the Backdrops collection is not used: ")) << records[1].message;
}

}  // namespace
}  // namespace tolvex::blobs
