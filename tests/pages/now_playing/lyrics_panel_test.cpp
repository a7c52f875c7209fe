// The lyrics tab: the view each lookup state picks, the messages, "Try again", and the synced view
// with a playing track: a later line lights as the engine's position moves, pressing a line seeks to
// its time. Lookups are stood in for by cache entries, so no request leaves the test.

#include "pages/now_playing/lyrics_panel.h"

#include "lyrics/lyrics_cache.h"
#include "pages/now_playing/now_playing_page.h"
#include "pages/now_playing/tabs_panel.h"
#include "pages/player_bar/player_bar_fixture.h"
#include "player/store/player_readers.h"
#include "shell/shell_flags.h"
#include "shell/shell_views.h"

#include <gtest/gtest.h>

namespace tolvex::pages {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using lyrics::Lyrics;
using lyrics::LyricsState;
using testing::player_song;

// Checks the choice of a lyrics view first as a plain function, then through the mounted page with
// a player. The page tests store a lookup result under a song's id before that song plays, so the
// panel finds its answer there. After that, a change in the engine reaches the page through
// poll_engine(), and advancing the harness clock gives the opacities and messages time to change
// before they are read.
TEST(LyricsViewKindOf, picks_one_of_seven_views) {
    const struct {
        const char* name;
        std::optional<LyricsState> state;
        LyricsViewKind kind;
    } cases[] = {
        {"nothing", std::nullopt, LyricsViewKind::Nothing},
        {"loading", LyricsState::loading(), LyricsViewKind::Loading},
        {"failed", LyricsState::failed("x"), LyricsViewKind::Failed},
        {"none", LyricsState::ready(std::nullopt), LyricsViewKind::None},
        {"instrumental", LyricsState::ready(Lyrics{{}, {"", ""}, true}), LyricsViewKind::Instrumental},
        {"instrumental with lines", LyricsState::ready(Lyrics{{}, {"la"}, true}), LyricsViewKind::Plain},
        {"synced", LyricsState::ready(Lyrics{{{1, "a"}}, {}, false}), LyricsViewKind::Synced},
    };
    // The two instrumental rows differ only in their plain lines: {"", ""} holds no text and gives
    // Instrumental, while a single "la" is enough to give Plain although the flag is set.
    for (const auto& c : cases)
        EXPECT_EQ(lyrics_view_kind(c.state), c.kind) << c.name;
}

class LyricsTab : public testing::PlayerBarTest {
protected:
    void mount_lyrics() {
        // The flag has to exist before it is set, as opening does nothing without it; the tab is
        // chosen before the page is built.
        shell::init_now_playing_flag();
        now_playing_tab_signal().set(LYRICS_TAB);
        mount([] { return box_holder(); });
        shell::set_now_playing_open(true);
        h.settle();
        h.advance(500ms);
    }
    static fw::ui::Element box_holder() {
        using namespace fw::ui;
        return box(style().grow(1)).child(shell::now_playing_view(shell::ShellViews{.now_playing = now_playing_page}));
    }
    std::string message() { return text_of(find(LYRICS_MESSAGE_ID)); }
    float line_opacity(std::size_t i) { return h.style_of(find(lyric_words_test_id(i))).opacity; }
};

TEST_F(LyricsTab, shows_the_message_of_each_state) {
    start_player();
    mount_lyrics();
    EXPECT_EQ(message(), "Nothing is playing.");
}

TEST_F(LyricsTab, lights_the_sung_line_and_seeks_on_a_press) {
    lyrics::store_lyrics_state("a",
                               LyricsState::ready(Lyrics{{{0, "one"}, {4'000, "two"}, {8'000, "three"}}, {}, false}));
    play_songs({player_song("a")});
    mount_lyrics();
    ASSERT_TRUE(exists(LYRICS_SYNCED_ID));
    EXPECT_EQ(line_opacity(0), 1.0f);
    EXPECT_EQ(line_opacity(1), 0.7f);
    // With the lead of 200 ms the position counts as 4,300, past "two" at 4,000. Even the longest
    // carry-forward, 2,500 ms, gives only 6,800, so "three" at 8,000 cannot light yet.
    m_engines->last->state_now.position_ms = 4'100;
    poll_engine();
    h.advance(500ms);
    EXPECT_EQ(line_opacity(0), 0.45f);
    EXPECT_EQ(line_opacity(1), 1.0f);
    EXPECT_TRUE(exists(LYRICS_CREDIT_ID));

    h.press(find(lyric_line_test_id(2)));
    poll_engine();
    // The seek goes to the line's own time, without the lead taken off.
    EXPECT_EQ(m_engines->last->commands.back(), "seek 8000");
    h.advance(500ms);
    EXPECT_EQ(line_opacity(2), 1.0f);
}

TEST_F(LyricsTab, failed_offers_try_again_and_none_says_so) {
    // Both results are stored before playback starts, so the skip from "a" to "b" also finds an
    // answer waiting.
    lyrics::store_lyrics_state("a", LyricsState::failed("LRCLIB (500)"));
    lyrics::store_lyrics_state("b", LyricsState::ready(std::nullopt));
    play_songs({player_song("a"), player_song("b")});
    mount_lyrics();
    EXPECT_TRUE(exists(LYRICS_RETRY_ID));
    // The panel shows a fixed text; the stored reason, "LRCLIB (500)", is not part of it.
    EXPECT_EQ(message(), "Couldn't load the lyrics.");
    player::next_track(player::NextCause::UserSkip);
    poll_engine();
    h.advance(100ms);
    EXPECT_EQ(message(), "No lyrics found for this song.");
}

}  // namespace
}  // namespace tolvex::pages
