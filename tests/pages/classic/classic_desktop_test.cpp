// The skinned player's desktop windows on the offscreen platform with the fake clock: the raise after
// skin choices, the classic window's attributes and its always-on-top level.

#include "framework/desktop/window_registry.h"
#include "framework/tasks/spawn.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_fixture.h"
#include "pages/classic/classic_window.h"
#include "pages/classic/skin_raise.h"
#include "skins/library/skin_choice.h"

#include <QWidget>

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

}  // namespace
}  // namespace tolvex::pages::testing
