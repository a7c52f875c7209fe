// The skin's playlist editor: the queue's rows with their texts, the current row's colour, keyed rows kept
// across queue changes, a double click playing its row, and the list colours from the skin or the
// defaults, with and without a host.

#include "pages/modern/playlist_list.h"

#include "framework/ui/element/element_kinds.h"
#include "modern_host_fixture.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"

namespace tolvex::pages::testing {
namespace playlist_tests {

namespace fw = framework;
using modern::SkinColor;

// Scales 0 to 255 channels to the 0 to 1 floats of computed styles, so the two can be compared for
// equality.
fw::ui::Rgba rgba_of(SkinColor c) {
    return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
}

// Without an artist the row text drops the separator too, as in "3. Title c".
Track artistless(const std::string& id) {
    Track t = player_song(id);
    t.artist.clear();
    return t;
}

class SkinPlaylist : public ModernHostTest {
protected:
    // Mounts the editor by itself, so a test that has not mounted a host sees the default colours.
    void show_editor() {
        mount([] { return fw::ui::box(fw::ui::Style().width(200).height(120)).child(modern::skin_playlist_editor()); });
        h.settle();
    }

    fw::ui::Element editor() { return h.find(fw::testing::by_test_id("skin-playlist-editor")); }
    // Positions count from 0 while the text on the row counts from 1. The result is empty when no
    // such row exists, so it must be checked or known before it is dereferenced.
    std::optional<fw::ui::Element> row(std::uint64_t position) {
        return h.find_first(fw::testing::by_test_id("skin-playlist-row-" + std::to_string(position)));
    }
    fw::ui::Rgba text_colour(std::uint64_t position) {
        return h.style_of(h.find(fw::testing::by_test_id("skin-playlist-text-" + std::to_string(position)))).colour;
    }
    // Writes straight to the player store, without an engine, and settles once after both values
    // so the rows are looked at with a matching queue and current position.
    void set_queue(std::vector<Track> queue, std::optional<std::uint64_t> current) {
        player::use_player().queue.set(std::move(queue));
        player::use_player().current.set(current);
        h.settle();
    }
};

TEST_F(SkinPlaylist, rows_show_the_queue_numbered_and_highlight_only_the_current_position) {
    show_editor();
    EXPECT_FALSE(row(0));
    EXPECT_EQ(h.style_of(editor()).background, rgba_of(modern::LIST_BACKGROUND_DEFAULT));

    const Track twice = player_song("a");
    // The same track stands first and last, which makes it possible to tell a highlight by
    // position from one by track.
    set_queue({twice, player_song("b"), artistless("c"), player_song("d"), twice}, std::nullopt);
    const struct {
        std::uint64_t position;
        const char* text;
    } texts[] = {{0, "1. Artist a \u2014 Title a"}, {2, "3. Title c"}, {4, "5. Artist a \u2014 Title a"}};
    for (const auto& t : texts)
        EXPECT_NE(h.dump_text(*row(t.position)).find(t.text), std::string::npos) << h.dump_text(*row(t.position));
    EXPECT_FALSE(row(5));
    for (std::uint64_t p = 0; p < 5; ++p)
        EXPECT_EQ(text_colour(p), rgba_of(modern::LIST_TEXT_DEFAULT)) << "nothing current, row " << p;

    set_queue(player::read_queue_untracked(), 4);
    // Only row 4 may light up. Matching by track would colour row 0 as well, since it holds the
    // same song.
    for (std::uint64_t p = 0; p < 5; ++p)
        EXPECT_EQ(text_colour(p), rgba_of(p == 4 ? modern::LIST_TEXT_CURRENT_DEFAULT : modern::LIST_TEXT_DEFAULT))
            << "row " << p;
}

// Element ids show whether a row was kept or rebuilt. Appending a track must leave the earlier
// rows alone, and replacing the first must rebuild that row only.
TEST_F(SkinPlaylist, rows_whose_key_stays_keep_their_element) {
    show_editor();
    set_queue({player_song("a"), player_song("b")}, 0);
    // The ids are taken before the queue changes, since looking the row up later may find a
    // different element.
    const fw::ui::ElementId first = row(0)->id();
    const fw::ui::ElementId second = row(1)->id();
    set_queue({player_song("a"), player_song("b"), player_song("c")}, 0);
    EXPECT_EQ(row(0)->id(), first);
    EXPECT_EQ(row(1)->id(), second);
    // Another track at a position is another key: a new row.
    set_queue({player_song("z"), player_song("b"), player_song("c")}, 0);
    EXPECT_NE(row(0)->id(), first);
    EXPECT_EQ(row(1)->id(), second);
    EXPECT_NE(h.dump_text(*row(0)).find("Title z"), std::string::npos);
}

// The sessions must be started before the press and the engine polled after it, because the
// current index changes only once the engine has handled the request.
TEST_F(SkinPlaylist, a_double_click_plays_its_row_and_a_single_click_does_nothing) {
    start_sessions();
    show_editor();
    set_queue({player_song("a"), player_song("b"), player_song("c"), player_song("d"), player_song("e")}, std::nullopt);
    h.press(*row(4));
    poll_engine();
    // Polling here as well gives a wrongly started track the chance to show up.
    EXPECT_EQ(player::read_current_queue_index(), std::nullopt);
    h.press(*row(4), {.click_count = 2});
    poll_engine();
    EXPECT_EQ(player::read_current_queue_index(), 4u);
    EXPECT_EQ(text_colour(4), rgba_of(modern::LIST_TEXT_CURRENT_DEFAULT));
}

// Each colour is resolved separately, so one unreadable value does not disturb the others. Three
// numbers without an alpha give an opaque colour, 255.
TEST_F(SkinPlaylist, the_skin_colours_apply_and_an_unresolved_one_keeps_its_default) {
    mount_host(modern_skin("list.wal", std::string(THREE_CONTAINERS) +
                                           R"(<elements><color id="wasabi.list.background" value="0,0,0"/>)"
                                           R"(<color id="wasabi.list.text" value="nonsense"/>)"
                                           R"(<color id="wasabi.list.text.current" value="250,1,2"/></elements>)"));
    // The colours are read outside any reactive computation, so the read is marked as untracked.
    const auto colors = fw::reactive::untrack([] { return modern::playlist_editor_colors(); });
    EXPECT_EQ(colors.background, (SkinColor{0, 0, 0, 255}));
    EXPECT_EQ(colors.rows.normal, modern::LIST_TEXT_DEFAULT);
    EXPECT_EQ(colors.rows.current, (SkinColor{250, 1, 2, 255}));
    show_editor();
    EXPECT_EQ(h.style_of(editor()).background, rgba_of({0, 0, 0, 255}));
}

}  // namespace playlist_tests
}  // namespace tolvex::pages::testing
