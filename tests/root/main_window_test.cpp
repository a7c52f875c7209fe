// The main window's content as the root mounts it: its layers in order (the background image, the shell,
// the player's host, the hidden web-view box, dialogs, toasts), toasts and dialogs working once it
// exists, a change of the interface language rebuilding the shell layer alone, the shortcuts reaching the
// shell through the window's input, and the sidebar's setting read back from the storage file at start.

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_registry.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/scroll/scroll_view.h"
#include "framework/ui/window/window_surface.h"
#include "kit/dialog/dialog_host.h"
#include "kit/toast/toast_host.h"
#include "pages/frame/page_column.h"
#include "root_fixture.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "shell/shell_component.h"
#include "shell/sidebar_view.h"
#include "shell/window_controls.h"
#include "support/temp_folder.h"
#include "windows/main_window_view.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fw = framework;

class MainWindow : public RootTest {
protected:
    fw::ui::WindowSurface& surface() {
        const auto window = fw::desktop::main_window();
        EXPECT_TRUE(window.has_value());
        return *window->get()->surface();
    }
    // The one element of the main window with test id `id` (the harness looks in its own window only).
    fw::ui::Element find(const std::string& id) {
        auto& store = fw::ui::ElementStore::current();
        std::vector<fw::ui::ElementId> stack{surface().root().id()};
        std::vector<fw::ui::ElementId> found;
        while (!stack.empty()) {
            const auto at = stack.back();
            stack.pop_back();
            const auto& node = store.node(at);
            if (node.test_id == id)
                found.push_back(at);
            stack.insert(stack.end(), node.children.begin(), node.children.end());
        }
        EXPECT_EQ(found.size(), 1u) << id;
        return found.empty() ? fw::ui::Element() : fw::ui::Element(found.front());
    }
    bool exists(const std::string& id) {
        auto& store = fw::ui::ElementStore::current();
        std::vector<fw::ui::ElementId> stack{surface().root().id()};
        while (!stack.empty()) {
            const auto& node = store.node(stack.back());
            stack.pop_back();
            if (node.test_id == id)
                return true;
            stack.insert(stack.end(), node.children.begin(), node.children.end());
        }
        return false;
    }
    // The offscreen screen is small, so the main window opens narrower than asked: give it the size of a
    // wide window, where the sidebar's toggle is the saved setting.
    void widen() {
        surface().resize(1200, 800);
        run().harness().settle();
    }
    // A key pressed and released on the main window itself, as the platform delivers it.
    void key(int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&surface(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(&surface(), &up);
        run().harness().settle();
    }
    // The test ids of the root element's children, in order (later ones lie above earlier ones).
    std::vector<std::string> layers() {
        auto& store = fw::ui::ElementStore::current();
        std::vector<std::string> ids;
        for (const auto child : store.node(find(windows::MAIN_WINDOW_ROOT_ID).id()).children)
            ids.push_back(store.node(child).test_id);
        return ids;
    }
};

TEST_F(MainWindow, stacks_backdrop_shell_player_host_web_box_dialogs_and_toasts) {
    start();
    const auto ids = layers();
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[0], "backdrop");
    EXPECT_EQ(ids[1], "shell-layer");
    EXPECT_EQ(ids[2], "playback-host");
    EXPECT_EQ(ids[3], windows::WEB_SOURCE_BOX_ID);
    const QRectF box = run().harness().rect(find(windows::WEB_SOURCE_BOX_ID));
    EXPECT_EQ(box, QRectF(0, 798, 2, 2)) << "the 2 x 2 px box in the bottom left corner";
    EXPECT_FLOAT_EQ(run().harness().style_of(find(windows::WEB_SOURCE_BOX_ID)).opacity, 0.01f);
    EXPECT_TRUE(tolvex::kit::current_toast_host().has_value());
    EXPECT_TRUE(tolvex::kit::current_dialog_host().has_value());
    EXPECT_TRUE(exists(shell::SIDEBAR_TEST_ID));
}

TEST_F(MainWindow, a_change_of_language_rebuilds_the_shell_and_keeps_the_other_layers) {
    start();
    widen();
    const auto shell_before = find(shell::SHELL_TEST_ID).id();
    const auto backdrop = find("backdrop").id();
    const auto host = find("playback-host").id();
    const auto web_box = find(windows::WEB_SOURCE_BOX_ID).id();
    shell::navigate(shell::Route(shell::RouteKind::Radio));
    settings::update_settings([](settings::Settings& s) { s.language = "es"; });
    run().harness().settle();
    EXPECT_NE(find(shell::SHELL_TEST_ID).id(), shell_before);
    EXPECT_EQ(find("backdrop").id(), backdrop);
    EXPECT_EQ(find("playback-host").id(), host);
    EXPECT_EQ(find(windows::WEB_SOURCE_BOX_ID).id(), web_box);
    EXPECT_EQ(shell::read_route(), shell::Route(shell::RouteKind::Radio)) << "the route outlives the shell";

    // One set of bindings: one toggle collapses, it does not flip twice.
    key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(settings::use_settings_ctx().get_untracked().sidebar_collapsed);
}

TEST_F(MainWindow, the_shortcuts_reach_the_shell_and_the_sidebar_setting_survives_a_restart) {
    start();
    widen();
    key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shell::read_route(), shell::Route(shell::RouteKind::Search));
    key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(run().harness().rect(find(shell::SIDEBAR_TEST_ID)).width(), 64);
    stop();

    start();
    widen();
    EXPECT_EQ(shell::read_route(), shell::Route()) << "every run starts at home";
    EXPECT_EQ(run().harness().rect(find(shell::SIDEBAR_TEST_ID)).width(), 64) << "the saved setting collapses it";
}

// The search shortcut is for typing: from another page it opens Search with the focus in its field, and
// on Search itself it brings the focus back to the field.
TEST_F(MainWindow, the_search_shortcut_puts_the_focus_in_the_search_field) {
    start();
    widen();
    auto focused = [&] { return fw::ui::WindowInput::of(surface())->focus().focused(); };
    key(Qt::Key_K, Qt::ControlModifier);
    run().harness().advance(std::chrono::milliseconds(50));
    ASSERT_EQ(shell::read_route(), shell::Route(shell::RouteKind::Search));
    const fw::ui::Element field = find("filter-field");
    EXPECT_EQ(focused(), field.id());

    fw::ui::WindowInput::of(surface())->focus().blur();
    run().harness().settle();
    ASSERT_NE(focused(), field.id());
    key(Qt::Key_K, Qt::ControlModifier);
    run().harness().advance(std::chrono::milliseconds(50));
    EXPECT_EQ(focused(), field.id());
}

// A page scrolled up goes under the window's own buttons, not through them: the title strip over the
// page keeps the window's background there, at 1200 px (the sidebar open) and at 600 px.
TEST_F(MainWindow, a_scrolled_page_slides_under_the_title_strip) {
    start();
    for (const int width : {1200, 600}) {
        surface().resize(width, 800);
        shell::navigate(shell::Route(shell::RouteKind::Settings));
        run().harness().advance(std::chrono::milliseconds(1500));
        const fw::ui::Element column = find(pages::PAGE_COLUMN_TEST_ID);
        // Between the minimise and maximise buttons, halfway down the strip.
        const QRectF minimise = run().harness().rect(find(shell::MINIMISE_TEST_ID));
        const QPoint probe(int(minimise.right()) + 2, int(minimise.center().y()));
        const QColor resting = surface().render(1.0).pixelColor(probe);
        fw::ui::set_scroll_position(column, 300);
        run().harness().advance(std::chrono::milliseconds(500));
        EXPECT_EQ(surface().render(1.0).pixelColor(probe), resting) << width << " px: the page shows through";
        fw::ui::set_scroll_position(column, 0);
        shell::navigate(shell::Route(shell::RouteKind::Home));
        run().harness().advance(std::chrono::milliseconds(500));
    }
}

}  // namespace
}  // namespace tolvex::testing
