#pragma once
// The shader element: an element that draws a compiled program over its whole box. Each uniform is
// bound by member name to a closure, re-run (and the element repainted) when what it read changes; the
// pause flag holds the element's clock. It renders below full size when the box is large (at most
// MAX_SHADER_PIXELS, fewer while renders are slow, kyv.scale saying the render's pixels per point) and the
// picture is scaled up into the window's painting. Renders run on the GL thread, at most one per element
// at a time and 60 a second, while the clock runs or after a uniform changed; each finished render
// repaints the element, and nothing else does, so the window presents the shader's pictures as often as
// they change and no more. A paint draws the last finished picture. The element takes no pointer input.
// Engine thread only; the element belongs to the owner current at the call.

#include "framework/ui/canvas/shader_view.h"
#include "framework/ui/element/element.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework::ui {

// About 384 × 256 pixels of llvmpipe rendering per frame, and at least 128 × 96.
inline constexpr double MAX_SHADER_PIXELS = 98'304.0;
inline constexpr double MIN_SHADER_PIXELS = 12'288.0;
// At most one render asked per element per frame of this length.
inline constexpr double SHADER_FRAME_MS = 1000.0 / 60.0;

struct ShaderBinding {
    std::string name;
    std::function<std::vector<float>()> values;  // read tracked
};

struct ShaderElementProps {
    std::shared_ptr<const CompiledShader> shader;
    std::vector<ShaderBinding> uniforms;
    std::function<bool()> paused;  // read tracked; empty: never paused
};

Element shader_element(ShaderElementProps props);

// The element's current description (tests read its uniforms); invalid for other elements.
const ShaderElementDescription* shader_description_of(const Element& element);
// The element's clock in seconds (what kyv.time will read); none for other elements.
std::optional<double> shader_time_of(const Element& element);
// The pixel budget after a render of `pixels` that took render_ms (the GL thread's wall time).
double next_shader_pixel_budget(double budget, double render_ms, double pixels);
// The render scale for a box: pixels per point, at most `device_scale`, so that the render fits the cap.
double shader_render_scale(double width, double height, double device_scale, double max_pixels = MAX_SHADER_PIXELS);

}  // namespace framework::ui
