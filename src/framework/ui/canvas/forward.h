#pragma once
// Forward declarations of the canvas library's types, for headers that only hold or pass them.
// Plain declarations; any thread.

namespace framework::ui::canvas {

struct Colour;
class Number;
class Gradient;
class Path2D;
struct CssFont;
class Drawing;
class Canvas2D;
class ImageCache;
class CanvasView;
struct ReplayReport;

}  // namespace framework::ui::canvas
