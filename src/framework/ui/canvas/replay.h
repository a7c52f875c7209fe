#pragma once
// replay: paints a Drawing onto a QPainter, command by command, with the HTML canvas's state model:
// save and restore keep paints, line style, shadow, alpha, compositing, font, text layout, transform
// and clip (not the current path); the painter's own state is restored afterwards. Live numbers are
// read as they are met. Images come from the cache, which asks for missing ones, or from images looked
// up beforehand.
// Engine thread (painting), or any thread with images looked up beforehand and no live numbers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class QImage;

class QPainter;

namespace framework::ui::canvas {

class Drawing;
class ImageCache;

struct ReplayReport {
    std::size_t commands = 0;
    std::size_t skipped = 0;  // commands that drew nothing because an argument was not finite or invalid
    std::size_t images_missing = 0;
};

// What the replay paints onto. OverTarget: the target's pixels, as they are. FromTransparent: a
// picture of its own (a canvas layer's), whatever the target held before: the replay clears it first,
// unless the drawing's first paint is a plain fill of the whole target (an effect's background), which
// is then written straight in, as it would land on transparent pixels, rather than blended.
enum class ReplayStart : std::uint8_t { OverTarget, FromTransparent };

// images may be null: every image is then skipped.
ReplayReport replay(const Drawing& drawing, QPainter& painter, ImageCache* images = nullptr,
                    ReplayStart start = ReplayStart::OverTarget);

// Part of a drawing: the commands from `first` up to `end`. Those before `first` still set the state
// (transform, clip, styles, saves, the current path) and paint nothing, so a picture kept of them can
// be painted on from there; the report counts the commands of the part.
struct CommandRange {
    std::size_t first = 0;
    std::size_t end = static_cast<std::size_t>(-1);
};
ReplayReport replay(const Drawing& drawing, QPainter& painter, CommandRange range, ImageCache* images = nullptr);

// Images by address, looked up before the replay; an address missing or null is skipped as missing.
using FoundImages = std::unordered_map<std::string, const QImage*>;

// The same replay with images already found: it asks no cache, so it may run on another thread while
// the cache's own thread waits for it.
ReplayReport replay(const Drawing& drawing, QPainter& painter, const FoundImages& images,
                    ReplayStart start = ReplayStart::OverTarget);

// Looks up (and asks the cache for) every image the drawing draws.
FoundImages find_images(const Drawing& drawing, ImageCache* images);

}  // namespace framework::ui::canvas
