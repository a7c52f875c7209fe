// The test scene painted for a person to look at: every kind of command in one picture, written as a
// PNG to the build tree (tests/framework/ui/canvas/canvas_test_scene.png), with spot checks of the parts
// a broken replay would get wrong first.

#include "canvas_support.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/ui/canvas/canvas_view.h"

#include <gtest/gtest.h>

namespace framework::ui::canvas {
namespace {

using testing_support::near;
using testing_support::pixel;
using testing_support::text_of;

TEST(TestScene, paints_every_kind_of_command_and_is_written_as_a_png) {
    reactive::Runtime runtime;
    auto pan = reactive::create_signal(0.0F);
    const CanvasView view = CanvasView::create(
        [pan] {
            Canvas2D c;
            testing_support::record_test_scene(c, live_signal("pan", pan));
            return c.finish();
        },
        [](const std::string& address, ImageDelivery deliver) {
            if (address == testing_support::TEST_SCENE_IMAGE)
                deliver(testing_support::test_scene_cover());
        });
    view.render(QSize(480, 320));  // asks for the cover, which arrives at once
    pan.set(20.0F);
    const QImage picture = view.render(QSize(480, 320), 2.0);
    const auto file = testing_support::build_output_folder() / "canvas_test_scene.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG")) << file;

    auto at = [&](int x, int y) { return pixel(picture, x * 2, y * 2); };
    EXPECT_TRUE(near(at(140, 60), QColor(255, 140, 26), 3))
        << "the clockwise quarter pie, top right " << text_of(at(140, 60));
    EXPECT_FALSE(near(at(80, 140), QColor(255, 140, 26), 60)) << "nothing of it bottom left";
    EXPECT_TRUE(near(at(70, 272), QColor(0x1b, 0x24, 0x40), 60))
        << "the ring's hole shows the background " << text_of(at(70, 272));
    EXPECT_TRUE(near(at(100, 272), QColor(124, 214, 124), 3)) << "the ring itself";
    EXPECT_TRUE(near(at(215, 258), QColor(255, 255, 255), 3))
        << "red, green and blue glows add up to white " << text_of(at(215, 258));
    EXPECT_LT(at(110, 205).lightness() + 10, at(215, 205).lightness())
        << "the card's blurred shadow darkens the background below it";
    EXPECT_EQ(at(110, 205).alpha(), 255);
    // The cover, cropped into the turned disc: both colours of its checkerboard show.
    int yellow = 0, blue = 0;
    for (int y = 100; y <= 140; y += 4)
        for (int x = 310; x <= 350; x += 4) {
            yellow += near(at(x, y), QColor(240, 200, 60), 30) ? 1 : 0;
            blue += near(at(x, y), QColor(40, 120, 200), 30) ? 1 : 0;
        }
    EXPECT_GT(yellow, 10);
    EXPECT_GT(blue, 10);
}

}  // namespace
}  // namespace framework::ui::canvas
