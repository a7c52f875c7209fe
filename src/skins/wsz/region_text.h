#pragma once
// Window regions of a classic skin ("region.txt"): polygons per section ("normal", "windowshade",
// "equalizer", "equalizerws"), which clip the sprites of those windows. Reading never fails: what it does
// not understand contributes nothing. A section keeps at most 10,000 points and 10,000 polygons, so a
// hostile file costs little to read and to apply; real skins use a few dozen points.
// Pure functions; any thread.

#include "skins/wsz/skin_bitmap.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

inline constexpr std::size_t MAX_REGION_POINTS = 10'000;
inline constexpr std::size_t MAX_REGION_POLYGONS = 10'000;

struct RegionPoint {
    float x = 0;
    float y = 0;

    bool operator==(const RegionPoint&) const = default;
};

using RegionPolygon = std::vector<RegionPoint>;
// Section name (ASCII lower-cased) to its polygons; the empty name holds what came before any header.
using RegionMap = std::map<std::string, std::vector<RegionPolygon>, std::less<>>;

// Reads the decoded text: "[section]" headers, "NumPoints=" counts and "PointList=" coordinates (see
// the .cpp for the exact rules).
[[nodiscard]] RegionMap parse_region_txt(std::string_view text);

// Clears the alpha of every pixel whose centre lies inside none of the polygons (even-odd rule within a
// polygon, union between them); red, green and blue stay. No polygons: the bitmap keeps every pixel.
void apply_region_mask(const std::vector<RegionPolygon>& polygons, SkinBitmap& bitmap);

}  // namespace tolvex::skins
