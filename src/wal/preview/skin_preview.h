#pragma once
// The preview picture of a modern skin. The screenshot it carries wins: the first archive entry, in
// archive order, whose name in ASCII lower case ends with "screenshot.png", ".jpg" or ".bmp" (in any
// folder), decoded as it is. Without one the skin is loaded, built in an engine of its own, run through
// 120 ticks (2.4 s) of its scripts under the engine's guards, and its main layout painted off screen and
// cut to what it drew. Never fails: what cannot be pictured gives none.
// Pure functions of the bytes; any thread (the blocking executor). The engine belongs to one call.

#include "wal/engine/core/skin_engine.h"
#include "wal/model/skin_model.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::wal::preview {

inline constexpr std::uint32_t MAX_PREVIEW_SIDE = 4096;
inline constexpr std::int32_t MAX_PAINTED_SIDE = 8192;
inline constexpr std::uint32_t MAX_PAINT_DEPTH = 40;

// None when the archive does not open, holds no such entry, or it does not decode.
[[nodiscard]] model::SkinImageRef screenshot_preview(std::string_view bytes);

// The screenshot, else the rendered main layout; none when neither gives a picture.
[[nodiscard]] model::SkinImageRef modern_skin_preview(std::string_view bytes);

// (container, layout) of every shown container's current layout, in the engine's container order.
[[nodiscard]] std::vector<std::pair<std::uint32_t, std::uint32_t>> shown_layouts(const engine::SkinEngine& engine);

// Paints one object and, for layouts and groups, its descendants onto `canvas`.
void paint_object_tree(const engine::SkinEngine& engine, std::uint32_t index, model::SkinImage& canvas,
                       std::uint32_t depth);

// One layout painted off screen at its own size (each side 1 to MAX_PREVIEW_SIDE); none for an id that
// names no live layout.
[[nodiscard]] model::SkinImageRef paint_layout(const engine::SkinEngine& engine, std::uint32_t layout);

enum class PaintCut : std::uint8_t { ToDrawn, WholeLayout };

// The main container's current layout (the container "main", else the first shown one) painted off screen:
// cut to what it drew, as the preview task does (none when nothing was drawn), or the whole layout (none
// when no container is shown).
[[nodiscard]] model::SkinImageRef paint_main_layout(const engine::SkinEngine& engine, PaintCut cut = PaintCut::ToDrawn);

}  // namespace tolvex::wal::preview
