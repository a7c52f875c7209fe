// The map's picture as a command list: nothing for an empty viewport; the dot radii by zoom and group;
// count tints (0.33 for the most stations, none for a country without, 0.05 for all while the counts
// are not known, 0.42 selected) and the selected outline; country names from 71 px (24 px when
// selected), drawn over the dots; marked stations drawn once with their names cut to 40
// characters; dimming under a filter; the keep rectangle one viewport beyond each edge; live pan offsets.

#include "radio/map_drawing.h"

#include "framework/ui/canvas/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tolvex::radio {
namespace {

namespace cv = framework::ui::canvas;
using framework::ui::Rgba;

// Each palette entry its own red channel, so a dump line names the entry.
MapPalette numbered_palette() {
    // Shifting by 16 puts n in the red byte: entry(11) is 0x0b0000 and dumps as "#0b0000ff" when
    // opaque. The last two digits stay free to show the opacity that the drawing applies.
    const auto entry = [](int n) { return Rgba::from_rgb(static_cast<std::uint32_t>(n) << 16); };
    return {entry(1), entry(2), entry(3), entry(4),  entry(5), entry(6),
            entry(7), entry(8), entry(9), entry(10), entry(11)};
}

// Splits the dump into its lines, so tests can look at a command by position as well as by text.
// getline drops the line ends and adds no empty string for a final newline, which keeps
// lines.back() on the last command.
std::vector<std::string> dump_lines(const cv::Drawing& drawing) {
    std::vector<std::string> lines;
    std::istringstream in(drawing.dump());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Counts by prefix, so the prefix has to be long enough to tell commands apart: "fill evenodd"
// leaves out "fill_style" and "fill_text", while a bare "fill" would count them too.
std::size_t count_lines(const std::vector<std::string>& lines, std::string_view start) {
    return static_cast<std::size_t>(
        std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(start); }));
}

// Compares the whole line, so coordinates have to be written exactly as the dump prints the float,
// for example 1.4399999 rather than 1.44.
bool has_line(const std::vector<std::string>& lines, std::string_view line) {
    return std::ranges::find(lines, line) != lines.end();
}

// One square country per record, `width` map units wide, its label in the middle.
MapCountry square_country(std::string code, std::string name, float x, float y, float width) {
    MapCountry country;
    country.code = std::move(code);
    country.name = std::move(name);
    // The second name differs from the first by its suffix, so a dump shows which of the two was
    // drawn.
    country.name_pt = country.name + " (pt)";
    // The ring is closed by hand: the fifth point repeats the first.
    country.outlines.push_back({{x, y}, {x + width, y}, {x + width, y + width}, {x, y + width}, {x, y}});
    country.label = {x + width / 2, y + width / 2};
    country.bounds = country.main_bounds = {x, y, x + width, y + width};
    return country;
}

Station located(std::string uuid, float lon, float lat, std::string name = "Station") {
    Station station;
    station.uuid = std::move(uuid);
    station.name = std::move(name);
    station.geo = GeoPoint{lon, lat};
    return station;
}

// Owns what the drawing input points at. A test changes the members and calls draw() again; the
// same input is used, so whatever an earlier part of the test set in it stays set until it is
// changed back.
struct DrawingFixture {
    WorldMap map;
    StationTable table;
    UuidSet saved;
    UuidSet listed;
    CountryCounts counts;
    MapPaintInput input;

    // With the centre at 0.5, 0.5 and 1024 px per map unit, a map coordinate times 1024 is the
    // screen coordinate. Longitude 0, latitude 0 therefore lands at 512, 512, and longitude 90 at
    // 0.75 * 1024 = 768.
    DrawingFixture() {
        // s = 1024 px per map unit: 1024 px wide, the height not limiting.
        input.view = MapView{0.5f, 0.5f, 1.0f, 1024.0f, 1024.0f};
        input.palette = numbered_palette();
    }
    // Points the input at this fixture's own members just before drawing. The counts are not set
    // here: a test that wants tints by count has to set input.counts itself.
    cv::Drawing draw() {
        input.map = &map;
        input.located = &table;
        input.saved_uuids = &saved;
        input.listed_uuids = &listed;
        return draw_world_map(input);
    }
};

TEST(MapDrawing, AnEmptyViewportDrawsNothing) {
    DrawingFixture f;
    // The full map is loaded so that an empty result comes from the viewport and not from having
    // nothing to draw. A zero on either side is enough, and so is a negative width.
    f.map = world_map();
    for (const auto& [w, h] : std::vector<std::pair<float, float>>{{0, 600}, {800, 0}, {-5, 10}}) {
        f.input.view.width = w;
        f.input.view.height = h;
        EXPECT_TRUE(f.draw().empty()) << w << "x" << h;
    }
    // The three values fit 1.6 + 0.55 * log2(zoom) held between 1.8 and 4.2. Zoom 1 would give 1.6
    // and is raised to 1.8, zoom 96 would give about 5.2 and is cut to 4.2, and zoom 8 gives 3.25
    // from inside the range.
    EXPECT_EQ(map_dot_radius(1), 1.8f);
    EXPECT_EQ(map_dot_radius(96), 4.2f);
    EXPECT_NEAR(map_dot_radius(8), 1.6f + 0.55f * 3, 1e-6f);
}

TEST(MapDrawing, DotGroupsAndMarkedStations) {
    DrawingFixture f;
    f.table["plain"] = located("plain", 0, 0);
    f.table["saved"] = located("saved", 90, 0);
    f.table["dim"] = located("dim", -90, 0);
    // This station is both playing and hovered further down, so it checks that two marks still
    // give one marked dot. Its name has 45 characters, five more than are drawn.
    f.table["both"] = located("both", 45, 0, std::string(45, 'n'));
    // Has no position, so it must add no arc to the counts below.
    f.table["nowhere"] = Station{.uuid = "nowhere"};
    f.saved = {"saved"};
    f.input.filter_active = true;
    // With the filter on, "dim" is neither listed, saved nor marked, and so is the one that gets
    // dimmed. "saved" and "both" are not listed either, yet they are expected at their usual
    // sizes.
    f.listed = {"plain"};
    f.input.playing = "both";
    f.input.hovered = "both";
    const auto lines = dump_lines(f.draw());

    EXPECT_EQ(lines.front(), "fill_style #010000ff");
    EXPECT_EQ(lines[1], "fill_rect 0 0 1024 1024");
    EXPECT_EQ(lines[3], "translate 0 0");
    // "plain", "saved" and "dim" give one arc each, and "both" gives two, because the playing
    // station also has a halo.
    EXPECT_EQ(count_lines(lines, "arc"), 5u) << "three dots, one marked dot and its halo";
    // At zoom 1 the plain radius is 1.8, and the dimmed one is 0.8 of it, 1.44. Longitude -90 lies
    // at 0.25 * 1024 = 256.
    EXPECT_TRUE(has_line(lines, "arc 256 512 1.4399999 0 6.2831855 cw")) << "dimmed";
    // Opacity shows as the last two hex digits: 0.35 * 255 rounds to 89, which is 59 in hex. The
    // halo's 0.22 becomes 56, or 38 in hex, in the same way.
    EXPECT_TRUE(has_line(lines, "fill_style #06000059")) << "dimmed at 0.35";
    EXPECT_TRUE(has_line(lines, "arc 512 512 1.8 0 6.2831855 cw")) << "plain";
    EXPECT_TRUE(has_line(lines, "arc 768 512 2.4 0 6.2831855 cw")) << "saved";
    // The radii build on the plain 1.8: a marked dot adds 3 and gives 4.8, and the halo adds 5
    // more and gives 9.8. The name starts 6 px right of the marked dot's edge, at 640 + 4.8 + 6 =
    // 650.8.
    EXPECT_TRUE(has_line(lines, "arc 640 512 9.8 0 6.2831855 cw")) << "the playing halo";
    EXPECT_TRUE(has_line(lines, "arc 640 512 4.8 0 6.2831855 cw")) << "the marked dot";
    EXPECT_TRUE(has_line(lines, "fill_style #08000038")) << "the halo at 0.22";
    const std::string forty = "\"" + std::string(40, 'n') + "\"";
    EXPECT_TRUE(has_line(lines, "stroke_text " + forty + " 650.8 512"));
    EXPECT_TRUE(has_line(lines, "fill_text " + forty + " 650.8 512"));
    EXPECT_EQ(lines.back(), "restore");

    // Without a filter nothing is dimmed; a saved station that is not listed keeps its style.
    f.input.filter_active = false;
    // The marks are cleared as well as the filter, so "both" falls back to a plain dot without a
    // halo.
    f.input.playing.reset();
    f.input.hovered.reset();
    f.input.selected = "saved";
    const auto plain = dump_lines(f.draw());
    EXPECT_TRUE(has_line(plain, "arc 256 512 1.8 0 6.2831855 cw"));
    EXPECT_TRUE(has_line(plain, "arc 768 512 4.8 0 6.2831855 cw")) << "selected, marked";
    // The four stations with a position give one arc each; being selected enlarges "saved" but
    // adds no halo.
    EXPECT_EQ(count_lines(plain, "arc"), 4u);
    EXPECT_TRUE(has_line(plain, "fill_style #070000ff")) << "a saved marked dot in the saved colour";
}

TEST(MapDrawing, TheKeepRectangleReachesOneViewportBeyondEachEdge) {
    struct Case {
        float center_x;
        bool drawn;
    };
    // A 100 px viewport at zoom 1 (s = 100); the station at map x 0.5 lands at (0.5 - cx) * 100 + 50.
    for (const Case& c : std::vector<Case>{{-0.9f, true}, {-1.1f, false}, {1.9f, true}, {2.1f, false}}) {
        // A new fixture per case keeps the cases apart. The centres put the station at x = 190,
        // 210, -90 and -110, and the rectangle reaches from -100 to 200, so the first and third
        // are drawn.
        DrawingFixture f;
        f.input.view = MapView{c.center_x, 0.5f, 1.0f, 100.0f, 100.0f};
        f.table["s"] = located("s", 0, 0);
        EXPECT_EQ(count_lines(dump_lines(f.draw()), "arc"), c.drawn ? 1u : 0u) << c.center_x;
    }
}

TEST(MapDrawing, TintsOutlinesAndNames) {
    DrawingFixture f;
    // 70, 71 and 50 px wide at s = 1024, and one far outside the keep rectangle.
    f.map.push_back(square_country("AA", "Seventy", 0.1f, 0.1f, 70.0f / 1024.0f));
    // One pixel wider than the country before it, which puts the two on either side of the limit
    // for names. Its label lies at 0.3 * 1024 + 35.5 = 342.7 across and 0.1 * 1024 + 35.5 = 137.9
    // down.
    f.map.push_back(square_country("BB", "Seventyone", 0.3f, 0.1f, 71.0f / 1024.0f));
    f.map.push_back(square_country("CC", "Fifty", 0.5f, 0.1f, 50.0f / 1024.0f));
    // Starts at x = 5120, far past the 2048 where the keep rectangle ends, so it must add neither
    // fills nor a name.
    f.map.push_back(square_country("DD", "Away", 5.0f, 0.1f, 0.1f));
    // "AA" has the highest count and so takes the strongest tint. "CC" is left out on purpose, to
    // show what a missing entry does when the counts are known.
    f.counts = {{"AA", 100}, {"BB", 9}};
    f.input.counts = &f.counts;
    const auto lines = dump_lines(f.draw());
    // A country is filled once as land and once more for its tint. The second fill is there even
    // when the tint is fully transparent, which is why "CC" still counts for two.
    EXPECT_EQ(count_lines(lines, "fill evenodd"), 6u) << "two fills for each of the three countries in reach";
    EXPECT_TRUE(has_line(lines, "fill_style #03000054")) << "the most stations: 0.33";
    EXPECT_FALSE(has_line(lines, "fill_style #0300000d")) << "no entry: no tint at all";
    // An opacity of 0 in the tint colour. It differs from 0d, which is 0.05 and stands for counts
    // that are not known at all.
    EXPECT_TRUE(has_line(lines, "fill_style #03000000")) << "no entry: no tint at all";
    EXPECT_TRUE(has_line(lines, "fill_text \"Seventyone\" 342.7 137.9"));
    EXPECT_FALSE(has_line(lines, "fill_text \"Seventy\" 137.4 137.4")) << "70 px is not wider than 70";
    // "AA" at 70 px and "CC" at 50 px stay unnamed, so the single name is that of "BB".
    EXPECT_EQ(count_lines(lines, "fill_text"), 1u);
    EXPECT_TRUE(has_line(lines, "line_width 0.7"));
    EXPECT_FALSE(has_line(lines, "line_width 1.4"));

    // Selected: tinted 0.42, outlined twice, named from 24 px; the Portuguese name when asked.
    f.input.country = "CC";
    f.input.portuguese = true;
    // A null pointer means that the counts are not known, unlike a table with an entry missing.
    // Countries that are not selected then get the faint 0.05 instead of no tint.
    f.input.counts = nullptr;
    const auto selected = dump_lines(f.draw());
    EXPECT_TRUE(has_line(selected, "fill_style #0300006b")) << "0.42";
    EXPECT_TRUE(has_line(selected, "line_width 1.2"));
    EXPECT_TRUE(has_line(selected, "line_width 1.4"));
    EXPECT_TRUE(has_line(selected, "stroke_style #030000e6")) << "the second outline at 0.9";
    // "CC" is 50 px wide, too narrow for a name until it is selected. Its middle is 512 + 25 = 537
    // across and 102.4 + 25 down, printed with float rounding.
    EXPECT_TRUE(has_line(selected, "fill_text \"Fifty (pt)\" 537 127.399994"));
    EXPECT_TRUE(has_line(selected, "fill_style #0b0000ff")) << "the selected name";
    EXPECT_TRUE(has_line(selected, "fill_style #0a0000d9")) << "other names at 0.85";
    // "AA" and "BB" make the two: "CC" has the selected tint in place of this one, and "DD" is out
    // of reach.
    EXPECT_EQ(count_lines(selected, "fill_style #0300000d"), 2u) << "not loaded: every other country at 0.05";
}

TEST(MapDrawing, TheShippedMapAndLivePanOffsets) {
    DrawingFixture f;
    f.map = world_map();
    f.input.view = MapView{0.5f, MAP_CENTER_Y, 1.0f, 1200.0f, 800.0f};
    float pan = 12.0f;
    // The function refers to the local variable, so pan has to outlive any use of the drawing. It
    // is called again for each dump, which is how the later change shows without a new draw().
    f.input.pan_x = cv::Number::live("pan_x", [&] { return pan; });
    const cv::Drawing drawing = f.draw();
    const auto lines = dump_lines(drawing);
    EXPECT_EQ(lines[3], "translate @pan_x=12 0");
    // Two fills for each map record, land and tint, as for the square countries above.
    EXPECT_EQ(count_lines(lines, "fill evenodd"), 2 * WORLD_MAP_RECORDS) << "every country in reach at zoom 1";
    EXPECT_EQ(drawing.dropped(), 0u);
    pan = -3.0f;
    EXPECT_EQ(dump_lines(drawing)[3], "translate @pan_x=-3 0") << "read when painted, not when drawn";
}

TEST(MapDrawing, TheStationsBeginAfterTheCountries) {
    DrawingFixture f;
    // 0.2 * 1024 is about 205 px, wide enough for a name without being selected.
    f.map.push_back(square_country("AA", "Wide country", 0.1f, 0.1f, 0.2f));
    f.table["plain"] = located("plain", 0, 0);
    f.table["marked"] = located("marked", 45, 0);
    f.input.hovered = "marked";
    const cv::Drawing drawing = f.draw();
    const auto lines = dump_lines(drawing);
    // The result is used as an index into the dump's lines, which holds as long as one command
    // gives one line. The line at that index already belongs to the stations.
    const std::size_t start = map_stations_start(drawing);
    ASSERT_LT(start, lines.size());
    const std::vector<std::string> countries(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
    const std::vector<std::string> stations(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end());
    EXPECT_EQ(count_lines(countries, "fill evenodd"), 2u);
    EXPECT_EQ(count_lines(countries, "fill_text"), 0u) << "the name goes over the dots";
    EXPECT_EQ(count_lines(countries, "arc"), 0u);
    // The two halves have to stand alone, so that the stations can be replayed over a kept picture
    // of the countries. The first half ends by restoring its state, and the second saves, moves
    // and sets its joins again rather than relying on the first.
    EXPECT_EQ(countries.back(), "restore");
    // One arc each for the plain and the marked station; hovering gives no halo.
    EXPECT_EQ(count_lines(stations, "arc"), 2u);
    EXPECT_EQ(count_lines(stations, "fill evenodd"), 0u);
    EXPECT_EQ(stations.front(), "save");
    EXPECT_EQ(stations[1], "translate 0 0");
    EXPECT_EQ(stations[2], "line_join round") << "the outlines' joins, as the stations had them";
    // The country's name after the plain dots' fill, on its halo, and before the marked station's dot.
    const auto at = [&](const std::string& prefix) {
        return std::ranges::find_if(stations, [&](const std::string& l) { return l.starts_with(prefix); }) -
               stations.begin();
    };
    EXPECT_LT(at("fill nonzero"), at("stroke_text \"Wide country\""));
    EXPECT_LT(at("stroke_text \"Wide country\""), at("fill_text \"Wide country\""));
    // Searches from the end, because the marked station's arc comes last. The expression below
    // turns the reverse iterator into a forward position: in ten lines with the last arc at index
    // 7, rend() - last_arc is 8, less 1 is 7.
    const auto last_arc = std::ranges::find_if(stations.rbegin(), stations.rend(),
                                               [](const std::string& l) { return l.starts_with("arc"); });
    EXPECT_LT(at("fill_text \"Wide country\""), stations.rend() - last_arc - 1) << "the marked dot over the name";
    // An empty drawing has no stations part, and the start is then 0.
    EXPECT_EQ(map_stations_start(cv::Drawing()), 0u);
}

}  // namespace
}  // namespace tolvex::radio
