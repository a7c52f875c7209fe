// The history store: recording a play through the player's record_play, the 2000-play cap, forgetting
// and clearing (reported plays stay hidden), the stored form, the stop before init, and a kept history
// the start could not read, which takes the run's plays once it reads.

#include "history/history_store.h"

#include "framework/storage/store_file.h"
#include "history/record_play.h"
#include "history_fixture.h"
#include "persist/unread_records.h"
#include "player/store/pending_state.h"
#include "player/store/player_store.h"
#include "player/store/record_play.h"
#include "support/failing_calls.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tolvex::history {
namespace {

using testing::keys_of;
using testing::play;
using testing::track;

// Checks the history store from both ends: plays go in through the player's record_play, through
// record_started_play or as a ready list given to init, and come out through the store's signal,
// recent_plays and the stored text. A play with a source_ms is treated differently from the others
// throughout, since removing it would let the service's next report bring it back. Cases on this
// fixture call init_history themselves, because the list they start from differs and one of them
// needs the store not yet made.
class HistoryStore : public testing::HistoryTest {};

class RecordPlay : public testing::HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        // The history has to exist before the player can record into it: using the store before
        // its init stops the program.
        init_history();
        player::init(persist::KeptStart{});
    }
    void TearDown() override {
        // The pending play and the player are cleared while the base fixture still stands, so
        // nothing of them reaches the next case.
        player::set_pending_play(std::nullopt);
        player::reset_player_for_tests();
        HistoryTest::TearDown();
    }
};

TEST_F(RecordPlay, an_item_that_reaches_playing_twice_is_recorded_once_with_its_row_suffix_cut) {
    const auto origin = PlayedFrom::playlist("p1", "Mix");
    // The id looks like that of a row in a list: the track's own id, the separator 0x01, then the
    // key of an older play. Only "a" may be recorded, or the old key would travel into the new
    // play.
    player::set_pending_play(player::PendingPlay{track(std::string("a\x01") + "oldkey"), origin});
    player::record_play(player::PlaybackStatus::Loading);
    EXPECT_TRUE(plays().empty()) << "only playing records";
    player::record_play(player::PlaybackStatus::Playing);
    player::record_play(player::PlaybackStatus::Paused);
    player::record_play(player::PlaybackStatus::Playing);
    const auto recorded = plays();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].track.id, "a");
    EXPECT_EQ(recorded[0].key.size(), 16u);
    EXPECT_EQ(recorded[0].at_ms, static_cast<std::uint64_t>(framework::tasks::FakeClock::DEFAULT_WALL_MS));
    EXPECT_TRUE(recorded[0].in_app);
    EXPECT_FALSE(recorded[0].day_only);
    EXPECT_FALSE(recorded[0].hidden);
    EXPECT_EQ(recorded[0].source_ms, std::nullopt);
    EXPECT_EQ(recorded[0].origin, origin);
    // record_play also sets the player's status, and does so even when the play is already
    // recorded and nothing is added.
    EXPECT_EQ(player::use_player().status.get_untracked(), player::PlaybackStatus::Playing);
}

TEST_F(HistoryStore, a_new_play_on_a_full_history_drops_the_oldest) {
    std::vector<Play> full;
    for (std::size_t i = 0; i < MAX_PLAYS; ++i)
        full.push_back(play("k" + std::to_string(i), track("t"), 1000 - i));
    init_history(full);
    // The list is exactly full, so the play put in front pushes out one from the back: k1999 goes
    // and k1998 becomes the last.
    record_started_play(track("new"), std::nullopt);
    const auto now = plays();
    ASSERT_EQ(now.size(), MAX_PLAYS);
    EXPECT_EQ(now.front().track.id, "new");
    EXPECT_EQ(now.back().key, "k1998");
}

TEST_F(HistoryStore, clearing_keeps_only_the_reported_plays_hidden_and_in_order) {
    // What decides is source_ms, not in_app: r2 was played in the program but also matched to a
    // report at 21, so it stays hidden like r1, while a, b and c go.
    init_history({play("a", track("1"), 50), play("r1", track("2", "youtube"), 40, false, 40),
                  play("b", track("3"), 30), play("r2", track("4", "youtube"), 20, true, 21),
                  play("c", track("5"), 10)});
    clear_history();
    const auto left = plays();
    EXPECT_EQ(keys_of(left), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_TRUE(left[0].hidden && left[1].hidden);
    EXPECT_TRUE(recent_plays().empty());
    const auto text = stored(persist::HISTORY_KEY);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"("source_ms":40,"hidden":true)"), std::string::npos) << *text;
}

TEST_F(HistoryStore, forgetting_rows_hides_reported_plays_and_removes_the_others) {
    init_history(
        {play("a", track("1"), 50), play("r", track("2", "youtube"), 40, false, 40), play("b", track("3"), 30)});
    // The literals are split after \x01 because a hex escape takes every hex digit that follows:
    // "\x01a" would be the single character 0x1a. The row "1", separator, "a" yields the play key
    // "a".
    const std::vector<std::string> keys{std::string(play_key_of_row("1\x01"
                                                                    "a")),
                                        std::string(play_key_of_row("2\x01"
                                                                    "r"))};
    forget_plays(keys);
    const auto left = plays();
    EXPECT_EQ(keys_of(left), (std::vector<std::string>{"r", "b"}));
    EXPECT_TRUE(left[0].hidden);
    EXPECT_FALSE(left[1].hidden);
}

struct SuffixCase {
    std::string_view name;
    std::string id;
    std::string cut;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const SuffixCase& c, std::ostream* out) {
    *out << c.name;
}

// The rows cover the separator in the middle, at the very start, missing and repeated. In the last
// one "a", 0x01, "b", 0x01, "c" must give "a", so a search from the end would fail.
const SuffixCase SUFFIX_CASES[] = {
    {"the_text_before_the_separator_stays",
     std::string("abc\x01"
                 "key"),
     "abc"},
    {"an_id_starting_with_the_separator_becomes_empty",
     std::string("\x01"
                 "key"),
     ""},
    {"an_id_without_separator_is_kept_whole", "abc", "abc"},
    {"only_the_first_separator_counts",
     std::string("a\x01"
                 "b\x01"
                 "c"),
     "a"},
};

class SuffixTable : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SuffixTable, strip_id_suffix_cuts_at_the_first_separator) {
    EXPECT_EQ(strip_id_suffix(track(GetParam().id)).id, GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(History, SuffixTable, ::testing::ValuesIn(SUFFIX_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayedFrom, origins_are_equal_only_within_one_kind_with_equal_texts) {
    EXPECT_TRUE(played_from_eq(PlayedFrom::playlist("a", "A"), PlayedFrom::playlist("a", "A")));
    EXPECT_FALSE(played_from_eq(PlayedFrom::playlist("a", "A"), PlayedFrom::playlist("a", "B")));
    // The id and the name agree and the remote source is empty, so the kind alone makes these two
    // differ.
    EXPECT_FALSE(played_from_eq(PlayedFrom::playlist("a", "A"), PlayedFrom::remote("", "a", "A")));
    EXPECT_TRUE(played_from_eq(PlayedFrom::remote("yt", "a", "A"), PlayedFrom::remote("yt", "a", "A")));
    EXPECT_FALSE(played_from_eq(PlayedFrom::remote("yt", "a", "A"), PlayedFrom::remote("sc", "a", "A")));
}

TEST_F(HistoryStore, the_stored_history_is_read_back_and_an_unreadable_one_gives_an_empty_list) {
    store(persist::HISTORY_KEY,
          R"([{"key":"k","track":{"id":"a","source":"local","title":"A","locator":"/a"},"at_ms":5}])");
    const auto read = load_stored_plays();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].key, "k");
    // Valid JSON, but the record lacks its fields. The load answers with an empty list and leaves
    // one log record instead of stopping the start.
    store(persist::HISTORY_KEY, "[{}]");
    EXPECT_TRUE(load_stored_plays().empty());
    EXPECT_EQ(persist_records().size(), 1u);
}

using HistoryStoreDeathTest = HistoryStore;

TEST_F(HistoryStoreDeathTest, reading_before_init_stops_with_the_stores_message) {
    // This fixture's SetUp does not make the store, so the call meets it before init. The death
    // runs in a child process, and the text is matched against its error output.
    EXPECT_DEATH((void)recent_plays(), "history::init runs in the root");
}

// The probe of a history whose file failed at the start: the run's plays used to be refused at every save
// and lost with the run; they join the kept plays once the file reads.
TEST_F(HistoryStore, a_history_that_could_not_be_read_takes_the_runs_plays_once_it_reads) {
    use_file_storage();
    std::vector<Play> kept;
    for (int i = 0; i < 40; ++i)
        kept.push_back(play("k" + std::to_string(i), track("t" + std::to_string(i)), 1'000'000 - 1'000 * i));
    persist::persist_save(persist::HISTORY_KEY, kept);
    ASSERT_TRUE(framework::storage::flush_storage());
    // The file's name is looked up on disk, so that the failure below can be aimed at the
    // history's file alone.
    std::string file;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path() / framework::storage::VALUES_FOLDER))
        file = entry.path().filename().string();
    ASSERT_FALSE(file.empty()) << "the history has a file of its own";
    framework::storage::install_storage(nullptr);  // the next start's store
    persist::reset_for_tests();

    tolvex::testing::FailingCalls calls;
    // EMFILE means too many open files: it says nothing about the content, so the kept history
    // must be neither taken as empty for good nor overwritten by the run's list.
    calls.fail_named(framework::core::sys::Call::Open, file, EMFILE, 1000);
    init_history(load_stored_plays());
    EXPECT_TRUE(plays().empty());
    add_play_at_front(play("run", track("new"), 2'000'000));
    calls.stop_failing();
    // Moving the fake clock by the longest wait lets the next attempt to read come due, now that
    // opening works again. The run's play at 2'000'000 is newer than the kept ones, which begin at
    // 1'000'000, so it goes in front.
    clock.advance(persist::LONGEST_READ_AGAIN);
    std::vector<std::string> expected = {"run"};
    for (const auto& p : kept)
        expected.push_back(p.key);
    EXPECT_EQ(keys_of(plays()), expected);
    ASSERT_TRUE(framework::storage::flush_storage());
    // Dropping the store after the flush makes the last load read what reached the disk, not what
    // the running store still held.
    framework::storage::install_storage(nullptr);
    persist::reset_for_tests();
    EXPECT_EQ(keys_of(load_stored_plays()), expected) << "the next start has both";
}

}  // namespace
}  // namespace tolvex::history
