// The built-in world map: the projection's fixed points, the shipped block decoded whole (every byte
// used, the totals, France's and the United States' boxes, Fiji's label), lookups by code, and blocks
// cut short or carrying malformed names.

#include "radio/world_map.h"

#include "framework/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvex::radio {
namespace {

// Checks the built-in world map from its projection to the lookups by country code. world_map_data
// gives the packed bytes, decode_world_map turns them into records or into no map at all,
// load_world_map answers a failure with an empty map and a logged error, and world_map hands out
// the decoded map. This function runs the record layout backwards: 2 bytes of code, a length byte
// for each of two names, 4 for the label, 2 for the outline count, then 2 per outline and 4 per
// point. one_record_block writes small blocks in the same layout for the malformed cases.
std::size_t encoded_size(const WorldMap& map) {
    std::size_t bytes = 0;
    for (const MapCountry& country : map) {
        bytes += 2 + 1 + 1 + 4 + 2;
        bytes += country.name.size() + country.name_pt.size();
        for (const MapOutline& outline : country.outlines)
            bytes += 2 + 4 * outline.size();
    }
    return bytes;
}

TEST(WorldMapProjection, FixedPoints) {
    struct Case {
        float lon, lat, x, y;
    };
    // x runs evenly from 0 at -180 to 1 at 180, so 177.98 gives 357.98 / 360 = 0.994389. y is 0.5
    // at the equator and grows southwards; the poles stop just short of 0 and 1.
    const std::vector<Case> cases{
        {-180.0f, 0.0f, 0.0f, 0.5f},
        {180.0f, 0.0f, 1.0f, 0.5f},
        {0.0f, -90.0f, 0.5f, 0.9983619f},
        {0.0f, 90.0f, 0.5f, 0.0016382f},
        {177.98f, -17.83f, 0.99438882f, 0.55034709f},
    };
    for (const Case& c : cases) {
        const MapPoint point = project_lon_lat(c.lon, c.lat);
        EXPECT_FLOAT_EQ(point.x, c.x) << c.lon << "," << c.lat;
        // y is compared with a wider margin than x, because a Mercator latitude goes through
        // functions whose last digits can differ between math libraries.
        EXPECT_NEAR(point.y, c.y, 1e-6f) << c.lon << "," << c.lat;
    }
    EXPECT_EQ(project_lon_lat(0.0f, 83.5f).y, MAP_TOP);
    EXPECT_EQ(project_lon_lat(0.0f, -58.0f).y, MAP_BOTTOM);
    // Latitude is clamped at 85 degrees, since the Mercator projection runs to infinity at the
    // poles.
    EXPECT_EQ(project_lon_lat(0.0f, -90.0f), project_lon_lat(0.0f, -85.0f));
    // 200 degrees gives 380 / 360, about 1.056, so callers must expect x beyond the right edge.
    EXPECT_GT(project_lon_lat(200.0f, 0.0f).x, 1.0f) << "longitude is not clamped";
}

TEST(WorldMapData, TheShippedBlockDecodesWhole) {
    const std::span<const std::uint8_t> data = world_map_data();
    // This size and the totals below describe the shipped bytes exactly, so a change to the block
    // has to bring these numbers along.
    ASSERT_EQ(data.size(), 48088u);
    const auto map = decode_world_map(data);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), WORLD_MAP_RECORDS);
    // The decoder ignores bytes after the last record, so its success alone would not show that
    // nothing is left over.
    EXPECT_EQ(encoded_size(*map), data.size()) << "every byte belongs to a record";

    std::size_t outlines = 0, points = 0, shortest = SIZE_MAX, longest = 0, same_names = 0;
    for (const MapCountry& country : *map) {
        outlines += country.outlines.size();
        same_names += country.name == country.name_pt ? 1 : 0;
        EXPECT_FALSE(country.name_pt.empty()) << country.name;
        for (const MapOutline& outline : country.outlines) {
            points += outline.size();
            shortest = std::min(shortest, outline.size());
            longest = std::max(longest, outline.size());
            EXPECT_EQ(outline.front(), outline.back()) << country.name << ": an outline is closed";
        }
    }
    EXPECT_EQ(outlines, 289u);
    EXPECT_EQ(points, 10654u);
    // A closed outline repeats its first point at the end, so four points make a triangle.
    EXPECT_EQ(shortest, 4u);
    EXPECT_EQ(longest, 556u);
    EXPECT_EQ(same_names, 39u);

    EXPECT_EQ(map->front().code, "FJ");
    EXPECT_EQ(map->front().name, "Fiji");
    // The label is the projection of 177.98, -17.83, the last of the fixed points tested above.
    EXPECT_FLOAT_EQ(map->front().label.x, 0.99438882f);
    EXPECT_FLOAT_EQ(map->front().label.y, 0.55034709f);
    EXPECT_EQ(map->back().name, "S. Sudan");

    const MapCountry* canada = find_map_country(*map, "CA");
    ASSERT_TRUE(canada);
    EXPECT_EQ(canada->outlines.size(), 30u);
    std::size_t antarctica = 0;
    for (const MapOutline& outline : find_map_country(*map, "AQ")->outlines)
        antarctica = std::max(antarctica, outline.size());
    EXPECT_EQ(antarctica, 556u);

    const MapCountry* france = find_map_country(*map, "FR");
    ASSERT_TRUE(france);
    ASSERT_EQ(france->outlines.size(), 3u);
    EXPECT_EQ(france->outlines[0].size(), 19u);
    EXPECT_EQ(france->outlines[1].size(), 48u);
    EXPECT_EQ(france->outlines[2].size(), 7u);
    // `bounds` spans all the outlines, overseas ones included, and is about 0.178 wide here.
    // `main_bounds` covers the mainland alone, about 0.035, so the two are not interchangeable.
    EXPECT_NEAR(france->bounds.min_x, 0.34856f, 1e-5f) << "French Guiana";
    EXPECT_NEAR(france->bounds.max_x, 0.52656f, 1e-5f) << "Corsica";
    EXPECT_NEAR(france->main_bounds.min_x, 0.48725f, 1e-5f) << "the mainland";
    EXPECT_NEAR(france->main_bounds.max_x, 0.52250f, 1e-5f);

    const MapCountry* states = find_map_country(*map, "US");
    std::size_t largest = 0;
    for (const MapOutline& outline : states->outlines)
        largest = std::max(largest, outline.size());
    EXPECT_EQ(largest, 233u);
    EXPECT_LT(states->main_bounds.max_y - states->main_bounds.min_y, states->bounds.max_y - states->bounds.min_y)
        << "the contiguous states only";

    const MapCountry* south_africa = find_map_country(*map, "ZA");
    EXPECT_EQ(south_africa->outlines.size(), 2u) << "Lesotho's border is its hole";
    EXPECT_EQ(find_map_country(*map, "TZ")->name_pt, "Tanz\u00e2nia");
    EXPECT_EQ(find_map_country(*map, "FK")->name_pt, "Ilhas Malvinas");
}

TEST(WorldMapData, LookupsByCode) {
    const WorldMap& map = world_map();
    ASSERT_EQ(map.size(), WORLD_MAP_RECORDS);
    struct Case {
        std::string code;
        const char* name;  // nullptr: none
    };
    // Either case is accepted, but the code must have exactly two letters. The byte d9 is `Y` (59)
    // with its top bit set, so a case conversion that drops that bit would wrongly find `CY`.
    const std::vector<Case> cases{
        {"cy", "N. Cyprus"}, {"CY", "N. Cyprus"}, {"so", "Somalia"}, {"xk", "Kosovo"},
        {"C", nullptr},      {"", nullptr},       {"CYP", nullptr},  {"c\xd9", nullptr},
    };
    for (const Case& c : cases) {
        const MapCountry* found = find_map_country(c.code);
        if (!c.name)
            EXPECT_EQ(found, nullptr) << c.code;
        else
            EXPECT_EQ(found ? found->name : std::string("none"), c.name) << c.code;
    }
    const MapCountry& tanzania = *find_map_country("TZ");
    EXPECT_EQ(map_country_name(tanzania, true), "Tanz\u00e2nia");
    EXPECT_EQ(map_country_name(tanzania, false), "Tanzania");
    // Compares addresses, not contents: both calls must hand out the same map object.
    EXPECT_EQ(&world_map(), &map) << "decoded once";
}

// Repeats one record WORLD_MAP_RECORDS times, because a block with fewer records counts as cut
// short. `name` must stay below 256 bytes and `outlines` below 256, as each is stored here in a
// single byte.
std::vector<std::uint8_t> one_record_block(std::string_view name, std::uint16_t outlines) {
    std::vector<std::uint8_t> block;
    for (std::size_t i = 0; i < WORLD_MAP_RECORDS; ++i) {
        block.insert(block.end(), {'a', 'b', static_cast<std::uint8_t>(name.size())});
        block.insert(block.end(), name.begin(), name.end());
        // A zero length for the second name, four bytes of label, then the outline count with its
        // low byte first.
        block.insert(block.end(), {0, 0, 0, 0, 0, static_cast<std::uint8_t>(outlines), 0});
        // Each outline is a point count of 1 and two 16-bit coordinates, low byte first: 0x2710 is
        // 10000, in hundredths of a degree.
        for (std::uint16_t r = 0; r < outlines; ++r)
            block.insert(block.end(), {1, 0, 0x10, 0x27, 0x10, 0x27});  // one point at (100, 100)
    }
    return block;
}

TEST(WorldMapData, MalformedAndShortBlocks) {
    // Names are read lossily; a record without outlines keeps an empty box and zero main bounds.
    auto lossy = decode_world_map(one_record_block("\xc3(", 0));
    ASSERT_TRUE(lossy);
    EXPECT_EQ(lossy->front().name, "\xef\xbf\xbd(");
    EXPECT_EQ(lossy->front().name_pt, "");
    EXPECT_EQ(lossy->front().main_bounds, MapBounds{});
    // An empty box is inside out, with its minimum at the largest float and above its maximum.
    // Code that uses `bounds` has to allow for this when a country has no outlines.
    EXPECT_GT(lossy->front().bounds.min_x, lossy->front().bounds.max_x);
    EXPECT_EQ(lossy->front().bounds.min_x, 3.4028235e38f);

    const auto two = decode_world_map(one_record_block("X", 2));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->front().outlines.size(), 2u);

    // Bytes after the last record are ignored; one byte short is no map at all.
    auto longer = one_record_block("X", 1);
    longer.push_back(7);
    EXPECT_TRUE(decode_world_map(longer));
    const std::span<const std::uint8_t> shipped = world_map_data();
    // One byte missing, a single byte, nothing at all, and a cut far inside the block: each has to
    // give an empty map and exactly one log record.
    for (const std::size_t cut : {shipped.size() - 1, std::size_t{1}, std::size_t{0}, std::size_t{5000}}) {
        // A new capture for each cut keeps the records of earlier cuts out of the count.
        framework::log::Capture capture;
        EXPECT_TRUE(load_world_map(shipped.first(cut)).empty()) << cut;
        EXPECT_EQ(capture.records_of(WORLD_MAP_LOG_TARGET).size(), 1u);
        EXPECT_TRUE(
            capture.contains(framework::log::Level::Error, WORLD_MAP_LOG_TARGET, "the world map is unreadable"));
    }
    // A point count larger than the data is refused before anything is reserved for it.
    auto huge = one_record_block("X", 1);
    // The block ends with its last outline, two bytes of count and four of one point, so the count
    // sits at size - 6 and size - 5. Setting both to ff claims 65535 points where the data holds
    // one.
    huge[huge.size() - 6] = 0xff;
    huge[huge.size() - 5] = 0xff;
    EXPECT_FALSE(decode_world_map(huge));
}

}  // namespace
}  // namespace tolvex::radio
