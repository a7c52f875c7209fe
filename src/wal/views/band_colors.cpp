/*
 * Chooses the colour of one visualiser band and appends it, so the list is in band order only if
 * the caller asks in that order. Parameters come first and a computed ramp is the fallback.
 */
#include "wal/views/band_colors.h"

#include "wal/engine/skin_objects/object_params.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tolvex::wal::views {

namespace {

raster::SkinColor ramp_color(std::int32_t band) {
    // Band 1 gives c = 0 and the colour 255, 80, 40; band 16 gives c = 1 and 0, 255, 40.
    const float c = float(band - 1) / 15.0f;
    const auto channel = [](float value) { return std::uint8_t(std::trunc(std::clamp(value, 0.0f, 255.0f))); };
    return raster::SkinColor{channel((1.0f - c) * 255.0f), channel(c * 175.0f + 80.0f), 40, 255};
}

}  // namespace

void vis_band_color(std::vector<raster::SkinColor>& colors, const model::SkinModel& skin,
                    const engine::ParamList& params, std::int32_t band) {
    auto text = engine::find_param_value("colorband" + std::to_string(band), params);
    if (!text)
        text = engine::find_param_value("colorallbands", params);
    std::optional<raster::SkinColor> color;
    // A band's own text that does not resolve goes straight to the ramp; "colorallbands" is not
    // tried then.
    if (text)
        color = raster::resolve_skin_color(skin, *text);
    colors.push_back(color.value_or(ramp_color(band)));
}

}  // namespace tolvex::wal::views
