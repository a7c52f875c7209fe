#pragma once
// The visual rules of object_view by kind: images and shapes (layouts, groups, layers, buttons, status,
// animated layers, grids, rectangles, gradients) and texts, sliders, visualisers and window holders. Each
// fills the record's visual, key and, for the image kinds with regions, its hit region.
// Engine thread, inside object_view.

#include "wal/views/object_view.h"

#include <string>
#include <string_view>

namespace tolvex::wal::views {

struct VisualInput {
    RenderCaches& caches;
    const engine::SkinEngine& engine;
    const model::SkinModel& skin;
    const engine::GuiRecord& record;
    std::uint32_t id;
};

void image_visual(const VisualInput& input, ObjectView& view);
void text_visual(const VisualInput& input, ObjectView& view);
void slider_visual(const VisualInput& input, ObjectView& view);
void vis_visual(const VisualInput& input, ObjectView& view);
void holder_visual(const VisualInput& input, ObjectView& view);

// Key pieces: flags as "true"/"false", lists as "[a, b]".
[[nodiscard]] std::string flag_text(bool value);
[[nodiscard]] std::string rect_key_text(const raster::RegionRect& rect);
// The shortest text that reads back as the same number.
[[nodiscard]] std::string number_text(double value);

}  // namespace tolvex::wal::views
