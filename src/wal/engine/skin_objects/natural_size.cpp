/*
 * Works out how large an object would be from its parameters, the skin's bitmaps and its text.
 * natural_size picks a rule by widget kind and hands over to a helper for it. The helpers share
 * one convention: a picture that is not named gives (0, 0), a named one that the skin lacks gives
 * the 64 by 64 placeholder. animation_frame_count departs from that convention and also reads the
 * object's laid-out rectangle, so its answer can change after a layout.
 */
#include "wal/engine/skin_objects/natural_size.h"

#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/text_display.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <limits>

namespace tolvex::wal::engine {

namespace {

using Size = std::pair<std::int32_t, std::int32_t>;

// A bitmap that the skin does not have still takes room, so a missing picture shows as a gap.
constexpr Size MISSING_BITMAP{64, 64};

// Gives none for an unknown bitmap, so that callers can choose between the placeholder, another
// picture and zero.
std::optional<Size> bitmap(const SkinEngine& engine, std::string_view id) {
    const auto size = engine.skin->bitmap_size(id);
    if (!size)
        return std::nullopt;
    return Size{size->w, size->h};
}

// The last "image": missing or empty gives (0, 0); a bitmap not found (64, 64).
Size image_size(const SkinEngine& engine, const ParamList& params) {
    const auto image = find_param_value("image", params);
    if (!image || image->empty())
        return {0, 0};
    return bitmap(engine, *image).value_or(MISSING_BITMAP);
}

// Measures the displayed text by its count of code points, not bytes. A bitmap font gives count
// times (character width plus spacing): 10 characters of width 5 and spacing 1 make 60. Otherwise
// the size is estimated: 5 characters at the default font size 14 give 38.5, cut to 38, with a
// height of 14 + 2 = 16.
Size text_size(const SkinEngine& engine, std::uint32_t id, const ParamList& params) {
    const std::string text = text_display_value(engine, id);
    const auto characters = static_cast<std::int64_t>(maki::code_point_count(text));
    const std::int32_t font_size = attr_int_if_set(params, "fontsize").value_or(14);
    const std::string font = maki::ascii_lower(find_param_value("font", params).value_or(""));
    if (const auto metrics = engine.skin->bitmap_font(font)) {
        return {saturate_int32(characters * (static_cast<std::int64_t>(metrics->char_width) + metrics->h_spacing)),
                metrics->char_height};
    }
    // Without a bitmap font a character is taken as 0.55 of the font size wide (single precision).
    const float product = static_cast<float>(font_size) * static_cast<float>(characters) * 0.55f;
    // Converting a float outside the int32 range is undefined, so both ends are tested before the
    // cast. A negative "fontsize" can make the product negative.
    std::int32_t width = 0;
    if (product >= 2147483647.0f)
        width = std::numeric_limits<std::int32_t>::max();
    else if (product <= -2147483648.0f)
        width = std::numeric_limits<std::int32_t>::min();
    else
        width = static_cast<std::int32_t>(product);
    return {width, saturate_int32(static_cast<std::int64_t>(font_size) + 2)};
}

// The two sides fall back separately, from "default_w" or "default_h" to the background bitmap to
// 320 by 200. A 400 by 300 background with default_w=500 gives (500, 300).
Size container_size(const SkinEngine& engine, const ParamList& params) {
    if (params.empty())
        return {320, 200};
    std::optional<Size> background;
    if (const auto name = find_param_value("background", params); name && !name->empty())
        background = bitmap(engine, *name).value_or(MISSING_BITMAP);
    const std::int32_t w = attr_int_if_set(params, "default_w").value_or(background ? background->first : 320);
    const std::int32_t h = attr_int_if_set(params, "default_h").value_or(background ? background->second : 200);
    return {w, h};
}

Size status_size(const SkinEngine& engine, const ParamList& params) {
    // Searches from the back for the last "playbitmap" that is not empty, so a later empty entry
    // does not hide an earlier usable one. Once one is found, "stopbitmap" is not consulted, even
    // if the skin lacks the bitmap.
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
        if (it->first == "playbitmap" && !it->second.empty())
            return bitmap(engine, it->second).value_or(MISSING_BITMAP);
    }
    const auto stop = find_param_value("stopbitmap", params);
    if (!stop || stop->empty())
        return {0, 0};
    return bitmap(engine, *stop).value_or(MISSING_BITMAP);
}

}  // namespace

std::pair<std::int32_t, std::int32_t> natural_size(const SkinEngine& engine, std::uint32_t id) {
    const GuiRecord* record = gui_record(engine, id);
    if (!record)
        return {0, 0};
    const ParamList& params = record->params;
    switch (record->kind) {
        case WidgetKind::Layout:
        case WidgetKind::Group:
            return container_size(engine, params);
        case WidgetKind::Layer:
        case WidgetKind::Button:
        case WidgetKind::ToggleButton:
            return image_size(engine, params);
        case WidgetKind::NStatesButton: {
            const auto image = find_param_value("image", params);
            // The states are separate bitmaps with a number after the name: for image=rep the size
            // comes from rep0. If that is missing, the plain name is tried, with its placeholder.
            if (image) {
                if (const auto first = bitmap(engine, std::string(*image) + "0"))
                    return *first;
            }
            return image_size(engine, params);
        }
        case WidgetKind::Text:
            return text_size(engine, id, params);
        case WidgetKind::Status:
            return status_size(engine, params);
        case WidgetKind::AnimatedLayer: {
            Size size = image_size(engine, params);
            // The bitmap holds the frames side by side or stacked, so a positive frame size
            // replaces the bitmap's size on that side; zero or negative values are ignored.
            if (const auto w = attr_int_if_set(params, "framewidth"); w && *w >= 1)
                size.first = *w;
            if (const auto h = attr_int_if_set(params, "frameheight"); h && *h > 0)
                size.second = *h;
            return size;
        }
        default:
            return {0, 0};
    }
}

// The first rule that applies decides, with "frameheight" ahead of "framewidth": a bitmap 480 high
// with frameheight=120 has 4 frames, whatever its width. Divisions drop the remainder.
std::int32_t animation_frame_count(const SkinEngine& engine, std::uint32_t id) {
    const GuiRecord* record = gui_record(engine, id);
    if (!record)
        return 1;
    const auto image = find_param_value("image", record->params);
    // A missing bitmap counts as 0 by 0 here, not as the placeholder, so it comes out as one
    // frame.
    const Size size = image ? bitmap(engine, *image).value_or(Size{0, 0}) : Size{0, 0};
    // A frame larger than the bitmap divides to 0, which this raises to 1.
    const auto at_least_one = [](std::int32_t count) { return count < 2 ? 1 : count; };
    if (const auto fh = attr_int_if_set(record->params, "frameheight"); fh && *fh > 0)
        return at_least_one(size.second / *fh);
    if (const auto fw = attr_int_if_set(record->params, "framewidth"); fw && *fw > 0)
        return at_least_one(size.first / *fw);
    if (record->rect.w > 0 && record->rect.w < size.first)
        return at_least_one(size.first / record->rect.w);
    if (record->rect.h > 0 && record->rect.h < size.second)
        return at_least_one(size.second / record->rect.h);
    return 1;
}

}  // namespace tolvex::wal::engine
