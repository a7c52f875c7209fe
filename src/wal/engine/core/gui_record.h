#pragma once
// GuiRecord: the record of one visible skin object (layout, group, layer, button, text, slider and the
// rest): its kind, id, parameters, place in the object tree, laid-out rectangle and live state. It is the
// payload of a GUI object's slot in the engine's object table; the renderer reads it every frame.
// Engine thread (the thread that runs the engine); tree links are object ids, never pointers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::wal::engine {

enum class WidgetKind : std::uint8_t {
    Layout = 0,
    Group = 1,
    Layer = 2,
    Button = 3,
    ToggleButton = 4,
    NStatesButton = 5,
    Text = 6,
    Slider = 7,
    Vis = 8,
    Status = 9,
    AnimatedLayer = 10,
    Grid = 11,
    ProgressGrid = 12,
    Rect = 13,
    Gradient = 14,
    WindowHolder = 15,
    EqVis = 16,
    EditBox = 17,
    Other = 18,
};

// An object's parameters: (name, value) pairs in the order the builder gave them; the same name may appear
// more than once, and each reader says whether the first or the last entry counts.
using ParamList = std::vector<std::pair<std::string, std::string>>;

// The value of the last entry with exactly this name, or none. Every reader of a parameter goes through it:
// the interpreter's, the objects' and the builders'.
[[nodiscard]] inline std::optional<std::string_view> find_param_value(std::string_view name, const ParamList& params) {
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
        if (it->first == name)
            return std::string_view(it->second);
    }
    return std::nullopt;
}

struct ObjectRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;

    bool operator==(const ObjectRect&) const = default;
};

// The five animated values of a planned move, in this order.
enum class TargetField : std::uint8_t { X, Y, W, H, Alpha };

struct TargetAnimation {
    bool active = false;
    double start_ms = 0.0;
    double duration_ms = 0.0;
    std::int32_t start[5] = {};
    std::int32_t end[5] = {};
};

struct GuiRecord {
    TargetAnimation target_animation;
    std::optional<double> playing;  // present while an animated layer plays: when its next frame is due
    std::string id;
    std::vector<std::uint32_t> children;  // paint order: the first at the back
    ParamList params;
    std::optional<std::string> display_text;    // set by a script's setText
    std::optional<std::string> alternate_text;  // set by a script's setAlternateText
    std::optional<std::uint32_t> parent;
    std::optional<std::uint32_t> layout;  // a layout refers to itself
    std::optional<std::uint32_t> container;
    std::optional<std::int32_t> target[5];  // the end values of the next planned move
    ObjectRect rect;                        // relative to the parent's top-left corner
    double target_speed_ms = 1000.0;
    std::uint64_t change_counter = 0;  // raised when the look changes; the renderer rebuilds on it
    std::int32_t position = 0;         // slider
    std::int32_t frame = 0;            // animated layer
    std::int32_t nstates_state = 0;    // n-states button
    std::int32_t mode = 1;             // visualiser
    bool visible = true;
    bool dragging = false;      // the page host holds a mouse button on it
    bool mouse_inside = false;  // the page host's pointer is over it
    bool activated = false;     // button, toggle button, check box
    // A custom object: a group whose content is an instance of the group its "groupid" names, made again
    // when a script names another.
    bool holds_group = false;
    // A button's caption, the text object that shows its "text" (button_label.h).
    std::optional<std::uint32_t> label;
    WidgetKind kind = WidgetKind::Other;
};

}  // namespace tolvex::wal::engine
