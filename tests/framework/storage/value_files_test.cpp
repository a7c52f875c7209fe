// The large values' files of the file store: what a write costs, the carry-over of a store written before
// large values had files of their own, damaged and foreign files, and a disk that stops taking writes.

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"
#include "health_reports.h"
#include "store_test_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace framework::storage {
namespace {

using tolvex::testing::read_file;
using tolvex::testing::write_file;

constexpr std::chrono::seconds LONG_WAIT{10};

// The length stands literally in the expected small files below as "bytes":200000, so the two must
// change together.
const std::string LIBRARY(200'000, 'l');

// Gives a test a data folder of its own, a log capture, and ways to look at the disk past the
// store. Stores are locals of the test bodies, so they are gone before `TearDown` runs, and the
// folder outlives them.
class ValueFiles : public ::testing::Test {
protected:
    void SetUp() override { core::mark_engine_thread(true); }
    void TearDown() override {
        // The listener is set for the whole process, not for one store; left in place it would be
        // called for the stores of later tests too.
        set_health_listener(nullptr);
        core::mark_engine_thread(false);
    }

    std::filesystem::path small_file() const { return m_folder.path() / FILE_NAME; }
    std::filesystem::path values() const { return m_folder.path() / VALUES_FOLDER; }

    // Decodes what is on the disk now, not what a store holds in memory, so a change shows here
    // once it was flushed. A text that does not decode fails the test, which then goes on with no
    // values.
    Values small_file_values() const {
        auto values = decode_store(read_file(small_file()));
        EXPECT_TRUE(values.has_value()) << values.error();
        return values.value_or(Values{});
    }
    // The file that holds `key` on the disk; empty when the key stands in the small file or is absent.
    std::string file_of(const std::string& key) const {
        auto values = small_file_values();
        auto found = values.find(key);
        return found == values.end() ? std::string() : found->second.file;
    }
    // The names come sorted, so tests can compare whole lists. A missing folder gives an empty
    // list, the same as a folder without files.
    std::vector<std::string> value_files() const { return names_in(values()); }
    // Equal inodes before and after a flush tell that no new file took over the name. For a path
    // that is missing, the zeroed `status` makes this 0.
    static ino_t inode_of(const std::filesystem::path& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_ino;
    }

    tolvex::testing::ScopedDataFolder m_folder;
    log::Capture m_log;
};

TEST_F(ValueFiles, a_large_value_has_a_file_of_its_own_and_a_small_change_writes_only_the_small_file) {
    {
        // The block ends this store before the next one opens, so what `restarted` answers comes
        // from the disk and not from this store's memory.
        FileStorage store;
        ASSERT_TRUE(store.set("tolvex.library", LIBRARY).has_value());
        ASSERT_TRUE(store.set("tolvex.player.position", R"({"index":0,"ms":0})").has_value());
        ASSERT_TRUE(store.flush(LONG_WAIT));
        const std::string file = file_of("tolvex.library");
        ASSERT_EQ(file, "tolvex.library.1");
        EXPECT_EQ(read_file(values() / file), LIBRARY) << "the text stands as it is, not escaped";
        EXPECT_EQ(read_file(small_file()), R"({"tolvex.library":{"file":"tolvex.library.1","bytes":200000},)"
                                           R"("tolvex.player.position":"{\"index\":0,\"ms\":0}"})");
        const auto inode = inode_of(values() / file);
        // Taken after the first flush, so the 200000 bytes of the library are not in the
        // difference checked below.
        const auto before = store.bytes_written();

        ASSERT_TRUE(store.set("tolvex.player.position", R"({"index":0,"ms":5003})").has_value());
        ASSERT_TRUE(store.flush(LONG_WAIT));
        // With ms at 5003 the small file is 114 bytes long, so the limit of 200 leaves room for
        // one write of it and none for the library.
        EXPECT_LT(store.bytes_written() - before, 200u) << "a checkpoint costs the small file alone";
        EXPECT_EQ(inode_of(values() / file), inode);
        EXPECT_EQ(store.get("tolvex.library"), LIBRARY) << "read back from its file once it left memory";
    }
    FileStorage restarted;
    EXPECT_EQ(restarted.get("tolvex.library"), LIBRARY);
    EXPECT_EQ(restarted.get("tolvex.player.position"), R"({"index":0,"ms":5003})");
}

TEST_F(ValueFiles, a_changed_large_value_gets_a_new_file_and_the_files_no_longer_named_go) {
    FileStorage store;
    ASSERT_TRUE(store.set("tolvex.library", LIBRARY).has_value());
    // 5000 bytes are enough for a file of its own, while the two bytes of "[]" further down are
    // not: the limit between small and large lies somewhere in between.
    ASSERT_TRUE(store.set("tolvex.history", std::string(5000, 'h')).has_value());
    ASSERT_TRUE(store.flush(LONG_WAIT));
    const auto history_inode = inode_of(values() / file_of("tolvex.history"));

    ASSERT_TRUE(store.set("tolvex.library", LIBRARY + "more").has_value());
    ASSERT_TRUE(store.flush(LONG_WAIT));
    // The numbers run across the keys, not per key: the first flush gave 1 to the history and so 2
    // to the library, and the next file written takes 3.
    EXPECT_EQ(file_of("tolvex.library"), "tolvex.library.3");
    // The library's earlier file is gone by the time the flush returns, since the small file no
    // longer names it.
    EXPECT_EQ(value_files(), (std::vector<std::string>{"tolvex.history.1", "tolvex.library.3"}));
    EXPECT_EQ(inode_of(values() / file_of("tolvex.history")), history_inode) << "an unchanged value is not written";

    // Shrunk below the size of a file of its own, a value stands in the small file again.
    ASSERT_TRUE(store.set("tolvex.library", "[]").has_value());
    // One flush covers both ways for a value file to become unnamed: the library moves back into
    // the small file, and the history's key goes away altogether.
    store.remove("tolvex.history");
    ASSERT_TRUE(store.flush(LONG_WAIT));
    EXPECT_EQ(read_file(small_file()), R"({"tolvex.library":"[]"})");
    EXPECT_TRUE(value_files().empty());
}

TEST_F(ValueFiles, setting_a_large_value_to_the_text_its_file_holds_writes_no_file) {
    {
        FileStorage store;
        ASSERT_TRUE(store.set("tolvex.library", LIBRARY).has_value());
        ASSERT_TRUE(store.flush(LONG_WAIT));
    }
    // A fresh store knows the library by its entry in the small file, so finding that the text is
    // the same cannot rest on a value left in memory by an earlier set.
    FileStorage restarted;
    const auto inode = inode_of(values() / "tolvex.library.1");
    ASSERT_TRUE(restarted.set("tolvex.library", LIBRARY).has_value());
    ASSERT_TRUE(restarted.flush(LONG_WAIT));
    EXPECT_EQ(value_files(), std::vector<std::string>{"tolvex.library.1"});
    EXPECT_EQ(inode_of(values() / "tolvex.library.1"), inode);
    // The count starts with each store, so nothing has to be subtracted: what the first store
    // wrote for the library is not in it.
    EXPECT_LT(restarted.bytes_written(), 200u);
}

TEST_F(ValueFiles, a_store_of_an_earlier_version_is_carried_over_at_its_first_opening) {
    // Every value inline, as an earlier version wrote the whole store.
    write_file(small_file(), encode_texts({{"tolvex.library", LIBRARY}, {"tolvex.settings", R"({"volume":0.5})"}}));
    {
        FileStorage store;
        // Reads while the library still stands inline in the small file; the missing values folder
        // below shows that this read moved nothing yet.
        EXPECT_EQ(store.get("tolvex.settings"), R"({"volume":0.5})");
        // No change is made: opening alone moves the large value into a file of its own, once the start
        // is over (or when the disk is asked for, as here).
        EXPECT_FALSE(std::filesystem::exists(values())) << "not during the start";
        // No set came before, yet the flush has work to do: it writes the library's file and a
        // small file that names it.
        ASSERT_TRUE(store.flush(LONG_WAIT));
        EXPECT_EQ(file_of("tolvex.library"), "tolvex.library.1");
        EXPECT_EQ(store.get("tolvex.library"), LIBRARY);
    }
    EXPECT_EQ(read_file(small_file()),
              R"({"tolvex.library":{"file":"tolvex.library.1","bytes":200000},"tolvex.settings":"{\"volume\":0.5}"})");
    FileStorage restarted;
    EXPECT_EQ(restarted.get("tolvex.library"), LIBRARY);
    // Carrying a store over is no damage: neither the first opening nor the restart may log
    // anything.
    EXPECT_TRUE(m_log.records().empty());
}

// One way to spoil the library's value file while no store is open. `reason` goes word for word
// into the expected log record, so it must match the store's own text or the system's error text.
struct DamagedValueCase {
    std::string_view name;
    void (*damage)(const std::filesystem::path& file);
    std::string_view reason;
    // False for the missing file alone: there is nothing left to move to ".corrupt".
    bool is_set_aside;
    bool needs_root = false;
};

const DamagedValueCase DAMAGED_VALUE_CASES[] = {
    {"cut_short", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 1000); },
     "its size is not the size it was written with", true},
    {"missing", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, "No such file or directory",
     false},
    {"a_fifo",
     [](const std::filesystem::path& file) {
         // `mkfifo` fails on a name that is taken, so the value file has to go first.
         std::filesystem::remove(file);
         ::mkfifo(file.c_str(), 0600);
     },
     "it is not a regular file", true},
    {"a_link",
     [](const std::filesystem::path& file) {
         // The link leads to the untouched library, with the right size and bytes, so it can be
         // refused for being a link and for nothing else.
         std::filesystem::rename(file, file.string() + ".target");
         std::filesystem::create_symlink(file.string() + ".target", file);
     },
     "it is a link", true},
    {"of_another_user", [](const std::filesystem::path& file) { ::chown(file.c_str(), 65534, 65534); },
     "it belongs to another user", true, true},
    {"others_can_write", [](const std::filesystem::path& file) { ::chmod(file.c_str(), 0622); }, "others can write it",
     true},
};

// `WithParamInterface` adds the parameter without a second `Test` base, which `TestWithParam`
// would bring in beside the one from `ValueFiles`.
class DamagedValueFile : public ValueFiles, public ::testing::WithParamInterface<DamagedValueCase> {};

TEST_P(DamagedValueFile, drops_its_key_at_once_and_keeps_its_bytes_aside) {
    // Changing a file's owner fails without root, and the undamaged file would then read back well
    // and fail the test.
    if (GetParam().needs_root && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    {
        FileStorage store;
        ASSERT_TRUE(store.set("tolvex.library", LIBRARY).has_value());
        ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
        ASSERT_TRUE(store.flush(LONG_WAIT));
    }
    const auto file = values() / "tolvex.library.1";
    GetParam().damage(file);
    FileStorage store;
    // The small file still names the library, so the damage comes to light when the value's file
    // is looked at. The key then reads as absent, and the settings beside it are not affected.
    EXPECT_FALSE(store.get("tolvex.library").has_value());
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    std::string expected =
        "the app's storage could not be read: " + file.string() + ": " + std::string(GetParam().reason);
    if (GetParam().is_set_aside)
        expected += "; it was set aside as " + file.string() + ".corrupt";
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET, expected)) << expected;
    if (GetParam().is_set_aside) {
        // `symlink_status` looks at the entry itself. In the link case that is the moved link,
        // whose target stayed where it was.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file.string() + ".corrupt")));
    }

    // The small file forgets the key; the set-aside file stays.
    ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value());
    ASSERT_TRUE(store.flush(LONG_WAIT));
    // The exact text shows that the library's entry is gone, so a later start has no damaged file
    // to come across again.
    EXPECT_EQ(read_file(small_file()), R"({"tolvex.settings":"{\"a\":1}"})");
    if (GetParam().is_set_aside) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file.string() + ".corrupt")));
    }
}

// The case names become parts of the test names, so they must differ within a table and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Storage, DamagedValueFile, ::testing::ValuesIn(DAMAGED_VALUE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// `plant` runs before any store has opened the folder, so the small file's name is still free for
// it.
struct ForeignCase {
    std::string_view name;
    void (*plant)(const std::filesystem::path& small_file);
    std::string_view reason;
};

// Something other than a file of ours stands under the small file's name: it is never opened as a file (a
// FIFO would hold the start in open() for ever), it is moved aside at once, and the store works.
const ForeignCase FOREIGN_CASES[] = {
    {"a_fifo", [](const std::filesystem::path& file) { ::mkfifo(file.c_str(), 0600); }, "it is not a regular file"},
    {"a_link",
     [](const std::filesystem::path& file) {
         // The target is a well-formed store that holds "a". Had the link been followed, the
         // test's first read would find "1" instead of nothing.
         tolvex::testing::write_file(file.string() + ".elsewhere", R"({"a":"1"})");
         std::filesystem::create_symlink(file.string() + ".elsewhere", file);
     },
     "it is a link"},
    {"a_link_to_a_device",
     [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); }, "it is a link"},
};

class ForeignSmallFile : public ValueFiles, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignSmallFile, is_moved_aside_at_once_the_user_is_told_and_the_store_starts_empty) {
    // Made before the store, so that it is listening when the opening reports the foreign file.
    HealthReports reports;
    GetParam().plant(small_file());
    FileStorage store;
    EXPECT_FALSE(store.get("a").has_value());
    // A foreign file does not push the store into running from memory: once it is moved aside, the
    // name is free and changes reach the disk.
    EXPECT_FALSE(store.is_memory_only());
    const auto corrupt = m_folder.path() / CORRUPT_NAME;
    const std::string message = "the app's storage could not be read: " + small_file().string() + ": " +
                                std::string(GetParam().reason) + "; it was set aside as " + corrupt.string();
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET, message));
    const auto told = reports.of(HealthKind::SetAside);
    ASSERT_EQ(told.size(), 1u) << "the user is told, not only the log";
    EXPECT_EQ(told[0].reason, message);
    ASSERT_TRUE(store.set("a", "2").has_value());
    ASSERT_TRUE(store.flush(LONG_WAIT));
    EXPECT_EQ(read_file(small_file()), R"({"a":"2"})");
    // The flush made a file of the store's own under this name; it did not write through a link to
    // whatever that pointed at.
    EXPECT_FALSE(std::filesystem::is_symlink(small_file()));
}

INSTANTIATE_TEST_SUITE_P(Storage, ForeignSmallFile, ::testing::ValuesIn(FOREIGN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// `plant` gets the lock's path with nothing there, since the test removes the lock file the first
// store left. `reason` is again compared word for word.
struct ForeignLockCase {
    std::string_view name;
    void (*plant)(const std::filesystem::path& lock);
    std::string_view reason;
    bool needs_root = false;
};

// Something other than a lock file of ours stands under the lock's name: it holds no lock and no data, so
// it is moved aside, a lock file is made in its place, and the store writes (it used to fail every write and
// tell the user the disk was full).
const ForeignLockCase FOREIGN_LOCK_CASES[] = {
    {"a_link",
     [](const std::filesystem::path& lock) {
         tolvex::testing::write_file(lock.string() + ".target", "");
         std::filesystem::create_symlink(lock.string() + ".target", lock);
     },
     "it is a link"},
    {"a_dangling_link",
     [](const std::filesystem::path& lock) { std::filesystem::create_symlink(lock.string() + ".gone", lock); },
     "it is a link"},
    {"a_fifo", [](const std::filesystem::path& lock) { ::mkfifo(lock.c_str(), 0600); }, "it is not a regular file"},
    {"a_folder", [](const std::filesystem::path& lock) { std::filesystem::create_directories(lock / "inside"); },
     "Is a directory"},
    {"another_users_private_file",
     [](const std::filesystem::path& lock) {
         // The case runs as root, which may open the file in spite of its 0600 mode, so the
         // refusal has to come from the check of the owner.
         tolvex::testing::write_file(lock, "");
         ::chmod(lock.c_str(), 0600);
         EXPECT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
     },
     "it belongs to another user", true},
};

class ForeignLock : public ValueFiles, public ::testing::WithParamInterface<ForeignLockCase> {};

TEST_P(ForeignLock, is_set_aside_and_the_store_writes) {
    if (GetParam().needs_root && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    {
        // Leaves a good small file behind, so that the test can tell a foreign lock costs neither
        // the stored value nor later writes.
        FileStorage store;
        ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
        ASSERT_TRUE(store.flush(LONG_WAIT));
    }
    const auto lock = m_folder.path() / "storage.lock";
    std::filesystem::remove(lock);
    GetParam().plant(lock);
    HealthReports reports;
    FileStorage store;
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value());
    EXPECT_TRUE(store.flush(LONG_WAIT)) << "the store writes";
    EXPECT_EQ(read_file(small_file()), R"({"tolvex.settings":"{\"a\":1}"})");
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET,
                               "cannot use " + lock.string() + ": " + std::string(GetParam().reason) +
                                   "; it was set aside as " + lock.string() + ".corrupt"));
    // `symlink_status` is needed for the dangling link: a plain `exists` follows it to the target
    // that is not there and answers false, although the link was moved.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lock.string() + ".corrupt")));
    // The name is in use again, now by a regular file that the store made in place of what was
    // moved away.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lock)));
    EXPECT_TRUE(reports.wait_for(0).empty()) << "nothing of the user's was lost: nothing to tell";
}

INSTANTIATE_TEST_SUITE_P(Storage, ForeignLock, ::testing::ValuesIn(FOREIGN_LOCK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands in the lock's place cannot be set aside: the user is told what it is and what to remove (not
// that the disk is full), the store keeps trying, and once it is removed the store writes again.
TEST_F(ValueFiles, a_lock_that_cannot_be_set_aside_tells_what_to_remove_and_writes_once_it_is_gone) {
    const auto lock = m_folder.path() / "storage.lock";
    // With a folder inside, the lock's name holds something that a plain remove cannot clear away.
    std::filesystem::create_directories(lock / "inside");
    // Blocks the way aside as well. A rename onto an empty folder would replace it, but one that
    // holds something makes the rename fail with "Directory not empty", the text expected in the
    // report.
    std::filesystem::create_directories(m_folder.path() / "storage.lock.corrupt" / "occupied");
    HealthReports reports;
    FileStorage store;
    ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
    EXPECT_FALSE(store.flush(LONG_WAIT));
    auto told = reports.wait_for(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, HealthKind::Blocked);
    EXPECT_EQ(told[0].path, lock.string());
    EXPECT_EQ(told[0].reason, "cannot use " + lock.string() + ": Is a directory, and it could not be set aside as " +
                                  lock.string() + ".corrupt (Directory not empty); nothing is written until it is "
                                                  "removed");
    // The change is still waiting, so the flush has something to write and meets the same
    // obstacle. The count after it shows that the second failure adds no second report.
    EXPECT_FALSE(store.flush(LONG_WAIT)) << "a flush tries again, and fails again";
    EXPECT_EQ(reports.of(HealthKind::Blocked).size(), 1u) << "told once";
    EXPECT_TRUE(reports.of(HealthKind::Unwritable).empty()) << "the disk is not full";

    // The occupied ".corrupt" folder stays: with the lock's name free, nothing has to be set aside
    // any more.
    std::filesystem::remove_all(lock);
    // No set comes before this flush: the settings from the start of the test were kept through
    // both failures and are written now.
    EXPECT_TRUE(store.flush(LONG_WAIT));
    EXPECT_EQ(read_file(small_file()), R"({"tolvex.settings":"{}"})");
    told = reports.wait_for(2);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].kind, HealthKind::Writable);
}

TEST_F(ValueFiles, files_a_crash_left_unnamed_are_removed_and_others_are_left_alone) {
    {
        FileStorage store;
        ASSERT_TRUE(store.set("tolvex.library", LIBRARY).has_value());
        ASSERT_TRUE(store.flush(LONG_WAIT));
    }
    // A write cut short before its small file, and files that are not the store's.
    write_file(values() / "tolvex.library.9", "half");
    write_file(values() / "tolvex.library.4.corrupt", "kept aside");
    write_file(values() / "notes.txt", "the user's");
    FileStorage store;
    ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
    // Large enough for a file of its own, so that the store has to hand out a number while the
    // leftover 9 is or was in the folder.
    ASSERT_TRUE(store.set("tolvex.history", std::string(5000, 'h')).has_value());
    ASSERT_TRUE(store.flush(LONG_WAIT));
    // The new number goes past the highest one found, 9, and not past the 1 in use, so a new file
    // cannot meet the name of a leftover.
    EXPECT_EQ(value_files(), (std::vector<std::string>{"notes.txt", "tolvex.history.10", "tolvex.library.1",
                                                       "tolvex.library.4.corrupt"}));
}

// Its own folder, not the process's data folder, is made again when it went away while the program ran.
TEST_F(ValueFiles, the_writer_makes_its_own_folder_again_when_it_was_removed) {
    tolvex::testing::TempFolder elsewhere("tolvex-own-folder");
    // A folder inside the temporary one, so that the test can remove it and leave its parent
    // standing for the store to make it again in.
    const auto own = elsewhere.path() / "store";
    std::filesystem::create_directory(own);
    FileStorage store(own);
    ASSERT_TRUE(store.set("tolvex.library", LIBRARY).has_value());
    ASSERT_TRUE(store.flush(LONG_WAIT));
    std::filesystem::remove_all(own);
    // Removed as well, so that a store which made the process's data folder instead of its own
    // would be found out.
    std::filesystem::remove_all(m_folder.path());

    ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
    ASSERT_TRUE(store.flush(LONG_WAIT));
    EXPECT_TRUE(std::filesystem::exists(own / FILE_NAME));
    EXPECT_FALSE(std::filesystem::exists(m_folder.path())) << "the process's data folder is not the writer's";
    // The library left memory once written; with its file gone it reads as absent, and is forgotten.
    EXPECT_FALSE(store.get("tolvex.library").has_value());
    // No set was made since the last flush: the change to write is the library's key, dropped by
    // the read above when its file was not there.
    ASSERT_TRUE(store.flush(LONG_WAIT));
    EXPECT_EQ(read_file(own / FILE_NAME), R"({"tolvex.settings":"{}"})");
}

TEST_F(ValueFiles, a_disk_that_takes_no_write_is_told_once_retried_and_told_when_it_takes_them_again) {
    HealthReports reports;
    // The folder stands where the store creates the temporary file that replaces the small one. It
    // stops root too, which taking away write permission would not.
    const auto blocker = m_folder.path() / TEMPORARY_NAME;
    std::filesystem::create_directory(blocker);  // the small file cannot be replaced
    FileStorage store;
    ASSERT_TRUE(store.set("tolvex.player.position", R"({"index":0,"ms":0})").has_value());
    EXPECT_FALSE(store.flush(LONG_WAIT));
    EXPECT_TRUE(reports.wait_for(0).empty()) << "a single failed write is no news";

    // The retry, with no new change, fails too: now the disk is unwritable, told once.
    auto told = reports.wait_for(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, HealthKind::Unwritable);
    EXPECT_EQ(told[0].reason, "cannot create " + blocker.string() + ": Is a directory");
    EXPECT_EQ(store.get("tolvex.player.position"), R"({"index":0,"ms":0})") << "the store runs on from memory";

    std::filesystem::remove(blocker);
    // Neither a set nor a flush follows the removal, so the second report can come from the
    // store's own retry alone.
    told = reports.wait_for(2);
    ASSERT_EQ(told.size(), 2u) << "a later retry succeeds without a new change";
    EXPECT_EQ(told[1].kind, HealthKind::Writable);
    EXPECT_EQ(read_file(small_file()), R"({"tolvex.player.position":"{\"index\":0,\"ms\":0}"})");
    // One error record for the failures, however many retries there were.
    std::size_t errors = 0;
    // Counts the errors logged under the store's own target, so records of other parts of the
    // program do not disturb the number.
    for (const auto& record : m_log.records_of(LOG_TARGET))
        errors += record.level == log::Level::Error ? 1 : 0;
    EXPECT_EQ(errors, 1u);
}

}  // namespace
}  // namespace framework::storage
