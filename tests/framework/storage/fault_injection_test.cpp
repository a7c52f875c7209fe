// The store under a failing system, in the manner of SQLite's I/O-error tests. A scenario of two runs (a
// store opened on a kept library, small and large values set and flushed, a value's file damaged and a
// crash's leftovers planted between the runs, a second run that reads everything and changes some of it)
// is played once for every n with the nth system call of the store failing: once, and from the nth call
// on, with each of EIO, ENOSPC, EMFILE and EACCES. Then the calls succeed, the store is opened again, and
// every value the store acknowledged (a flush that answered true) reads back, or a value set after it;
// every file the small file on the disk names is there whole; nothing whole was set aside, and only the
// damaged file was. While calls fail, a read that finds nothing is true, and a key whose read could not be
// done is not written over in that run (its set is refused and the flush answers false); before the first
// failure every flush answers true. The scenario comes in variants: the second run's first change a
// removal; the damaged file's rename aside failing too; the lock file a link, a FIFO or another user's.

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"
#include "support/failing_calls.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace framework::storage {
namespace {

using tolvex::testing::FailingCalls;
using tolvex::testing::read_file;
using tolvex::testing::write_file;

constexpr std::chrono::seconds WAIT{10};

const std::string LIBRARY_0(6'000, 'l');
const std::string LIBRARY_1(7'000, 'L');
const std::string HISTORY_1(5'000, 'h');
const std::string SCRATCH(4'500, 's');  // damaged between the runs
constexpr const char* SCRATCH_KEY = "tolvex.scratch";

// What each key may hold on the disk: the value of the last flush that answered true, then every value set
// after it (a write that did not answer may still have reached the disk).
class Ledger {
public:
    explicit Ledger(std::map<std::string, std::string> kept) {
        for (auto& [key, text] : kept)
            m_may_hold[key] = {std::move(text)};
    }

    // A key whose last read in this run could not be read is not written over (a store that runs from
    // memory keeps the change there); any other set succeeds.
    void set(FileStorage& store, const std::string& key, const std::string& text) {
        const auto stored = store.set(key, text);
        if (m_held.contains(key)) {
            if (stored) {
                EXPECT_TRUE(store.is_memory_only()) << key << " was written over although its kept text was not read";
            } else {
                EXPECT_EQ(stored.error().kind, SetError::Kind::Unread);
            }
            m_has_refused = true;
            return;
        }
        ASSERT_TRUE(stored.has_value()) << stored.error().text;
        auto& texts = m_may_hold[key];
        if (texts.empty())
            texts.emplace_back();  // a key new to the store may still be absent from the disk
        texts.push_back(text);
        m_pending.insert(key);
    }
    // A removal, as a set of nothing.
    void remove(FileStorage& store, const std::string& key) {
        const auto removed = store.remove(key);
        if (m_held.contains(key)) {
            if (removed) {
                EXPECT_TRUE(store.is_memory_only()) << key << " was removed although its kept text was not read";
            } else {
                EXPECT_EQ(removed.error().kind, SetError::Kind::Unread);
            }
            m_has_refused = true;
            return;
        }
        ASSERT_TRUE(removed.has_value()) << removed.error().text;
        m_may_hold[key].push_back(std::nullopt);
        m_pending.insert(key);
    }
    // A run of its own: its flush answers for its own changes only.
    void next_run() {
        m_pending.clear();
        m_held.clear();
        m_has_refused = false;
    }
    // Before the first failure of the trial (`calls`), a flush answers true.
    void flush(FileStorage& store, const FailingCalls& calls) {
        const bool flushed = store.flush(WAIT);
        if (m_has_refused) {
            EXPECT_FALSE(flushed) << "a refused change, or one kept from the disk, lives in memory only";
        } else if (!calls.has_failed()) {
            EXPECT_TRUE(flushed) << "nothing failed, yet the changes did not reach the disk";
        }
        if (!flushed)
            return;
        for (const auto& key : m_pending)
            m_may_hold[key] = {m_may_hold[key].back()};
        m_pending.clear();
    }
    // A read while calls fail: a value the key may hold, absent only where the key may be, or a failure of
    // the moment, which holds the key.
    void expect_read(FileStorage& store, const std::string& key) {
        std::optional<std::string> text;
        const auto read = store.read(key, [&text](std::string_view found) { text.emplace(found); });
        if (read == ReadResult::Unreadable) {
            m_held.insert(key);
            return;
        }
        m_held.erase(key);
        EXPECT_EQ(read == ReadResult::Found, text.has_value()) << key;
        EXPECT_TRUE(may_hold(key, text)) << key << " read as " << (text ? "a text it never held" : "absent");
    }
    bool may_hold(const std::string& key, const std::optional<std::string>& text) const {
        const auto found = m_may_hold.find(key);
        if (found == m_may_hold.end())
            return !text;
        return std::find(found->second.begin(), found->second.end(), text) != found->second.end();
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> keys;
        for (const auto& [key, texts] : m_may_hold)
            keys.push_back(key);
        return keys;
    }

private:
    std::map<std::string, std::vector<std::optional<std::string>>> m_may_hold;  // by key, the last kept first
    std::set<std::string> m_pending;
    std::set<std::string> m_held;  // read as Unreadable in this run, and not read since
    bool m_has_refused = false;
};

// What the lock file is in the second run.
enum class PlantedLock { None, Link, Fifo, AnotherUsers };

struct Scenario {
    const char* name;
    bool first_change_removes = false;  // the second run's first change removes a large value
    bool cannot_set_aside = false;      // the damaged value file's rename aside fails too
    PlantedLock lock = PlantedLock::None;
};

class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override { core::mark_engine_thread(true); }
    void TearDown() override { core::mark_engine_thread(false); }

    std::filesystem::path values() const { return m_folder->path() / VALUES_FOLDER; }

    // A fresh data folder holding the kept library, settings and the scratch value, written without faults.
    void keep_a_store() {
        m_calls.pause();
        m_folder.emplace();
        {
            FileStorage store;
            ASSERT_TRUE(store.set("tolvex.library", LIBRARY_0).has_value());
            ASSERT_TRUE(store.set("tolvex.settings", "s0").has_value());
            ASSERT_TRUE(store.set(SCRATCH_KEY, SCRATCH).has_value());
            ASSERT_TRUE(store.flush(WAIT));
        }
        // The next run opens the data folder itself, through the seam.
        core::reset_data_folder_for_tests();
        m_calls.resume();
    }

    // Between the runs: the scratch value's file cut short, a file a crash left unnamed and a temporary
    // small file half written.
    void damage_between_runs() {
        m_calls.pause();
        m_scratch_file.clear();
        auto named = decode_store(read_file(m_folder->path() / FILE_NAME));
        ASSERT_TRUE(named.has_value()) << named.error();
        if (const auto found = named->find(SCRATCH_KEY); found != named->end() && !found->second.file.empty()) {
            m_scratch_file = found->second.file;
            std::filesystem::resize_file(values() / m_scratch_file, 100);
        }
        write_file(values() / "tolvex.crashed.900", "half a value");
        write_file(m_folder->path() / TEMPORARY_NAME, "half a store");
        const auto lock = m_folder->path() / "storage.lock";
        switch (m_scenario.lock) {
            case PlantedLock::None:
                break;
            case PlantedLock::Link:
                std::filesystem::remove(lock);
                write_file(m_folder->path() / "elsewhere", "");
                std::filesystem::create_symlink(m_folder->path() / "elsewhere", lock);
                break;
            case PlantedLock::Fifo:
                std::filesystem::remove(lock);
                ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
                break;
            case PlantedLock::AnotherUsers:
                ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
                break;
        }
        m_calls.resume();
        if (m_scenario.cannot_set_aside && !m_scratch_file.empty())
            m_calls.fail_named(core::sys::Call::Rename, m_scratch_file, EIO, 1'000'000);
    }

    // The two runs, while calls fail as `m_calls` was told. After each flush, whatever it answered, the
    // disk is whole.
    void play(Ledger& ledger) {
        {
            FileStorage first;
            ledger.expect_read(first, "tolvex.library");
            ledger.set(first, "tolvex.settings", "s1");
            ledger.set(first, "tolvex.history", HISTORY_1);
            ledger.flush(first, m_calls);
            check_named_files(false);
            ledger.set(first, "tolvex.player.position", "p1");
        }
        damage_between_runs();
        ledger.next_run();
        {
            FileStorage second;
            for (const auto& key : ledger.keys()) {
                if (key != SCRATCH_KEY)
                    ledger.expect_read(second, key);
            }
            if (m_scenario.first_change_removes) {
                ledger.remove(second, "tolvex.history");
                ledger.flush(second, m_calls);
                check_named_files(true);
            }
            (void)second.get(SCRATCH_KEY);
            ledger.set(second, "tolvex.library", LIBRARY_1);
            ledger.set(second, "tolvex.settings", "s2");
            ledger.flush(second, m_calls);
            check_named_files(true);
        }
    }

    // Every file the small file on the disk names is there, whole but for the damaged one (once it is).
    void check_named_files(bool is_damaged) {
        std::error_code missing;
        if (!std::filesystem::exists(m_folder->path() / FILE_NAME, missing))
            return;
        const auto image = tolvex::testing::read_file(m_folder->path() / FILE_NAME);
        const auto named = decode_store(image);
        ASSERT_TRUE(named.has_value()) << named.error();
        bool names_scratch = false;
        for (const auto& [key, value] : *named) {
            if (value.file.empty())
                continue;
            const auto file = values() / value.file;
            std::error_code error;
            const auto size = std::filesystem::file_size(file, error);
            if (key == SCRATCH_KEY && is_damaged) {
                // Set aside, or named and untouched.
                names_scratch = true;
                const bool is_aside = std::filesystem::exists(file.string() + std::string(CORRUPT_SUFFIX));
                EXPECT_TRUE(is_aside != !error) << "the damaged file is gone, or both named and set aside";
                EXPECT_TRUE(error || size == 100) << "the damaged file was changed";
                continue;
            }
            EXPECT_FALSE(error) << key << "'s file " << value.file << " is named but gone";
            EXPECT_TRUE(error || size == value.bytes) << key << "'s file is not whole";
        }
        if (m_scenario.cannot_set_aside && is_damaged) {
            EXPECT_TRUE(names_scratch) << "a damaged file that could not be set aside was dropped";
        }
    }

    // With every call succeeding again: what was acknowledged reads back, and only the damaged file went
    // aside.
    void check(const Ledger& ledger) {
        m_calls.stop_failing();
        check_named_files(true);
        core::reset_data_folder_for_tests();
        FileStorage store;
        for (const auto& key : ledger.keys()) {
            if (key == SCRATCH_KEY)
                continue;
            const auto text = store.get(key);
            EXPECT_TRUE(ledger.may_hold(key, text))
                << key << " lost what was acknowledged: it holds " << (text ? text->substr(0, 10) : "nothing");
        }
        EXPECT_FALSE(store.get(SCRATCH_KEY).has_value()) << "a file cut short is never read as the value";
        EXPECT_FALSE(std::filesystem::exists(m_folder->path() / CORRUPT_NAME)) << "the small file was set aside";
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(values(), ignored)) {
            const auto name = entry.path().filename().string();
            if (name.ends_with(CORRUPT_SUFFIX)) {
                EXPECT_EQ(name, m_scratch_file + std::string(CORRUPT_SUFFIX)) << "a whole file was set aside";
            }
        }
    }

    void run_every_failure(const Scenario& scenario, int error, bool lasting) {
        m_scenario = scenario;
        // How many calls the scenario makes: with one more, the last run fails nothing at all.
        keep_a_store();
        Ledger counted({{"tolvex.library", LIBRARY_0}, {"tolvex.settings", "s0"}});
        m_calls.fail_nth(0, 0);
        play(counted);
        const long calls = m_calls.calls();
        ASSERT_GT(calls, 20);
        for (long nth = 1; nth <= calls + 1; ++nth) {
            SCOPED_TRACE(std::string(lasting ? "from call " : "call ") + std::to_string(nth) + " of " +
                         std::to_string(calls) + " fails with " + std::strerror(error));
            log::Capture quiet;
            keep_a_store();
            Ledger ledger({{"tolvex.library", LIBRARY_0}, {"tolvex.settings", "s0"}});
            m_calls.fail_nth(nth, error, lasting);
            play(ledger);
            check(ledger);
            if (HasFailure())
                return;
        }
        RecordProperty("calls", static_cast<int>(calls));
    }

    FailingCalls m_calls;
    Scenario m_scenario;
    std::optional<tolvex::testing::ScopedDataFolder> m_folder;
    std::string m_scratch_file;
};

const Scenario SCENARIOS[] = {
    {"kept_library"},
    {"first_change_a_removal", true},
    {"damaged_file_not_set_aside", false, true},
    {"lock_a_link", false, false, PlantedLock::Link},
    {"lock_a_fifo", false, false, PlantedLock::Fifo},
    {"lock_another_users", false, false, PlantedLock::AnotherUsers},
};

struct FailureCase {
    const char* name;
    int error;
};

const FailureCase FAILURE_CASES[] = {{"eio", EIO}, {"enospc", ENOSPC}, {"emfile", EMFILE}, {"eacces", EACCES}};

class EveryCallFailing : public FaultInjection,
                         public ::testing::WithParamInterface<std::tuple<Scenario, FailureCase>> {
protected:
    void play_all(bool lasting) {
        const auto& [scenario, failure] = GetParam();
        if (scenario.lock == PlantedLock::AnotherUsers && ::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        run_every_failure(scenario, failure.error, lasting);
    }
};

TEST_P(EveryCallFailing, once_loses_nothing_acknowledged) {
    play_all(false);
}

TEST_P(EveryCallFailing, from_then_on_loses_nothing_acknowledged) {
    play_all(true);
}

INSTANTIATE_TEST_SUITE_P(Storage, EveryCallFailing,
                         ::testing::Combine(::testing::ValuesIn(SCENARIOS), ::testing::ValuesIn(FAILURE_CASES)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace framework::storage
