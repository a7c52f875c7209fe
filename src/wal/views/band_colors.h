#pragma once
// The 16 band colours of a spectrum visualiser: "colorband<i>", else "colorallbands", resolved as skin
// colours; a missing or unresolvable text gives the built-in ramp from red (band 1) to green (band 16).
// Pure functions; engine thread (they read the object's parameters and the skin's colours).

#include "wal/engine/core/gui_record.h"
#include "wal/model/skin_model.h"
#include "wal/raster/skin_colors.h"

#include <cstdint>
#include <vector>

namespace tolvex::wal::views {

// Appends band i's colour (i from 1 to 16).
void vis_band_color(std::vector<raster::SkinColor>& colors, const model::SkinModel& skin,
                    const engine::ParamList& params, std::int32_t band);

}  // namespace tolvex::wal::views
