/*
 * Checks the store that keeps texts by key in the user's data folder, by driving it and then
 * looking at the files it leaves. Changes are made on the thread marked as the engine thread and
 * seen at once by get(). They reach the disk later, so a test must call flush(), or end the
 * store's scope, before it reads a file. Restarts are played by a second store opened on the same
 * folder. Failures are staged with directories, links or damaged text placed under the names the
 * store uses, and log messages are compared word for word.
 */
#include "framework/storage/file_storage.h"

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/store_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace framework::storage {
namespace {

using tolvex::testing::read_file;
using tolvex::testing::write_file;

// An upper bound on a flush, not a pause: it only has to be long enough for a slow machine.
constexpr std::chrono::seconds WAIT{10};

// Gives each test a data folder and a log capture of its own. The stores take no path, so what
// they write is looked for under m_folder.
class FileStore : public ::testing::Test {
protected:
    // Without the mark the first get() of a test would stop the program, as the death test at the
    // end shows.
    void SetUp() override { core::mark_engine_thread(true); }
    void TearDown() override { core::mark_engine_thread(false); }

    std::filesystem::path file() const { return m_folder.path() / FILE_NAME; }
    std::filesystem::path temporary() const { return m_folder.path() / TEMPORARY_NAME; }
    std::filesystem::path corrupt() const { return m_folder.path() / CORRUPT_NAME; }

    std::filesystem::path values_folder() const { return m_folder.path() / VALUES_FOLDER; }

    // The texts on the disk: the small file's, and each large value's from its file.
    Entries file_entries() const {
        // A file that does not decode is recorded as a failure, and the function then returns no
        // entries instead of stopping the test. The error is read only when the check fails, which
        // is the only case where there is one.
        auto values = decode_store(read_file(file()));
        EXPECT_TRUE(values.has_value()) << values.error();
        Entries entries;
        for (const auto& [key, value] : values.value_or(Values{}))
            entries[key] = value.text ? *value.text : read_file(values_folder() / value.file);
        return entries;
    }

    // A write puts a new file in place of the old one, so an unchanged inode tells that the file
    // was not replaced. The struct starts zeroed, so a path that cannot be examined gives 0.
    static ino_t inode_of(const std::filesystem::path& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_ino;
    }

    static unsigned mode_of(const std::filesystem::path& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        // Drops the file type bits: a regular file's 0100600 becomes 0600.
        return status.st_mode & 0777;
    }

    tolvex::testing::ScopedDataFolder m_folder;
    log::Capture m_log;
};

TEST_F(FileStore, no_file_exists_until_the_first_change) {
    FileStorage store;
    EXPECT_FALSE(store.get("tolvex.settings").has_value());
    // Removing a key that was never there is no change, so the flush below has nothing to write
    // and still answers true.
    store.remove("tolvex.player.queue");
    EXPECT_TRUE(store.flush(WAIT));
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(m_log.records().empty());

    ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
    EXPECT_TRUE(store.flush(WAIT));
    EXPECT_EQ(read_file(file()), R"({"tolvex.settings":"{}"})");
    // The temporary name must be free again once the write is finished.
    EXPECT_FALSE(std::filesystem::exists(temporary()));
}

TEST_F(FileStore, two_quick_saves_of_different_keys_end_in_one_file_holding_both) {
    FileStorage store;
    ASSERT_TRUE(store.set("tolvex.library", "[]").has_value());
    ASSERT_TRUE(store.set("tolvex.history", R"([{"key":"a"}])").has_value());
    ASSERT_TRUE(store.flush(WAIT));
    // The keys stand in sorted order, not in the order they were set, and each text is a JSON
    // string with its own quotes escaped.
    EXPECT_EQ(read_file(file()), R"({"tolvex.history":"[{\"key\":\"a\"}]","tolvex.library":"[]"})");
}

TEST_F(FileStore, a_get_sees_a_change_at_once_and_a_restart_sees_it_from_the_file) {
    {
        FileStorage store;
        ASSERT_TRUE(store.set("a", "1").has_value());
        EXPECT_EQ(store.get("a"), "1");
        ASSERT_TRUE(store.set("b", "2").has_value());
        store.remove("a");
        EXPECT_FALSE(store.get("a").has_value());
    }  // the end of the store writes what is pending
    FileStorage restarted;
    EXPECT_FALSE(restarted.get("a").has_value());
    EXPECT_EQ(restarted.get("b"), "2");
}

TEST_F(FileStore, a_burst_of_changes_reaches_the_file_in_order) {
    FileStorage store;
    // Takes the same changes as the file store, so its image is the expected content whatever way
    // the writer groups them.
    MemoryStorage expected;
    for (int i = 0; i < 300; ++i) {
        // Seven keys take turns and each fifth step removes one. Step 2 sets k2 and step 9 removes
        // it; step 4 removes k4 before it was ever set.
        std::string key = "k" + std::to_string(i % 7);
        if (i % 5 == 4) {
            store.remove(key);
            expected.remove(key);
        } else {
            ASSERT_TRUE(store.set(key, std::to_string(i)).has_value());
            ASSERT_TRUE(expected.set(key, std::to_string(i)).has_value());
        }
    }
    ASSERT_TRUE(store.flush(WAIT));
    EXPECT_EQ(read_file(file()), expected.file_image());
    // Several changes may share one write, so the count is only bounded: no more writes than the
    // 300 changes.
    EXPECT_LE(store.disk_writes(), 300u);
}

TEST_F(FileStore, an_over_quota_set_is_refused_and_the_old_value_survives_a_restart) {
    {
        FileStorage store;
        ASSERT_TRUE(store.set("tolvex.library", "[]").has_value());
        std::string huge(QUOTA_BYTES, 'x');
        auto refused = store.set("tolvex.library", huge);
        ASSERT_FALSE(refused.has_value());
        // The key counts towards the quota: "tolvex.library" has 14 bytes, so the refused total is
        // 67108864 + 14. The 2 bytes of the old "[]" are not in it, since the new text would
        // replace them.
        EXPECT_EQ(refused.error().text,
                  "storage is full: " + std::to_string(QUOTA_BYTES + 14) + " bytes would exceed the quota of 67108864");
        EXPECT_EQ(store.get("tolvex.library"), "[]");
    }
    FileStorage restarted;
    EXPECT_EQ(restarted.get("tolvex.library"), "[]");
}

TEST_F(FileStore, a_byte_identical_set_writes_nothing) {
    FileStorage store;
    ASSERT_TRUE(store.set("tolvex.settings", R"({"volume":0.8})").has_value());
    ASSERT_TRUE(store.flush(WAIT));
    // Taken after the flush, when the first write is on the disk; earlier there might be no file
    // to look at.
    auto inode = inode_of(file());
    ASSERT_EQ(store.disk_writes(), 1u);

    ASSERT_TRUE(store.set("tolvex.settings", R"({"volume":0.8})").has_value());
    // Neither this removal of an absent key nor the repeated set may cause a write, so the count
    // stays at 1.
    store.remove("absent");
    ASSERT_TRUE(store.flush(WAIT));
    EXPECT_EQ(store.disk_writes(), 1u);
    EXPECT_EQ(inode_of(file()), inode);

    // A text that does differ is still written, so the count above did not stay at 1 because
    // writing had stopped.
    ASSERT_TRUE(store.set("tolvex.settings", R"({"volume":0.5})").has_value());
    ASSERT_TRUE(store.flush(WAIT));
    EXPECT_EQ(store.disk_writes(), 2u);
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores. The image is the whole content of the small file.
struct DamagedCase {
    std::string_view name;
    std::string_view image;
};

// Each image must fail to decode, because the test asks decode_store for its error. In the third
// case one bad entry condemns the whole file, even though the library's entry beside it is well
// formed.
const DamagedCase DAMAGED_CASES[] = {
    {"not_json", "{not json"},
    {"empty_file", ""},
    {"a_number_where_a_string_must_stand", R"({"tolvex.settings":1,"tolvex.library":"[]"})"},
    {"garbage_after_the_object", R"({"tolvex.settings":"{}"} x)"},
};

class DamagedFile : public FileStore, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, is_set_aside_and_the_store_starts_empty) {
    write_file(file(), GetParam().image);
    FileStorage store;
    EXPECT_FALSE(store.get("tolvex.settings").has_value());
    EXPECT_FALSE(store.get("tolvex.library").has_value());
    EXPECT_FALSE(store.is_memory_only());

    auto reason = decode_store(GetParam().image).error();
    auto records = m_log.records_of(LOG_TARGET);
    // One record after several calls: the damage is reported when the store opens, not again at
    // each get().
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, log::Level::Error);
    EXPECT_EQ(records[0].message, "the app's storage could not be read: " + file().string() + ": " + reason +
                                      "; it was set aside as " + corrupt().string());
    EXPECT_EQ(read_file(corrupt()), GetParam().image);
    EXPECT_FALSE(std::filesystem::exists(file()));

    // With the damaged file moved away its name is free, so the store writes there as usual.
    ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
    ASSERT_TRUE(store.flush(WAIT));
    EXPECT_EQ(read_file(file()), R"({"tolvex.settings":"{}"})");
}

INSTANTIATE_TEST_SUITE_P(Storage, DamagedFile, ::testing::ValuesIn(DAMAGED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStore, a_file_that_cannot_be_read_is_left_alone_and_the_store_lives_in_memory) {
    // A directory under the file's name makes the read fail without proving any damage, so nothing
    // may be renamed or replaced.
    std::filesystem::create_directory(file());
    FileStorage store;
    ASSERT_TRUE(store.set("a", "1").has_value());
    EXPECT_TRUE(store.is_memory_only());
    EXPECT_EQ(store.get("a"), "1");
    EXPECT_FALSE(store.flush(WAIT)) << "a change kept in memory only is not on the disk";
    EXPECT_TRUE(std::filesystem::is_directory(file()));
    EXPECT_FALSE(std::filesystem::exists(temporary()));
    EXPECT_TRUE(m_log.contains(
        log::Level::Error, LOG_TARGET,
        "the app's storage could not be read: " + file().string() + ": Is a directory; it is kept in memory"));
}

TEST_F(FileStore, a_damaged_file_that_cannot_be_moved_keeps_the_store_in_memory) {
    write_file(file(), "{not json");
    std::filesystem::create_directories(corrupt() / "occupied");  // a directory that no file can replace
    FileStorage store;
    ASSERT_TRUE(store.set("a", "1").has_value());
    EXPECT_TRUE(store.is_memory_only());
    EXPECT_FALSE(store.flush(WAIT));
    // The set-aside failed, so this is the sole copy of the damaged text; writing the change to
    // the disk would destroy it.
    EXPECT_EQ(read_file(file()), "{not json");
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET,
                               "the app's storage could not be read: " + file().string() + ": " +
                                   decode_store("{not json").error() +
                                   "; it could not be set aside (Is a directory), so it is kept in memory"));
}

TEST_F(FileStore, a_failed_write_is_logged_and_the_next_write_carries_its_changes) {
    // A directory under the temporary name makes the writer fail before it can touch the real
    // file.
    std::filesystem::create_directory(temporary());
    FileStorage store;
    ASSERT_TRUE(store.set("a", "1").has_value());
    EXPECT_FALSE(store.flush(WAIT)) << "a flush tells that its changes did not reach the disk";
    EXPECT_EQ(store.get("a"), "1");
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET,
                               "the app's storage could not be written to " + file().string() + ": cannot create " +
                                   temporary().string() + ": Is a directory"));

    // The obstacle has to go before the next change. That change's write then carries "a" as well,
    // although only "b" was set since the failure.
    std::filesystem::remove(temporary());
    ASSERT_TRUE(store.set("b", "2").has_value());
    ASSERT_TRUE(store.flush(WAIT));
    EXPECT_EQ(read_file(file()), R"({"a":"1","b":"2"})");
}

TEST_F(FileStore, the_writer_starts_from_the_store_in_memory_not_from_a_new_read_of_the_file) {
    write_file(file(), R"({"a":"1"})");
    FileStorage store;
    // This get() loads the file into memory, so it must come before the file is changed below.
    EXPECT_EQ(store.get("a"), "1");
    // The file changes behind the store's back (another tool, a failing disk); the store still holds "a".
    write_file(file(), "{}");
    ASSERT_TRUE(store.set("b", "2").has_value());
    ASSERT_TRUE(store.flush(WAIT));
    EXPECT_EQ(file_entries(), (Entries{{"a", "1"}, {"b", "2"}}));
}

TEST_F(FileStore, a_stale_temporary_file_is_replaced_and_the_file_is_private) {
    // The leftover has other content and a wider mode, so the checks below would notice if it were
    // reused: the mode would be 0644, not 0600.
    write_file(temporary(), "half a write");
    ::chmod(temporary().c_str(), 0644);
    FileStorage store;
    ASSERT_TRUE(store.set("a", "1").has_value());
    ASSERT_TRUE(store.flush(WAIT));
    EXPECT_FALSE(std::filesystem::exists(temporary()));
    EXPECT_EQ(mode_of(file()), 0600u);
}

// Someone who could write to the folder before it was tightened left a link under the temporary name.
TEST_F(FileStore, a_link_planted_as_the_temporary_file_is_never_followed) {
    tolvex::testing::TempFolder elsewhere("tolvex-victim");
    const auto victim = elsewhere.path() / "victim.txt";
    write_file(victim, "the victim's own text");
    std::filesystem::create_symlink(victim, temporary());
    FileStorage store;
    ASSERT_TRUE(store.set("a", "1").has_value());
    ASSERT_TRUE(store.flush(WAIT));
    EXPECT_EQ(read_file(victim), "the victim's own text");
    // Reading the file would follow a link without a sign, so this check is what tells a real file
    // from the planted link renamed into place.
    EXPECT_FALSE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(read_file(file()), R"({"a":"1"})");
    EXPECT_EQ(mode_of(file()), 0600u);
}

TEST_F(FileStore, a_missing_data_folder_is_made_private_to_the_user) {
    auto nested = m_folder.path() / "made" / "later";
    ::setenv("TOLVEX_DATA_DIR", nested.c_str(), 1);
    // Has to come after the variable is set and before the store is made, so that the store takes
    // the new folder. Neither "made" nor "later" exists yet.
    core::reset_data_folder_for_tests();
    {
        FileStorage store;
        ASSERT_TRUE(store.set("a", "1").has_value());
        ASSERT_TRUE(store.flush(WAIT));
    }
    EXPECT_EQ(mode_of(nested), 0700u);
    EXPECT_EQ(mode_of(nested / FILE_NAME), 0600u);
    EXPECT_EQ(read_file(nested / FILE_NAME), R"({"a":"1"})");
}

TEST_F(FileStore, flush_can_be_called_from_another_thread) {
    FileStorage store;
    ASSERT_TRUE(store.set("a", std::string(1 << 20, 'x')).has_value());
    bool flushed = false;
    // The join comes before `flushed` is read, so a plain bool is enough. Only the flush leaves
    // the engine thread; the set stays on it.
    std::thread([&] { flushed = store.flush(WAIT); }).join();
    EXPECT_TRUE(flushed);
    // The megabyte may lie in a value file of its own, so the size is checked through
    // file_entries() and not in the small file's image.
    EXPECT_EQ(file_entries().at("a").size(), 1u << 20);
}

// A store that answers get() only, so read() is the interface's own.
class GetOnlyStorage final : public Storage {
public:
    std::optional<std::string> get(std::string_view key) override { return m_inner.get(key); }
    std::expected<void, SetError> set(std::string_view key, std::string text) override {
        return m_inner.set(key, std::move(text));
    }
    std::expected<void, SetError> remove(std::string_view key) override { return m_inner.remove(key); }
    bool flush(std::chrono::milliseconds) override { return true; }

private:
    // Its text is reached only through the copy get() returns, so two reads need not show the same
    // address.
    MemoryStorage m_inner;
};

// read() hands over the text get() copies: for a key read from the file (with escapes), one set since, one
// removed and one never there. The file and memory stores hand over the text they hold, not a copy, so a
// large library is not copied at the start.
TEST_F(FileStore, read_hands_over_what_get_copies_and_the_stores_do_not_copy_it) {
    write_file(file(), R"({"a":"from \"the file\"","b":"2"})");
    FileStorage file_store;
    // Holds what the file decodes to: the escaped quotes in the JSON are plain quotes here, so all
    // the stores start with equal texts.
    MemoryStorage memory_store(Entries{{"a", R"(from "the file")"}, {"b", "2"}});
    GetOnlyStorage get_only;
    ASSERT_TRUE(get_only.set("a", R"(from "the file")").has_value());
    ASSERT_TRUE(get_only.set("b", "2").has_value());
    // The flag says whether two reads of a key must show the same address. The pointers own
    // nothing; the stores outlive the list.
    const std::vector<std::pair<Storage*, bool>> stores{{&file_store, true}, {&memory_store, true}, {&get_only, false}};
    for (const auto& [store, in_place] : stores) {
        ASSERT_TRUE(store->set("c", "set later").has_value());
        store->remove("b");
        // "a" is there from the start, "b" was removed, "c" was set since and "d" never existed.
        for (std::string_view key : {"a", "b", "c", "d"}) {
            std::optional<std::string> seen;
            const char* first = nullptr;
            const bool found = store->read(key, [&](std::string_view text) {
                // The text is copied during the call, while the view is valid. The address is kept
                // only to be compared, never to be read through.
                seen = std::string(text);
                first = text.data();
            }) == ReadResult::Found;
            // The visitor must run exactly when the result is Found; for "b" and "d" it stays
            // uncalled and `seen` stays empty.
            EXPECT_EQ(found, seen.has_value()) << key;
            EXPECT_EQ(seen, store->get(key)) << key;
            if (!found || !in_place)
                continue;
            const char* again = nullptr;
            (void)store->read(key, [&](std::string_view text) { again = text.data(); });
            EXPECT_EQ(again, first) << key;
        }
    }
}

TEST_F(FileStore, the_process_store_can_be_replaced_by_a_memory_store) {
    auto memory = std::make_shared<MemoryStorage>();
    install_storage(memory);
    ASSERT_TRUE(storage().set("a", "1").has_value());
    EXPECT_EQ(memory->get("a"), "1");
    EXPECT_TRUE(flush_storage());
    // The process's store outlasts this test, so the replacement must not stay installed for the
    // tests that follow.
    install_storage(nullptr);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// A plain TEST, since the fixture's SetUp would mark this thread as the engine thread. GoogleTest
// runs suites whose names end in DeathTest before the others.
TEST(FileStoreDeathTest, a_call_off_the_engine_thread_stops_the_program) {
    core::mark_engine_thread(false);
    // The block runs in a child process, so the stop does not end the test run. The text is a
    // pattern matched against what the child writes to standard error.
    EXPECT_DEATH(
        {
            FileStorage store;
            store.get("a");
        },
        "no reactive runtime: signals are used on the engine thread, while components run");
}

}  // namespace
}  // namespace framework::storage
