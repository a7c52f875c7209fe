/*
 * Fills in the visual and key of texts, sliders, visualisers and window holders. Each function
 * reads the record's parameters, resolves fonts and colours against the skin, takes its images
 * from the shared caches where it needs them, and spells the outcome out in the key. An input
 * added to a visual has to go into its key as well, or a change of that input would leave the key
 * equal. When nothing can be drawn the visual stays None.
 */
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/text_display.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/unicode_text.h"
#include "wal/raster/composites.h"
#include "wal/views/band_colors.h"
#include "wal/views/skin_fonts.h"
#include "wal/views/visual_rules.h"

#include <algorithm>
#include <cmath>

namespace tolvex::wal::views {

namespace {

using engine::attr_text;
using engine::find_param_value;

// Compared as exact text with what container_component_guid returns, so case and braces matter.
constexpr std::string_view PLAYLIST_EDITOR_GUID = "{45f3f7c1-a6f3-4ee6-a15e-125e92fc3f8d}";

TextAlign align_of(const engine::ParamList& params) {
    const std::string align = maki::ascii_lower(attr_text(params, "align"));
    // Missing or unknown words mean left.
    return align == "right" ? TextAlign::Right : align == "center" ? TextAlign::Center : TextAlign::Left;
}

float number_param(const engine::ParamList& params, std::string_view name, std::int32_t default_value) {
    return float(engine::attr_int(params, name, default_value));
}

std::string color_list(const std::array<raster::SkinColor, 18>& colors) {
    std::string text = "[";
    for (std::size_t i = 0; i < colors.size(); ++i)
        text += (i ? ", " : "") + raster::color_key_text(colors[i]);
    return text + "]";
}

// A font the skin declares uses its registered family, or Arial when none is registered; its own
// file name is not tried in the table. Undeclared names go on to the table and then to the
// parameter text.
std::string family_of(const VisualInput& input, const std::string& font_id, const model::FontDef* font) {
    if (font) {
        const auto registered = input.caches.skin_fonts.find(font_id);
        return registered != input.caches.skin_fonts.end() ? registered->second : default_font_family();
    }
    // A name with a dot gets the default without a table lookup: an undeclared "verdana" gives
    // Verdana, but "verdana.ttf" gives Arial.
    if (font_id.empty() || font_id.find('.') != std::string::npos)
        return default_font_family();
    return font_family_text(face_for_font_name(font_id), input.record.params);
}

}  // namespace

void text_visual(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    std::string text = engine::text_display_value(input.engine, input.id);
    // Lower case, because skin_fonts is keyed that way; the skin's declared fonts are looked up
    // with the same id.
    const std::string font_id = maki::ascii_lower(attr_text(params, "font"));
    const TextAlign align = align_of(params);
    const auto declared = input.skin.fonts.find(font_id);
    const model::FontDef* font = declared == input.skin.fonts.end() ? nullptr : &declared->second;
    if (font && font->kind == model::FontKind::Bitmap) {
        // This key also serves as the image cache key. The alignment is part of it though the
        // pixels do not depend on it, so one text in two alignments takes two entries.
        view.key = font_id + "|" + text + "|" + std::to_string(int(align));
        const raster::BitmapFontMetrics metrics{font->char_width, font->char_height, font->h_spacing};
        // Counts code points, not bytes, so an accented letter in UTF-8 takes one cell.
        const std::int64_t width = raster::bitmap_text_width(metrics, maki::code_point_count(text));
        const auto image = cached_bitmap_text(input.caches, input.skin, view.key, {font->file, metrics, text});
        // Without an image the visual stays None, but the key is already set. There is no fallback
        // to a system font.
        if (image)
            view.visual = visuals::BitmapText{*image, std::int32_t(std::min<std::int64_t>(width, INT32_MAX)),
                                              font->char_height, align};
        return;
    }
    visuals::Text visual;
    visual.family = family_of(input, font_id, font);
    const std::string_view color_text = param_color_text(params).value_or("255,255,255");
    // White is used both when the colour is missing and when it cannot be resolved.
    visual.color = raster::resolve_skin_color(input.skin, color_text).value_or(raster::SkinColor{255, 255, 255, 255});
    visual.left_padding = number_param(params, "leftpadding", 0);
    visual.right_padding = number_param(params, "rightpadding", 0);
    visual.offset_x = number_param(params, "offsetx", 0);
    visual.offset_y = number_param(params, "offsety", 0);
    // A size of 4 becomes 6 and 100 becomes 64; without the parameter it is 14.
    visual.size = float(std::clamp(engine::attr_int(params, "fontsize", 14), 6, 64));
    visual.bold = maki::parse_bool_text(attr_text(params, "bold"), false);
    visual.align = align;
    view.key = "t|" + text + "|" + number_text(visual.size) + "|" + raster::color_key_text(visual.color) + "|" +
               flag_text(visual.bold) + "|" + std::to_string(int(align)) + "|" + visual.family + "|[" +
               number_text(visual.left_padding) + ", " + number_text(visual.right_padding) + ", " +
               number_text(visual.offset_x) + ", " + number_text(visual.offset_y) + "]";
    // Moved only now, since the key above still needed the text.
    visual.text = std::move(text);
    view.visual = std::move(visual);
}

void slider_visual(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    const auto [low, high] = engine::slider_value_range(params);
    // At least 1, so a range whose ends are equal does not divide by zero.
    const double span = std::max(std::abs(double(high) - double(low)), 1.0);
    // The fraction runs from the smaller end and is turned round for a reversed range. With low
    // 100, high 0 and position 25 it is 0.25, then 0.75: three quarters of the way from low to
    // high.
    double f = std::clamp((double(input.record.position) - double(std::min(low, high))) / span, 0.0, 1.0);
    if (high < low)
        f = 1.0 - f;
    std::string_view thumb_name = attr_text(params, "thumb");
    // Dragging comes before hovering, but only if a "downthumb" is named. A dragged slider without
    // one can still show its "hoverthumb", and the plain thumb is the last choice.
    if (input.record.dragging && !attr_text(params, "downthumb").empty())
        thumb_name = attr_text(params, "downthumb");
    else if (input.record.mouse_inside && !attr_text(params, "hoverthumb").empty())
        thumb_name = attr_text(params, "hoverthumb");
    const auto size = input.engine.skin->bitmap_size(thumb_name);
    // A thumb of unknown size counts as 0x0 and so travels the full length of the slider.
    const std::int32_t tw = size ? size->w : 0;
    const std::int32_t th = size ? size->h : 0;
    const bool vertical = engine::attr_vertical(params);
    const std::int64_t w = input.record.rect.w;
    const std::int64_t h = input.record.rect.h;
    raster::RegionRect thumb{0, 0, tw, th};
    if (vertical) {
        // Centred across the slider. A thumb wider than the slider gets a negative offset, (10 -
        // 14) / 2 = -2, and sticks out on both sides.
        thumb.x = maki::saturate_to_i32(double((w - tw) / 2));
        // The high end is at the top: with height 100, thumb 20 and fraction 0.75, y is 0.25 * 80
        // = 20. A thumb taller than the slider stays at 0.
        thumb.y = maki::saturate_to_i32(std::trunc((1.0 - f) * double(std::max<std::int64_t>(h - th, 0))));
    } else {
        thumb.x = maki::saturate_to_i32(std::trunc(f * double(std::max<std::int64_t>(w - tw, 0))));
        thumb.y = maki::saturate_to_i32(double((h - th) / 2));
    }
    const std::array<std::string, 3> bar_names{std::string(attr_text(params, "barleft")),
                                               std::string(attr_text(params, "barmiddle")),
                                               std::string(attr_text(params, "barright"))};
    // Names all that the bar image depends on, since it is the image cache key as well as the
    // start of the view's key.
    const std::string bar_key = bar_names[0] + "," + bar_names[1] + "," + bar_names[2] + "|" +
                                std::to_string(input.record.rect.w) + "x" + std::to_string(input.record.rect.h) + "|" +
                                flag_text(vertical);
    visuals::Slider visual;
    // One named part is enough to paint a bar; with none, no image is asked for.
    if (std::ranges::any_of(bar_names, [](const std::string& name) { return !name.empty(); })) {
        visual.bar = cached_bar_image(input.caches, input.skin, bar_key,
                                      {bar_names, input.record.rect.w, input.record.rect.h,
                                       vertical ? raster::BarDirection::Vertical : raster::BarDirection::Horizontal});
    }
    visual.thumb = cached_skin_bitmap(input.caches, input.skin, thumb_name, std::nullopt);
    visual.thumb_rect = thumb;
    // The thumb's rectangle stands in for the position, so a change too small to move it by a
    // pixel keeps the key equal.
    view.key = bar_key + "|" + std::string(thumb_name) + "|" + rect_key_text(thumb);
    view.visual = std::move(visual);
}

void vis_visual(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    std::vector<raster::SkinColor> bands;
    bands.reserve(16);
    for (std::int32_t band = 1; band <= 16; ++band)
        vis_band_color(bands, input.skin, params, band);
    visuals::Vis visual;
    // Copies all that the loop gathered, so vis_band_color must add no more than one colour per
    // call. The sixteen bands take places 0 to 15 and leave 16 and 17 for the lines below.
    std::ranges::copy(bands, visual.colors.begin());
    const auto peak = find_param_value("colorbandpeak", params);
    visual.colors[16] = (peak ? raster::resolve_skin_color(input.skin, *peak) : std::nullopt)
                            .value_or(raster::SkinColor{150, 150, 150, 255});
    auto osc = find_param_value("colorosc1", params);
    // The shared colour is tried only when "colorosc1" is absent. If that one is present but
    // cannot be resolved, the result is white.
    if (!osc)
        osc = find_param_value("colorallosc", params);
    visual.colors[17] = (osc ? raster::resolve_skin_color(input.skin, *osc) : std::nullopt)
                            .value_or(raster::SkinColor{255, 255, 255, 255});
    visual.mode = input.record.mode;
    view.key = "vis|" + std::to_string(visual.mode) + "|" + color_list(visual.colors);
    view.visual = visual;
}

void holder_visual(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    // The three parameters are joined with ";" so that one scan covers them and any lists inside
    // them: "a;b", "" and "c" give the pieces a, b, an empty one and c. Lower case makes "@ALL@"
    // match too.
    const std::string text =
        maki::ascii_lower(std::string(attr_text(params, "hold")) + ";" + std::string(attr_text(params, "component")) +
                          ";" + std::string(attr_text(params, "param")));
    bool playlist = text.find("@all@") != std::string::npos;
    // Runs until a piece names the playlist editor or the last piece is done; "@all@" skips it.
    for (std::size_t start = 0; !playlist;) {
        const std::size_t end = text.find(';', start);
        const std::string_view piece =
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        playlist = engine::container_component_guid(piece) == PLAYLIST_EDITOR_GUID;
        // No further separator means this was the last piece.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // A holder of anything else keeps the None visual and an empty key.
    if (!playlist)
        return;
    view.visual = visuals::PlaylistEditor{};
    view.key = "playlist";
}

}  // namespace tolvex::wal::views
