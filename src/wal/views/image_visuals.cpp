/*
 * Decides what image-like objects show. image_visual picks a rule by widget kind, and the rule
 * reads the object's parameters and state, writes a key describing the result into the view, and
 * fetches a bitmap or painted picture through the shared caches. Where the picture is painted, the
 * same key names it in the cache, so a value that alters the painting has to be part of the key.
 * Some rules also set the region in which the object can be hit. The small text helpers at the end
 * keep the key parts uniform.
 */
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/unicode_text.h"
#include "wal/raster/composites.h"
#include "wal/raster/gradient_stops.h"
#include "wal/views/visual_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tolvex::wal::views {

namespace {

using engine::attr_text;
using engine::find_param_value;
using engine::WidgetKind;

// These are parameter names in the order paint_nine_slice expects its pieces; reordering them
// would put pieces in the wrong places.
constexpr std::array<std::string_view, 9> GRID_PARTS{"topleft", "top",        "topright", "left",       "middle",
                                                     "right",   "bottomleft", "bottom",   "bottomright"};

void set_image(ObjectView& view, const std::optional<DrawableImage>& image) {
    // Without a picture the view's visual stays as it was.
    if (image)
        view.visual = visuals::Image{*image};
}

// Backgrounds and layers: the bitmap, tiled to the object's size or at its own size with its alpha region.
void shared_image_rule(const VisualInput& input, ObjectView& view, std::string_view name) {
    const auto& params = input.record.params;
    const bool tile = maki::parse_bool_text(attr_text(params, "tile"), false);
    // Without a bitmap name the view is left untouched, key included.
    if (name.empty())
        return;
    const std::int32_t w = input.record.rect.w;
    const std::int32_t h = input.record.rect.h;
    view.key = std::string(name) + "|" + flag_text(tile) + "|" + size_text(w, h) + "|" +
               std::to_string(input.record.change_counter);
    // The object's size is handed over only when tiling; otherwise the bitmap is asked for without
    // a target size.
    set_image(view, cached_skin_bitmap(input.caches, input.skin, name,
                                       tile ? std::optional<TileSize>(TileSize{w, h}) : std::nullopt));
    // A tiled object gets no hit region from this rule.
    if (tile)
        return;
    // This key leaves out the change counter that view.key carries, so a mere change of the
    // counter asks for the same region again.
    const std::string region_key = std::string(name) + "|" + size_text(w, h);
    view.hit_region = cached_region(input.caches, input.skin, region_key, std::nullopt, name, w, h).region;
}

void button_rule(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    std::string image(attr_text(params, "image"));
    std::string down(attr_text(params, "downimage"));
    std::string hover(attr_text(params, "hoverimage"));
    std::string active;
    // The state number is appended to all three names, so "btn" in state 2 asks for "btn2". This
    // kind has no active image.
    if (input.record.kind == WidgetKind::NStatesButton) {
        const std::string state = std::to_string(input.record.nstates_state);
        image += state;
        down += state;
        hover += state;
    } else {
        active = std::string(attr_text(params, "activeimage"));
    }
    std::string chosen = image;
    // Dragging wins over hovering, and hovering over the activated state. The raw parameters are
    // tested because the names built above are never empty once a state number is appended. A
    // state without its own image falls through to the next test and finally to the normal image.
    if (input.record.dragging && !attr_text(params, "downimage").empty())
        chosen = down;
    else if (input.record.mouse_inside && !attr_text(params, "hoverimage").empty())
        chosen = hover;
    else if (!active.empty() && input.record.activated)
        chosen = active;
    view.key = chosen + "|" + std::to_string(input.record.change_counter);
    set_image(view, cached_skin_bitmap(input.caches, input.skin, chosen, std::nullopt));
}

void status_rule(const VisualInput& input, ObjectView& view) {
    const std::int32_t status = input.engine.last_player.status;
    // Status 1 selects the play bitmap and -1 the pause bitmap; any other value shows the stop
    // bitmap.
    const std::string_view name = attr_text(input.record.params, status == 1    ? "playbitmap"
                                                                 : status == -1 ? "pausebitmap"
                                                                                : "stopbitmap");
    view.key = std::string(name);
    set_image(view, cached_skin_bitmap(input.caches, input.skin, name, std::nullopt));
}

void animated_layer_rule(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    const std::int32_t w = input.record.rect.w;
    const std::int32_t h = input.record.rect.h;
    // The values are matched by position: frame height comes before frame width, and the object's
    // height before its width. Swapping two of these integers would still compile.
    const StripRecipe recipe{std::string(attr_text(params, "image")),
                             engine::attr_int(params, "frameheight", 0),
                             engine::attr_int(params, "framewidth", 0),
                             h,
                             w,
                             input.record.frame};
    view.key = recipe.image + "|" + std::to_string(recipe.frame) + "|" + size_text(w, h);
    // The suffix keeps the region's key apart from the picture's, which is view.key itself.
    const auto region = cached_region(input.caches, input.skin, view.key + "|hit", recipe, recipe.image, w, h).region;
    // When the cache gives no region, one made from {} takes its place, whereas shared_image_rule
    // stores what it was given.
    view.hit_region = region ? region : raster::new_region_rc({});
    set_image(view, cached_painted(input.caches, view.key, [&] { return strip_frame(input.skin, recipe); }));
}

std::int32_t filled_length(double fraction, std::int32_t length) {
    // The fraction of a pixel is dropped: 0.5 of 75 gives 37.
    return maki::saturate_to_i32(std::trunc(fraction * double(length)));
}

void grid_rule(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    std::array<std::string, 9> names;
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = std::string(attr_text(params, GRID_PARTS[i]));
        joined += (i ? "," : "") + names[i];
    }
    // A plain grid keeps 1.0 and so its full size; only a progress grid is shortened.
    double fraction = 1.0;
    if (input.record.kind == WidgetKind::ProgressGrid) {
        const engine::PlayerSnapshot& player = input.engine.last_player;
        // An unknown or zero length counts as no progress, which also avoids the division by zero.
        // At 30000 of 120000 ms the fraction is 0.25, and a grid 200 wide is painted 50 wide.
        fraction =
            player.length_ms <= 0 ? 0.0 : std::clamp(double(player.position_ms) / double(player.length_ms), 0.0, 1.0);
    }
    const std::string orientation = maki::ascii_lower(attr_text(params, "orientation"));
    std::int32_t w = input.record.rect.w;
    std::int32_t h = input.record.rect.h;
    // Both vertical words shorten the height; any other text, or none, shortens the width. The
    // frame is painted anew at the shorter size, not cut from a full one, so its end pieces remain
    // part of it.
    if (orientation == "top" || orientation == "bottom")
        h = filled_length(fraction, h);
    else
        w = filled_length(fraction, w);
    // The shortened size is in the key, so progress that does not move the edge by a whole pixel
    // keeps the same key.
    view.key = joined + "|" + size_text(w, h);
    set_image(view, cached_painted(input.caches, view.key, [&] {
                  // Negative sides are raised to 0 for the painter, whose canvas is at least one
                  // pixel.
                  return raster::paint_nine_slice(input.skin, names, std::max(w, 0), std::max(h, 0));
              }));
}

void rect_rule(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    // A missing or unreadable colour becomes opaque black.
    const raster::SkinColor color =
        raster::resolve_skin_color(input.skin, attr_text(params, "color")).value_or(raster::SkinColor{0, 0, 0, 255});
    const bool filled = maki::parse_bool_text(attr_text(params, "filled"), true);
    if (filled) {
        // A fill carries only its colour, so its key needs no size and stays the same when the
        // object is resized. The outline below is a picture of fixed size and has w and h in its
        // key.
        view.key = raster::color_key_text(color);
        view.visual = visuals::Fill{color};
        return;
    }
    const std::int32_t w = input.record.rect.w;
    const std::int32_t h = input.record.rect.h;
    view.key = "outline|" + raster::color_key_text(color) + "|" + size_text(w, h);
    set_image(view, cached_outline_image(input.caches, view.key, w, h, color));
}

double coordinate(const engine::ParamList& params, std::string_view name, double default_value) {
    const auto value = find_param_value(name, params);
    // A missing parameter and an unreadable one both end in the default. With all four missing,
    // the gradient runs from corner (0, 0) to corner (1, 1).
    const auto number = value ? maki::parse_float_text(*value) : std::nullopt;
    return number.value_or(default_value);
}

void gradient_rule(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    const raster::GradientVector vector{coordinate(params, "gradient_x1", 0.0), coordinate(params, "gradient_y1", 0.0),
                                        coordinate(params, "gradient_x2", 1.0), coordinate(params, "gradient_y2", 1.0)};
    const std::string_view points = attr_text(params, "points");
    const std::int32_t w = input.record.rect.w;
    const std::int32_t h = input.record.rect.h;
    // The points go into the key as raw text, so they are parsed only inside the painter. Two
    // spellings of the same stops therefore have different keys. The default vector is written as
    // "grad|[0, 0, 1, 1]|".
    view.key = "grad|[" + number_text(vector.x1) + ", " + number_text(vector.y1) + ", " + number_text(vector.x2) +
               ", " + number_text(vector.y2) + "]|" + std::string(points) + "|" + size_text(w, h);
    set_image(view, cached_painted(input.caches, view.key, [&] {
                  const auto stops = raster::read_gradient_stops(points);
                  return raster::paint_gradient(w, h, vector, stops);
              }));
}

}  // namespace

std::string flag_text(bool value) {
    return value ? "true" : "false";
}

std::string rect_key_text(const raster::RegionRect& rect) {
    return "[" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " + std::to_string(rect.width) + ", " +
           std::to_string(rect.height) + "]";
}

std::string number_text(double value) {
    char buffer[32];
    // Without a format, to_chars writes the shortest text that reads back as the same double, so
    // different coordinates do not share a key. That takes at most 24 characters, which fits the
    // buffer. No terminator is written, hence the end pointer below.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

void image_visual(const VisualInput& input, ObjectView& view) {
    const auto& params = input.record.params;
    switch (input.record.kind) {
        case WidgetKind::Layout:
        case WidgetKind::Group:
            shared_image_rule(input, view, attr_text(params, "background"));
            break;
        case WidgetKind::Layer: {
            const auto regionop = find_param_value("regionop", params);
            const auto number = regionop ? maki::parse_int_text(*regionop) : std::nullopt;
            // A negative "regionop" makes the layer pictureless: it gets a region made from {} and
            // returns before a key or image is set. Zero, a positive number or an unreadable text
            // is drawn as usual.
            if (number && *number < 0) {
                view.hit_region = raster::new_region_rc({});
                return;
            }
            shared_image_rule(input, view, attr_text(params, "image"));
            break;
        }
        case WidgetKind::Button:
        case WidgetKind::ToggleButton:
        case WidgetKind::NStatesButton:
            button_rule(input, view);
            break;
        case WidgetKind::Status:
            status_rule(input, view);
            break;
        case WidgetKind::AnimatedLayer:
            animated_layer_rule(input, view);
            break;
        case WidgetKind::Grid:
        case WidgetKind::ProgressGrid:
            grid_rule(input, view);
            break;
        case WidgetKind::Rect:
            rect_rule(input, view);
            break;
        case WidgetKind::Gradient:
            gradient_rule(input, view);
            break;
        // Other widget kinds leave the view as the caller passed it.
        default:
            break;
    }
}

}  // namespace tolvex::wal::views
