#pragma once
// The value types of style declarations: lengths (px, fractional px, percent, rem at 16 px, auto),
// corner radii (px or a theme number), linear gradients, box shadows, transitions, and the small enums
// (cursor, pointer events, object fit, border and outline styles, text alignment and overflow).
// Plain values; any thread.

#include "framework/ui/layout/length.h"
#include "framework/ui/style/colour_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace framework::ui {

using Length = layout::Length;

inline constexpr float REM_PX = 16.0f;

constexpr Length px(float value) {
    return Length::px(value);
}
constexpr Length percent(float value) {
    return Length::percent(value);
}
constexpr Length rem(float value) {
    return Length::px(value * REM_PX);
}
constexpr Length auto_length() {
    return Length::automatic();
}

// A length argument: a bare number is px, so `width(64)` reads as CSS's 64px.
struct Len {
    Length value;
    constexpr Len(Length length) : value(length) {}                     // NOLINT
    constexpr Len(float pixels) : value(Length::px(pixels)) {}          // NOLINT
    constexpr Len(double pixels) : value(Length::px(float(pixels))) {}  // NOLINT
    constexpr Len(int pixels) : value(Length::px(float(pixels))) {}     // NOLINT
    constexpr operator Length() const { return value; }                 // NOLINT
    bool operator==(const Len&) const = default;
};

// A corner radius: px, or a theme number looked up when styles are computed (with the px used when the
// theme lacks it). 9999 (or 999) px draws a pill: the radius is capped at half the shorter side.
struct RadiusValue {
    float px = 0;
    std::string token;

    constexpr RadiusValue() = default;
    RadiusValue(float pixels) : px(pixels) {}       // NOLINT
    RadiusValue(int pixels) : px(float(pixels)) {}  // NOLINT
    // From a Length: px as is (rem was already turned into px); percent and auto set nothing.
    static std::optional<RadiusValue> from_length(Length length);
    static RadiusValue theme(std::string name, float fallback_px) {
        RadiusValue value(fallback_px);
        value.token = std::move(name);
        return value;
    }
    bool operator==(const RadiusValue&) const = default;
};

inline constexpr float PILL_RADIUS = 9999.0f;

enum class Corner : std::uint8_t { TopLeft, TopRight, BottomRight, BottomLeft };

// Where a linear gradient runs: an angle in degrees (CSS: 0 points up, 90 to the right, 180 down), or
// towards a side or a corner ("to bottom right" depends on the box's proportions, as in CSS).
struct GradientDirection {
    enum class Kind : std::uint8_t { Angle, ToSideOrCorner };
    Kind kind = Kind::Angle;
    float degrees = 180.0f;
    // For to_side_or_corner: -1, 0 or 1 horizontally (left, none, right) and vertically (top, none, bottom).
    std::int8_t dx = 0;
    std::int8_t dy = 1;

    static GradientDirection angle(float degrees) { return {Kind::Angle, degrees, 0, 0}; }
    static GradientDirection radians(float value) { return angle(value * 57.29578f); }
    // "to bottom right" is to(1, 1); "to right" is to(1, 0).
    static GradientDirection to(int dx, int dy) {
        return {Kind::ToSideOrCorner, 0, static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy)};
    }
    bool operator==(const GradientDirection&) const = default;
};

struct GradientStop {
    ColourValue colour;
    std::optional<float> position;  // 0..1; spread evenly when absent
    bool operator==(const GradientStop&) const = default;
};

// Two or three stops are what the interface uses; more are accepted.
struct LinearGradient {
    GradientDirection direction;
    std::vector<GradientStop> stops;
    bool operator==(const LinearGradient&) const = default;
};

struct Shadow {
    float x = 0;
    float y = 0;
    float blur = 0;
    float spread = 0;
    ColourValue colour = Rgba{0, 0, 0, 0.1f};
    bool operator==(const Shadow&) const = default;
};

using BoxShadow = std::vector<Shadow>;

// Transitions are data here; the animation layer reads them from the computed style.
struct TransitionData {
    std::vector<std::string> properties;  // CSS names ("opacity", "background-color", "transform") or "all"
    float duration_ms = 0;
    float bezier[4] = {0.25f, 0.1f, 0.25f, 1.0f};  // cubic-bezier(x1, y1, x2, y2); CSS's "ease" by default
    float delay_ms = 0;
    bool operator==(const TransitionData&) const = default;
};

enum class Cursor : std::uint8_t { Default, Pointer, Grab, Grabbing, Text, NotAllowed };
enum class PointerEvents : std::uint8_t { Auto, None, BoxNone, BoxOnly };
enum class ObjectFit : std::uint8_t { Fill, Cover, Contain };
enum class LineStyle : std::uint8_t { None, Solid, Dashed };
enum class TextAlign : std::uint8_t { Left, Center, Right };

}  // namespace framework::ui
