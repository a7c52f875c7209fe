// What the store does with a failure of the moment and with proven damage: a file that cannot be read now
// keeps its key and is read again (and the user is told), while a file that is proven damaged is set aside;
// a damaged small file keeps the value files it named; a second store of the same folder runs from memory
// and says so; a folder that could not be flushed keeps the old files; a value file that shrinks, fails or
// claims more than any value gives an error, never a crash.

#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"
#include "framework/storage/store_lock.h"
#include "health_reports.h"
#include "store_test_files.h"
#include "support/failing_calls.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace framework::storage {
namespace {

using tolvex::testing::FailingCalls;
using tolvex::testing::read_file;
using tolvex::testing::write_file;
using Call = core::sys::Call;

constexpr std::chrono::seconds PASSING_WAIT{10};

const std::string PASSING_LIBRARY(50'000, 'l');
const std::string PASSING_HISTORY(8'000, 'h');

class PassingErrors : public ::testing::Test {
protected:
    void SetUp() override { core::mark_engine_thread(true); }
    void TearDown() override { core::mark_engine_thread(false); }

    std::filesystem::path small_file() const { return m_folder.path() / FILE_NAME; }
    std::filesystem::path values() const { return m_folder.path() / VALUES_FOLDER; }
    std::vector<std::string> value_files() const { return names_in(values()); }
    // A store as a run that quit leaves it: the library and the history in files of their own, settings inline.
    void keep() {
        FileStorage store;
        ASSERT_TRUE(store.set("tolvex.library", PASSING_LIBRARY).has_value());
        ASSERT_TRUE(store.set("tolvex.history", PASSING_HISTORY).has_value());
        ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
        ASSERT_TRUE(store.flush(PASSING_WAIT));
    }
    std::size_t errors_logged() const {
        std::size_t count = 0;
        for (const auto& record : m_log.records_of(LOG_TARGET))
            count += record.level == log::Level::Error ? 1 : 0;
        return count;
    }

    tolvex::testing::ScopedDataFolder m_folder;
    log::Capture m_log;
};

// The probe of a damaged small file followed by one change: the sweep of that change's writer used to
// remove every value file, the library among them, which the set-aside copy still named.
TEST_F(PassingErrors, a_damaged_small_file_and_one_change_keep_the_value_files_it_named) {
    keep();
    const auto kept = value_files();
    ASSERT_EQ(kept.size(), 2u);
    write_file(small_file(), read_file(small_file()).substr(0, 40));  // cut short: no store image
    ::chmod(small_file().c_str(), 0600);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the run that sets it aside" : "a later run");
        FileStorage store;
        EXPECT_FALSE(store.get("tolvex.library").has_value());
        ASSERT_TRUE(store.set("tolvex.settings", R"({"run":1})").has_value());
        ASSERT_TRUE(store.flush(PASSING_WAIT));
        std::vector<std::string> left = value_files();
        for (const auto& name : kept)
            EXPECT_TRUE(std::find(left.begin(), left.end(), name) != left.end()) << name << " was removed";
        EXPECT_TRUE(std::filesystem::exists(m_folder.path() / CORRUPT_NAME));
    }
    // Once the set-aside copy is gone (recovered, or removed by the user), the files no store names go.
    std::filesystem::remove(m_folder.path() / CORRUPT_NAME);
    FileStorage store;
    ASSERT_TRUE(store.set("tolvex.settings", R"({"run":3})").has_value());
    ASSERT_TRUE(store.flush(PASSING_WAIT));
    EXPECT_TRUE(value_files().empty());
}

// A set-aside copy that is a store names files the sweep keeps too.
TEST_F(PassingErrors, the_files_a_readable_set_aside_copy_names_are_never_swept) {
    keep();
    std::filesystem::copy_file(small_file(), m_folder.path() / CORRUPT_NAME);
    write_file(small_file(), R"({"tolvex.settings":"{}"})");
    ::chmod(small_file().c_str(), 0600);
    ::chmod((m_folder.path() / CORRUPT_NAME).c_str(), 0600);
    write_file(values() / "tolvex.crashed.40", "a write cut short");
    const auto kept = value_files();
    FileStorage store;
    ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value());
    ASSERT_TRUE(store.flush(PASSING_WAIT));
    auto left = value_files();
    EXPECT_EQ(left.size(), kept.size() - 1) << "the unnamed file goes";
    EXPECT_TRUE(std::find(left.begin(), left.end(), "tolvex.crashed.40") == left.end());
}

// The probe of one EMFILE at a value file's open: the file used to be renamed aside and its key dropped
// for good. It reads as absent this once, is logged and told once, is read at the next get, and the
// next start still finds it.
TEST_F(PassingErrors, a_failure_of_the_moment_at_a_value_files_open_keeps_the_value) {
    keep();
    HealthReports reports;
    {
        FailingCalls calls;
        FileStorage store;
        calls.fail_named(Call::Open, ".library.2", EMFILE, 2);
        EXPECT_FALSE(store.get("tolvex.library").has_value());
        EXPECT_FALSE(store.get("tolvex.library").has_value());
        EXPECT_EQ(errors_logged(), 1u) << "logged once";
        const auto told = reports.of(HealthKind::Unreadable);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].reason, "the app's storage could not be read: " + (values() / "tolvex.library.2").string() +
                                      ": Too many open files");
        // A change meanwhile writes the small file, which still names the library's file.
        ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value());
        ASSERT_TRUE(store.flush(PASSING_WAIT));
        EXPECT_EQ(store.get("tolvex.library"), PASSING_LIBRARY) << "read again at the next get";
    }
    FileStorage restarted;
    EXPECT_EQ(restarted.get("tolvex.library"), PASSING_LIBRARY);
    EXPECT_FALSE(std::filesystem::exists(values() / "tolvex.library.2.corrupt"));
}

// A key whose kept text could not be read is held: its owner, which took that for absent and started on its
// defaults, cannot write them over the kept text, and the refused change keeps the flush false. A read that
// finds the text releases the key.
TEST_F(PassingErrors, a_value_that_could_not_be_read_is_not_written_over_until_it_is_read) {
    keep();
    FailingCalls calls;
    FileStorage store;
    calls.fail_named(Call::Open, ".library.2", EIO);
    bool visited = false;
    EXPECT_EQ(store.read("tolvex.library", [&visited](std::string_view) { visited = true; }), ReadResult::Unreadable);
    EXPECT_FALSE(visited);
    const auto set = store.set("tolvex.library", "[]");
    ASSERT_FALSE(set.has_value());
    EXPECT_EQ(set.error().kind, SetError::Kind::Unread);
    EXPECT_EQ(set.error().text, UNREAD_TEXT);
    const auto removed = store.remove("tolvex.library");
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error().kind, SetError::Kind::Unread);
    ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value()) << "other keys are not held";
    EXPECT_FALSE(store.flush(PASSING_WAIT)) << "the refused change lives in memory only";
    EXPECT_TRUE(store.keeps_changes_in_memory());

    EXPECT_EQ(store.read("tolvex.library", [](std::string_view) {}), ReadResult::Found);
    EXPECT_FALSE(store.flush(PASSING_WAIT)) << "the refused change is still not on the disk";
    ASSERT_TRUE(store.set("tolvex.library", PASSING_LIBRARY + "+").has_value()) << "read, so released";
    EXPECT_TRUE(store.flush(PASSING_WAIT));
    EXPECT_FALSE(store.keeps_changes_in_memory());
    FileStorage restarted;
    EXPECT_EQ(restarted.get("tolvex.library"), PASSING_LIBRARY + "+");
    EXPECT_EQ(restarted.get("tolvex.settings"), R"({"a":1})");
}

// A small file that others may read is made private by its read, which changes the file's status but not
// the file: the lock taken after the read finds the file it read, and the store reads it once (a small file
// of 45 MB, as an earlier version left it, was read twice at the start).
TEST_F(PassingErrors, a_small_file_made_private_by_its_read_is_read_once) {
    keep();
    ASSERT_EQ(::chmod(small_file().c_str(), 0644), 0);
    FailingCalls calls;
    calls.fail_named(Call::Open, FILE_NAME.data(), EIO, 1, 1);  // a second opening of it fails
    FileStorage store;
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    EXPECT_EQ(store.get("tolvex.library"), PASSING_LIBRARY);
    EXPECT_FALSE(calls.has_failed()) << "the small file was opened again";
    struct stat status {};
    ASSERT_EQ(::stat(small_file().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// While the small file could not be read, every key not changed since is unread: it stays held once the
// store opens, until a read of it finds what the file holds; a key the file does not hold is released as
// absent.
TEST_F(PassingErrors, keys_read_before_the_small_file_could_be_read_stay_held_until_read_again) {
    keep();
    FailingCalls calls;
    calls.fail_named(Call::Open, FILE_NAME.data(), EMFILE, 2);  // each call tries again
    FileStorage store;
    EXPECT_EQ(store.read("tolvex.settings", [](std::string_view) {}), ReadResult::Unreadable);
    EXPECT_EQ(store.read("tolvex.new", [](std::string_view) {}), ReadResult::Unreadable);
    const auto set = store.set("tolvex.settings", R"({"defaults":1})");  // this call opens the store
    ASSERT_FALSE(set.has_value());
    EXPECT_EQ(set.error().kind, SetError::Kind::Unread);
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    EXPECT_EQ(store.read("tolvex.new", [](std::string_view) {}), ReadResult::Absent);
    ASSERT_TRUE(store.set("tolvex.settings", R"({"b":1})").has_value());
    ASSERT_TRUE(store.set("tolvex.new", "n").has_value());
    EXPECT_TRUE(store.flush(PASSING_WAIT)) << "the refused change was replaced by one that went through";
    FileStorage restarted;
    EXPECT_EQ(restarted.get("tolvex.settings"), R"({"b":1})");
    EXPECT_EQ(restarted.get("tolvex.library"), PASSING_LIBRARY);
}

// The same failure decided by its kind at every step of the opening: a failure of the moment is tried
// again at the next call and loses nothing, while a folder or file that is not this user's alone keeps
// the store in memory for the run.
struct OpeningCase {
    const char* name;
    Call call;
    const char* suffix;  // the name the failing call takes
    int error;
};

const OpeningCase OPENING_CASES[] = {
    {"the_values_folder_cannot_be_opened_now", Call::Open, VALUES_FOLDER.data(), EMFILE},
    {"the_small_file_cannot_be_opened_now", Call::Open, FILE_NAME.data(), ENFILE},
    {"the_small_file_is_not_ours_to_open_now", Call::Open, FILE_NAME.data(), EACCES},
    {"the_lock_cannot_be_taken_now", Call::Open, LOCK_NAME.data(), EIO},
};

class PassingOpening : public PassingErrors, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(PassingOpening, is_tried_again_and_loses_nothing) {
    keep();
    {
        FailingCalls calls;
        calls.fail_named(GetParam().call, GetParam().suffix, GetParam().error);
        FileStorage store;
        const auto first = store.get("tolvex.library");  // the first call of the run opens the store
        EXPECT_TRUE(calls.has_failed());
        EXPECT_FALSE(store.is_memory_only()) << "one failure of the moment is no verdict for the run";
        EXPECT_EQ(store.get("tolvex.library"), PASSING_LIBRARY);
        if (first) {
            EXPECT_EQ(*first, PASSING_LIBRARY);
        }
        ASSERT_TRUE(store.set("tolvex.player.position", "p").has_value());
        ASSERT_TRUE(store.flush(PASSING_WAIT));
    }
    FileStorage restarted;
    EXPECT_EQ(restarted.get("tolvex.library"), PASSING_LIBRARY);
    EXPECT_EQ(restarted.get("tolvex.history"), PASSING_HISTORY);
    EXPECT_EQ(restarted.get("tolvex.player.position"), "p");
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / CORRUPT_NAME));
}

INSTANTIATE_TEST_SUITE_P(Storage, PassingOpening, ::testing::ValuesIn(OPENING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// One failure to open the values folder, told apart by its kind: too many open files is tried again at the
// next read, a link in its place keeps the store in memory for the run.
TEST_F(PassingErrors, a_values_folder_that_cannot_be_opened_is_decided_by_the_kind_of_failure) {
    keep();
    {
        FailingCalls calls;
        calls.fail_named(Call::Open, VALUES_FOLDER.data(), EMFILE);
        FileStorage store;
        EXPECT_EQ(store.get("tolvex.settings"), "{}");
        EXPECT_FALSE(store.is_memory_only());
        EXPECT_EQ(store.get("tolvex.library"), PASSING_LIBRARY);
    }
    std::filesystem::rename(values(), m_folder.path() / "elsewhere");
    std::filesystem::create_directory_symlink(m_folder.path() / "elsewhere", values());
    FileStorage store;
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    EXPECT_TRUE(store.is_memory_only());
    EXPECT_FALSE(store.get("tolvex.library").has_value());
}

// Changes made while the small file could not be read are laid over it once it is: a set wins over the
// kept text, a removal removes a kept key, and nothing reaches the disk before the file was read.
TEST_F(PassingErrors, changes_made_before_the_small_file_could_be_read_are_laid_over_it) {
    keep();
    const std::string before = read_file(small_file());
    FailingCalls calls;
    calls.fail_named(Call::Open, FILE_NAME.data(), EIO, 4);  // each call tries again
    FileStorage store;
    EXPECT_FALSE(store.get("tolvex.library").has_value());
    ASSERT_TRUE(store.set("tolvex.settings", R"({"new":1})").has_value());
    store.remove("tolvex.history");
    EXPECT_EQ(store.get("tolvex.settings"), R"({"new":1})");
    EXPECT_FALSE(store.flush(PASSING_WAIT)) << "the changes are in memory only";
    EXPECT_EQ(read_file(small_file()), before);
    EXPECT_EQ(store.get("tolvex.library"), PASSING_LIBRARY) << "the fifth try reads the file";
    EXPECT_EQ(store.get("tolvex.settings"), R"({"new":1})");
    EXPECT_FALSE(store.get("tolvex.history").has_value());
    ASSERT_TRUE(store.flush(PASSING_WAIT));
    FileStorage restarted;
    EXPECT_EQ(restarted.get("tolvex.settings"), R"({"new":1})");
    EXPECT_FALSE(restarted.get("tolvex.history").has_value());
    EXPECT_EQ(restarted.get("tolvex.library"), PASSING_LIBRARY);
}

// The probe of a store that runs from memory: flush() used to answer true although nothing reached the disk.
TEST_F(PassingErrors, a_second_store_of_the_folder_runs_from_memory_says_so_and_flush_answers_false) {
    keep();
    HealthReports reports;
    FileStorage first;
    EXPECT_EQ(first.get("tolvex.settings"), "{}");
    FileStorage second;
    EXPECT_EQ(second.get("tolvex.library"), PASSING_LIBRARY) << "it still reads the store";
    EXPECT_TRUE(second.is_memory_only());
    EXPECT_TRUE(second.flush(PASSING_WAIT)) << "nothing changed yet";
    EXPECT_FALSE(second.keeps_changes_in_memory());
    ASSERT_TRUE(second.set("tolvex.settings", R"({"second":1})").has_value());
    EXPECT_FALSE(second.flush(PASSING_WAIT));
    EXPECT_TRUE(second.keeps_changes_in_memory()) << "what the quit says of it";
    ASSERT_EQ(reports.of(HealthKind::InUse).size(), 1u);
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET, in_use_text(m_folder.path())));

    ASSERT_TRUE(first.set("tolvex.player.position", "p").has_value());
    ASSERT_TRUE(first.flush(PASSING_WAIT));
    const auto on_disk = decode_store(read_file(small_file()));
    ASSERT_TRUE(on_disk.has_value());
    EXPECT_EQ(*on_disk->at("tolvex.settings").text, "{}") << "only the holder of the lock writes";
    EXPECT_EQ(value_files().size(), 2u) << "and neither removes the other's files";
}

// A write whose folder could not be flushed may come undone at a power cut, bringing back the small file
// that names the old value files: they stay until a later write is flushed, and the write counts as failed.
TEST_F(PassingErrors, a_folder_that_could_not_be_flushed_keeps_the_old_files) {
    keep();
    FileStorage store;
    EXPECT_EQ(store.get("tolvex.library"), PASSING_LIBRARY);
    {
        FailingCalls calls;
        // The new value file, the values folder, the temporary small file, then the data folder.
        calls.fail_named(Call::Sync, "", EIO, 1, 3);
        ASSERT_TRUE(store.set("tolvex.library", PASSING_LIBRARY + "more").has_value());
        EXPECT_FALSE(store.flush(PASSING_WAIT));
        EXPECT_TRUE(calls.has_failed());
        EXPECT_EQ(value_files(),
                  (std::vector<std::string>{"tolvex.history.1", "tolvex.library.2", "tolvex.library.3"}));
        EXPECT_EQ(decode_store(read_file(small_file()))->at("tolvex.library").file, "tolvex.library.3");
        EXPECT_EQ(store.get("tolvex.library"), PASSING_LIBRARY + "more");
    }
    ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value());
    ASSERT_TRUE(store.flush(PASSING_WAIT));
    EXPECT_EQ(value_files(), (std::vector<std::string>{"tolvex.history.1", "tolvex.library.3"}));
}

// The files the small file on the disk names, by key.
std::map<std::string, std::string> named_files(const std::filesystem::path& small_file) {
    std::map<std::string, std::string> named;
    const auto values = decode_store(read_file(small_file));
    EXPECT_TRUE(values.has_value());
    for (const auto& [key, value] : values.value_or(Values{})) {
        if (!value.file.empty())
            named[key] = value.file;
    }
    return named;
}

// The probe of a damaged value file whose rename aside failed: the key was dropped from the live store,
// so the writer made after it swept the file and the next small file forgot the key. The file stays named
// and untouched until the key is set again, and a later run sets it aside.
TEST_F(PassingErrors, a_damaged_value_file_that_cannot_be_set_aside_stays_named_and_untouched) {
    keep();
    const auto library = values() / "tolvex.library.2";
    std::filesystem::resize_file(library, 1000);
    {
        FailingCalls calls;
        calls.fail_named(Call::Rename, "tolvex.library.2", EIO);
        FileStorage store;
        EXPECT_FALSE(store.get("tolvex.library").has_value()) << "damage reads as absent";
        EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET,
                                   "the app's storage could not be read: " + library.string() +
                                       ": its size is not the size it was written with; it could not be set aside "
                                       "(Input/output error)"));
        EXPECT_FALSE(store.get("tolvex.library").has_value());
        ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value());
        ASSERT_TRUE(store.flush(PASSING_WAIT));
        EXPECT_EQ(named_files(small_file()).count("tolvex.library"), 1u) << "the next small file still names it";
        ASSERT_TRUE(std::filesystem::exists(library)) << "the sweep removed it";
        EXPECT_EQ(std::filesystem::file_size(library), 1000u);
    }
    FileStorage restarted;
    EXPECT_FALSE(restarted.get("tolvex.library").has_value());
    EXPECT_TRUE(std::filesystem::exists(values() / "tolvex.library.2.corrupt")) << "set aside by a later run";
    EXPECT_EQ(restarted.get("tolvex.settings"), R"({"a":1})");
}

// The probe of a run whose first change is a removal and whose next small file cannot be written: the
// sweep used to remove the removed key's file while the small file on the disk still named it, so the next
// run found the value half removed. The file goes only once a small file without it is on the disk.
TEST_F(PassingErrors, a_first_change_that_removes_a_key_keeps_its_file_until_the_disk_forgets_it) {
    keep();
    const auto history = values() / "tolvex.history.1";
    ASSERT_TRUE(std::filesystem::exists(history));
    {
        FailingCalls calls;
        calls.fail_named(Call::Open, TEMPORARY_NAME.data(), ENOSPC);
        FileStorage store;
        ASSERT_TRUE(store.remove("tolvex.history").has_value());
        (void)store.flush(PASSING_WAIT);
        ASSERT_TRUE(calls.has_failed());
        EXPECT_EQ(named_files(small_file()).count("tolvex.history"), 1u) << "the small file was not replaced";
        EXPECT_TRUE(std::filesystem::exists(history)) << "a file the small file on the disk names was removed";
        ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value());
        ASSERT_TRUE(store.flush(PASSING_WAIT));
        EXPECT_EQ(named_files(small_file()).count("tolvex.history"), 0u);
        EXPECT_FALSE(std::filesystem::exists(history)) << "gone once the disk no longer names it";
    }
    const auto errors = errors_logged();
    FileStorage restarted;
    EXPECT_FALSE(restarted.get("tolvex.history").has_value());
    EXPECT_EQ(restarted.get("tolvex.library"), PASSING_LIBRARY);
    EXPECT_EQ(errors_logged(), errors) << "the next run reads what the disk names";
}

// The probe of a quit during the writer's pause after a failed write: the flush waited for nothing, since
// the failed write counted as finished, and the change never reached the disk. A flush tries again at
// once, whatever the pause says.
TEST_F(PassingErrors, a_flush_during_the_pause_after_a_failed_write_tries_the_write_again) {
    keep();
    FileStorage store;
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    FailingCalls calls;
    calls.fail_named(Call::Rename, TEMPORARY_NAME.data(), EIO);
    ASSERT_TRUE(store.set("tolvex.settings", R"({"quit":1})").has_value());
    (void)store.flush(PASSING_WAIT);  // its own write may be the one that failed
    ASSERT_TRUE(calls.has_failed());
    EXPECT_TRUE(store.flush(PASSING_WAIT)) << "the last try of the quit was never made";
    EXPECT_EQ(*decode_store(read_file(small_file()))->at("tolvex.settings").text, R"({"quit":1})");
}

// Runs `action` once, at the first read made through the seam once armed.
class AtFirstRead final : public core::sys::FaultHook {
public:
    explicit AtFirstRead(std::function<int()> action) : m_action(std::move(action)) { core::sys::set_fault_hook(this); }
    ~AtFirstRead() override { core::sys::set_fault_hook(nullptr); }
    int before(Call call, const char*) override {
        if (call != Call::Read || !m_is_armed.exchange(false))
            return 0;
        return m_action();
    }
    void arm() { m_is_armed = true; }

private:
    std::function<int()> m_action;
    std::atomic<bool> m_is_armed{false};
};

// A value file read while it shrinks, or from a disk that cannot give its pages, used to be mapped and
// stop the program with SIGBUS; now the read gives an error. A file cut short is damage and goes aside; a
// failing disk is a failure of the moment and keeps the key.
TEST_F(PassingErrors, a_value_file_that_shrinks_or_fails_while_it_is_read_gives_an_error) {
    keep();
    const auto library = values() / "tolvex.library.2";
    {
        AtFirstRead failing_disk([] { return EIO; });
        FileStorage store;
        EXPECT_EQ(store.get("tolvex.settings"), "{}");
        failing_disk.arm();
        EXPECT_FALSE(store.get("tolvex.library").has_value());
        EXPECT_EQ(store.get("tolvex.library"), PASSING_LIBRARY) << "read again";
    }
    AtFirstRead shrinking([&] {
        EXPECT_EQ(::truncate(library.c_str(), 1000), 0);
        return 0;
    });
    FileStorage store;
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    shrinking.arm();
    EXPECT_FALSE(store.get("tolvex.library").has_value());
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET,
                               "the app's storage could not be read: " + library.string() +
                                   ": its size is not the size it was written with; it was set aside as " +
                                   library.string() + ".corrupt"));
}

// Counts the reads made through the seam.
class CountedReads final : public core::sys::FaultHook {
public:
    CountedReads() { core::sys::set_fault_hook(this); }
    ~CountedReads() override { core::sys::set_fault_hook(nullptr); }
    int before(Call call, const char*) override {
        if (call == Call::Read)
            ++reads;
        return 0;
    }
    std::atomic<int> reads{0};
};

// A small file that names a value file larger than any value can be: refused before a byte of it is read.
TEST_F(PassingErrors, a_value_file_past_the_cap_on_one_value_is_refused_at_once) {
    std::filesystem::create_directory(values());
    ::chmod(values().c_str(), 0700);
    const auto huge = values() / "tolvex.library.1";
    write_file(huge, "");
    ::chmod(huge.c_str(), 0600);
    const std::uint64_t bytes = 2ull << 30;
    std::filesystem::resize_file(huge, bytes);  // sparse: no disk behind it
    write_file(small_file(), R"({"tolvex.library":{"file":"tolvex.library.1","bytes":)" + std::to_string(bytes) +
                                 R"(},"tolvex.settings":"{}"})");
    ::chmod(small_file().c_str(), 0600);
    FileStorage store;
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    CountedReads counted;
    EXPECT_FALSE(store.get("tolvex.library").has_value());
    EXPECT_EQ(counted.reads, 0);
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET,
                               "the app's storage could not be read: " + huge.string() +
                                   ": File too large; it was set aside as " + huge.string() + ".corrupt"));
}

}  // namespace
}  // namespace framework::storage
