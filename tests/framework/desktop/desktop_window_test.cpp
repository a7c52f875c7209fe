// Desktop windows on the offscreen platform: the declaration's title, sizes and hooks, the close request
// and Escape, the state reports, the placement kept across opens and clamped to the screens, the
// window context, drag areas of frameless windows, and the module registry the launcher mounts from; a
// kept placement the store could not read at the open, which stays unless the window moved meanwhile.

#include "desktop_window_fixture.h"
#include "framework/desktop/drag_area.h"
#include "framework/desktop/module_registry.h"
#include "framework/desktop/window_placement.h"
#include "framework/desktop/window_registry.h"
#include "framework/log/log.h"
#include "framework/reactive/context.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/storage/store_file.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/window/window_surface.h"
#include "support/failing_calls.h"
#include "support/temp_folder.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace framework::desktop {
namespace {

using framework::testing::Harness;

class DesktopWindowTest : public DesktopWindowFixture<> {
protected:
    // Sends the close event straight to the widget and skips the platform window. The test of the
    // desktop's own close, further down, takes the longer way through the QWindow.
    void close_by_desktop(const WindowHandle& window) {
        QCloseEvent event;
        event.setAccepted(true);
        QCoreApplication::sendEvent(window->widget(), &event);
    }
};

// The smallest declaration the tests share. Many expectations below rest on its numbers: it opens
// at 300 x 200 and must not go under 120 x 100. It keeps no placement unless a test turns that on.
WindowDeclaration plain(std::string id) {
    WindowDeclaration declaration;
    declaration.id = std::move(id);
    declaration.default_size = QSize(300, 200);
    declaration.minimum_size = QSize(120, 100);
    declaration.content = [] { return ui::box(ui::style().grow(1)).test_id("content"); };
    return declaration;
}

TEST_F(DesktopWindowTest, opens_with_its_title_sizes_and_content_and_the_title_follows_a_signal) {
    auto title = reactive::create_signal(std::string("First"));
    auto declaration = plain("a");
    // The title is a function that reads the signal, which is what lets the window follow it. A
    // string read once here would stay "First".
    declaration.title = [title] { return title.get(); };
    const WindowHandle window = open(std::move(declaration));
    QWidget* widget = window->widget();
    EXPECT_EQ(widget->windowTitle().toStdString(), "First");
    EXPECT_EQ(widget->size(), QSize(300, 200));
    EXPECT_EQ(widget->minimumSize(), QSize(120, 100));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(window->visibility(), WindowVisibility::Visible);
    // The new title is expected at once, without settling the harness.
    title.set("Second");
    EXPECT_EQ(widget->windowTitle().toStdString(), "Second");
    EXPECT_EQ(find_window("a"), window);
}

TEST_F(DesktopWindowTest, a_size_below_the_minimum_is_put_back) {
    const WindowHandle window = open(plain("a"));
    // Lets the events of opening pass first, so they cannot mix with the resize under test.
    QCoreApplication::processEvents();
    // What a tool or a desktop without a window manager does: the size hints are not asked.
    window->widget()->windowHandle()->resize(50, 400);
    QCoreApplication::processEvents();
    // The correction waits for a quiet time on the harness's fake clock, so it does not run until
    // the test moves that clock forward.
    m_harness.advance(DesktopWindow::MINIMUM_QUIET);
    QCoreApplication::processEvents();
    // Only the side that is too small changes: the width goes from 50 to 120, and the height of
    // 400 stays.
    EXPECT_EQ(window->widget()->size(), QSize(120, 400));
    // The platform window is checked as well, since correcting only the widget would leave the two
    // with different sizes.
    EXPECT_EQ(window->widget()->windowHandle()->size(), QSize(120, 400));
}

// Two resizes of the desktop's window before either's events are handled, as on a busy machine: the
// first one's event arrives when the window already has the second size, which it keeps, and the
// second size, below the minimum, is put back though no event of its own size ever reaches the widget.
TEST_F(DesktopWindowTest, a_resize_reported_late_keeps_the_later_size_and_a_later_size_below_the_minimum_is_put_back) {
    struct Case {
        const char* name;
        QSize first, second, expected;
    };
    const Case cases[] = {
        {"a later size above the minimum", QSize(500, 400), QSize(260, 150), QSize(260, 150)},
        {"a later size below the minimum", QSize(500, 400), QSize(50, 400), QSize(120, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowHandle window = open(plain("a"));
        QCoreApplication::processEvents();
        QWidget* widget = window->widget();
        QWindow* native = widget->windowHandle();
        ASSERT_NE(native, nullptr);
        // No events are processed between these two calls; that is what makes the first size
        // arrive late.
        native->resize(c.first);
        native->resize(c.second);
        QCoreApplication::processEvents();
        m_harness.advance(DesktopWindow::MINIMUM_QUIET);
        QCoreApplication::processEvents();
        EXPECT_EQ(native->size(), c.expected);
        EXPECT_EQ(widget->size(), c.expected);
        // The cast relies on the window's widget being a WindowSurface. The viewport is what the
        // content is laid out to, so it could be stale even when both window sizes are right.
        const auto viewport = static_cast<ui::WindowSurface*>(widget)->viewport_size();
        EXPECT_EQ(QSize(int(viewport.width), int(viewport.height)), c.expected) << "the content is laid out to it";
        // Both rounds use the id "a", so the first window has to go before the next round. open()
        // makes a new owner when it finds this one disposed.
        m_owner.dispose();
        m_harness.settle();
    }
}

// The correction is worked out from the window's size when it runs: a resize that came after the small
// size is kept.
TEST_F(DesktopWindowTest, a_correction_to_the_minimum_keeps_a_later_resize) {
    const WindowHandle window = open(plain("a"));
    QWidget* widget = window->widget();
    // Only the event says 50 x 40; the widget itself still has its opening size. That starts a
    // correction without any real resize.
    QResizeEvent too_small(QSize(50, 40), widget->size());
    QCoreApplication::sendEvent(widget, &too_small);
    widget->resize(400, 300);  // the user's next resize, before the correction ran
    QCoreApplication::processEvents();
    m_harness.advance(DesktopWindow::MINIMUM_QUIET);
    QCoreApplication::processEvents();
    // A correction worked out from the event would give 120 x 100 here. Worked out from the
    // window, it finds nothing to correct.
    EXPECT_EQ(widget->size(), QSize(400, 300));
}

TEST_F(DesktopWindowTest, the_close_hook_decides_and_a_handled_request_is_left_to_the_first_handler) {
    int asked = 0;
    auto declaration = plain("a");
    declaration.hooks.on_close_request = [&](CloseRequest& request) {
        ++asked;
        // The request reaches the hook unhandled. Setting `handled` takes over the decision, and
        // as this hook then does nothing more, the window stays.
        EXPECT_FALSE(request.handled);
        request.handled = true;
    };
    const WindowHandle window = open(std::move(declaration));
    close_by_desktop(window);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window->widget()->isVisible()) << "with a hook the window stays as it is";
    EXPECT_EQ(window->visibility(), WindowVisibility::Visible);
}

TEST_F(DesktopWindowTest, without_a_hook_the_window_closes_and_a_show_opens_it_again) {
    const WindowHandle window = open(plain("a"));
    close_by_desktop(window);
    EXPECT_FALSE(window->widget()->isVisible());
    // Closed is a state of its own: hide() below gives Hidden, though the widget is invisible in
    // both cases.
    EXPECT_EQ(window->visibility(), WindowVisibility::Closed);
    window.show();
    EXPECT_TRUE(window->widget()->isVisible());
    EXPECT_EQ(window->visibility(), WindowVisibility::Visible);
    window.hide();
    EXPECT_EQ(window->visibility(), WindowVisibility::Hidden);
}

// The desktop's close (a window manager's, the close button) arrives through the platform window. A
// window that goes then (no hook, or a hook that closes it) is closed, not merely hidden, and opens again.
TEST_F(DesktopWindowTest, a_window_closed_during_the_desktops_close_is_closed_and_opens_again) {
    for (const bool hooked : {false, true}) {
        SCOPED_TRACE(hooked ? "a hook that closes it" : "no hook");
        // The hook needs the handle, which exists only once open() has returned. It is filled in
        // below, before the close event that runs the hook.
        std::optional<WindowHandle> self;
        // The first round's window is not disposed, so the second needs an id of its own.
        auto declaration = plain(hooked ? "hooked" : "plain");
        if (hooked)
            declaration.hooks.on_close_request = [&](CloseRequest& request) {
                request.handled = true;
                self->close();
            };
        const WindowHandle window = open(std::move(declaration));
        self = window;
        QCoreApplication::processEvents();
        ASSERT_NE(window->widget()->windowHandle(), nullptr);
        QCloseEvent desktop_close;
        // Sent to the QWindow and not to the widget, so the close takes the way through Qt that a
        // window manager's close takes.
        QCoreApplication::sendEvent(window->widget()->windowHandle(), &desktop_close);
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->widget()->isVisible());
        EXPECT_EQ(window->visibility(), WindowVisibility::Closed);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->widget()->isVisible());
        EXPECT_EQ(window->visibility(), WindowVisibility::Visible);
    }
}

TEST_F(DesktopWindowTest, a_window_is_exposed_once_the_platform_has_mapped_it_and_no_longer_when_hidden) {
    const WindowHandle window = open(plain("a"));
    // The platform reports exposure through events, so after opening, hiding or showing, the value
    // is read only once they have been processed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->is_exposed());
    window.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->is_exposed());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->is_exposed());
}

TEST_F(DesktopWindowTest, escape_closes_only_a_window_declared_so) {
    auto closing = plain("closing");
    closing.closed_by_escape = true;
    const WindowHandle closes = open(std::move(closing));
    const WindowHandle stays = open(plain("staying"));
    for (const WindowHandle& window : {closes, stays}) {
        // A new event for each window, because the accepted flag left by the first would otherwise
        // go along to the second.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window->widget(), &escape);
    }
    EXPECT_EQ(closes->visibility(), WindowVisibility::Closed);
    EXPECT_EQ(stays->visibility(), WindowVisibility::Visible);
}

TEST_F(DesktopWindowTest, disposing_the_owner_destroys_the_window_and_its_handle_turns_inert) {
    const WindowHandle window = open(plain("a"));
    m_owner.dispose();
    // Nothing is settled after the dispose, so the window has to be gone from its handle and from
    // the registry right away.
    EXPECT_FALSE(window.is_open());
    EXPECT_FALSE(find_window("a").has_value());
    window.show();  // does nothing, and does not stop
    // The handle can still be asked after its window is gone, and it answers Closed.
    EXPECT_EQ(window->visibility(), WindowVisibility::Closed);
}

TEST_F(DesktopWindowTest, a_window_sized_by_its_content_follows_the_contents_size) {
    auto width = reactive::create_signal(275.0f);
    WindowDeclaration declaration;
    declaration.id = "skin";
    // No default size is given, so the 275 x 116 expected below can come only from the content.
    declaration.size_to_content = true;
    declaration.title_bar.platform_title_bar_hidden = true;
    declaration.content = [width] {
        return ui::box(ui::style().width([width] { return ui::Len(width.get()); }).height(116));
    };
    const WindowHandle window = open(std::move(declaration));
    EXPECT_EQ(window->widget()->size(), QSize(275, 116));
    EXPECT_TRUE(window->widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    width.set(550.0f);
    m_harness.settle();
    m_harness.settle();
    EXPECT_EQ(window->widget()->size(), QSize(550, 116));
}

TEST_F(DesktopWindowTest, a_window_opens_where_its_declaration_says_until_it_keeps_a_placement) {
    const QRect screen = available_screens().front();
    // Passed to open() by copy, so the same declaration can be opened again at the end, as a
    // second start would.
    auto declaration = plain("placed");
    declaration.keeps_placement = true;
    // Without a platform frame, the position the window is given and the corner of geometry(),
    // which leaves a frame out, are the same point.
    declaration.title_bar.platform_title_bar_hidden = true;
    declaration.default_position = screen.topLeft() + QPoint(30, 40);
    const WindowHandle window = open(declaration);
    EXPECT_EQ(window->widget()->geometry(), QRect(screen.topLeft() + QPoint(30, 40), QSize(300, 200)));
    // Off the screen, it is brought onto it.
    auto far = plain("far");
    far.default_position = screen.bottomRight() + QPoint(500, 500);
    EXPECT_TRUE(screen.contains(open(far)->widget()->geometry()));
    // Once it keeps a placement, that wins.
    window->widget()->move(screen.topLeft() + QPoint(70, 80));
    // Keeps the placement on request, so the test does not have to wait out the quiet time that
    // follows a move.
    window->keep_placement();
    m_owner.dispose();
    m_harness.settle();
    // The declaration still asks for an offset of 30, 40. Getting 70, 80 shows that the kept place
    // comes first.
    EXPECT_EQ(open(declaration)->widget()->geometry().topLeft(), screen.topLeft() + QPoint(70, 80));
}

TEST_F(DesktopWindowTest, a_window_sized_by_its_content_opens_centred_by_it_and_grows_within_its_screen) {
    const auto screens = available_screens();
    ASSERT_FALSE(screens.empty());
    const QRect screen = screens.front();
    auto height = reactive::create_signal(116.0f);
    WindowDeclaration declaration;
    declaration.id = "skin";
    declaration.size_to_content = true;
    declaration.keeps_placement = true;
    declaration.title_bar.platform_title_bar_hidden = true;
    declaration.content = [height] {
        return ui::box(ui::style().width(275).height([height] { return ui::Len(height.get()); }));
    };
    const WindowHandle window = open(std::move(declaration));
    QWidget* widget = window->widget();
    // The centre is worked out from the content's size in whole pixels: on a screen 800 wide, the
    // left edge is (800 - 275) / 2 = 262 from the screen's left.
    EXPECT_EQ(widget->geometry(),
              QRect(screen.left() + (screen.width() - 275) / 2, screen.top() + (screen.height() - 116) / 2, 275, 116));
    // While it stands where it was centred, a new size centres it again.
    height.set(200);
    m_harness.settle();
    m_harness.settle();
    EXPECT_EQ(widget->geometry(),
              QRect(screen.left() + (screen.width() - 275) / 2, screen.top() + (screen.height() - 200) / 2, 275, 200));
    // Moved near the bottom right corner, growing moves it back onto the screen.
    widget->move(screen.right() - 280, screen.bottom() - 120);
    // Leaves 10 pixels to spare, so the window can be brought back whole, but only by moving it
    // up.
    height.set(float(screen.height()) - 10);
    m_harness.settle();
    m_harness.settle();
    EXPECT_EQ(widget->size(), QSize(275, screen.height() - 10));
    EXPECT_TRUE(screen.contains(widget->geometry())) << widget->geometry().x() << "," << widget->geometry().y();
    // The width did not change and still fits, so only the vertical position may move. Centring
    // again would have changed the left edge too.
    EXPECT_EQ(widget->geometry().left(), screen.right() - 280) << "moved by the user: not centred any more";
    // Taller than the screen: its top stays on it, its content keeps its size.
    height.set(float(screen.height()) + 200);
    m_harness.settle();
    m_harness.settle();
    EXPECT_EQ(widget->size(), QSize(275, screen.height() + 200));
    // It cannot fit now, so the bottom hangs over. Keeping the top on the screen keeps the upper
    // part of the window in reach.
    EXPECT_EQ(widget->geometry().top(), screen.top());
}

TEST_F(DesktopWindowTest, always_on_top_follows_its_value_and_a_transparent_window_has_per_pixel_alpha) {
    auto on_top = reactive::create_signal(false);
    auto declaration = plain("floating");
    declaration.always_on_top = [on_top] { return on_top.get(); };
    declaration.transparent = true;
    const WindowHandle window = open(std::move(declaration));
    QWidget* widget = window->widget();
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    on_top.set(true);
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // QWidget::setWindowFlags hides a widget that is shown, so the visibility is checked together
    // with the flag.
    EXPECT_TRUE(widget->isVisible()) << "a shown window stays shown when its level changes";
    on_top.set(false);
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(DesktopWindowTest, the_window_context_is_the_window_a_view_runs_in_else_the_main_window) {
    std::optional<WindowHandle> seen_inside;
    auto declaration = plain("child");
    declaration.content = [&] {
        // Reads the context while the content is being built, which happens inside open().
        seen_inside = use_window();
        return ui::box();
    };
    const WindowHandle main = open(plain("main"));
    // Set before the child opens, so a lookup that fell back on the main window would give `main`
    // and fail the check on the child.
    set_main_window(main);
    const WindowHandle child = open(std::move(declaration));
    EXPECT_EQ(seen_inside, child);
    // Called here outside any window's content, so the answer is the main window.
    EXPECT_EQ(use_window(), main);
}

TEST_F(DesktopWindowTest, a_kept_placement_is_written_once_after_a_move_and_restored_at_the_next_open) {
    auto declaration = plain("kept");
    declaration.keeps_placement = true;
    const WindowHandle first = open(declaration);
    const QRect opened = first->widget()->geometry();
    EXPECT_EQ(m_storage->get("kyv.window:kept"), std::nullopt) << "an unmoved window keeps nothing";
    // Changes both position and size, and stays above the minimum of 120 x 100, so no correction
    // can alter what is kept.
    const QRect moved(opened.x() + 10, opened.y() + 5, 250, 180);
    first->widget()->setGeometry(moved);
    // One millisecond short of the quiet time. Together with the next step this pins the write to
    // the moment the wait ends.
    m_harness.advance(DesktopWindow::PLACEMENT_QUIET - std::chrono::milliseconds(1));
    EXPECT_EQ(m_storage->get("kyv.window:kept"), std::nullopt) << "a move is kept once it has settled";
    m_harness.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(m_storage->get("kyv.window:kept"), placement_text(Placement{moved, false}));
    m_owner.dispose();

    const WindowHandle second = open(declaration);
    EXPECT_EQ(second->widget()->geometry(), moved);
}

TEST_F(DesktopWindowTest, an_unreadable_kept_placement_is_ignored_with_a_warning) {
    // Valid JSON, but with all fields except `x` missing, so it is reading the placement that
    // fails and not parsing the text.
    ASSERT_TRUE(m_storage->set("kyv.window:kept", "{\"x\":1}").has_value());
    // Has to exist before the window opens, as that is when the warning is logged.
    framework::log::Capture log;
    auto declaration = plain("kept");
    declaration.keeps_placement = true;
    const WindowHandle window = open(declaration);
    EXPECT_EQ(window->widget()->size(), QSize(300, 200));
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, "framework::desktop",
                             "window `kept`: the kept placement is unreadable, ignored"));
}

// A first read of storage.json that fails at the open: the window opens where its declaration says, and
// what the disk keeps is written over only by a move of the run, once the store reads (on the retry timer
// or when the window goes), never by the place the window fell back on.
struct UnreadPlacementCase {
    const char* name;
    bool is_moved;
    bool reads_at_the_close;  // else on the retry timer
};

// GoogleTest calls this to print a case in its messages; without it, it would fall back on the raw
// bytes of the struct.
void PrintTo(const UnreadPlacementCase& c, std::ostream* out) {
    *out << c.name;
}

const UnreadPlacementCase UNREAD_PLACEMENT_CASES[] = {
    {"unmoved_keeps_the_kept_placement", false, true},
    {"a_move_wins_on_the_retry_timer", true, false},
    {"a_move_wins_when_the_window_goes", true, true},
};

class UnreadPlacement : public DesktopWindowTest, public ::testing::WithParamInterface<UnreadPlacementCase> {};

TEST_P(UnreadPlacement, a_kept_placement_the_store_could_not_read_gives_way_only_to_a_move) {
    const UnreadPlacementCase& c = GetParam();
    const tolvex::testing::ScopedDataFolder data;
    // Takes the memory store out, so that storage works on the file in the temporary data folder.
    // Only a store that opens a file can be made to fail by FailingCalls.
    storage::install_storage(nullptr);
    const QRect screen = available_screens().front();
    const Placement kept{QRect(screen.topLeft() + QPoint(40, 30), QSize(260, 190)), false};
    save_placement("kept", kept);
    // The placement must be on disk before the store is dropped below, because the next store can
    // learn of it only from the file.
    ASSERT_TRUE(storage::flush_storage());
    storage::install_storage(nullptr);  // the next start's store
    auto declaration = plain("kept");
    declaration.keeps_placement = true;
    declaration.title_bar.platform_title_bar_hidden = true;
    // The three possible places all differ: 40, 30 is kept, 5, 6 is the fallback and 70, 80 is the
    // move. The final position therefore tells which one won.
    declaration.default_position = screen.topLeft() + QPoint(5, 6);

    const QRect moved(screen.topLeft() + QPoint(70, 80), QSize(250, 180));
    {
        tolvex::testing::FailingCalls calls;
        // Far more failures than the test causes opens, so the file stays unreadable until
        // stop_failing.
        calls.fail_named(core::sys::Call::Open, std::string(storage::FILE_NAME), EMFILE, 1000);
        const WindowHandle window = open(declaration);
        // Makes sure the open really ran into the failure; otherwise the test could pass without
        // trying what it is about.
        ASSERT_TRUE(calls.has_failed());
        EXPECT_EQ(window->widget()->geometry().topLeft(), screen.topLeft() + QPoint(5, 6));
        if (c.is_moved)
            window->widget()->setGeometry(moved);
        // Lets a move settle while the file still cannot be read, so the window has a placement to
        // keep but cannot yet write it.
        m_harness.advance(DesktopWindow::PLACEMENT_QUIET + DesktopWindow::UNREAD_PLACEMENT_WAIT);
        calls.stop_failing();
        // The store can be read again from here on. Either the window goes first and has to deal
        // with its placement then, or it stays open and the clock brings on the next retry.
        if (c.reads_at_the_close) {
            m_owner.dispose();
            m_harness.settle();
        } else {
            m_harness.advance(DesktopWindow::UNREAD_PLACEMENT_LONGEST);
        }
    }
    // The fallback at 5, 6 is expected in neither case: a window nobody moved must not write its
    // own place over the kept one.
    const Placement expected = c.is_moved ? Placement{moved, false} : kept;
    EXPECT_EQ(read_kept_placement("kept").placement, expected);
    // The read above may be answered from memory. Flushing, dropping the store and opening once
    // more shows that the file holds the same placement.
    ASSERT_TRUE(storage::flush_storage());
    m_owner.dispose();
    m_harness.settle();
    storage::install_storage(nullptr);
    EXPECT_EQ(open(declaration)->widget()->geometry(), expected.bounds) << "at the next start";
    m_owner.dispose();
    m_harness.settle();
    // Puts the fixture's store back before `data` goes out of scope, so nothing afterwards uses
    // the file store of this folder.
    storage::install_storage(m_storage);
}

INSTANTIATE_TEST_SUITE_P(DesktopWindowTest, UnreadPlacement, ::testing::ValuesIn(UNREAD_PLACEMENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClampCase {
    const char* name;
    QRect wanted;
    QSize minimum;
    QRect expected;
};

// Two screens side by side: 1600 x 1000 at the origin, 1280 x 1024 to its right.
const QRect SCREENS[] = {QRect(0, 0, 1600, 1000), QRect(1600, 0, 1280, 1024)};

// Off every screen, the window goes to the first one, at the nearest place where it fits: x = 1600
// - 800 = 800, y = 1000 - 600 = 400. Half off the second screen, it stays with that one: 1600 +
// 1280 - 600 = 2280. A minimum larger than the screen is kept, so in the last row the window hangs
// over.
const ClampCase CLAMP_CASES[] = {
    {"inside_a_screen_stays", QRect(100, 80, 1200, 800), QSize(360, 520), QRect(100, 80, 1200, 800)},
    {"on_the_second_screen_stays", QRect(1700, 10, 900, 700), QSize(360, 520), QRect(1700, 10, 900, 700)},
    {"off_every_screen_comes_to_the_first", QRect(5000, 3000, 800, 600), QSize(360, 520), QRect(800, 400, 800, 600)},
    {"half_off_the_right_edge_moves_in", QRect(2600, 100, 600, 600), QSize(360, 520), QRect(2280, 100, 600, 600)},
    {"above_the_top_comes_down", QRect(10, -300, 600, 600), QSize(360, 520), QRect(10, 0, 600, 600)},
    {"larger_than_its_screen_shrinks", QRect(0, 0, 2000, 1200), QSize(360, 520), QRect(0, 0, 1600, 1000)},
    {"a_minimum_larger_than_the_screen_wins", QRect(0, 0, 2000, 1200), QSize(1700, 1100), QRect(0, 0, 1700, 1100)},
};

class ClampToScreens : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampToScreens, keeps_the_window_reachable) {
    const ClampCase& c = GetParam();
    // Works on plain rectangles, so the table can use screens that the machine running the tests
    // does not have.
    EXPECT_EQ(clamp_to_screens(c.wanted, SCREENS, c.minimum), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Placement, ClampToScreens, ::testing::ValuesIn(CLAMP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, its_text_reads_back_and_damaged_texts_read_as_none) {
    // A negative x is valid, as a screen may lie left of the origin, so reading must not take it
    // for damage.
    const Placement placement{QRect(-20, 40, 1200, 800), true};
    EXPECT_EQ(placement_text(placement), R"({"x":-20,"y":40,"width":1200,"height":800,"maximized":true})");
    EXPECT_EQ(read_placement(placement_text(placement)), placement);
    // Among the damaged texts are one without `maximized`, a width of 0, a fraction, a height out
    // of range, and a number where true or false belongs. A text is read whole or not at all, with
    // no defaults for the bad fields.
    for (const char* damaged :
         {"", "[]", R"({"x":1,"y":2,"width":3,"height":4})", R"({"x":1,"y":2,"width":0,"height":4,"maximized":false})",
          R"({"x":1.5,"y":2,"width":3,"height":4,"maximized":false})",
          R"({"x":1,"y":2,"width":3,"height":4000000,"maximized":false})",
          R"({"x":1,"y":2,"width":3,"height":4,"maximized":0})"})
        EXPECT_EQ(read_placement(damaged), std::nullopt) << damaged;
}

TEST_F(DesktopWindowTest, a_double_press_on_the_title_strip_arrives_and_a_drag_past_the_slop_moves_the_window) {
    int presses = 0;
    int last_click_count = 0;
    auto declaration = plain("frameless");
    declaration.title_bar.platform_title_bar_hidden = true;
    declaration.title_bar.height = 40;
    declaration.content = [&] {
        ui::Element content = ui::box(ui::style().grow(1)).test_id("content");
        content.on<ui::PressEvent>([&](const ui::PressEvent& press) {
            ++presses;
            last_click_count = press.click_count;
        });
        return content;
    };
    const WindowHandle window = open(std::move(declaration));
    QWidget* widget = window->widget();
    QWindow* native = widget->windowHandle();
    ASSERT_NE(native, nullptr);
    // Sends through the platform window, because dragging works there, and works out the global
    // position anew each time, as the window may have moved since the last event.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, native->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(native, &event);
    };
    // 20 down lies inside the title strip, which the declaration makes 40 high.
    const QPointF strip(50, 20);
    // Both presses fall on the same point in quick succession, so the second counts as a double
    // press.
    for (int i = 0; i < 2; ++i) {
        send(QEvent::MouseButtonPress, strip, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, strip, Qt::NoButton);
    }
    m_harness.settle();
    EXPECT_EQ(presses, 2) << "a press on a drag area still reaches the content";
    EXPECT_EQ(last_click_count, 2);

    const QPoint before = widget->pos();
    send(QEvent::MouseButtonPress, strip, Qt::LeftButton);
    // The 30 pixels are past the slop, so this press becomes a drag of the window.
    send(QEvent::MouseMove, strip + QPointF(30, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, strip + QPointF(30, 0), Qt::NoButton);
    m_harness.settle();
    EXPECT_EQ(widget->pos(), before + QPoint(30, 0)) << "offscreen has no system move: the window follows";
    // The count is still 2 although a third press was sent, so the content cannot have been told
    // of it before it was clear whether it would turn into a drag.
    EXPECT_EQ(presses, 2) << "a press that moved the window is no press";
}

TEST(DragArea, the_title_strip_drags_except_where_an_element_says_otherwise) {
    Harness h({.width = 400, .height = 300});
    h.mount([] {
        ui::Element button = ui::box(ui::style().size(40, 40)).test_id("button");
        ui::Element handle = ui::box(ui::style().size(100, 40)).test_id("handle");
        ui::Element root = ui::box(ui::style().grow(1))
                               .child(ui::box(ui::style().row().height(52)).child(button))
                               .child(ui::box(ui::style().height(100)).child(handle));
        // Marked after the element was handed to its parent. The mark still has to count, since
        // both stand for the same element.
        set_drag_area(button, DragMode::NoDrag);
        set_drag_area(handle, DragMode::Drag);
        return root;
    });
    const ui::ElementId root = h.window().root().id();
    // The last argument is the strip's height. The first row is 52 high with the button at its
    // left; the handle comes below it, from 52 to 92, and is 100 wide. So 50, 70 falls on the
    // handle, and 200, 200 is below both rows.
    EXPECT_TRUE(press_moves_window(root, QPointF(200, 20), 52)) << "the strip outside any mark";
    EXPECT_FALSE(press_moves_window(root, QPointF(20, 20), 52)) << "a button marked no-drag in the strip";
    EXPECT_TRUE(press_moves_window(root, QPointF(50, 70), 52)) << "a drag area below the strip";
    EXPECT_FALSE(press_moves_window(root, QPointF(200, 200), 52)) << "the content below";
    // The same point as in the first check, so only the strip's height decides here.
    EXPECT_FALSE(press_moves_window(root, QPointF(200, 20), 0)) << "no strip";
}

// Has no content because only its type is used, as the key under which the component is found.
struct Marker {};

TEST(ModuleRegistry, stores_modules_in_order_and_finds_a_component_by_name_and_by_type) {
    auto component = std::make_shared<ComponentDescriptor>();
    component->name = "test::Root";
    component->type = typeid(Marker);
    component->factory = [] { return ComponentNode{}; };
    store_modules({base_module(), Module{"test/native", {}, {component}}});
    const auto modules = stored_modules();
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].name, "kyv/base");
    EXPECT_EQ(modules[0].exports,
              (std::vector<std::string>{"NavStack", "NavPage", "Dialog", "createNavStack", "Input"}));
    // Compares pointers: both lookups have to give the very descriptor that was stored, not an
    // equal one.
    EXPECT_EQ(find_component("test::Root"), component);
    EXPECT_EQ(find_component(typeid(Marker)), component);
    // Also leaves only the base module in the registry, so the component of this test is not there
    // for a later one.
    store_modules({base_module()});
    EXPECT_EQ(find_component("test::Root"), nullptr) << "a later store drops the earlier list";
}

}  // namespace
}  // namespace framework::desktop
