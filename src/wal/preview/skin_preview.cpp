/*
 * Turns the bytes of a skin archive into a still picture: a screenshot it carries if one decodes,
 * else the skin itself, started in a temporary engine and painted off screen. Painting picks a
 * shown layout, makes a canvas for it and walks its objects from the root down. A childless object
 * that is neither layout nor group is blended straight onto its parent's canvas; the others are
 * composed on a canvas of their own first. The painting functions only read the engine, so it has
 * to be built and ticked before they are called.
 */
#include "wal/preview/skin_preview.h"

#include "framework/archive/zip_reader.h"
#include "framework/tasks/real_clock.h"
#include "wal/archive/skin_loader.h"
#include "wal/archive/wal_files.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/maki/value/param_text.h"
#include "wal/model/skin_paths.h"
#include "wal/preview/object_painter.h"
#include "wal/raster/raster.h"

#include <algorithm>
#include <array>

namespace tolvex::wal::preview {

namespace {

using engine::GuiRecord;
using engine::WidgetKind;
using model::SkinImage;
using model::SkinImageRef;
using model::SkinModel;

// Ticks count from 0, so the last one runs at 119 × 20 = 2380 ms of script time.
constexpr int PREVIEW_TICKS = 120;
constexpr double TICK_MS = 20.0;
// The lowest alpha that counts as drawn when cutting: a pixel of alpha 8 does not widen the box.
constexpr std::uint8_t DRAWN_ALPHA = 9;

// The bounds start inverted (left at the width, right at 0), so the first drawn pixel sets all
// four. They are inclusive, hence the + 1 below: drawn columns 10 to 19 give a width of 10.
std::optional<SkinImage> cut_to_drawn(const SkinImage& canvas) {
    std::uint32_t left = canvas.width;
    std::uint32_t top = canvas.height;
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;
    bool any = false;
    for (std::uint32_t row = 0; row < canvas.height; ++row) {
        for (std::uint32_t column = 0; column < canvas.width; ++column) {
            if (canvas.pixels[(std::size_t(row) * canvas.width + column) * 4 + 3] < DRAWN_ALPHA)
                continue;
            any = true;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    // With no drawn pixel the bounds are still inverted, and right - left would wrap around in
    // unsigned arithmetic.
    if (!any)
        return std::nullopt;
    return raster::crop_image(canvas, std::int32_t(left), std::int32_t(top), std::int32_t(right - left + 1),
                              std::int32_t(bottom - top + 1));
}

}  // namespace

// The first entry that matches decides: when it cannot be read or decoded the answer is none, and
// later matches are not tried.
SkinImageRef screenshot_preview(std::string_view bytes) {
    auto reader = framework::archive::ZipReader::open_bytes(bytes, archive::WAL_ARCHIVE_LIMITS);
    if (!reader)
        return nullptr;
    constexpr std::array<std::string_view, 3> ENDINGS{"screenshot.png", "screenshot.jpg", "screenshot.bmp"};
    for (const framework::archive::EntryInfo& entry : reader->entries()) {
        const std::string name = model::skin_ascii_lower(entry.name);
        if (!std::ranges::any_of(ENDINGS, [&](std::string_view ending) { return name.ends_with(ending); }))
            continue;
        auto content = reader->read(entry.index);
        if (!content)
            return nullptr;
        auto image = archive::decode_skin_image(*content);
        return image ? *image : nullptr;
    }
    return nullptr;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> shown_layouts(const engine::SkinEngine& engine) {
    return engine::visible_container_layouts(engine);
}

// The root has depth 0, so at most 41 nested levels are painted; the limit would also end the walk
// if children formed a cycle. A hidden object hides its whole subtree.
void paint_object_tree(const engine::SkinEngine& engine, std::uint32_t index, SkinImage& canvas, std::uint32_t depth) {
    const GuiRecord* record = engine::gui_record(engine, index);
    if (!record || depth > MAX_PAINT_DEPTH || !record->visible)
        return;
    // The two alphas multiply: 128 and 128 give about 0.502 × 0.502 = 0.25. At 0.01 or less the
    // object is skipped together with its children.
    const float opacity =
        float(engine::gui_alpha(record->params)) / 255.0f * float(engine::gui_active_alpha(record->params)) / 255.0f;
    if (opacity <= 0.01f)
        return;
    // A layout is the root of its picture, so its own position is dropped; for other objects the
    // position is relative to the parent's canvas.
    const bool is_layout = record->kind == WidgetKind::Layout;
    const std::int32_t x = is_layout ? 0 : record->rect.x;
    const std::int32_t y = is_layout ? 0 : record->rect.y;
    const std::int32_t w = record->rect.w;
    const std::int32_t h = record->rect.h;
    if (w < 1 || w > MAX_PAINTED_SIDE || h < 1 || h > MAX_PAINTED_SIDE)
        return;
    const SkinModel* skin = engine::builder::skin_model_of(engine);
    const bool is_group = record->kind == WidgetKind::Layout || record->kind == WidgetKind::Group;
    if (!is_group && record->children.empty()) {
        if (const auto picture = paint_object(engine, index, w, h))
            raster::blit_image_alpha(canvas, *picture, x, y, opacity);
        return;
    }
    // Children are composed here at full strength and the opacity is applied once to the result,
    // so overlapping children of a half-transparent group do not show through each other.
    auto inner = raster::new_canvas(w, h);
    if (!inner)
        return;
    // An object that holds others (a button and its caption) under them.
    if (!is_group)
        if (const auto picture = paint_object(engine, index, w, h))
            raster::blit_image(*inner, *picture, 0, 0);
    // Only layouts and groups take a background, tiled or stretched to the full size. If the image
    // is missing the children are still painted, over transparency.
    if (const auto background = engine::find_param_value("background", record->params);
        is_group && skin && background && !background->empty()) {
        if (const SkinImageRef image = raster::load_skin_image(*skin, *background)) {
            const auto filled = engine::attr_bool(record->params, "tile") ? raster::tile_image(*image, w, h)
                                                                          : raster::scale_image(*image, w, h);
            if (filled)
                raster::blit_image(*inner, *filled, 0, 0);
        }
    }
    // Children are painted in list order, so a later one covers an earlier one.
    for (const std::uint32_t child : record->children)
        paint_object_tree(engine, child, *inner, depth + 1);
    raster::blit_image_alpha(canvas, *inner, x, y, opacity);
}

SkinImageRef paint_main_layout(const engine::SkinEngine& engine, PaintCut cut_to) {
    const auto shown = shown_layouts(engine);
    if (shown.empty())
        return nullptr;
    auto chosen = std::ranges::find_if(shown, [&](const auto& pair) {
        const engine::ContainerRecord* record = engine::container_record(engine, pair.first);
        return record && model::skin_ascii_lower(record->id) == "main";
    });
    // The list is known not to be empty here, so the fallback to the first pair is valid.
    if (chosen == shown.end())
        chosen = shown.begin();
    SkinImageRef painted = paint_layout(engine, chosen->second);
    if (!painted || cut_to == PaintCut::WholeLayout)
        return painted;
    auto cut = cut_to_drawn(*painted);
    return cut ? std::make_shared<const SkinImage>(std::move(*cut)) : nullptr;
}

SkinImageRef paint_layout(const engine::SkinEngine& engine, std::uint32_t layout) {
    const GuiRecord* record = engine::gui_record(engine, layout);
    if (!record || record->kind != engine::WidgetKind::Layout)
        return nullptr;
    // Clamping before the cast keeps a negative side from becoming a huge unsigned one; 0 and
    // below become 1.
    const auto side = [](std::int32_t value) {
        return std::uint32_t(std::clamp<std::int64_t>(value, 1, std::int64_t(MAX_PREVIEW_SIDE)));
    };
    auto canvas = raster::new_canvas(side(record->rect.w), side(record->rect.h));
    if (!canvas)
        return nullptr;
    // A hidden or fully faded layout paints nothing, and the blank canvas is still returned as a
    // picture.
    paint_object_tree(engine, layout, *canvas, 0);
    return std::make_shared<const SkinImage>(std::move(*canvas));
}

SkinImageRef modern_skin_preview(std::string_view bytes) {
    if (SkinImageRef screenshot = screenshot_preview(bytes))
        return screenshot;
    auto loaded = archive::load_wal_skin(bytes);
    if (!loaded)
        return nullptr;
    // Declared before the engine, so it is destroyed after it.
    const framework::tasks::RealClock clock;
    auto access =
        std::make_shared<const engine::builder::ModelSkinAccess>(std::make_shared<const SkinModel>(std::move(*loaded)));
    // The order matters: objects are built first, then receive the initial player state, then the
    // ticks let scripts settle the layout that is painted. Unloading comes last, as painting reads
    // the engine's records.
    engine::SkinEngine preview = engine::new_skin_engine(std::move(access), clock);
    engine::builder::build_gui_objects(preview);
    engine::dispatch_player_events(preview, engine::initial_player_snapshot());
    for (int tick = 0; tick < PREVIEW_TICKS; ++tick)
        engine::tick_skin_engine(preview, double(tick) * TICK_MS);
    SkinImageRef picture = paint_main_layout(preview);
    engine::unload_skin_engine(preview);
    return picture;
}

}  // namespace tolvex::wal::preview
