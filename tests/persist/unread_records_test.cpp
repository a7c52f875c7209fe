// Records waiting for a read: while one waits, no key of it is written or removed (the one the store could
// not read meets the store's refusal, the other the layer's, naming the first, each logged once); it is
// read again on a timer that backs off from 1 s to 1 min, sooner after a refused save, and never after
// its owner ended. The queue and its position wait as one record from the start's load.

#include "persist/unread_records.h"

#include "framework/reactive/owner.h"
#include "framework/storage/store_file.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "persist/kept_effects.h"
#include "persist/kept_json.h"
#include "persist/kept_start.h"
#include "persist/persist.h"
#include "persist/storage_fixture.h"
#include "support/failing_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

namespace tolvex::persist {
namespace {

using namespace std::chrono_literals;
using Call = framework::core::sys::Call;

constexpr std::string_view FIRST_KEY = "tolvex.test.first";
constexpr std::string_view SECOND_KEY = "tolvex.test.second";

class UnreadRecordsTest : public testing::StorageTest {
protected:
    // The times (from the test's start) at which a record's reader ran.
    ReadAgain counting_reader(bool answer = false) {
        return [this, answer] {
            m_tries.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now() - m_start));
            return answer;
        };
    }

    framework::tasks::FakeClock m_clock;
    framework::tasks::Executor m_executor{m_clock};
    framework::tasks::Instant m_start = m_clock.now();
    std::vector<std::chrono::milliseconds> m_tries;
};

TEST_F(UnreadRecordsTest, a_record_that_stays_unreadable_is_tried_again_backing_off_to_once_a_minute) {
    await_record({std::string(FIRST_KEY)}, counting_reader());
    m_clock.advance(10min);
    const std::vector<std::chrono::milliseconds> expected = {1s,   3s,   7s,   15s,  31s,  63s,  123s,
                                                             183s, 243s, 303s, 363s, 423s, 483s, 543s};
    EXPECT_EQ(m_tries, expected);
}

TEST_F(UnreadRecordsTest, a_refused_save_brings_the_read_forward_but_not_closer_than_a_second_to_the_last) {
    await_record({std::string(FIRST_KEY), std::string(SECOND_KEY)}, counting_reader());
    m_clock.advance(500ms);
    persist_save_string(SECOND_KEY, "changed");
    m_clock.run_until_idle();
    EXPECT_EQ(m_tries, (std::vector<std::chrono::milliseconds>{500ms})) << "at once";
    m_clock.advance(200ms);
    persist_save_string(FIRST_KEY, "changed again");
    m_clock.advance(799ms);
    EXPECT_EQ(m_tries.size(), 1u);
    m_clock.advance(1ms);
    EXPECT_EQ(m_tries, (std::vector<std::chrono::milliseconds>{500ms, 1500ms}));
    EXPECT_EQ(stored(FIRST_KEY), std::nullopt);
    EXPECT_EQ(stored(SECOND_KEY), std::nullopt);
}

TEST_F(UnreadRecordsTest, a_read_that_finds_the_record_frees_its_keys_for_the_owners_own_save) {
    await_record({std::string(FIRST_KEY)}, [this] {
        EXPECT_FALSE(is_awaited(FIRST_KEY));
        persist_save_string(FIRST_KEY, "laid over");
        m_tries.push_back(0ms);
        return true;
    });
    EXPECT_TRUE(is_awaited(FIRST_KEY));
    read_awaited_records_now();
    EXPECT_EQ(stored(FIRST_KEY), R"("laid over")");
    EXPECT_FALSE(is_awaited(FIRST_KEY));
    m_clock.advance(10min);
    EXPECT_EQ(m_tries.size(), 1u) << "a record read is not read again";
}

TEST_F(UnreadRecordsTest, the_end_of_its_owner_forgets_the_record) {
    const auto owner = framework::reactive::create_child_owner();
    framework::reactive::with_owner(owner, [this] { await_record({std::string(FIRST_KEY)}, counting_reader()); });
    owner.dispose();
    EXPECT_FALSE(is_awaited(FIRST_KEY));
    m_clock.advance(10min);
    EXPECT_TRUE(m_tries.empty());
    persist_save_string(FIRST_KEY, "free");
    EXPECT_EQ(stored(FIRST_KEY), R"("free")");
}

// The pair through the layer and the real store: the queue's file fails at the start, its position reads.
TEST_F(UnreadRecordsTest, the_queue_and_its_position_wait_as_one_record) {
    use_file_storage();
    std::vector<Track> tracks;
    for (int i = 0; i < 60; ++i)
        tracks.push_back(Track{"t" + std::to_string(i), "local", std::string(60, 'x'), "", "", std::nullopt,
                               std::nullopt, "/" + std::to_string(i), 0, std::nullopt});
    persist_save(QUEUE_KEY, KeptQueue{tracks, std::nullopt, std::nullopt, false});
    persist_save(POSITION_KEY, KeptPosition{3, 9'000});
    ASSERT_TRUE(framework::storage::flush_storage());
    std::string queue_file;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path() / framework::storage::VALUES_FOLDER))
        queue_file = entry.path().filename().string();
    ASSERT_FALSE(queue_file.empty()) << "the queue has a file of its own";

    framework::storage::install_storage(nullptr);  // the next start's store
    reset_for_tests();
    testing::FailingCalls calls;
    calls.fail_named(Call::Open, queue_file, EMFILE, 1000);
    const KeptStart start = load_kept_start();
    EXPECT_TRUE(start.queue.empty());
    EXPECT_TRUE(kept_start_waits());
    m_log.clear();
    // The player's effects at their first run: an empty queue removes both keys, no current item the
    // position.
    auto queue = framework::reactive::create_signal(std::vector<Track>{});
    auto origin = framework::reactive::create_signal(std::optional<PlayedFrom>{});
    auto index = framework::reactive::create_signal(std::optional<std::uint64_t>{});
    auto position = framework::reactive::create_signal(std::uint64_t{0});
    save_kept_queue_now(queue, origin);
    save_kept_position_now(index, position);
    save_kept_queue_now(queue, origin);
    calls.pause();
    EXPECT_EQ(stored(POSITION_KEY), R"({"index":3,"ms":9000})") << "the readable half stays";
    calls.resume();
    EXPECT_EQ(persist_records(),
              (std::vector{error("storage `tolvex.player.queue`: " + std::string(framework::storage::UNREAD_TEXT)),
                           error("storage `tolvex.player.position`: kept as it is: it is written only with "
                                 "`tolvex.player.queue`, whose stored text could not be read in this run")}))
        << "each refusal once";
    EXPECT_FALSE(framework::storage::flush_storage()) << "the refused change lives in memory only";

    // Once both read, the taker gets what a start would have had.
    std::optional<KeptStart> taken;
    when_kept_start_reads([&taken](KeptStart kept) { taken = std::move(kept); });
    calls.stop_failing();
    m_clock.advance(LONGEST_READ_AGAIN);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->queue.size(), tracks.size());
    EXPECT_EQ(taken->current_index, 3u);
    EXPECT_EQ(taken->position_ms, 9'000u);
    EXPECT_FALSE(kept_start_waits());
}

}  // namespace
}  // namespace tolvex::persist
