// The classic playlist editor's contents: row slots onto the queue with their labels, durations and
// colours, the wheel, the selection by presses and its time text, the scroll bar, the bar menus with
// their places and edits, sorting, and saving and loading lists; and a skin whose font name is absurd.

#include "library/library_store.h"
#include "pages/classic/classic_fixture.h"
#include "pages/classic/eq_settings.h"
#include "pages/classic/playlist_menus.h"
#include "pages/classic/playlist_rows.h"
#include "player/store/player_readers.h"
#include "wiring/root_wiring.h"

#include <QAction>
#include <QMenu>

#include <cstdlib>
#include <filesystem>

namespace tolvex::pages::testing {
namespace {

using framework::ui::Modifiers;

// Checks the classic playlist editor in two ways: its calculations for wheel, selection, time text
// and font name are called directly, and the mounted editor is driven with presses, wheel turns
// and pans. mount_editor() puts settings, queue and skin in place before the window is built. Rows
// are fixed slots on screen, and the queue item in a slot is the slot number plus the top row, so
// the helpers speak of slots and not of queue items. Tests that play something also start the
// sessions and poll the engine before reading the player.
Track named(const std::string& id, std::string artist, std::optional<std::uint64_t> ms) {
    Track t = player_song(id);
    t.artist = std::move(artist);
    t.duration_ms = ms;
    return t;
}

class ClassicEditorTest : public ClassicWindowTest {
protected:
    explicit ClassicEditorTest(framework::testing::HarnessOptions options = {.width = 600, .height = 700})
        : ClassicWindowTest(options) {
        // Starts each test with no playlists, so the save test can count exactly the ones it
        // makes.
        library::init({}, {});
    }

    // The editor right under the main window (equalizer hidden), at scale 1 unless told.
    void mount_editor(std::uint32_t rows, std::vector<Track> queue = {}, float scale = 1,
                      skins::ClassicSkinRef skin = coded_classic_skin()) {
        // Set before mounting, so the first build already has the wanted number of rows. With the
        // equalizer hidden the editor begins at skin y 116, which editor_point() and the expected
        // rectangles rely on.
        settings::update_settings([rows](settings::Settings& s) {
            s.winamp.playlist_rows = rows;
            s.winamp.show_playlist = true;
            s.winamp.playlist_shaded = false;
            s.winamp.show_eq = false;
        });
        // Fills the store directly, so nothing plays. A test that needs playback calls
        // start_sessions() itself.
        player::use_player().queue.set(std::move(queue));
        set_scale(scale);
        load_skin(std::move(skin));
        mount_window();
    }

    // Counts ids from 0 up to the first one missing. Hidden slots are counted too, since they are
    // built even when the queue has no item for them.
    std::size_t slots_built() {
        std::size_t n = 0;
        while (exists("classic-playlist-row-" + std::to_string(n)))
            ++n;
        return n;
    }
    framework::ui::Element row(std::size_t u) { return find("classic-playlist-row-" + std::to_string(u)); }
    // A slot past the end of the queue exists but is hidden, so exists() cannot tell whether a row
    // shows a track.
    bool row_hidden(std::size_t u) { return h.style_of(row(u)).is_hidden(); }
    std::string row_label(std::size_t u) { return text_of(find("classic-playlist-label-" + std::to_string(u))); }
    framework::ui::Rgba text_colour(std::size_t u) {
        return h.style_of(find("classic-playlist-label-" + std::to_string(u))).colour;
    }
    // Gives slot numbers, not queue indexes: after scrolling by one, selected item 1 is reported
    // as 0, and selected items out of view are missing. The colour compared is the coded skin's
    // selection background, so the result holds for that skin only.
    player::QueueSelection selection_now() {
        // The selection as the rows paint it.
        player::QueueSelection shown;
        for (std::size_t u = 0; u < slots_built(); ++u)
            if (h.style_of(row(u)).background == framework::ui::Rgba::from_rgb(0x0000C6))
                shown.insert(u);
        return shown;
    }
    // Joins the ids with nothing between them, so a test comparing the result should use ids of
    // one character.
    std::string queue_ids() {
        std::string ids;
        for (const Track& t : player::read_queue_untracked())
            ids += t.id;
        return ids;
    }
    // A skin point of the editor (its top-left corner lies at y 116 under the main window).
    QPointF editor_point(float x, float y, float scale = 1) { return QPointF(x * scale, (116 + y) * scale); }
};

TEST_F(ClassicEditorTest, SlotsFollowTheRowsAndShowNumberArtistTitleAndDuration) {
    // The list is 58 pixels high with no extra rows and grows by 29 for each; only whole 13 pixel
    // slots are built. 58 / 13 gives 4, 87 / 13 gives 6 and 116 / 13 gives 8.
    const std::pair<std::uint32_t, std::size_t> counts[] = {{0, 4}, {1, 6}, {2, 8}};
    for (const auto& [rows, slot_count] : counts) {
        mount_editor(rows);
        EXPECT_EQ(slots_built(), slot_count) << rows;
        h.window().unmount();
    }
    // 3'599'900 ms is 59:59.9 and must be cut, not rounded, to 59:59. One tenth of a second more
    // brings in the hours form. An empty artist drops the dash as well, and an unknown duration
    // shows as empty text.
    mount_editor(0, {named("a", "Ann", 3'599'900), named("b", "", 3'600'000), named("c", "Cy", std::nullopt)});
    EXPECT_EQ(row_label(0), "1. Ann \u2014 Title a");
    EXPECT_EQ(row_label(1), "2. Title b");
    EXPECT_EQ(text_of(find("classic-playlist-duration-0")), "59:59");
    EXPECT_EQ(text_of(find("classic-playlist-duration-1")), "1:00:00");
    EXPECT_EQ(text_of(find("classic-playlist-duration-2")), "");
    EXPECT_FALSE(row_hidden(2));
    // Three tracks in four slots: the last slot is built but hidden.
    EXPECT_TRUE(row_hidden(3));
    // Slot 1 lies below the 116 of the main window, the editor's 20 pixel top and one 13 pixel
    // row.
    EXPECT_EQ(h.rect(row(1)), QRectF(12, 116 + 20 + 13, 244, 13));
    // The skin's font applies to the label only.
    EXPECT_EQ(h.style_of(find("classic-playlist-label-0")).text.family, "Arial");
    EXPECT_NE(h.style_of(find("classic-playlist-duration-0")).text.family, "Arial");
}

TEST_F(ClassicEditorTest, TheCurrentRowUsesTheCurrentColourAndSelectedRowsTheSelectionBackground) {
    std::vector<Track> queue;
    for (int i = 0; i < 6; ++i)
        queue.push_back(player_song("t" + std::to_string(i)));
    mount_editor(0, queue);
    const auto normal = framework::ui::Rgba::from_rgb(0x00FF00);
    const auto current = framework::ui::Rgba::from_rgb(0xFFFFFF);
    EXPECT_EQ(text_colour(1), normal);
    player::use_player().current.set(1);
    h.settle();
    EXPECT_EQ(text_colour(1), current);
    EXPECT_EQ(text_colour(0), normal);
    h.press(row(1));
    h.settle();
    EXPECT_EQ(selection_now(), (player::QueueSelection{1}));
    // Selecting changes the background only; the current track keeps its own text colour.
    EXPECT_EQ(text_colour(1), current);
    // Rows follow the top row: scrolled by one, slot 0 shows queue item 2, current and selection move.
    h.wheel(h.rect(row(0)).center(), {.dy = 1});
    EXPECT_EQ(row_label(0), "2. Artist t1 \u2014 Title t1");
    EXPECT_EQ(text_colour(0), current);
    // Queue item 1 is still the selected one; only the slot that shows it has changed.
    EXPECT_EQ(selection_now(), (player::QueueSelection{0}));
}

TEST_F(ClassicEditorTest, TheWheelMovesWholeRowsWithinTheQueue) {
    using Mode = framework::ui::WheelEvent::Mode;
    // Pixel deltas are divided by the height of a row on screen, 13 times the scale, and rounded:
    // 48 / 13 = 3.69 gives 4, 48 / 26 = 1.85 gives 2, 6 / 13 gives 0 and 6.5 / 13 = 0.5 gives 1.
    // Line deltas are rows already. The result stays between 0 and the last top row, and a NaN
    // delta leaves the row where it was.
    const struct {
        float delta;
        Mode mode;
        float scale;
        std::uint64_t from;
        std::uint64_t to;
    } table[] = {{48, Mode::Pixels, 1, 0, 4},   {48, Mode::Pixels, 2, 0, 2},          {3, Mode::Lines, 1, 0, 3},
                 {6, Mode::Pixels, 1, 0, 0},    {100, Mode::Lines, 1, 3, 16},         {-5, Mode::Lines, 1, 3, 0},
                 {6.5f, Mode::Pixels, 1, 0, 1}, {std::nanf(""), Mode::Lines, 1, 4, 4}};
    for (const auto& row : table)
        EXPECT_EQ(classic::wheel_first_row(row.from, 16, row.delta, row.mode, row.scale), row.to)
            << row.delta << " at " << row.scale;

    std::vector<Track> queue;
    // Twenty tracks in four slots make 16 the last top row, the same limit as in the table above.
    for (int i = 0; i < 20; ++i)
        queue.push_back(player_song("t" + std::to_string(i)));
    mount_editor(0, queue, 2);
    // 48 pixels at scale 2 is 1.85 rows, so the list moves by 2 and starts with the third track.
    h.wheel(h.rect(row(0)).center(), {.dy = 48, .mode = Mode::Pixels});
    EXPECT_EQ(row_label(0), "3. Artist t2 \u2014 Title t2");
    h.wheel(h.rect(row(0)).center(), {.dy = 100});
    EXPECT_EQ(row_label(0), "17. Artist t16 \u2014 Title t16");
    // Emptying the queue pulls the top row back to 0.
    player::use_player().queue.set({player_song("x")});
    // The queue change reaches the editor here. One track leaves 0 as the only valid top row, so
    // 16 cannot stay.
    h.settle();
    EXPECT_EQ(row_label(0), "1. Artist x \u2014 Title x");
}

TEST_F(ClassicEditorTest, PressesSelectByModifiersAroundTheAnchorAndADoublePressPlays) {
    const Modifiers plain{};
    const Modifiers ctrl{.ctrl = true};
    const Modifiers meta{.meta = true};
    const Modifiers shift{.shift = true};
    const Modifiers alt{.alt = true};
    // The steps form a chain: each begins with the selection and anchor the one before left. Shift
    // replaces the selection with the range from the anchor and leaves the anchor alone, so 8
    // after 2 gives 5 to 8 and drops 2 to 4. Ctrl or Meta flips one row and moves the anchor
    // there. With Ctrl and Shift together Shift decides, and Alt acts like a plain press.
    const struct {
        std::uint64_t row;
        Modifiers modifiers;
        player::QueueSelection selection;
        std::optional<std::uint64_t> anchor;
    } steps[] = {
        {2, shift, {2}, std::nullopt},  // Shift without an anchor: a plain press that sets no anchor
        {3, shift, {3}, std::nullopt}, {5, plain, {5}, 5},
        {2, shift, {2, 3, 4, 5}, 5},   {8, shift, {5, 6, 7, 8}, 5},
        {6, ctrl, {5, 7, 8}, 6},       {3, Modifiers{.ctrl = true, .shift = true}, {3, 4, 5, 6}, 6},
        {4, meta, {3, 5, 6}, 4},       {1, alt, {1}, 1},
    };
    player::QueueSelection selection;
    std::optional<std::uint64_t> anchor;
    for (const auto& step : steps) {
        auto next = classic::press_selection(selection, anchor, step.row, step.modifiers);
        EXPECT_EQ(next.selection, step.selection) << step.row;
        EXPECT_EQ(next.anchor, step.anchor) << step.row;
        // Carries the actual result on, so one wrong step can make the later ones fail too; look
        // at the first failure.
        selection = next.selection;
        anchor = next.anchor;
    }

    mount_editor(0, {player_song("a"), player_song("b"), player_song("c")});
    h.press(row(0));
    h.press(row(2), {.click_count = 1, .modifiers = shift});
    EXPECT_EQ(selection_now(), (player::QueueSelection{0, 1, 2}));
    // Selecting needs no engine; the sessions are started only for the double press, which plays.
    start_sessions();
    h.press(row(1), {.click_count = 2});
    poll_engine();
    EXPECT_EQ(player::read_current_queue_index(), std::optional<std::uint64_t>(1));
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Playing);
    EXPECT_EQ(selection_now(), (player::QueueSelection{1})) << "the first press of the double press selected it";
}

TEST_F(ClassicEditorTest, TheTimeTextSumsTheSelectionAgainstTheQueue) {
    // a and b add up to 255'000 ms, 4:15. c is written as the rest of 3'723'000 ms, so the whole
    // queue comes to 1:02:03.
    const std::vector<Track> queue{named("a", "", 150'000), named("b", "", 105'000),
                                   named("c", "", 3'723'000 - 255'000)};
    EXPECT_EQ(classic::selection_time_text({}, {}), "0:00/0:00");
    EXPECT_EQ(classic::selection_time_text({0, 1}, queue), "4:15/1:02:03");
    auto unknown = queue;
    unknown.push_back(named("d", "", std::nullopt));
    // Item 3 has no known duration and item 9 is past the end of the queue, so neither adds to the
    // selected time. The plus after the total marks that the queue holds a track of unknown
    // length.
    EXPECT_EQ(classic::selection_time_text({0, 1, 3, 9}, unknown), "4:15/1:02:03+");
}

TEST_F(ClassicEditorTest, TheScrollBarMovesTheTopRowOnAPressAndAtThePanEnd) {
    std::vector<Track> queue;
    for (int i = 0; i < 20; ++i)
        queue.push_back(player_song("t" + std::to_string(i)));
    mount_editor(0, queue);
    const QRectF track = h.rect(find("classic-playlist-scroll"));
    // The track is 58 pixels high and the thumb travels 40 of them, which leaves 18 for the thumb
    // itself.
    EXPECT_EQ(track, QRectF(260, 116 + 20, 8, 58));
    // A press puts the thumb's middle at the pointer and keeps it within the track: one pixel
    // above the bottom gives the last top row, 16, and the press 8 pixels from the top gives 0.
    h.press(QPointF(track.center().x(), track.bottom() - 1));
    EXPECT_EQ(row_label(0), "17. Artist t16 \u2014 Title t16");
    h.press(QPointF(track.center().x(), track.top() + 8));
    EXPECT_EQ(row_label(0), "1. Artist t0 \u2014 Title t0");
    // A pan ending at 0.49 of the 40 px travel: round(0.49 × 16) = 8, and the thumb settles at 0.5.
    const QPointF from(track.center().x(), track.top() + 9);
    h.pointer_down(from);
    // The pointer goes down in four steps of 4.9 pixels, so the editor sees a real pan and not one
    // jump.
    for (int i = 1; i <= 4; ++i)
        h.pointer_move(from + QPointF(0, 19.6 * i / 4));
    EXPECT_EQ(row_label(0), "1. Artist t0 \u2014 Title t0") << "the list waits for the pan's end";
    h.pointer_up(from + QPointF(0, 19.6));
    h.settle();
    // Slot 0 shows queue item 8, whose label counts from 1.
    EXPECT_EQ(row_label(0), "9. Artist t8 \u2014 Title t8");
    const auto thumb = h.find_all(framework::testing::by_test_id("classic-playlist-scroll"));
    ASSERT_EQ(thumb.size(), 1u);
}

TEST_F(ClassicEditorTest, BarMenusOpenAboveTheirButtonsAndAPressElsewhereOnlyCloses) {
    mount_editor(0, {player_song("a"), player_song("b")});
    h.press(find("classic-playlist-menu-1"));
    ASSERT_TRUE(exists("classic-playlist-menu-item-3"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(h.rect(find("classic-playlist-menu-item-" + std::to_string(i))),
                  QRectF(43, 116 + 32 + 18 * i, 22, 18))
            << i;
    // The bar beside the items is as high as the four of them, 4 × 18 = 72. The menu ends 12
    // pixels above the editor's bottom edge, whatever its number of items.
    EXPECT_EQ(h.rect(find("classic-playlist-menu-bar")), QRectF(40, 116 + 32, 3, 72));
    // The Select button lies under the overlay: the press only closes.
    h.press(editor_point(72 + 11, 116 - 30 + 9));
    EXPECT_FALSE(exists("classic-playlist-menu-item-0"));
    h.press(editor_point(72 + 11, 116 - 30 + 9));
    // The third item ends at y 220, the same bottom line as the other menu.
    EXPECT_EQ(h.rect(find("classic-playlist-menu-item-2")), QRectF(72, 116 + 116 - 12 - 18, 22, 18));
    // "Select all" runs, then the menu closes.
    h.press(find("classic-playlist-menu-item-2"));
    EXPECT_FALSE(exists("classic-playlist-menu-item-0"));
    EXPECT_EQ(selection_now(), (player::QueueSelection{0, 1}));
}

TEST_F(ClassicEditorTest, RemoveItemsEditTheQueueKeepingTheCurrentTrack) {
    mount_editor(0, {player_song("A"), player_song("B"), player_song("A"), player_song("C"), player_song("B")});
    start_sessions();
    // Index 2 is the second A, a duplicate that the removal is about to drop.
    player::play_index(2);
    poll_engine();
    h.press(find("classic-playlist-menu-1"));
    h.press(find("classic-playlist-menu-item-0"));  // Remove duplicates
    // The first of each id stays, in queue order. The current index moves from 2 to 0, the A that
    // remains, and playback goes on.
    EXPECT_EQ(queue_ids(), "ABC");
    EXPECT_EQ(player::read_current_queue_index(), std::optional<std::uint64_t>(0));
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Playing);
    // Crop to an empty selection empties the queue and stops.
    h.press(find("classic-playlist-menu-1"));
    // No row has been pressed in this test, so the crop keeps nothing.
    h.press(find("classic-playlist-menu-item-2"));
    EXPECT_EQ(queue_ids(), "");
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Stopped);
}

TEST_F(ClassicEditorTest, SortClearsTheSelectionAndSortsFromTheNativeMenu) {
    // The title order is the reverse of both the queue and the ids, so a sort that did nothing, or
    // went by id, would not give "21".
    Track beta = player_song("1");
    beta.title = "Beta";
    Track alpha = player_song("2");
    alpha.title = "Alpha";
    mount_editor(0, {beta, alpha});
    h.press(row(0));
    h.press(find("classic-playlist-menu-3"));
    h.press(find("classic-playlist-menu-item-0"));  // Sort
    // The selection is cleared as soon as Sort is pressed, before an order has been chosen.
    EXPECT_TRUE(selection_now().empty());
    QMenu* menu = shown_native_menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "By title");
    // Triggering an action from code does not close its menu, so it is closed by hand before the
    // result is read.
    menu->actions()[0]->trigger();
    menu->close();
    h.settle();
    EXPECT_EQ(queue_ids(), "21");
}

TEST_F(ClassicEditorTest, SaveListMakesANewPlaylistEachTimeAndLoadListPlaysOne) {
    // The root's answer to the library's question for the queue.
    wiring::fill_root_wiring({.queue_tracks = [] { return player::read_queue_untracked(); }});
    mount_editor(0, {player_song("a"), player_song("b")});
    h.press(find("classic-playlist-menu-4"));
    h.press(find("classic-playlist-menu-item-1"));
    h.press(find("classic-playlist-menu-4"));
    h.press(find("classic-playlist-menu-item-1"));
    const auto playlists = library::read_playlists();
    ASSERT_EQ(playlists.size(), 2u);
    // Two lists may share a name; the id is what tells them apart.
    EXPECT_EQ(playlists[0].name, playlists[1].name);
    EXPECT_NE(playlists[0].id, playlists[1].id);
    EXPECT_EQ(playlists[1].track_ids, (std::vector<std::string>{"a", "b"}));

    // A different queue, so the load has something to replace.
    player::use_player().queue.set({player_song("z")});
    h.press(row(0));
    start_sessions();
    const auto items = classic::load_list_items();
    ASSERT_EQ(items.size(), 2u);
    // Loading puts the list's tracks in place of the queue and plays from the first.
    items[1].action();
    poll_engine();
    EXPECT_EQ(queue_ids(), "ab");
    EXPECT_EQ(player::read_current_queue_index(), std::optional<std::uint64_t>(0));
    // Selection goes by index and not by track: row 0 stays selected although it now shows a
    // instead of z.
    EXPECT_EQ(selection_now(), (player::QueueSelection{0})) << "loading leaves the selection alone";
    // The wiring would otherwise stay filled in for the tests that run after this one.
    wiring::clear_root_wiring();
}

TEST_F(ClassicEditorTest, AnAbsurdFontNameFallsBackToTheDefaultFont) {
    auto entries = tolvex::testing::complete_skin_entries();
    for (auto& e : entries)
        if (e.name == "pledit.txt")
            e.bytes = "[Text]\nNormal=#00FF00\nFont=" + std::string(10'000, 'x') + "\n";
    // Only pledit.txt was changed, so the rest of the skin loads as usual and the label must still
    // be shown.
    mount_editor(0, {player_song("a")}, 1, coded_classic_skin(entries));
    EXPECT_EQ(row_label(0), "1. Artist a \u2014 Title a");
    EXPECT_NE(h.style_of(find("classic-playlist-label-0")).text.family, std::string(10'000, 'x'));
    // An ordinary name passes through unchanged; one with a line break in it is refused with
    // nullopt, which leaves the default font.
    EXPECT_EQ(classic::usable_font_name(std::string("Tahoma")), std::optional<std::string>("Tahoma"));
    EXPECT_EQ(classic::usable_font_name(std::string("a\nb")), std::nullopt);
}

}  // namespace
}  // namespace tolvex::pages::testing

namespace tolvex::pages::testing {
namespace {

// The whole classic stack in a presentable generated skin (main window, equalizer with a preset curve,
// editor with 12 tracks) at scale 1 and 2: the three windows lie one under the other at their sizes. With
// TOLVEX_SCREENSHOT_DIR set, the pictures are kept as classic-stack-scale-<s>.png.
class ClassicStackPicture : public ClassicEditorTest, public ::testing::WithParamInterface<int> {
protected:
    // At scale 2 the stack needs 550 by 928 pixels, which just fits in this window.
    ClassicStackPicture() : ClassicEditorTest({.width = 560, .height = 940}) {}
};

TEST_P(ClassicStackPicture, the_three_windows_stack_at_their_sizes) {
    const float scale = float(GetParam());
    std::vector<Track> twelve;
    // Every fourth track has no artist, so the picture also shows labels made of the title alone.
    const char* const artists[] = {"Aurora Lane", "The Night Owls", "Kenji Mori", ""};
    for (int i = 0; i < 12; ++i) {
        Track t = player_song("s" + std::to_string(i));
        t.title = "Song number " + std::to_string(i + 1);
        t.artist = artists[i % 4];
        t.duration_ms = 150'000 + std::uint64_t(i) * 9'000;
        twelve.push_back(t);
    }
    player::use_player().queue.set(twelve);
    player::use_player().current.set(2);
    settings::update_settings([](settings::Settings& s) {
        s.winamp.show_eq = true;
        s.winamp.show_playlist = true;
        // Four extra rows make the editor 116 + 4 × 29 = 232 high. Its list of 174 pixels holds 13
        // whole slots, one more than the twelve tracks, so the last slot is empty.
        s.winamp.playlist_rows = 4;
        s.eq.bands = classic::eq_presets()[13].gains;  // "Rock"
        s.eq.preamp = 3.2f;
    });
    set_scale(scale);
    // The skin goes through the archive reader here, unlike the coded skin that mount_editor()
    // uses by default.
    auto data = skins::read_wsz(tolvex::testing::presentable_skin(210, "Fixture"));
    ASSERT_TRUE(data.has_value());
    load_skin(skins::classic_skin_from_data("Fixture.wsz", std::move(*data)));
    mount_window();
    // The Ctrl press adds row 5 to row 3, so the picture shows two selected rows that do not
    // touch.
    h.press(row(3));
    h.press(row(5), {.click_count = 1, .modifiers = {.ctrl = true}});
    h.settle();
    EXPECT_EQ(h.rect(find("classic-eq-host")), QRectF(0, 116 * scale, 275 * scale, 116 * scale));
    EXPECT_EQ(h.rect(find("classic-playlist")), QRectF(0, 232 * scale, 275 * scale, 232 * scale));
    EXPECT_EQ(slots_built(), 13u);
    // Without the variable no picture is written and only the sizes are checked.
    if (const char* folder = std::getenv("TOLVEX_SCREENSHOT_DIR")) {
        EXPECT_TRUE(
            h.save_png(std::filesystem::path(folder) / ("classic-stack-scale-" + std::to_string(GetParam()) + ".png")));
    }
}

// Each scale runs as a test of its own, and the scale in the file name keeps one picture from
// overwriting the other.
INSTANTIATE_TEST_SUITE_P(Scales, ClassicStackPicture, ::testing::Values(1, 2));

}  // namespace
}  // namespace tolvex::pages::testing
