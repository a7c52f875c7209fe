#pragma once
// Harness: what a UI test needs to mount a component, drive it and look at it. It owns a reactive
// runtime, a FakeClock with its executor, and an offscreen WindowSurface of a given size and scale with
// its input installed; the test moves time with advance(), lets pending work, frames and layout
// observers run with settle(), and sends presses, pointer sequences, wheel turns, hovering, keys and
// typed text through the window's real event filter. animations() makes the animation clock on the
// fake clock when the test has none of its own.
//     framework::testing::Harness h({.width = 400, .height = 300});
//     h.mount([&] { return my_card(title); });
//     h.settle();
//     EXPECT_EQ(h.rect(h.find(by_test_id("card"))).width(), 200);
// Engine thread: the test's thread, with the offscreen QApplication of QT tests.

#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/testing/queries.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/window/window_surface.h"

#include <QImage>
#include <QRectF>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ui {
class WindowInput;
}  // namespace framework::ui

namespace framework::testing {

struct PressOptions {
    int click_count = 1;  // 2: two presses in a row, as a double press comes
    ui::Modifiers modifiers;
};

struct WheelOptions {
    float dx = 0;
    float dy = 0;  // positive scrolls down
    ui::WheelEvent::Mode mode = ui::WheelEvent::Mode::Lines;
    bool fine = false;  // a touchpad's pixel deltas
    ui::Modifiers modifiers;
};

struct HarnessOptions {
    int width = 800;
    int height = 600;
    double scale = 1.0;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Builds the component in the window (replacing what was mounted) and runs the first frame.
    ui::Element mount(const std::function<ui::Element()>& build);
    ui::WindowSurface& window() { return *m_window; }
    tasks::FakeClock& clock() { return m_clock; }

    // Runs what is due now: timers, posted work, ready tasks, blocking jobs' results, frames and the
    // observers after them, until nothing is left. Time does not move.
    void settle();
    // Moves the fake clock, running what falls due, then settles.
    void advance(std::chrono::milliseconds by);
    // For work outside the fake clock (a loopback server, the HTTP client's real time-outs): spins Qt's
    // event loop and settles until `done` holds or `limit` of real time passed (a safety bound).
    bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

    // The window's input (installed with the window) and the animation clock on the fake clock (made on
    // first use unless one is installed already).
    ui::WindowInput& input();
    ui::animation::AnimationClock& animations();
    // Reduced motion for the animation clock (makes it when needed).
    void set_reduced_motion(bool on);

    // Input, as Qt events through the window's event filter, all on the fake clock. Points are window
    // px; an element stands for its centre. Each call settles afterwards.
    void press(QPointF point, PressOptions options = {});
    void press(ui::Element element, PressOptions options = {});
    void secondary_press(QPointF point);
    // A pointer sequence by hand: down, moves (each after `step` of fake time), up or cancel.
    void pointer_down(QPointF point, ui::Modifiers modifiers = {});
    void pointer_move(QPointF point, std::chrono::milliseconds step = std::chrono::milliseconds(16));
    void pointer_up(QPointF point);
    // The window loses the pointer in the middle of a sequence.
    void pointer_cancel();
    // Down at `from`, `steps` moves to `to` (16 ms apart), up at `to`.
    void drag(QPointF from, QPointF to, int steps = 8);
    void wheel(QPointF point, WheelOptions options);
    void hover(QPointF point);
    void leave_window();
    // A chord as bindings write it ("mod+k", "space", "escape", "shift+tab"); it goes where a real key
    // press would: the focused text editor, else the window.
    void key(std::string_view chord);
    // Types text into whatever has the focus, one key press per character.
    void type_text(std::string_view text);
    void tab(bool backwards = false);
    void focus(ui::Element element);
    ui::Element focused();

    // Queries over the mounted tree (the window's whole tree).
    std::vector<ui::Element> find_all(const Query& query);
    // The one element that matches; fails the test (and returns an invalid element) otherwise.
    ui::Element find(const Query& query);
    std::optional<ui::Element> find_first(const Query& query);

    // The border box in window coordinates after layout (transforms included).
    QRectF rect(ui::Element element);
    const ui::ComputedStyle& style_of(ui::Element element);
    // The window's pixel at a logical point (scaled to the surface).
    QColor pixel(double x, double y);

    ui::ElementCounters& counters() { return ui::ElementStore::current().counters(); }

    // Stable dumps of the mounted tree (or a subtree): text, one element per line, and JSON.
    std::string dump_text(std::optional<ui::Element> from = std::nullopt);
    std::string dump_json(std::optional<ui::Element> from = std::nullopt);

    // Renders the whole window at a scale and writes it as PNG; false when it cannot be written.
    QImage render(double scale = 1.0);
    bool save_png(const std::filesystem::path& path, double scale = 1.0);

private:
    reactive::Runtime m_runtime;
    tasks::FakeClock m_clock;
    tasks::Executor m_executor{m_clock};
    std::unique_ptr<ui::animation::AnimationClock> m_animations;
    std::unique_ptr<ui::WindowSurface> m_window;
    ui::WindowInput* m_input = nullptr;
};

// The build tree's folder for files tests write (TOLVEX_TEST_BINARY_DIR), else the working folder.
std::filesystem::path test_output_folder();

}  // namespace framework::testing
