// The canvas element: it paints its drawing in its box, a live number that moves repaints it without
// running the drawing function or laying anything out, it reports its laid-out size, and it takes
// pointer events like any element. The canvas element is the mounted root here. A shader element draws
// the renders of its GL thread as they arrive.

#include "framework/ui/canvas/canvas_element.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/reactive/equality.h"
#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/gl_thread.h"
#include "framework/ui/canvas/shader_element.h"

#include <gtest/gtest.h>

#include <chrono>
#include <expected>
#include <future>
#include <memory>
#include <string>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

TEST(CanvasElement, paints_repaints_live_numbers_without_layout_reports_its_size_and_takes_pointers) {
    Harness h({.width = 300, .height = 200});
    auto x = reactive::create_signal(10.0f);
    std::vector<layout::Size> sizes;
    std::vector<PointerEvent> pointers;
    h.mount([&] {
        Element element = canvas_element(
            [x] {
                canvas::Canvas2D c;
                c.set_fill_style(canvas::Colour::from_rgba(0xff0000ff));
                c.fill_rect(canvas::Number::live("x", [x] { return x.get(); }), 10, 20, 20);
                return c.finish();
            },
            {.on_size = [&](layout::Size s) { sizes.push_back(s); }});
        element.style(style().size(200, 100)).test_id("canvas").on<PointerEvent>([&](const PointerEvent& e) {
            pointers.push_back(e);
        });
        return element;
    });
    const Element element = h.find(by_test_id("canvas"));
    const canvas::CanvasView view = canvas_view_of(element);
    ASSERT_TRUE(view.is_valid());
    EXPECT_EQ(h.pixel(15, 15), QColor(255, 0, 0));
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].width, 200);
    const auto draws = view.draw_count();
    x.set(100);
    h.settle();
    EXPECT_EQ(view.draw_count(), draws);
    EXPECT_FALSE(h.window().last_frame().laid_out);
    EXPECT_EQ(h.pixel(105, 15), QColor(255, 0, 0));
    EXPECT_NE(h.pixel(15, 15), QColor(255, 0, 0));
    h.drag(QPointF(50, 50), QPointF(80, 60), 1);
    ASSERT_EQ(pointers.size(), 3u);
    EXPECT_EQ(pointers[0].x, 50);
    EXPECT_EQ(pointers[2].phase, PointerEvent::Phase::Up);
}

}  // namespace

namespace {

// Red at uniform red = 1, blue at 0.
std::expected<std::shared_ptr<const CompiledShader>, std::string> red_to_blue_shader() {
    return compile_shader(R"(
struct Uniforms { float red; };
vec4 shade(vec2 uv) { return vec4(uniforms.red, 0.0, 1.0 - uniforms.red, 1.0); }
)");
}

// A shader element paints without waiting for the GPU: its first paint has no picture yet, the render
// arrives from the GL thread and repaints it, and a changed uniform reaches the next render.
TEST(ShaderElement, renders_off_the_engine_thread_and_draws_each_finished_picture) {
    Harness h({.width = 100, .height = 100});
    const auto compiled = red_to_blue_shader();
    if (!compiled)
        GTEST_SKIP() << "no GL context here: " << compiled.error();
    auto red = reactive::create_signal(1.0f);
    h.mount([&] {
        Element element = shader_element(
            {.shader = *compiled, .uniforms = {{"red", [red] { return std::vector<float>{red.get()}; }}}});
        element.style(style().size(100, 100));
        return element;
    });
    EXPECT_EQ(h.pixel(50, 50).alpha(), 0) << "nothing drawn before the first render is back";
    ASSERT_TRUE(h.wait_until([&] { return h.pixel(50, 50).red() > 200; })) << "the render never arrived";
    EXPECT_LT(h.pixel(50, 50).blue(), 50);

    red.set(0.0f);
    h.advance(std::chrono::milliseconds(100));  // past the frame that limits how often renders are asked
    ASSERT_TRUE(h.wait_until([&] { return h.pixel(50, 50).blue() > 200; })) << "the new uniform was not drawn";
}

// The window takes part only when a picture arrives: a changed uniform asks for a render but repaints
// nothing by itself (the old picture is not drawn again), an unchanged one (a frame of the same silence)
// asks for nothing, and a paused element whose uniforms hold still is not drawn again.
TEST(ShaderElement, repaints_once_per_render_and_only_for_a_changed_picture) {
    Harness h({.width = 100, .height = 100});
    const auto compiled = red_to_blue_shader();
    if (!compiled)
        GTEST_SKIP() << "no GL context here: " << compiled.error();
    // Every write counts as a change, as the visualiser's frame does.
    auto red = reactive::create_signal(1.0f, reactive::Compare::AlwaysChanged);
    h.mount([&] {
        Element element = shader_element({.shader = *compiled,
                                          .uniforms = {{"red", [red] { return std::vector<float>{red.get()}; }}},
                                          .paused = [] { return true; }});
        element.style(style().size(100, 100));
        return element;
    });
    ASSERT_TRUE(h.wait_until([&] { return h.pixel(50, 50).red() > 200; })) << "the first render never arrived";
    // Waits until every render asked so far is back and painted.
    const auto drain = [&] {
        (void)canvas::run_on_gl_thread([](canvas::GlRenderer*) { return 0; });
        h.settle();
    };
    const auto frames = [&] { return h.window().last_frame().frames; };
    drain();
    const std::uint64_t still = frames();

    red.set(1.0f);
    h.advance(std::chrono::milliseconds(100));
    drain();
    EXPECT_EQ(frames(), still) << "an unchanged uniform drew the picture again";

    // A render held back on the GL thread: the changed uniform must not repaint before it arrives.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    canvas::post_to_gl_thread([released](canvas::GlRenderer*) { released.wait(); });
    red.set(0.0f);
    h.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(frames(), still) << "the old picture was drawn again before the new one arrived";
    release.set_value();
    ASSERT_TRUE(h.wait_until([&] { return h.pixel(50, 50).blue() > 200; })) << "the new uniform was not drawn";
    drain();
    const std::uint64_t shown = frames();
    EXPECT_GE(shown, still + 1);
    h.advance(std::chrono::milliseconds(200));
    drain();
    EXPECT_EQ(frames(), shown) << "a paused, unchanged shader was drawn again";
}

// The pixel budget after a render: a render over its share of a frame (9 ms, about 1.1 cores of the
// software rasteriser's two threads at 60 a second) cuts the budget to what would have fitted, at most
// by half and never below the least; a fast one grows it by a tenth up to the most; one between keeps it.
TEST(ShaderElement, the_pixel_budget_keeps_a_render_within_its_share_of_a_frame) {
    const struct {
        double budget, render_ms, pixels, next;
    } cases[] = {
        {60'000, 4.0, 60'000, 66'000},
        {95'000, 4.0, 95'000, MAX_SHADER_PIXELS},
        {60'000, 7.0, 60'000, 60'000},
        {60'000, 10.0, 60'000, 60'000 * 0.9 * 9.0 / 10.0},
        {60'000, 30.0, 60'000, 30'000},
        {20'000, 30.0, 20'000, MIN_SHADER_PIXELS},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(next_shader_pixel_budget(c.budget, c.render_ms, c.pixels), c.next)
            << c.budget << " pixels, " << c.render_ms << " ms";
}

}  // namespace
