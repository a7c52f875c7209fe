#include "wal/preview/object_painter.h"

#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/text_display.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/unicode_text.h"
#include "wal/raster/composites.h"
#include "wal/raster/gradient_stops.h"
#include "wal/raster/raster.h"
#include "wal/raster/skin_colors.h"

#include <algorithm>
#include <cmath>

namespace tolvex::wal::preview {

namespace {

using engine::attr_text;
using engine::GuiRecord;
using engine::ParamList;
using engine::WidgetKind;
using raster::BarDirection;
using raster::blit_image;
using raster::crop_image;
using raster::GradientVector;
using raster::load_skin_image;
using raster::MAX_IMAGE_SIDE;
using raster::new_canvas;
using raster::paint_gradient;
using raster::paint_nine_slice;
using raster::paint_three_part_bar;
using raster::read_gradient_stops;
using raster::render_bitmap_font_text;
using raster::resolve_skin_color;
using raster::RgbaImage;
using raster::scale_image;
using raster::SkinColor;
using raster::tile_image;

constexpr std::array<std::string_view, 9> GRID_PART_NAMES{"topleft", "top",        "topright", "left",       "middle",
                                                          "right",   "bottomleft", "bottom",   "bottomright"};

std::optional<RgbaImage> scaled_bitmap(const model::SkinModel& skin, std::string_view name, std::int32_t w,
                                       std::int32_t h) {
    const model::SkinImageRef bitmap = load_skin_image(skin, name);
    if (!bitmap)
        return std::nullopt;
    return scale_image(*bitmap, w, h);
}

std::optional<RgbaImage> paint_layer(const model::SkinModel& skin, const ParamList& params, std::int32_t w,
                                     std::int32_t h) {
    if (const auto regionop = maki::parse_int_text(attr_text(params, "regionop")); regionop && *regionop < 0)
        return std::nullopt;
    const model::SkinImageRef bitmap = load_skin_image(skin, attr_text(params, "image"));
    if (!bitmap)
        return std::nullopt;
    if (maki::parse_bool_text(attr_text(params, "tile"), false))
        return tile_image(*bitmap, w, h);
    return scale_image(*bitmap, w, h);
}

std::optional<RgbaImage> paint_text(const engine::SkinEngine& engine, const model::SkinModel& skin, std::uint32_t id,
                                    const ParamList& params, std::int32_t w, std::int32_t h) {
    const auto font = skin.fonts.find(maki::ascii_lower(attr_text(params, "font")));
    if (font == skin.fonts.end() || font->second.kind != model::FontKind::Bitmap)
        return std::nullopt;
    const std::string text = engine::text_display_value(engine, id);
    if (text.empty())
        return std::nullopt;
    const model::FontDef& def = font->second;
    const auto painted =
        render_bitmap_font_text(skin, def.file, {def.char_width, def.char_height, def.h_spacing}, text);
    auto canvas = new_canvas(w, h);
    if (!painted || !canvas)
        return canvas;
    const std::string align = maki::ascii_lower(attr_text(params, "align"));
    const std::int64_t text_width = painted->width;
    const std::int64_t x = align == "right" ? w - text_width : align == "center" ? (w - text_width) / 2 : 0;
    const std::int64_t y = (std::int64_t(h) - std::int64_t(painted->height)) / 2;
    blit_image(*canvas, *painted, x, y);
    return canvas;
}

std::optional<RgbaImage> paint_slider(const model::SkinModel& skin, const GuiRecord& record, std::int32_t w,
                                      std::int32_t h) {
    const ParamList& params = record.params;
    const std::array<std::string, 3> bar{std::string(attr_text(params, "barleft")),
                                         std::string(attr_text(params, "barmiddle")),
                                         std::string(attr_text(params, "barright"))};
    const bool vertical = engine::attr_vertical(params);
    std::optional<RgbaImage> canvas;
    if (std::ranges::any_of(bar, [](const std::string& name) { return !name.empty(); }))
        canvas = paint_three_part_bar(skin, bar, w, h, vertical ? BarDirection::Vertical : BarDirection::Horizontal);
    else
        canvas = new_canvas(w, h);
    if (!canvas)
        return std::nullopt;
    const model::SkinImageRef thumb = load_skin_image(skin, attr_text(params, "thumb"));
    if (!thumb)
        return canvas;
    const auto [low, high] = engine::slider_value_range(params);
    const double span = std::max(std::abs(double(high) - double(low)), 1.0);
    const double f = std::clamp((double(record.position) - double(std::min(low, high))) / span, 0.0, 1.0);
    const std::int64_t tw = thumb->width;
    const std::int64_t th = thumb->height;
    std::int64_t x = 0;
    std::int64_t y = 0;
    if (vertical) {
        y = maki::saturate_to_i32(std::trunc(double(std::max<std::int64_t>(h - th, 0)) * (1.0 - f)));
        x = (w - tw) / 2;
    } else {
        x = maki::saturate_to_i32(std::trunc(double(std::max<std::int64_t>(w - tw, 0)) * f));
        y = (h - th) / 2;
    }
    blit_image(*canvas, *thumb, x, y);
    return canvas;
}

std::optional<RgbaImage> paint_animated_layer(const model::SkinModel& skin, const GuiRecord& record, std::int32_t w,
                                              std::int32_t h) {
    const ParamList& params = record.params;
    const model::SkinImageRef bitmap = load_skin_image(skin, attr_text(params, "image"));
    if (!bitmap)
        return std::nullopt;
    const std::int64_t W = bitmap->width;
    const std::int64_t H = bitmap->height;
    const std::int64_t n = std::max(record.frame, 0);
    const std::int64_t fh = engine::attr_int(params, "frameheight", 0);
    const std::int64_t fw = engine::attr_int(params, "framewidth", 0);
    RgbaImage frame;
    if (fh > 0) {
        frame = crop_image(*bitmap, 0, n * fh, W, fh);
    } else if (fw != 0) {
        const std::int64_t width = fw >= 1 ? fw : w;
        frame = crop_image(*bitmap, n * width, 0, width, H);
    } else if (w < W || h >= H) {
        frame = crop_image(*bitmap, n * w, 0, w, H);
    } else {
        frame = crop_image(*bitmap, 0, n * h, W, h);
    }
    return scale_image(std::move(frame), w, h);
}

std::optional<RgbaImage> paint_rect(const model::SkinModel& skin, const ParamList& params, std::int32_t w,
                                    std::int32_t h) {
    const SkinColor color = resolve_skin_color(skin, attr_text(params, "color")).value_or(SkinColor{0, 0, 0, 255});
    const bool filled = maki::parse_bool_text(attr_text(params, "filled"), true);
    return paint_rectangle(w, h, color, filled);
}

double gradient_coordinate(const ParamList& params, std::string_view name, double default_value) {
    const auto value = engine::find_param_value(name, params);
    return (value ? maki::parse_float_text(*value) : std::nullopt).value_or(default_value);
}

std::optional<RgbaImage> paint_gradient_object(const ParamList& params, std::int32_t w, std::int32_t h) {
    const GradientVector vector{
        gradient_coordinate(params, "gradient_x1", 0.0), gradient_coordinate(params, "gradient_y1", 0.0),
        gradient_coordinate(params, "gradient_x2", 1.0), gradient_coordinate(params, "gradient_y2", 1.0)};
    const auto stops = read_gradient_stops(attr_text(params, "points"));
    return paint_gradient(w, h, vector, stops);
}

}  // namespace

std::optional<RgbaImage> paint_object(const engine::SkinEngine& engine, std::uint32_t id, std::int32_t w,
                                      std::int32_t h) {
    const GuiRecord* record = engine::gui_record(engine, id);
    const model::SkinModel* skin = engine::builder::skin_model_of(engine);
    if (!record || !skin || w < 1 || h < 1 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE)
        return std::nullopt;
    const ParamList& params = record->params;
    switch (record->kind) {
        case WidgetKind::Layer:
            return paint_layer(*skin, params, w, h);
        case WidgetKind::Button:
        case WidgetKind::ToggleButton: {
            const std::string_view active = attr_text(params, "activeimage");
            return scaled_bitmap(*skin, record->activated && !active.empty() ? active : attr_text(params, "image"), w,
                                 h);
        }
        case WidgetKind::NStatesButton:
            return scaled_bitmap(*skin, std::string(attr_text(params, "image")) + std::to_string(record->nstates_state),
                                 w, h);
        case WidgetKind::Text:
            return paint_text(engine, *skin, id, params, w, h);
        case WidgetKind::Slider:
            return paint_slider(*skin, *record, w, h);
        case WidgetKind::Status:
            return scaled_bitmap(*skin, attr_text(params, "stopbitmap"), w, h);
        case WidgetKind::AnimatedLayer:
            return paint_animated_layer(*skin, *record, w, h);
        case WidgetKind::Grid: {
            std::array<std::string, 9> names;
            for (std::size_t i = 0; i < names.size(); ++i)
                names[i] = std::string(attr_text(params, GRID_PART_NAMES[i]));
            return paint_nine_slice(*skin, names, w, h);
        }
        case WidgetKind::Rect:
            return paint_rect(*skin, params, w, h);
        case WidgetKind::Gradient:
            return paint_gradient_object(params, w, h);
        default:
            return std::nullopt;
    }
}

}  // namespace tolvex::wal::preview
