#pragma once
// Helpers of the canvas tests: render a recorded drawing into an image, read a pixel, name a file under
// expected/ for the harness's comparison with expected files, and the test scene that the dump test and
// the picture test share.
// Test thread (the engine thread), with the offscreen Qt application of the test main.

#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/canvas_layer.h"
#include "framework/ui/canvas/image_cache.h"
#include "framework/ui/canvas/replay.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace framework::ui::canvas::testing_support {

// Records with draw and replays into a w × h image (scale device pixels per unit) over background.
QImage render(int w, int h, const std::function<void(Canvas2D&)>& draw, double scale = 1.0,
              QColor background = Qt::transparent, ImageCache* images = nullptr);

// The drawing replayed whole on this thread into an image of size over black.
QImage replayed_whole(const Drawing& drawing, QSize size, const FoundImages& images = {});

// The drawing replayed through layer (as its revision) on the pool, in strips, into an image of size over
// black: what the window shows of a layer, for comparing with replayed_whole.
QImage replayed_in_strips(CanvasLayer& layer, const Drawing& drawing, QSize size, std::uint64_t revision = 1,
                          const FoundImages& images = {});

// A wave as the scope draws one, across 1200 × 800: 512 points at y = glowing_wave_y(j), stroked 4.6 wide
// with round caps, `join` joins and a glow of blur 34.
Drawing glowing_wave(LineJoin join);
float glowing_wave_y(float j);

// The straight-alpha colour at device pixel (x, y).
QColor pixel(const QImage& image, int x, int y);

// True when each channel is within tolerance.
bool near(QColor actual, QColor expected, int tolerance);
std::string text_of(QColor colour);

// tests/framework/ui/canvas/expected/<name> in the source tree, for framework::testing::compare_with_expected.
std::filesystem::path expected_file(const std::string& name);

// The folder of this test in the build tree, for pictures a person looks at.
std::filesystem::path build_output_folder();

// A 480 × 320 scene with every kind of command: gradients of the three kinds, a blurred shadow, arcs in
// both directions, an even-odd ring, additive glows, clipping, transforms, a live offset, an image and
// text. pan is the live horizontal offset of the badge row.
void record_test_scene(Canvas2D& canvas, const Number& pan);
inline constexpr const char* TEST_SCENE_IMAGE = "/srv/art/cover.png";
// The image the scene's loader delivers: a 64 × 64 checkerboard of two colours.
QImage test_scene_cover();

}  // namespace framework::ui::canvas::testing_support
