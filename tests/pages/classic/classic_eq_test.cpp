// The classic equalizer: its sliders (a press under the thumb's centre, a pan that writes once at its
// end, rounded to a tenth and snapped to 0 near the centre, also when it ends where it began or past an
// end), their frames, the level marks, the presets menu, the on and auto switches with the per-track
// curves, the response picture, the shade bar and the window's shown and shaded options; and skins that
// lack its pieces.

#include "framework/core/data_folder.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_fixture.h"
#include "pages/classic/eq_graph.h"
#include "pages/classic/eq_settings.h"
#include "pages/classic/eq_window.h"
#include "persist/track_eqs.h"
#include "player/store/player_readers.h"

#include <QAction>
#include <QMenu>

#include <filesystem>

namespace tolvex::pages::testing {
namespace {

class ClassicEqTest : public ClassicWindowTest {
protected:
    ClassicEqTest() : ClassicWindowTest({.width = 600, .height = 500}) {}

    void mount_eq(float scale, skins::ClassicSkinRef skin = coded_classic_skin()) {
        settings::update_settings([](settings::Settings& s) {
            s.winamp.show_eq = true;
            s.winamp.eq_shaded = false;
            s.winamp.show_playlist = false;
            s.eq = settings::Eq{};
        });
        set_scale(scale);
        load_skin(std::move(skin));
        mount_window();
    }

    settings::Eq eq_now() { return settings_now().eq; }

    QRectF slider(std::size_t k) { return h.rect(find("classic-eq-slider-" + std::to_string(k))); }

    // The frame of the coded equalizer strip a slider's background shows (column 0 of the track, which
    // the thumb never covers).
    int shown_frame(float scale, std::size_t k) {
        const QRectF track = slider(k);
        const SheetPixel p = decode_sheet_pixel(h.pixel(track.left() + 0.5 * scale, track.top() + 40.5 * scale));
        EXPECT_EQ(p.sheet, skins::Sheet::EqMain);
        return (p.y < 229 ? 0 : 14) + int(p.x - 13) / 15;
    }

    std::optional<TrackEqs> stored_curves() { return persist::load_track_eqs(); }
};

TEST_F(ClassicEqTest, APressWritesTheGainUnderTheThumbCentre) {
    for (const float scale : {1.0f, 2.0f}) {
        mount_eq(scale);
        const QRectF track = slider(4);
        EXPECT_EQ(track, QRectF((78 + 18 * 4) * scale, (116 + 38) * scale, 14 * scale, 63 * scale));
        const float travel = 52 * scale;
        const struct {
            float y;
            float gain;
        } presses[] = {{5.5f * scale, 12}, {5.5f * scale + travel, -12}, {1, 12}, {62 * scale, -12}};
        for (const auto& p : presses) {
            h.press(QPointF(track.center().x(), track.top() + p.y));
            EXPECT_EQ(eq_now().bands[4], p.gain) << scale << " " << p.y;
        }
        // The preamp slider writes the preamp only.
        h.press(
            QPointF(slider(classic::PREAMP_SLIDER).center().x(), slider(classic::PREAMP_SLIDER).top() + 5.5 * scale));
        EXPECT_EQ(eq_now().preamp, 12.0f);
        EXPECT_EQ(eq_now().bands[0], 0.0f);
        h.window().unmount();
    }
}

TEST_F(ClassicEqTest, APanWritesOnceWhereItEndsRoundedToATenth) {
    mount_eq(1);
    const struct {
        float distance;
        float gain;
    } pans[] = {{26, 0}, {25, 0}, {12, 6.5f}};
    for (const auto& pan : pans) {
        classic::set_all_eq_bands(12);  // the thumb at the top
        h.settle();
        const QRectF track = slider(2);
        const QPointF from(track.center().x(), track.top() + 5.5);
        h.pointer_down(from);
        for (int i = 1; i <= 4; ++i)
            h.pointer_move(from + QPointF(0, pan.distance * float(i) / 4));
        EXPECT_EQ(eq_now().bands[2], 12.0f) << "nothing is written while the pan goes on";
        h.pointer_up(from + QPointF(0, pan.distance));
        EXPECT_EQ(eq_now().bands[2], pan.gain) << pan.distance;
    }
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_EQ(saved_settings()->eq.bands[2], 6.5f);
}

TEST_F(ClassicEqTest, DragsThatEndWhereTheGainStartedOrPastAnEndKeepTheGainTheThumbShows) {
    const struct {
        float gain;
        std::vector<float> path;  // px down the track from the press point
        float kept;
    } drags[] = {
        {-12, {30, 80}, -12},                          // at the bottom, further down
        {12, {-30, -80}, 12},                          // at the top, further up
        {6.5f, {20, 0}, 6.5f},                         // down and back to the press point
        {-6.5f, {-15, 8, 0}, -6.5f}, {0, {200}, -12},  // past the bottom
    };
    mount_eq(2);
    const float travel = 52 * 2;
    for (std::size_t k = 0; k <= classic::PREAMP_SLIDER; ++k) {
        for (const auto& drag : drags) {
            classic::set_all_eq_bands(drag.gain);
            settings::update_settings([&](settings::Settings& s) { s.eq.preamp = drag.gain; });
            h.settle();
            const QRectF track = slider(k);
            const QPointF from(track.center().x(), track.top() + 11 + classic::eq_fraction(drag.gain) * travel);
            h.pointer_down(from);
            h.pointer_move(from + QPointF(0, 10));
            for (const float dy : drag.path)
                h.pointer_move(from + QPointF(0, dy * 2));
            h.pointer_up(from + QPointF(0, drag.path.back() * 2));
            const float now = k == classic::PREAMP_SLIDER ? eq_now().preamp : eq_now().bands[k];
            EXPECT_EQ(now, drag.kept) << "slider " << k << " from " << drag.gain << " by " << drag.path.back();
        }
    }
}

TEST_F(ClassicEqTest, FramesFollowTheStoredGain) {
    const struct {
        float gain;
        std::size_t frame;
    } table[] = {{12, 27}, {8, 23}, {0, 14}, {-8, 5}, {-12, 0}, {5.6f, 20}, {40, 27}, {-40, 0}};
    for (const auto& row : table)
        EXPECT_EQ(classic::eq_slider_frame(28, row.gain), row.frame) << row.gain;
    // A short strip scales to its own length; an empty one shows nothing.
    EXPECT_EQ(classic::eq_slider_frame(10, 12), 9u);
    EXPECT_EQ(classic::eq_slider_frame(10, -12), 0u);
    EXPECT_EQ(classic::eq_slider_frame(0, 0), std::nullopt);
    const struct {
        float fraction;
        float gain;
    } writes[] = {{0, 12}, {1, -12}, {0.5f, 0}, {0.48f, 0}, {0.47f, 0.7f}, {12.0f / 52, 6.5f}};
    for (const auto& w : writes)
        EXPECT_EQ(classic::eq_gain_for_fraction(w.fraction), w.gain) << w.fraction;

    mount_eq(2);
    classic::apply_eq_preset({8, 0, -8, 5.6f, 0, 0, 0, 0, 0, 0});
    h.settle();
    EXPECT_EQ(shown_frame(2, 0), 23);
    EXPECT_EQ(shown_frame(2, 1), 14);
    EXPECT_EQ(shown_frame(2, 2), 5);
    EXPECT_EQ(shown_frame(2, 3), 20);
}

TEST_F(ClassicEqTest, LevelMarksMoveEveryBandAndNotThePreamp) {
    mount_eq(1);
    settings::update_settings([](settings::Settings& s) { s.eq.preamp = 3; });
    h.press(find("classic-eq-mark-+12 dB"));
    const settings::Eq eq = eq_now();
    for (float band : eq.bands)
        EXPECT_EQ(band, 12.0f);
    EXPECT_EQ(eq.preamp, 3.0f);
    h.settle();
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(shown_frame(1, k), 27) << k;
        EXPECT_EQ(h.rect(find("classic-eq-slider-" + std::to_string(k))).top(), 116 + 38);
    }
    h.press(find("classic-eq-mark--12 dB"));
    EXPECT_EQ(eq_now().bands[9], -12.0f);
    h.press(find("classic-eq-mark-0 dB"));
    EXPECT_EQ(eq_now().bands[9], 0.0f);
}

TEST_F(ClassicEqTest, ThePresetsMenuChecksOnlyAnExactMatchAndNeverSwitchesTheEqualizerOn) {
    settings::update_settings([](settings::Settings& s) {
        s.eq = settings::Eq{};
        s.eq.enabled = false;
        s.eq.preamp = 5;
    });
    auto items = classic::eq_presets_menu_items();
    ASSERT_EQ(items.size(), 19u);
    EXPECT_EQ(items[0].label, "Classical");
    EXPECT_EQ(items[18].label, "Reset");
    for (const auto& item : items)
        EXPECT_EQ(item.checked, item.label == "Flat") << item.label;
    // "Rock", then a near miss of it checks nothing.
    items[13].action();
    EXPECT_EQ(eq_now().bands[6], 8.8f);
    EXPECT_EQ(eq_now().preamp, 5.0f);
    EXPECT_FALSE(eq_now().enabled);
    EXPECT_TRUE(classic::eq_presets_menu_items()[13].checked);
    settings::update_settings([](settings::Settings& s) { s.eq.bands[0] = 8.1f; });
    for (const auto& item : classic::eq_presets_menu_items())
        EXPECT_FALSE(item.checked) << item.label;
    // "Reset" zeroes the bands and the preamp.
    items[18].action();
    EXPECT_EQ(eq_now().preamp, 0.0f);
    EXPECT_TRUE(classic::eq_presets_menu_items()[3].checked);
    EXPECT_FALSE(eq_now().enabled);
}

TEST_F(ClassicEqTest, ThePresetsButtonOpensTheNativeMenuAndAChoiceApplies) {
    mount_eq(1);
    h.press(find("classic-eq-presets"));
    QMenu* menu = shown_native_menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 19);
    EXPECT_TRUE(menu->actions()[3]->isChecked());
    menu->actions()[2]->trigger();  // "Dance"
    menu->close();
    h.settle();
    EXPECT_EQ(eq_now().bands[0], 9.6f);
}

TEST_F(ClassicEqTest, AutoRemembersTheCurveOnEveryWriteAndRestoresItWhenATrackStarts) {
    mount_eq(1);
    // Auto off: nothing is stored.
    h.press(find("classic-eq-mark-+12 dB"));
    EXPECT_FALSE(m_memory->get("tolvex.eq.tracks").has_value());
    // Auto on with an empty queue: only the settings change.
    h.press(find("classic-eq-auto"));
    EXPECT_TRUE(eq_now().is_auto);
    EXPECT_FALSE(m_memory->get("tolvex.eq.tracks").has_value());

    start_sessions();
    player::play_tracks({player_song("a"), player_song("b")}, 0, std::nullopt);
    poll_engine();
    // Switching auto on while a track plays stores its curve at once.
    h.press(find("classic-eq-auto"));
    h.press(find("classic-eq-auto"));
    ASSERT_TRUE(stored_curves().has_value());
    EXPECT_EQ(stored_curves()->at("a").bands[0], 12.0f);
    // Every writer stores: a slider, a mark, the on switch (the curve again, never `enabled`).
    h.press(QPointF(slider(0).center().x(), slider(0).top() + 5.5 + 52));
    EXPECT_EQ(stored_curves()->at("a").bands[0], -12.0f);
    h.press(find("classic-eq-on"));
    EXPECT_FALSE(eq_now().enabled);
    EXPECT_EQ(stored_curves()->at("a").bands[0], -12.0f);
    h.press(find("classic-eq-on"));

    // "b" has no curve: starting it keeps a's; starting a again restores a's after a change.
    player::play_index(1);
    poll_engine();
    EXPECT_EQ(eq_now().bands[0], -12.0f);
    h.press(find("classic-eq-mark-0 dB"));
    EXPECT_EQ(stored_curves()->at("b").bands[0], 0.0f);
    player::play_index(0);
    poll_engine();
    EXPECT_EQ(eq_now().bands[0], -12.0f);
    EXPECT_TRUE(eq_now().enabled);
    // A resume never restores.
    h.press(find("classic-eq-mark-0 dB"));
    settings::update_settings([](settings::Settings& s) { s.eq.bands[0] = 7; });
    player::pause();
    poll_engine();
    player::play();
    poll_engine();
    EXPECT_EQ(eq_now().bands[0], 7.0f);
    // Auto off: starting a track with a curve changes nothing.
    h.press(find("classic-eq-auto"));
    player::play_index(1);
    poll_engine();
    EXPECT_EQ(eq_now().bands[0], 7.0f);
}

TEST_F(ClassicEqTest, AnUnreadableCurveMapIsCopiedAsideBeforeTheFirstStoreReplacesIt) {
    ASSERT_TRUE(m_memory->set("tolvex.eq.tracks", "{not json"));
    mount_eq(1);
    settings::update_settings([](settings::Settings& s) { s.eq.is_auto = true; });
    start_sessions();
    player::play_tracks({player_song("a")}, 0, std::nullopt);
    poll_engine();
    h.press(find("classic-eq-mark-+12 dB"));
    ASSERT_TRUE(stored_curves().has_value());
    EXPECT_EQ(stored_curves()->size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(framework::core::data_folder() / "tolvex.eq.tracks.unreadable.json"));
}

TEST_F(ClassicEqTest, TheGraphDrawsThePreampLineAndAGaplessCurveInTheRowColours) {
    const struct {
        float preamp;
        int row;
    } rows[] = {{6, 5}, {-6, 14}, {12, 0}, {-12, 18}, {0, 9}, {40, 0}, {std::nanf(""), 0}};
    for (const auto& r : rows)
        EXPECT_EQ(classic::eq_graph_row(r.preamp), r.row) << r.preamp;

    const auto skin = coded_classic_skin();
    ASSERT_EQ(skin->eq_line_colors.size(), 19u);
    const auto word = [](const skins::SkinBitmap& b, int x, int y) {
        const std::size_t at = (std::size_t(y) * b.width + std::size_t(x)) * 4;
        return std::uint32_t(b.pixels[at]) | std::uint32_t(b.pixels[at + 1]) << 8 |
               std::uint32_t(b.pixels[at + 2]) << 16 | std::uint32_t(b.pixels[at + 3]) << 24;
    };
    settings::Eq eq;
    eq.bands[0] = 12;
    eq.bands[1] = -12;
    eq.preamp = 6;
    const auto canvas = classic::eq_graph_canvas(*skin, eq);
    ASSERT_TRUE(canvas.has_value());
    ASSERT_EQ(canvas->width, 113u);
    const auto painted = [&](int x, int y) { return word(*canvas, x, y) == skin->eq_line_colors[std::size_t(y)]; };
    // Column 0 paints row 0 only; column 1 rows 0 and 1; the fall to band 2 fills every row between.
    EXPECT_TRUE(painted(0, 0));
    EXPECT_FALSE(painted(0, 1));
    EXPECT_TRUE(painted(1, 0) && painted(1, 1));
    int lowest = 0;
    for (int x = 1; x <= 13; ++x)
        for (int y = 0; y < 19; ++y)
            if (painted(x, y))
                lowest = std::max(lowest, y);
    EXPECT_EQ(lowest, 18);
    for (int y = 0; y <= 18; ++y) {
        bool some = false;
        for (int x = 0; x <= 13; ++x)
            some = some || painted(x, y);
        EXPECT_TRUE(some) << "row " << y << " has a gap";
    }
    // The preamp line lies on row 5 where the curve does not cover it (the coded sheet's row 314).
    const auto& line = *skin->preamp_line;
    EXPECT_EQ(word(*canvas, 60, 5), word(line, 60, 0));
    // All at 0: the curve on row 9 over the preamp line there.
    const auto flat = classic::eq_graph_canvas(*skin, settings::Eq{});
    for (int x = 0; x < 113; ++x)
        EXPECT_EQ(word(*flat, x, 9), skin->eq_line_colors[9]) << x;
}

TEST_F(ClassicEqTest, TheShadeBarPicksItsThumbsByValueAndClosingKeepsTheShadedForm) {
    const struct {
        float fraction;
        const char* name;
    } thumbs[] = {{0.3299f, "l"}, {0.33f, "c"}, {0.5f, "c"}, {0.66f, "c"}, {0.661f, "r"}, {0, "l"}, {1, "r"}};
    for (const auto& t : thumbs)
        EXPECT_EQ(classic::shade_thumb_name(t.fraction, "l", "c", "r"), std::string(t.name)) << t.fraction;

    mount_eq(2);
    EXPECT_EQ(h.rect(find("classic-eq-host")).size(), QSizeF(550, 232));
    h.press(find("classic-eq-shade"));
    EXPECT_TRUE(settings_now().winamp.eq_shaded);
    EXPECT_EQ(h.rect(find("classic-eq-host")).size(), QSizeF(550, 28));
    EXPECT_EQ(h.rect(find("classic-eq-expand")), QRectF(508, 232 + 6, 18, 18));
    EXPECT_EQ(h.rect(find("classic-eq-shaded-volume")).width(), 97 * 2);
    // The shaded volume slider writes the volume.
    const QRectF volume = h.rect(find("classic-eq-shaded-volume"));
    h.press(QPointF(volume.right() - 1, volume.center().y()));
    EXPECT_EQ(settings_now().volume, 1.0f);
    h.press(find("classic-eq-shaded-close"));
    EXPECT_FALSE(settings_now().winamp.show_eq);
    EXPECT_TRUE(settings_now().winamp.eq_shaded);
    EXPECT_FALSE(exists("classic-eq-host"));
    classic::toggle_show_eq();
    h.settle();
    EXPECT_TRUE(exists("classic-eq-shaded"));
    h.press(find("classic-eq-expand"));
    EXPECT_TRUE(exists("classic-eq"));
    h.press(find("classic-eq-close"));
    EXPECT_FALSE(settings_now().winamp.show_eq);
    EXPECT_FALSE(settings_now().winamp.eq_shaded);
}

TEST_F(ClassicEqTest, ASkinWithoutTheEqualizerSheetsStillWorks) {
    auto entries = tolvex::testing::complete_skin_entries();
    std::erase_if(entries, [](const auto& e) { return e.name == "eqmain.bmp" || e.name == "eq_ex.bmp"; });
    mount_eq(1, coded_classic_skin(entries));
    const auto skin = skins::current_classic_skin();
    ASSERT_TRUE(skin && *skin);
    EXPECT_FALSE(classic::eq_graph_canvas(**skin, settings::Eq{}).has_value());
    h.press(QPointF(slider(1).center().x(), slider(1).top() + 5.5));
    EXPECT_EQ(eq_now().bands[1], 12.0f);
    h.press(find("classic-eq-on"));
    EXPECT_FALSE(eq_now().enabled);
    h.press(find("classic-eq-shade"));
    h.press(find("classic-eq-expand"));
    EXPECT_FALSE(eq_now().enabled);
    EXPECT_FALSE(settings_now().winamp.eq_shaded);
}

TEST(ClassicEqLabels, BandsAreNamedInTheirShortestForm) {
    std::vector<std::string> labels;
    for (float hz : classic::EQ_BAND_HZ)
        labels.push_back(classic::band_label(hz));
    EXPECT_EQ(labels, (std::vector<std::string>{"60 Hz", "170 Hz", "310 Hz", "600 Hz", "1 kHz", "3 kHz", "6 kHz",
                                                "12 kHz", "14 kHz", "16 kHz"}));
}

}  // namespace
}  // namespace tolvex::pages::testing
