// The data side of the history page: visible plays, the source filter, the search, row ids, the count
// and the empty flag, and the chips.

#include "history/history_view.h"

#include "fake_web_source.h"
#include "history_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::history {
namespace {

using testing::play;
using testing::track;

// Checks which plays become rows on the history page and what the page reports about them. Each
// test seeds the history through init_history, then either calls history_rows on recent_plays()
// with a search text and a filter, or builds a view and changes its signals. The rows depend on
// both inputs, while the play count and the empty flag depend on the history alone. The last test
// needs its fake source installed before the view is built, because building starts the sync.
class HistoryView : public testing::HistoryTest {
protected:
    static Track song(std::string id, std::string source, std::string title, std::string artist, std::string album) {
        auto t = track(std::move(id), std::move(source), std::move(title));
        t.artist = std::move(artist);
        t.album = std::move(album);
        return t;
    }
    // Keeps row order, so a comparison checks the sorting as well as the row ids.
    static std::vector<std::string> ids(const std::vector<Track>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row.id);
        return out;
    }
};

TEST_F(HistoryView, hidden_plays_are_not_visible_and_the_count_ignores_filter_and_search) {
    auto hidden = play("h", track("x"), 20, false, 20);
    hidden.hidden = true;
    init_history({play("a", track("1"), 30), hidden, play("b", track("2"), 10)});
    EXPECT_EQ(testing::keys_of(recent_plays()), (std::vector<std::string>{"a", "b"}));
    auto view = make_history_view();
    EXPECT_EQ(view.history_play_count.get_untracked(), 2u);
    // A search without matches empties the rows but must leave the empty flag false; only clearing
    // the history sets it.
    view.search_text.set("nothing matches this");
    EXPECT_TRUE(view.history_row_tracks.get_untracked().empty());
    EXPECT_FALSE(view.history_is_empty.get_untracked());
    clear_history();
    EXPECT_TRUE(view.history_is_empty.get_untracked());
}

TEST_F(HistoryView, the_tolvex_filter_keeps_plays_made_here_and_a_source_filter_keeps_that_source) {
    // Two plays share the youtube source, but only one counts as made here, so the two filters
    // must disagree about "reported".
    init_history({play("in-app", song("v", "youtube", "A", "", ""), 30),
                  play("reported", song("w", "youtube", "B", "", ""), 20, false, 20),
                  play("file", song("f", "local", "C", "", ""), 10)});
    // A row id is the track id, the byte 0x01 and the play's key. The literal is split because a
    // hex escape takes in every hex digit that follows: "\x01file" would read the f as part of the
    // number.
    EXPECT_EQ(ids(history_rows(recent_plays(), "", "tolvex")), (std::vector<std::string>{"v\x01in-app",
                                                                                         "f\x01"
                                                                                         "file"}));
    EXPECT_EQ(ids(history_rows(recent_plays(), "", "youtube")),
              (std::vector<std::string>{"v\x01in-app", "w\x01reported"}));
    EXPECT_EQ(history_rows(recent_plays(), "", "all").size(), 3u);
}

TEST_F(HistoryView, the_search_is_lower_cased_not_trimmed_and_looks_at_title_artist_and_album) {
    init_history({play("1", song("a", "local", "Morning", "The Blue Band", "First"), 30),
                  play("2", song("b", "local", "Night", "Bluebird", "Second"), 20),
                  play("3", song("c", "local", "Noon", "X", "Blue album"), 10)});
    EXPECT_EQ(history_rows(recent_plays(), "BLUE", "all").size(), 3u);
    // The fields are matched one by one, not joined by spaces: "Bluebird" and "Blue album" begin
    // with the word and so lack the space that "The Blue Band" has.
    EXPECT_EQ(ids(history_rows(recent_plays(), " blue", "all")), (std::vector<std::string>{"a\x01"
                                                                                           "1"}))
        << "a leading space must stand before the word";
    EXPECT_EQ(ids(history_rows(recent_plays(), "album", "all")), (std::vector<std::string>{"c\x01"
                                                                                           "3"}));
}

TEST_F(HistoryView, two_plays_of_one_track_are_two_rows_and_the_memo_follows_new_plays) {
    // The same track twice needs two different row ids, which the play keys k1 and k2 provide.
    init_history({play("k1", track("t"), 20), play("k2", track("t"), 10)});
    auto view = make_history_view();
    EXPECT_EQ(ids(view.history_row_tracks.get_untracked()), (std::vector<std::string>{"t\x01k1", "t\x01k2"}));
    // The view is not rebuilt here, so the third row can only come from the memo running again.
    add_play_at_front(play("k3", track("u"), 30));
    EXPECT_EQ(view.history_row_tracks.get_untracked().size(), 3u);
    view.source_filter.set("radio");
    EXPECT_TRUE(view.history_row_tracks.get_untracked().empty());
}

TEST_F(HistoryView, the_chips_are_all_tolvex_and_every_source_in_the_fixed_order) {
    init_history();
    std::vector<std::string> values;
    std::vector<std::string> labels;
    for (const auto& chip : history_filter_chips()) {
        values.push_back(chip.value);
        labels.push_back(chip.label);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"all", "tolvex", "local", "spotify", "applemusic", "youtube",
                                                "soundcloud", "radio"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"All", "Tolvex", "Local", "Spotify", "Apple Music", "YouTube",
                                                "SoundCloud", "Radio"}));
    EXPECT_EQ(history_filter_chips()[0].icon, std::nullopt);
    EXPECT_EQ(history_filter_chips()[1].icon, MUSIC_NOTE_ICON);
}

TEST_F(HistoryView, building_the_view_starts_an_unforced_sync) {
    testing::InstalledFakes fakes({"youtube"});
    init_history();
    (void)make_history_view();
    (void)make_history_view();
    // One call after two builds shows that an unforced sync joins a running fetch instead of
    // starting another.
    EXPECT_EQ(fakes[0].history_replies.calls(), 1) << "the second build finds the fetch in flight";
}

}  // namespace
}  // namespace tolvex::history
