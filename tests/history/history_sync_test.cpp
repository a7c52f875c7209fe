// The history sync through the plug-in table, with scripted web sources behind "youtube" and
// "soundcloud": one fetch per source at a time, the two-minute pause, forced and unforced failures,
// and a second identical sync that adds nothing.

#include "history/history_sync.h"

#include "fake_web_source.h"
#include "history_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::history {
namespace {

using testing::play;
using testing::track;
using namespace std::chrono_literals;

// Runs sync_history against scripted sources that stand in the plug-in table. A case either queues
// a reply beforehand, which the sync gets as soon as it awaits, or queues none and settles the
// waiting fetch later, which leaves room to act while it is in flight. Either way
// clock.run_until_idle has to run before the outcome is looked at, since the sync goes on in a
// task. Results are read from the store's plays and syncing set, the history log, the toasts and
// each fake's call count.
class HistorySync : public testing::HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        init_history();
    }
    testing::FakeWebSource& youtube() { return fakes[0]; }
    testing::FakeWebSource& soundcloud() { return fakes[1]; }
    std::set<std::string> syncing() const { return use_history().syncing.get_untracked(); }
    // Gives each record as its level, a space and the message, so one comparison covers the
    // severity, the wording and the order.
    std::vector<std::string> history_log() const {
        std::vector<std::string> lines;
        for (const auto& record : m_log.records_of(HISTORY_LOG_TARGET))
            lines.push_back(std::string(framework::log::level_name(record.level)) + " " + record.message);
        return lines;
    }

    testing::InstalledFakes fakes{{"youtube", "soundcloud"}};
};

HistoryItem reported(std::string id, std::uint64_t at) {
    return {track(std::move(id), "youtube"), at, false};
}

TEST_F(HistorySync, each_source_is_fetched_once_at_a_time_and_not_again_within_two_minutes_unless_forced) {
    sync_history(SyncMode::Paced);
    EXPECT_EQ(youtube().history_replies.calls(), 1);
    EXPECT_EQ(soundcloud().history_replies.calls(), 1);
    EXPECT_EQ(syncing(), (std::set<std::string>{"soundcloud", "youtube"}));
    EXPECT_TRUE(history_refreshing());
    // Only YouTube's fetch is answered; SoundCloud's is left waiting, so the next syncs meet one
    // source that has just finished and one still busy.
    ASSERT_TRUE(youtube().history_replies.settle(std::vector<HistoryItem>{}));
    clock.run_until_idle();
    EXPECT_EQ(syncing(), std::set<std::string>{"soundcloud"});

    sync_history(SyncMode::Paced);
    EXPECT_EQ(youtube().history_replies.calls(), 1) << "synced less than two minutes ago";
    EXPECT_EQ(soundcloud().history_replies.calls(), 1) << "still in flight";
    sync_history(SyncMode::Forced);
    EXPECT_EQ(youtube().history_replies.calls(), 2) << "a forced sync ignores the pause";
    EXPECT_EQ(soundcloud().history_replies.calls(), 1) << "but never a fetch in flight";

    ASSERT_TRUE(youtube().history_replies.settle(std::vector<HistoryItem>{}));
    ASSERT_TRUE(soundcloud().history_replies.settle(std::vector<HistoryItem>{}));
    clock.run_until_idle();
    EXPECT_FALSE(history_refreshing());
    // No time has passed since the forced sync started, so this puts the clock 119 seconds after
    // it, still within the pause. One second more makes exactly 120, which is already enough.
    clock.advance(119s);
    sync_history(SyncMode::Paced);
    EXPECT_EQ(youtube().history_replies.calls(), 2);
    clock.advance(1s);
    sync_history(SyncMode::Paced);
    EXPECT_EQ(youtube().history_replies.calls(), 3) << "two minutes after the last start";
}

TEST_F(HistorySync, a_second_identical_sync_adds_nothing) {
    const std::uint64_t now = framework::tasks::FakeClock::DEFAULT_WALL_MS;
    const std::vector<HistoryItem> items{reported("a", now - 60'000), reported("b", now - 600'000)};
    // One reply for each of the two syncs; with a single one the second fetch would wait forever
    // and the comparison would prove nothing.
    youtube().history_replies.queue(items);
    youtube().history_replies.queue(items);
    soundcloud().offers_history = false;
    sync_history(SyncMode::Paced);
    clock.run_until_idle();
    const auto first = use_history().plays.get_untracked();
    EXPECT_EQ(first.size(), 2u);
    // Forced, because the clock has not moved and a paced sync would skip the source within its
    // two minutes.
    sync_history(SyncMode::Forced);
    clock.run_until_idle();
    EXPECT_EQ(use_history().plays.get_untracked(), first);
    EXPECT_EQ(history_log(), (std::vector<std::string>{"INFO history: youtube reported 2 plays, 2 new",
                                                       "INFO history: youtube reported 2 plays, 0 new"}));
    const auto text = stored(persist::HISTORY_KEY).value_or("");
    EXPECT_NE(text.find(R"("in_app":false,"source_ms":)"), std::string::npos) << text;
}

TEST_F(HistorySync, plays_recorded_while_a_fetch_waits_are_kept) {
    soundcloud().offers_history = false;
    sync_history(SyncMode::Paced);
    // Added after the fetch began and before its answer. The merge must therefore start from the
    // plays as they are when the reply arrives; a copy taken at the start would lose this one.
    add_play_at_front(play("mine", track("local-song"), framework::tasks::FakeClock::DEFAULT_WALL_MS));
    ASSERT_TRUE(youtube().history_replies.settle(std::vector<HistoryItem>{reported("a", 5)}));
    clock.run_until_idle();
    EXPECT_EQ(testing::keys_of(use_history().plays.get_untracked()).front(), "mine");
    EXPECT_EQ(use_history().plays.get_untracked().size(), 2u);
}

TEST_F(HistorySync, a_reported_play_marks_the_matching_play_made_here_instead_of_adding_one) {
    const std::uint64_t started = framework::tasks::FakeClock::DEFAULT_WALL_MS - 600'000;
    auto mine = track("v1", "youtube");
    mine.duration_ms = 180'000;
    add_play_at_front(play("mine", mine, started));
    soundcloud().offers_history = false;
    // The report falls 30 seconds into a three-minute play that began ten minutes ago, so it is
    // well inside the match window and only sets source_ms.
    youtube().history_replies.queue(std::vector<HistoryItem>{reported("v1", started + 30'000)});
    sync_history(SyncMode::Paced);
    clock.run_until_idle();
    const auto plays = use_history().plays.get_untracked();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].source_ms, started + 30'000);
    EXPECT_TRUE(plays[0].in_app);
}

TEST_F(HistorySync, an_unforced_failure_is_only_logged_and_the_next_sync_tries_again_at_once) {
    soundcloud().offers_history = false;
    // One failure is queued and nothing after it, so the second fetch stays waiting; its call
    // count alone shows that it was started, with no time passed in between.
    youtube().history_replies.queue(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "offline"}));
    sync_history(SyncMode::Paced);
    clock.run_until_idle();
    EXPECT_TRUE(toasts.seen.empty());
    EXPECT_EQ(history_log(), std::vector<std::string>{"WARN history: youtube: offline"});
    EXPECT_TRUE(syncing().empty());
    EXPECT_TRUE(use_history().plays.get_untracked().empty());
    sync_history(SyncMode::Paced);
    EXPECT_EQ(youtube().history_replies.calls(), 2) << "a failed sync does not count for the pause";
}

TEST_F(HistorySync, a_forced_failure_shows_the_service_name_and_the_reason) {
    soundcloud().offers_history = false;
    youtube().history_replies.queue(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "offline"}));
    // The mode is the only difference from the unforced failure: someone who asked for the sync is
    // told why it failed. The message carries the display name YouTube, not the id youtube.
    sync_history(SyncMode::Forced);
    clock.run_until_idle();
    EXPECT_EQ(
        toasts.seen,
        (std::vector<testing::SeenToast>{{kit::ToastKind::Error, "Could not read your YouTube history (offline)."}}));
    EXPECT_TRUE(m_log.contains(framework::log::Level::Warn, kit::TOAST_LOG_TARGET,
                               "Could not read your YouTube history (offline)."));
}

TEST_F(HistorySync, a_source_that_offers_no_history_is_skipped_without_a_trace) {
    youtube().offers_history = false;
    soundcloud().offers_history = false;
    // Both sources return no operation at all, which is not a failure: even a forced sync marks
    // nothing as syncing and writes no line.
    sync_history(SyncMode::Forced);
    EXPECT_TRUE(syncing().empty());
    EXPECT_TRUE(history_log().empty());
}

}  // namespace
}  // namespace tolvex::history
