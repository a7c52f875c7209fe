#pragma once
// replay: paints a Drawing onto a QPainter, command by command, with the HTML canvas's state model:
// save and restore keep paints, line style, shadow, alpha, compositing, font, text layout, transform
// and clip (not the current path); the painter's own state is restored afterwards. Live numbers are
// read as they are met. Images come from the cache, which asks for missing ones.
// Engine thread (painting).

#include <cstddef>

class QPainter;

namespace framework::ui::canvas {

class Drawing;
class ImageCache;

struct ReplayReport {
    std::size_t commands = 0;
    std::size_t skipped = 0;  // commands that drew nothing because an argument was not finite or invalid
    std::size_t images_missing = 0;
};

// images may be null: every image is then skipped.
ReplayReport replay(const Drawing& drawing, QPainter& painter, ImageCache* images = nullptr);

}  // namespace framework::ui::canvas
