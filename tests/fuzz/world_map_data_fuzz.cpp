// The world map block read by the map's decoder. Promises held: a block either decodes to exactly the
// fixed number of records or to nothing; every outline's points are finite and inside the projected
// map's range; each record's bounds hold all of its points and its main bounds are those of one of its
// outlines; names are well-formed UTF-8.

#include "framework/core/utf8_repair.h"
#include "fuzz/support/fuzz_support.h"
#include "radio/world_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

namespace radio = tolvex::radio;
using tolvex::fuzz::check;

void check_country(const radio::MapCountry& country) {
    check(framework::core::is_valid_utf8(country.name) && framework::core::is_valid_utf8(country.name_pt),
          "a name not well-formed");
    bool main_found = std::ranges::all_of(country.outlines, [](const radio::MapOutline& o) { return o.empty(); });
    for (const radio::MapOutline& outline : country.outlines) {
        radio::MapBounds box{1e30f, 1e30f, -1e30f, -1e30f};
        for (const radio::MapPoint& point : outline) {
            check(std::isfinite(point.x) && std::isfinite(point.y), "a point not finite");
            check(point.y >= 0.0f && point.y <= 1.0f, "a point outside the projected latitudes");
            check(point.x >= country.bounds.min_x && point.x <= country.bounds.max_x &&
                      point.y >= country.bounds.min_y && point.y <= country.bounds.max_y,
                  "a point outside the record's bounds");
            box = {std::min(box.min_x, point.x), std::min(box.min_y, point.y), std::max(box.max_x, point.x),
                   std::max(box.max_y, point.y)};
        }
        main_found = main_found || (!outline.empty() && box == country.main_bounds);
    }
    check(main_found, "main bounds of no outline");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto map = radio::decode_world_map(std::span<const std::uint8_t>(data, size));
    if (!map)
        return 0;
    check(map->size() == radio::WORLD_MAP_RECORDS, "a map with another number of records");
    for (const radio::MapCountry& country : *map)
        check_country(country);
    return 0;
}
