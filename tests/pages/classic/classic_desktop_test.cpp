// The skinned player's desktop windows on the offscreen platform with the fake clock: the raise after
// skin choices, the classic window's attributes and its always-on-top level, its outline from the
// skin's regions (or, without a skin, its card's rounded corners) and the scale at which the column fits the screen.

#include "framework/desktop/window_registry.h"
#include "framework/tasks/spawn.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_fixture.h"
#include "pages/classic/classic_stack.h"
#include "pages/classic/classic_window.h"
#include "pages/classic/skin_raise.h"
#include "skins/library/skin_choice.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace tolvex::pages::testing {
namespace {

namespace fw = framework;

class ClassicDesktopTest : public ClassicWindowTest {
protected:
    // A watcher of skin choices over a window that says whether it is open and counts its raises.
    void mount_watcher() {
        h.mount([this] {
            classic::raise_on_skin_change({[this] { return m_open; }, [this] { ++m_raises; }});
            return fw::ui::box();
        });
        h.settle();
    }

    void choose_skin() {
        auto revision = skins::use_skin_revision();
        revision.set(revision.get_untracked() + 1);
    }

    // The skinned player's host mounted: the classic window's widget, or null when it did not open.
    QWidget* open_host() {
        h.mount([] { return classic::skinned_player_host(); });
        h.settle();
        const auto window = fw::desktop::find_window(classic::CLASSIC_WINDOW_ID);
        return window && window->is_open() ? (*window)->widget() : nullptr;
    }

    bool m_open = true;
    int m_raises = 0;
};

TEST_F(ClassicDesktopTest, ASkinChoiceRaisesOnce60MillisecondsLater) {
    choose_skin();  // before the window: already seen when it opens
    mount_watcher();
    h.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(m_raises, 0);

    choose_skin();
    h.advance(std::chrono::milliseconds(59));
    EXPECT_EQ(m_raises, 0);
    h.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(m_raises, 1);

    // Two choices 30 ms apart: one raise, 60 ms after the second.
    choose_skin();
    h.advance(std::chrono::milliseconds(30));
    choose_skin();
    h.advance(std::chrono::milliseconds(59));
    EXPECT_EQ(m_raises, 1);
    h.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(m_raises, 2);
    h.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(m_raises, 2);

    // Closed in between: nothing.
    choose_skin();
    m_open = false;
    h.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(m_raises, 2);
    m_open = true;

    // Disposed in between: the pending raise is cancelled.
    choose_skin();
    h.window().unmount();
    h.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(m_raises, 2);
}

TEST_F(ClassicDesktopTest, ANewWindowComesForwardOnceTheMainWindowHasSettled) {
    // The main window is still on its way to the screen 60 ms after the new window was built.
    auto settled = fw::reactive::create_signal(false);
    h.mount([this, settled] {
        classic::raise_new_container_window(
            {[this] { return m_open; }, [this] { ++m_raises; }, [settled] { return settled.get(); }});
        return fw::ui::box();
    });
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(m_raises, 0) << "raised while the main window could still come up over it";
    settled.set(true);
    h.settle();
    EXPECT_EQ(m_raises, 1);
    // Once only: the main window shown again later is the user's doing.
    settled.set(false);
    settled.set(true);
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(m_raises, 1);

    // Settled already: 60 ms after the build, as before.
    h.window().unmount();
    h.mount([this] {
        classic::raise_new_container_window({[this] { return m_open; }, [this] { ++m_raises; }, [] { return true; }});
        return fw::ui::box();
    });
    h.advance(std::chrono::milliseconds(59));
    EXPECT_EQ(m_raises, 1);
    h.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(m_raises, 2);

    // Disposed while waiting for the main window: nothing.
    auto later = fw::reactive::create_signal(false);
    h.window().unmount();
    h.mount([this, later] {
        classic::raise_new_container_window(
            {[this] { return m_open; }, [this] { ++m_raises; }, [later] { return later.get(); }});
        return fw::ui::box();
    });
    h.advance(std::chrono::milliseconds(100));
    h.window().unmount();
    later.set(true);
    h.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(m_raises, 2);
}

TEST_F(ClassicDesktopTest, AFailedSkinChoiceRaisesNothing) {
    mount_watcher();
    const auto before = skins::use_skin_revision().get_untracked();
    (void)fw::tasks::spawn_local(skins::use_skin_task("missing.wsz"));
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(skins::use_skin_revision().get_untracked(), before);
    EXPECT_EQ(m_raises, 0);
}

TEST_F(ClassicDesktopTest, TheClassicWindowCastsAShadowAndFloatsWithoutReopening) {
    load_skin();
    h.mount([] { return classic::skinned_player_host(); });
    h.settle();
    const auto window = fw::desktop::find_window(classic::CLASSIC_WINDOW_ID);
    ASSERT_TRUE(window && window->is_open());
    EXPECT_TRUE((*window)->declaration().shadow);
    EXPECT_FALSE((*window)->declaration().maximizable);
    QWidget* widget = (*window)->widget();
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    classic::toggle_always_on_top();
    h.settle();
    ASSERT_TRUE(window->is_open());
    EXPECT_EQ((*window)->widget(), widget);
    EXPECT_TRUE((*window)->widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    (*window)->maximise();
    EXPECT_FALSE((*window)->widget()->isMaximized());
}

TEST_F(ClassicDesktopTest, TheColumnFitsTheScreenAtTheLargestHalfStepThatFits) {
    const classic::ClassicStack all{};
    EXPECT_EQ(classic::classic_stack_size(all), QSizeF(275, 116 + 116 + 232));
    EXPECT_EQ(classic::classic_stack_size({.main_shaded = true, .show_eq = false, .playlist_shaded = true}),
              QSizeF(275, 28));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float wanted;
        QSize area;
        float fitted;
    } table[] = {
        {2, {1600, 1000}, 2},  // 928 px high
        {2, {1600, 900}, 1.5f},    {2, {1600, 600}, 1},      {2, {1600, 300}, 1},    {3, {1600, 1300}, 2.5f},
        {2.3f, {1600, 900}, 1.5f}, {0.5f, {100, 100}, 0.5f}, {nan, {100, 100}, nan}, {2, {}, 2},
    };
    for (const auto& row : table) {
        const float fitted = classic::fitted_classic_scale(row.wanted, classic::classic_stack_size(all), row.area);
        if (std::isnan(row.fitted))
            EXPECT_TRUE(std::isnan(fitted));
        else
            EXPECT_EQ(fitted, row.fitted) << row.wanted << " in " << row.area.height();
    }
}

classic::ClassicStack shaded_main() {
    classic::ClassicStack stack;
    stack.main_shaded = true;
    return stack;
}

TEST_F(ClassicDesktopTest, TheClassicWindowFitsItsScreenAndShadingKeepsTheScale) {
    set_scale(2);
    load_skin();
    QWidget* widget = open_host();
    ASSERT_NE(widget, nullptr);
    const QSize area = classic::classic_work_area();
    const QSizeF column = classic::classic_stack_size(classic::read_classic_stack());
    const float scale = classic::fitted_classic_scale(2, column, area);
    EXPECT_EQ(widget->size(), QSize(int(std::ceil(column.width() * scale)), int(std::ceil(column.height() * scale))));
    EXPECT_LE(widget->height(), area.height());
    EXPECT_EQ(classic::classic_stack_fit_size(shaded_main()), column);
    settings::update_settings([](settings::Settings& v) { v.winamp.main_shaded = true; });
    h.settle();
    EXPECT_EQ(widget->height(), int(std::ceil(classic::classic_stack_size(shaded_main()).height() * scale)));
}

TEST_F(ClassicDesktopTest, TheClassicWindowTakesTheSkinsOutlineAndFollowsTheColumn) {
    set_scale(1);
    load_skin();
    QWidget* widget = open_host();
    ASSERT_NE(widget, nullptr);
    // The coded skin's "normal" outline cuts the main window's top corners and its last row; the
    // equalizer (no section of its own) and the editor are whole.
    const QRegion mask = widget->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(3, 0)));
    EXPECT_TRUE(mask.contains(QPoint(0, 1)));
    EXPECT_FALSE(mask.contains(QPoint(0, 115)));
    EXPECT_TRUE(mask.contains(QPoint(0, 116)));
    EXPECT_TRUE(mask.contains(QPoint(274, 116 + 116 + 231)));
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 275, 116 + 116 + 232));
    // Shaded, the main window takes the "windowshade" outline and the equalizer follows it up.
    settings::update_settings([](settings::Settings& v) { v.winamp.main_shaded = true; });
    h.settle();
    EXPECT_TRUE(widget->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(widget->mask().contains(QPoint(0, 14)));
    EXPECT_EQ(widget->mask().boundingRect(), QRect(0, 0, 275, 14 + 116 + 232));
}

TEST_F(ClassicDesktopTest, WithoutASkinTheWindowTakesItsCardsRoundedOutline) {
    set_scale(1);
    QWidget* widget = open_host();
    ASSERT_NE(widget, nullptr);
    h.settle();
    ASSERT_GT(widget->height(), 40);
    const QRegion mask = widget->mask();
    ASSERT_FALSE(mask.isEmpty()) << "the card's window has no shape";
    EXPECT_EQ(mask.boundingRect(), QRect(QPoint(0, 0), widget->size()));
    const int right = widget->width() - 1;
    const int bottom = widget->height() - 1;
    // The corners outside the rounding are cut; the edges between them and the middle are kept.
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint kept : {QPoint(right / 2, 0), QPoint(0, bottom / 2), QPoint(right / 2, bottom / 2)})
        EXPECT_TRUE(mask.contains(kept)) << kept.x() << "," << kept.y();
    // Once a skin is loaded, its own outline.
    load_skin();
    h.settle();
    EXPECT_EQ(widget->mask().boundingRect(), QRect(0, 0, 275, 116 + 116 + 232));
}

TEST_F(ClassicDesktopTest, ASkinWithoutRegionsLeavesTheWindowUnshaped) {
    auto entries = tolvex::testing::complete_skin_entries();
    std::erase_if(entries, [](const auto& e) { return e.name == "region.txt"; });
    set_scale(1);
    load_skin(coded_classic_skin(entries));
    QWidget* widget = open_host();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->mask().isEmpty());
}

}  // namespace
}  // namespace tolvex::pages::testing
