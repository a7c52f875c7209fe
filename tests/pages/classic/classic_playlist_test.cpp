// The classic playlist editor's window: its height by rows, the resize grip's whole steps at the end of
// a pan, the shade bar's texts and buttons, and the editor's place under the main window.

#include "pages/classic/classic_fixture.h"
#include "pages/classic/playlist_window.h"

namespace tolvex::pages::testing {
namespace {

// Drives the playlist editor through the settings in both directions: tests write a row count and
// see the layout follow, or drag and press and then read the settings back. The fixture's helper
// stores the settings before it mounts, so the window is first built with the wanted rows. At
// scale 1 the expected rectangles are in plain skin pixels. The title and duration helpers are
// called directly, before a window exists.
class ClassicPlaylistTest : public ClassicWindowTest {
protected:
    void mount_editor(std::uint32_t rows) {
        settings::update_settings([rows](settings::Settings& s) {
            s.winamp.playlist_rows = rows;
            s.winamp.show_playlist = true;
            s.winamp.playlist_shaded = false;
            // With show_eq off the editor sits right below the main window, which the y of 116 in
            // the expected rectangles relies on.
            s.winamp.show_eq = false;
        });
        set_scale(1);
        load_skin();
        mount_window();
    }
};

TEST_F(ClassicPlaylistTest, TheHeightFollowsTheRows) {
    // Each extra row step adds 29 pixels to a base of 116: 20 * 29 + 116 = 696.
    EXPECT_EQ(classic::playlist_window_height(0), 116.0f);
    EXPECT_EQ(classic::playlist_window_height(20), 696.0f);
    EXPECT_EQ(classic::visible_row_count(0), 4u);
    mount_editor(0);
    const auto editor = find("classic-playlist");
    EXPECT_EQ(h.rect(editor), QRectF(0, 116, 275, 116));
    settings::update_settings([](settings::Settings& s) { s.winamp.playlist_rows = 5; });
    h.settle();
    EXPECT_EQ(h.rect(editor).height(), 29 * 5 + 116);
    EXPECT_EQ(h.rect(find("classic-playlist-grip")), QRectF(255, 116 + 261 - 20, 20, 20));
}

TEST_F(ClassicPlaylistTest, TheGripChangesTheRowsByWholeStepsAtThePanEnd) {
    mount_editor(4);
    // Measured afresh on each call, because the grip moves with the editor's height and an old
    // centre would miss it after a resize.
    const auto grip = [&] { return h.rect(find("classic-playlist-grip")).center(); };
    h.drag(grip(), grip() + QPointF(0, 14));  // under half a step
    EXPECT_EQ(settings_now().winamp.playlist_rows, 4u);
    // 58 pixels are two steps of 29, so 4 becomes 6.
    h.drag(grip(), grip() + QPointF(0, 58));
    EXPECT_EQ(settings_now().winamp.playlist_rows, 6u);
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_EQ(saved_settings()->winamp.playlist_rows, 6u);
    // A drag past either limit clamps: the first stops at 0, the next at 20.
    h.drag(grip(), grip() + QPointF(0, -1000));
    EXPECT_EQ(settings_now().winamp.playlist_rows, 0u);
    h.drag(grip(), grip() + QPointF(0, 2000), 20);
    EXPECT_EQ(settings_now().winamp.playlist_rows, 20u);
}

TEST_F(ClassicPlaylistTest, ShadingShowsTheCurrentEntryAndExpandingBuildsTheWindowAgain) {
    Track t = player_song("a");
    t.artist = "A";
    t.title = "B";
    EXPECT_EQ(classic::current_track_title_text(t, 0), "1. A \u2014 B");
    t.artist.clear();
    EXPECT_EQ(classic::current_track_title_text(t, 0), "1. B");
    EXPECT_EQ(classic::current_track_title_text(t, std::nullopt), "");
    // Durations are cut to whole seconds, not rounded, so this stays below the hour form.
    t.duration_ms = 3'599'999;
    EXPECT_EQ(classic::current_track_duration_text(t), "59:59");
    t.duration_ms = 3'600'000;
    EXPECT_EQ(classic::current_track_duration_text(t), "1:00:00");
    t.duration_ms.reset();
    EXPECT_EQ(classic::current_track_duration_text(t), "");

    mount_editor(4);
    h.press(find("classic-playlist-shade"));
    EXPECT_TRUE(settings_now().winamp.playlist_shaded);
    EXPECT_EQ(h.rect(find("classic-playlist-shaded")).size(), QSizeF(275, 14));
    h.press(find("classic-playlist-expand"));
    EXPECT_FALSE(settings_now().winamp.playlist_shaded);
    ASSERT_TRUE(exists("classic-playlist"));
    h.press(find("classic-playlist-close"));
    EXPECT_FALSE(settings_now().winamp.show_playlist);
    EXPECT_FALSE(exists("classic-playlist-host"));
}

}  // namespace
}  // namespace tolvex::pages::testing
