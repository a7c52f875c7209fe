#pragma once
// Object layout: every GUI object's rectangle relative to its parent, from its "x", "y", "w", "h", the
// relative modes, "fitparent" and, where a size is missing, its natural size; laid out for a whole subtree
// with an explicit stack, so a tree of any depth costs no native stack; and the resize of a layout within
// its limits. Objects named by id (an "autowidthsource") are found with the core's search, which this header
// brings to its includers (object_search.h).
// Engine thread; only resize_layout runs a script (the layout's onResize).

#include "wal/engine/core/object_search.h"
#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvex::wal::engine {

// Lays out a GUI object and its subtree; a layout keeps its own rectangle; an object without a parent is not
// laid out, nor are its children.
void layout_object(SkinEngine& engine, std::uint32_t id);

// Lays out each child of a GUI object.
void layout_children(SkinEngine& engine, std::uint32_t id);

// Places an object at an absolute rectangle (a layout: resize_layout with the size).
void set_object_rect(SkinEngine& engine, std::uint32_t id, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h);

struct LayoutSize {
    std::int32_t w = 0;
    std::int32_t h = 0;
};

// The largest side of a layout, whatever its limits say: its desktop window is held to it, and the
// objects sized after it are too.
inline constexpr std::int32_t MAX_LAYOUT_SIDE = 8192;

// A layout's size held within its "minimum_w"/"minimum_h" (1) and "maximum_w"/"maximum_h" (8192); a
// maximum below the minimum counts as the minimum; no side past MAX_LAYOUT_SIDE.
[[nodiscard]] LayoutSize layout_size_within_limits(const ParamList& params, std::int32_t w, std::int32_t h);

// Resizes a layout within its limits (layout_size_within_limits); a change lays out its children, sets
// `windows_changed` and raises the layout's onResize(0, 0, w, h).
void resize_layout(SkinEngine& engine, std::uint32_t id, std::int32_t w, std::int32_t h);

}  // namespace tolvex::wal::engine
