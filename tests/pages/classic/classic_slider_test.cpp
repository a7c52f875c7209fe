// The classic sliders: volume and balance frames and writes (a press, a pan that writes once at its
// end, the balance dead zone, drags that end where they began or past an end), and the position bar,
// which exists while a track is current and seeks where a drag leaves its thumb.

#include "pages/classic/classic_slider.h"

#include "pages/classic/classic_fixture.h"
#include "player/store/player_readers.h"

namespace tolvex::pages::testing {
namespace {

class ClassicSliderTest : public ClassicWindowTest {
protected:
    void mount_at(float scale) {
        set_scale(scale);
        load_skin();
        mount_window();
    }

    // A drag from `from`: down, past the slop, then through the offsets of `path` along x, up at the last.
    void drag_along(QPointF from, const std::vector<float>& path) {
        h.pointer_down(from);
        h.pointer_move(from + QPointF(10, 0));
        for (const float dx : path)
            h.pointer_move(from + QPointF(dx, 0));
        h.pointer_up(from + QPointF(path.back(), 0));
        h.settle();
    }
};

// Drags that leave a slider's value where it was, or take it to an end: the value the thumb shows is the
// one written (a drag that changes nothing must not write 0).
struct KeptDrag {
    float start;
    std::vector<float> path;  // px along the track at scale 1, from the press point
    float kept;
};
const KeptDrag KEPT_DRAGS[] = {
    {1.0f, {30, 80}, 1.0f},                            // at its maximum, further right
    {0.0f, {-30, -80}, 0.0f},                          // at its minimum, further left
    {0.25f, {20, 0}, 0.25f},                           // out and back to the press point
    {0.75f, {-15, 8, 0}, 0.75f}, {0.5f, {400}, 1.0f},  // past the far end
    {0.5f, {-400}, 0.0f},
};

TEST_F(ClassicSliderTest, FramesFollowTheValueRoundedHalfAwayFromZero) {
    const struct {
        std::size_t frames;
        float value;
        std::optional<std::size_t> frame;
    } table[] = {{28, 0.5f, 14}, {28, 0.0f, 0},           {28, 1.0f, 27}, {28, 2.0f, 27},
                 {28, -1.0f, 0}, {0, 0.5f, std::nullopt}, {1, 0.9f, 0}};
    for (const auto& row : table)
        EXPECT_EQ(classic::slider_frame(row.frames, row.value), row.frame) << row.frames << " " << row.value;
    EXPECT_EQ(classic::slider_travel(17, 29, 2), 1.0f);
    EXPECT_EQ(classic::press_fraction(3, 14, 1, 54), 0.0f);
    EXPECT_EQ(classic::press_fraction(67, 14, 1, 54), 1.0f);
    EXPECT_EQ(classic::pan_end_fraction(std::nullopt, 54), 0.0f);
}

TEST_F(ClassicSliderTest, AVolumeOfOneHalfShowsFrameFourteen) {
    settings::set_volume_setting(0.5f);
    mount_at(1);
    const auto skin = skins::current_classic_skin();
    ASSERT_TRUE(skin && *skin);
    ASSERT_EQ((*skin)->volume_frames.size(), 28u);
    // The coded volume sheet: frame k is the strip's row k, 15 pixels apart.
    const SheetPixel shown = at(1, 107 + 2, 57 + 12);
    EXPECT_EQ(shown.sheet, skins::Sheet::Volume);
    EXPECT_EQ(shown.y, 14u * 15u + 12u);
}

TEST_F(ClassicSliderTest, APanWritesNothingUntilItEndsThenOnce) {
    mount_at(2);
    const QRectF track = h.rect(find("classic-volume"));
    EXPECT_EQ(track, QRectF(214, 114, 136, 26));
    settings::set_volume_setting(0.0f);
    h.settle();
    const auto saved_before = m_memory->get("tolvex.settings");
    // From the thumb at the left end, 54 px of the 108 px travel.
    const QPointF from(track.left() + 14, track.center().y());
    h.pointer_down(from);
    for (int i = 1; i <= 6; ++i)
        h.pointer_move(from + QPointF(9 * i, 0));
    EXPECT_EQ(settings_now().volume, 0.0f);
    EXPECT_EQ(m_memory->get("tolvex.settings"), saved_before);
    h.pointer_up(from + QPointF(54, 0));
    EXPECT_NEAR(settings_now().volume, 0.5f, 0.01f);
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_NEAR(saved_settings()->volume, 0.5f, 0.01f);
}

TEST_F(ClassicSliderTest, VolumeAndBalanceDragsKeepTheValueTheThumbShows) {
    const struct {
        const char* slider;
        std::function<void(float)> set;
        std::function<float()> get;
    } sliders[] = {
        {"classic-volume", [](float f) { settings::set_volume_setting(f); },
         [] { return settings::read_settings().volume; }},
        {"classic-balance", [](float f) { settings::set_balance_setting(2 * f - 1); },
         [] { return (settings::read_settings().balance + 1) / 2; }},
    };
    for (const float scale : {1.0f, 2.0f}) {
        mount_at(scale);
        for (const auto& slider : sliders) {
            for (const KeptDrag& drag : KEPT_DRAGS) {
                slider.set(drag.start);
                h.settle();
                const QRectF track = h.rect(find(slider.slider));
                const float travel = (track.width() / scale - 14) * scale;
                // On the thumb's centre.
                const QPointF from(track.left() + 7 * scale + drag.start * travel, track.center().y());
                std::vector<float> path;
                for (const float dx : drag.path)
                    path.push_back(dx * scale);
                drag_along(from, path);
                EXPECT_NEAR(slider.get(), drag.kept, 0.01f)
                    << slider.slider << " at scale " << scale << " from " << drag.start << " to " << drag.path.back();
            }
        }
        h.window().unmount();
    }
}

TEST_F(ClassicSliderTest, ABalancePressNearTheCentreSnapsToTheCentre) {
    mount_at(1);
    const QRectF track = h.rect(find("classic-balance"));
    // The thumb centre at 7 + 24 × 0.52: balance 0.04, inside the dead zone.
    h.press(QPointF(track.left() + 7 + 24 * 0.52f, track.center().y()));
    EXPECT_EQ(settings_now().balance, 0.0f);
    h.press(QPointF(track.right() - 1, track.center().y()));
    EXPECT_EQ(settings_now().balance, 1.0f);
    h.press(QPointF(track.left() + 1, track.center().y()));
    EXPECT_EQ(settings_now().balance, -1.0f);
}

TEST_F(ClassicSliderTest, ThePositionBarExistsWhileATrackIsCurrentAndSeeks) {
    mount_at(1);
    EXPECT_FALSE(exists("classic-seek"));
    start_sessions();
    player::play_tracks({player_song("a")}, 0, std::nullopt);
    poll_engine();
    ASSERT_TRUE(exists("classic-seek"));
    const QRectF track = h.rect(find("classic-seek"));
    EXPECT_EQ(track, QRectF(16, 72, 248, 10));
    h.press(QPointF(track.right() - 2, track.center().y()));
    poll_engine();
    EXPECT_EQ(m_engines->last->commands.back(), "seek 200000");
    player::stop_playback();
    player::use_player().current.set(std::nullopt);
    h.settle();
    EXPECT_FALSE(exists("classic-seek"));
}

TEST_F(ClassicSliderTest, ADragOnThePositionBarAtDoubleSizeSeeksAsFarAsThePointerWent) {
    mount_at(2);
    start_sessions();
    player::play_tracks({player_song("a")}, 0, std::nullopt);
    poll_engine();
    ASSERT_TRUE(m_engines->last);
    m_engines->last->state_now.position_ms = 50'000;  // a quarter of the 200 s song
    poll_engine();
    const QRectF track = h.rect(find("classic-seek"));
    EXPECT_EQ(track, QRectF(32, 144, 496, 20));
    // Its centre at rest: the strip's middle; the thumb at a quarter of the 438 px travel.
    EXPECT_EQ(at(2, 140, 77), (SheetPixel{skins::Sheet::PosBar, 124, 5}));
    const float travel = 438;
    const QPointF from(track.left() + 29 + travel / 4, track.center().y());
    h.pointer_down(from);
    for (int i = 1; i <= 5; ++i)
        h.pointer_move(from + QPointF(travel / 4 * float(i) / 5, 0));
    h.pointer_up(from + QPointF(travel / 4, 0));
    poll_engine();
    const std::string last = m_engines->last->commands.back();
    ASSERT_TRUE(last.starts_with("seek ")) << last;
    // Within one pixel of the travel: 200 s / 438.
    EXPECT_NEAR(std::stod(last.substr(5)), 100'000, 200'000.0 / travel);
}

TEST_F(ClassicSliderTest, PositionBarDragsSeekWhereTheThumbShows) {
    mount_at(2);
    start_sessions();
    player::play_tracks({player_song("a")}, 0, std::nullopt);
    poll_engine();
    ASSERT_TRUE(m_engines->last);
    const float travel = 438;
    for (const KeptDrag& drag : KEPT_DRAGS) {
        m_engines->last->state_now.position_ms = std::uint64_t(200'000 * drag.start);
        poll_engine();
        const QRectF track = h.rect(find("classic-seek"));
        const QPointF from(track.left() + 29 + drag.start * travel, track.center().y());
        std::vector<float> path;
        for (const float dx : drag.path)
            path.push_back(dx * 2);
        const std::size_t commands = m_engines->last->commands.size();
        drag_along(from, path);
        poll_engine();
        ASSERT_GT(m_engines->last->commands.size(), commands) << "no seek";
        const std::string last = m_engines->last->commands.back();
        ASSERT_TRUE(last.starts_with("seek ")) << last;
        EXPECT_NEAR(std::stod(last.substr(5)), 200'000 * drag.kept, 200'000.0 / travel)
            << "from " << drag.start << " to " << drag.path.back();
    }
}

}  // namespace
}  // namespace tolvex::pages::testing
