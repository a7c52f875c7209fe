// The classic player's window content, root and main window frame: the no-skin card, pixel placement of
// the coded skin at scale 1 and 2, shading by a double press, the active look and the rebuild on a scale
// change.

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/drag_area.h"
#include "framework/desktop/window_registry.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_fixture.h"
#include "pages/classic/main_window_frame.h"

#include <cmath>
#include <limits>

namespace tolvex::pages::testing {
namespace {

using skins::Sheet;
namespace fw = framework;

class ClassicFrameTest : public ClassicWindowTest {};

TEST_F(ClassicFrameTest, WithoutASkinTheCardAsksForOneAndGoesBackToTheModernPlayer) {
    settings::update_settings([](settings::Settings& s) { s.player_mode = settings::PlayerMode::Winamp; });
    mount_window();
    const auto card = find("classic-no-skin");
    EXPECT_NE(h.dump_text(card).find("No skin chosen"), std::string::npos);
    EXPECT_NE(h.dump_text(card).find("Install skin…"), std::string::npos);
    // The card's texts move the window, its buttons keep their presses.
    const QRectF box = h.rect(card);
    EXPECT_EQ(fw::desktop::drag_mode_at(h.window().root().id(), box.topLeft() + QPointF(30, 25)),
              fw::desktop::DragMode::Drag);
    EXPECT_EQ(fw::desktop::drag_mode_at(h.window().root().id(), h.rect(find("classic-modern-player")).center()),
              fw::desktop::DragMode::NoDrag);

    h.press(find("classic-modern-player"));
    EXPECT_EQ(settings_now().player_mode, settings::PlayerMode::Modern);
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_EQ(saved_settings()->player_mode, settings::PlayerMode::Modern);

    // A skin loaded while the card shows replaces it by the main window.
    set_scale(1);
    load_skin();
    EXPECT_FALSE(exists("classic-no-skin"));
    EXPECT_EQ(h.rect(find("classic-main-window")).size(), QSizeF(275, 116));
}

struct PlacedPixel {
    const char* what;
    float x;  // skin pixels in the main window
    float y;
    SheetPixel expected;
};

// The centre pixel of every control of the full form while nothing plays (volume 0.5, balance 0, the
// equalizer and editor shown), with the sheet pixel its sprite and offset give: a control whose sprite
// is cut from the wrong place, or that is placed wrongly, shows another pixel.
const PlacedPixel FULL_FORM[] = {
    {"title bar", 100, 7, {Sheet::TitleBar, 27 + 100, 7}},
    // The title-bar buttons have no picture of their own until pressed: the title bar shows there.
    {"close button", 268, 7, {Sheet::TitleBar, 27 + 268, 7}},
    {"background", 200, 80, {Sheet::Main, 200, 80}},
    {"clutter O", 14, 29, {Sheet::TitleBar, 304 + 4, 7}},
    {"clutter A", 14, 36, {Sheet::TitleBar, 304 + 4, 14}},
    {"clutter I", 14, 43, {Sheet::TitleBar, 304 + 4, 21}},
    {"clutter V", 14, 58, {Sheet::TitleBar, 304 + 4, 36}},
    {"play status light", 30, 32, {Sheet::PlayPause, 18 + 4, 4}},
    {"work light", 25, 32, {Sheet::PlayPause, 36 + 1, 4}},
    {"mono light", 225, 47, {Sheet::MonoStereo, 29 + 13, 12 + 6}},
    {"stereo light", 253, 47, {Sheet::MonoStereo, 0 + 14, 12 + 6}},
    {"volume thumb", 141, 63, {Sheet::Volume, 15 + 7, 422 + 5}},
    {"balance thumb", 196, 63, {Sheet::Balance, 15 + 7, 422 + 5}},
    {"equalizer toggle", 230, 64, {Sheet::ShuffleRepeat, 0 + 11, 73 + 6}},
    {"playlist toggle", 253, 64, {Sheet::ShuffleRepeat, 23 + 11, 73 + 6}},
    {"previous", 27, 97, {Sheet::CButtons, 0 + 11, 9}},
    {"play", 50, 97, {Sheet::CButtons, 23 + 11, 9}},
    {"pause", 73, 97, {Sheet::CButtons, 46 + 11, 9}},
    {"stop", 96, 97, {Sheet::CButtons, 69 + 11, 9}},
    {"next", 119, 97, {Sheet::CButtons, 92 + 11, 9}},
    {"eject", 147, 97, {Sheet::CButtons, 114 + 11, 8}},
    {"shuffle", 187, 96, {Sheet::ShuffleRepeat, 28 + 23, 0 + 7}},
    {"repeat", 224, 96, {Sheet::ShuffleRepeat, 0 + 14, 0 + 7}},
    // The about spot draws nothing: the logo of the main bitmap shows.
    {"about", 259, 98, {Sheet::Main, 259, 98}},
};

TEST_F(ClassicFrameTest, EveryControlShowsItsSpriteAtItsPlaceAtScaleOneAndTwo) {
    settings::set_volume_setting(0.5f);
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        set_scale(scale);
        load_skin();
        mount_window();
        EXPECT_EQ(h.rect(find("classic-main-window")).size(), QSizeF(275 * scale, 116 * scale));
        for (const PlacedPixel& p : FULL_FORM)
            EXPECT_EQ(at(scale, p.x, p.y), p.expected) << p.what;
        // The D light is lit from double size on.
        EXPECT_EQ(at(scale, 14, 51), scale >= 2 ? (SheetPixel{Sheet::TitleBar, 328 + 4, 69 + 4})
                                                : (SheetPixel{Sheet::TitleBar, 304 + 4, 29}));
        EXPECT_EQ(h.rect(find("classic-mono")), QRectF(212 * scale, 41 * scale, 27 * scale, 12 * scale));
        EXPECT_EQ(h.rect(find("classic-shuffle")), QRectF(164 * scale, 89 * scale, 47 * scale, 15 * scale));
        EXPECT_EQ(h.rect(find("classic-about")), QRectF(253 * scale, 91 * scale, 13 * scale, 15 * scale));
    }
}

TEST_F(ClassicFrameTest, ADoublePressOnTheTitleStripShadesAndSavesASinglePressDoesNothing) {
    set_scale(2);
    load_skin();
    mount_window();
    h.press(QPointF(200, 14));
    EXPECT_FALSE(settings_now().winamp.main_shaded);

    h.press(QPointF(200, 14), {.click_count = 2});
    EXPECT_TRUE(settings_now().winamp.main_shaded);
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_TRUE(saved_settings()->winamp.main_shaded);
    EXPECT_EQ(h.rect(find("classic-main-window")).size(), QSizeF(550, 28));
    EXPECT_FALSE(exists("classic-body"));
    // The shaded strip: its title picture, the shade button's other sprite, the mini position bar.
    EXPECT_EQ(at(2, 100, 2), (SheetPixel{Sheet::TitleBar, 27 + 100, 29 + 2}));
    EXPECT_EQ(at(2, 258, 7), (SheetPixel{Sheet::TitleBar, 0 + 4, 27 + 4}));
    EXPECT_EQ(at(2, 230, 7), (SheetPixel{Sheet::TitleBar, 0 + 4, 36 + 3}));
    EXPECT_EQ(h.rect(find("classic-shaded-vis")), QRectF(158, 10, 76, 10));
    // Between the shaded controls the strip still takes the double press.
    h.press(QPointF(100, 14), {.click_count = 2});
    EXPECT_FALSE(settings_now().winamp.main_shaded);
    EXPECT_TRUE(exists("classic-body"));
}

TEST_F(ClassicFrameTest, TheShadeButtonShadesAndTheTitleFollowsTheActiveFlagWithoutARebuild) {
    set_scale(1);
    load_skin();
    mount_window();
    const auto body = find("classic-body");
    active.set(false);
    h.settle();
    EXPECT_EQ(at(1, 100, 7), (SheetPixel{Sheet::TitleBar, 27 + 100, 15 + 7}));
    EXPECT_EQ(find("classic-body"), body);
    active.set(true);
    h.settle();
    EXPECT_EQ(at(1, 100, 7), (SheetPixel{Sheet::TitleBar, 27 + 100, 7}));

    h.press(find("classic-shade"));
    EXPECT_TRUE(settings_now().winamp.main_shaded);
    EXPECT_EQ(h.rect(find("classic-main-window")).size(), QSizeF(275, 14));
}

TEST_F(ClassicFrameTest, AScaleChangeRebuildsAtTheNewSizeKeepingTheActiveFlag) {
    set_scale(1);
    load_skin();
    mount_window();
    active.set(false);
    h.settle();
    set_scale(2);
    EXPECT_EQ(h.rect(find("classic-main-window")).size(), QSizeF(550, 232));
    EXPECT_FALSE(active.get_untracked());
    EXPECT_EQ(at(2, 100, 7), (SheetPixel{Sheet::TitleBar, 27 + 100, 15 + 7}));
}

TEST_F(ClassicFrameTest, TitleStripAndButtonsSplitTheWindowDragRegion) {
    set_scale(2);
    load_skin();
    mount_window();
    const auto root = h.window().root().id();
    EXPECT_EQ(fw::desktop::drag_mode_at(root, QPointF(200, 14)), fw::desktop::DragMode::Drag);
    for (const char* button : {"classic-options", "classic-minimise", "classic-shade", "classic-close"})
        EXPECT_EQ(fw::desktop::drag_mode_at(root, h.rect(find(button)).center()), fw::desktop::DragMode::NoDrag)
            << button;
    EXPECT_EQ(h.rect(find("classic-options")), QRectF(12, 6, 18, 18));
    EXPECT_EQ(h.rect(find("classic-close")), QRectF(528, 6, 18, 18));
}

TEST_F(ClassicFrameTest, DoubleSizeSwitchesBetweenOneAndTwo) {
    const struct {
        float scale;
        float after;
    } table[] = {{1, 2}, {1.5f, 2}, {2, 1}, {2.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.scale);
        EXPECT_EQ(classic::double_size_after(row.scale), row.after);
    }
    set_scale(1.5f);
    classic::toggle_double_size();
    EXPECT_EQ(settings_now().winamp_scale, 2.0f);
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_EQ(saved_settings()->winamp_scale, 2.0f);
}

TEST_F(ClassicFrameTest, WithoutAMainWindowClosingReturnsToTheModernPlayer) {
    settings::update_settings([](settings::Settings& s) { s.player_mode = settings::PlayerMode::Winamp; });
    EXPECT_TRUE(classic::app_window_in_view());
    classic::close_classic_player();
    h.settle();
    EXPECT_EQ(settings_now().player_mode, settings::PlayerMode::Modern);
}

TEST_F(ClassicFrameTest, OnlyAHiddenMainWindowCountsAsOutOfView) {
    // Closed is not hidden: the user can still have it back, so closing the classic player must not quit.
    const auto owner = fw::reactive::create_child_owner();
    fw::desktop::WindowDeclaration declaration;
    declaration.id = "main";
    declaration.default_size = QSize(300, 200);
    declaration.content = [] { return fw::ui::box(fw::ui::style().grow(1)); };
    const auto main = fw::reactive::with_owner(owner, [&] { return fw::desktop::DesktopWindow::open(declaration); });
    fw::desktop::set_main_window(main);
    h.settle();
    EXPECT_TRUE(classic::app_window_in_view());
    main->close();
    h.settle();
    ASSERT_EQ(main->visibility(), fw::desktop::WindowVisibility::Closed);
    EXPECT_TRUE(classic::app_window_in_view());
    main.show();
    main.hide();
    h.settle();
    ASSERT_EQ(main->visibility(), fw::desktop::WindowVisibility::Hidden);
    EXPECT_FALSE(classic::app_window_in_view());
    owner.dispose();
    h.settle();
}

TEST_F(ClassicFrameTest, ASkinMissingItsPiecesStillGivesWorkingControls) {
    // Only the main bitmap: every other place stays empty, the buttons still act.
    std::vector<tolvex::testing::ZipEntrySpec> entries;
    for (auto& entry : tolvex::testing::complete_skin_entries())
        if (entry.name == "main.bmp")
            entries.push_back(entry);
    set_scale(1);
    load_skin(coded_classic_skin(entries));
    mount_window();
    EXPECT_EQ(at(1, 200, 80), (SheetPixel{Sheet::Main, 200, 80}));
    EXPECT_EQ(at(1, 45, 95), (SheetPixel{Sheet::Main, 45, 95}));
    h.press(QPointF(200, 7), {.click_count = 2});
    EXPECT_TRUE(settings_now().winamp.main_shaded);
}

}  // namespace
}  // namespace tolvex::pages::testing
