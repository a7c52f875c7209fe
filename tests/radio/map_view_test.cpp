// The map view's arithmetic: the clamp at the map's edges, zooming about a point, the wheel in lines and
// pixels, the end of a drag, the fits to a country's box and to a set of stations; and the hit tests of
// station dots (9 px inclusive, more clicks on a tie) and countries (even–odd, so Lesotho is a hole in
// South Africa).

#include "radio/map_view.h"

#include "radio/map_hits.h"
#include "radio/world_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvex::radio {
namespace {

// The arguments are the centre in map units, the zoom, and the element's width and height in
// pixels.
MapView view_of(float cx, float cy, float zoom, float w, float h) {
    return MapView{cx, cy, zoom, w, h};
}

TEST(MapView, ClampKeepsTheViewInsideTheMap) {
    struct Case {
        const char* what;
        MapView in;
        MapView out;
    };
    // At zoom 4 an 800 by 600 element has 3200 px per map unit, so half of it covers 0.125 across
    // and 0.09375 down. The centre can come no closer to an edge than that, which gives 0.125 and
    // 0.875 across. At zoom 1 the whole map fits, so the centre is fixed to the middle whatever
    // was asked for.
    const std::vector<Case> cases{
        {"whole map, bands above and below", view_of(0.1f, 0.9f, 1, 1000, 800),
         view_of(0.5f, MAP_CENTER_Y, 1, 1000, 800)},
        {"corner at zoom 4", view_of(0, 0, 4, 800, 600), view_of(0.125f, 0.1372142f, 4, 800, 600)},
        {"bottom right at zoom 4", view_of(1, 1, 4, 800, 600), view_of(0.875f, MAP_BOTTOM - 0.09375f, 4, 800, 600)},
        {"unlaid: only the zoom", view_of(0.1f, 2.0f, 200, 0, 0), view_of(0.1f, 2.0f, 96, 0, 0)},
        {"zoom below one", view_of(0.5f, 0.4f, 0.2f, 1000, 800), view_of(0.5f, MAP_CENTER_Y, 1, 1000, 800)},
    };
    for (const Case& c : cases) {
        const MapView got = clamp_map_view(c.in);
        EXPECT_NEAR(got.center_x, c.out.center_x, 1e-6f) << c.what;
        EXPECT_NEAR(got.center_y, c.out.center_y, 1e-6f) << c.what;
        EXPECT_EQ(got.zoom, c.out.zoom) << c.what;
        EXPECT_EQ(got.width, c.out.width) << c.what;
    }
    // The base size is the smaller of the width and the height divided by the map's own height,
    // 0.6553458. At 1000 by 800 the width limits it, since 800 / 0.6553458 is about 1221.
    EXPECT_EQ(map_base_size(1000, 800), 1000.0f);
    EXPECT_FLOAT_EQ(map_base_size(2000, 655.3458f), 1000.0f) << "a wide element fits the map's height";
    // An element without a size gives 1 instead of 0, so a scale taken from it does not become
    // zero.
    EXPECT_EQ(map_base_size(0, 0), 1.0f);
}

TEST(MapView, ZoomAboutAPointKeepsThatPointStill) {
    const MapView view = view_of(0.4f, 0.35f, 3, 900, 600);
    const MapPoint before = screen_to_map(view, 700, 120);
    // The centre has to move to hold the point: from 0.4 to about 0.4556 across. That is well
    // inside the map at zoom 7.5, so the clamp does not disturb the comparison.
    const MapView zoomed = zoom_map_about(view, 700, 120, 7.5f);
    const MapPoint after = screen_to_map(zoomed, 700, 120);
    EXPECT_NEAR(after.x, before.x, 1e-6f);
    EXPECT_NEAR(after.y, before.y, 1e-6f);
    EXPECT_EQ(zoomed.zoom, 7.5f);
    const MapPoint back = map_to_screen(zoomed, after);
    // Looser than the map tolerance because of the scale: at 900 * 7.5 = 6750 px per unit, an
    // error of 1e-6 is already about 0.007 px.
    EXPECT_NEAR(back.x, 700, 1e-2f);
    EXPECT_NEAR(back.y, 120, 1e-2f);
}

TEST(MapView, WheelZoomsAndPans) {
    struct Case {
        const char* what;
        MapView view;
        MapWheel wheel;
        float zoom;
    };
    const MapView at2 = view_of(0.5f, 0.35f, 2, 1000, 800);
    const MapView at4 = view_of(0.5f, 0.35f, 4, 1000, 800);
    // A wheel entry holds the unit, the horizontal and vertical amounts, the pointer's position
    // and the fine flag. One line towards the user multiplies the zoom by 0.8. Pixels go through
    // an exponential: coarse ones by 0.0025 each, so 100 px give exp(-0.25) = 0.7788, and fine
    // ones by 0.01 each, so 10 px give exp(-0.1) = 0.9048. Negative amounts zoom in.
    const std::vector<Case> cases{
        {"one line towards the user", at2, {WheelUnit::Lines, 0, 1, 500, 400, false}, 1.6f},
        {"100 px, coarse", at4, {WheelUnit::Pixels, 0, 100, 500, 400, false}, 4 * 0.77880078f},
        {"one notch of 48 px towards", at4, {WheelUnit::Pixels, 0, 48, 500, 400, false}, 4 * 0.88692044f},
        {"one notch away", at4, {WheelUnit::Pixels, 0, -48, 500, 400, false}, 4 * 1.12749685f},
        {"fine steps", at4, {WheelUnit::Pixels, 0, 10, 500, 400, true}, 4 * 0.90483742f},
        {"never past the limits", view_of(0.5f, 0.35f, 90, 1000, 800), {WheelUnit::Lines, 0, -5, 500, 400, false}, 96},
        {"nor below one", at2, {WheelUnit::Lines, 0, 10, 500, 400, false}, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(wheel_map_view(c.view, c.wheel).zoom, c.zoom, 1e-4f) << c.what;

    // Off-centre the map point under the pointer stays put.
    const MapView view = view_of(0.5f, 0.35f, 4, 1000, 800);
    // The cases above have the pointer at the element's middle, where zooming about the centre
    // would give the same result. Here it is 100 px right of and 50 px below the middle, which
    // tells the two apart.
    const MapPoint under = screen_to_map(view, 600, 450);
    const MapView zoomed = wheel_map_view(view, {WheelUnit::Lines, 0, -1, 600, 450, false});
    EXPECT_NEAR(screen_to_map(zoomed, 600, 450).x, under.x, 1e-6f);
    EXPECT_NEAR(screen_to_map(zoomed, 600, 450).y, under.y, 1e-6f);

    // A horizontal line at s = 1000 moves the centre by 16 px of map.
    const MapView panned =
        wheel_map_view(view_of(0.5f, 0.35f, 2, 500, 1000), {WheelUnit::Lines, 1, 0, 250, 500, false});
    // At 500 px and zoom 2 half the element covers 0.25, so the centre is free to move between
    // 0.25 and 0.75 and the clamp does not hide the 0.016.
    EXPECT_NEAR(panned.center_x, 0.516f, 1e-6f);
    EXPECT_EQ(panned.zoom, 2.0f);
}

TEST(MapView, DraggingMovesTheCentreAgainstThePointer) {
    // There are 250 * 2 = 500 px per map unit, so dragging 50 px to the right moves the centre 0.1
    // to the left. The map is then about 328 px high in a 1000 px element, so its vertical centre
    // is fixed.
    const MapView dragged = pan_map_view(view_of(0.5f, 0.35f, 2, 250, 1000), 50, 0);
    EXPECT_NEAR(dragged.center_x, 0.4f, 1e-6f);
    EXPECT_EQ(dragged.center_y, MAP_CENTER_Y) << "the whole height is in view";
    EXPECT_EQ(pan_map_view(view_of(0.5f, 0.35f, 1, 1000, 800), 300, 300).center_x, 0.5f) << "clamped";
}

TEST(MapView, FitsToACountryAndToStations) {
    const MapView laid = view_of(0.5f, MAP_CENTER_Y, 1, 1000, 600);
    const MapView tiny = fit_map_box(laid, {0.3f, 0.3f, 0.3001f, 0.3001f});
    EXPECT_EQ(tiny.zoom, 24.0f) << "a box narrower than 0.002 is capped";
    EXPECT_NEAR(tiny.center_x, 0.30005f, 1e-6f);
    // Without a size no zoom can be worked out from the box, so the result is 1 and not the 3 of
    // the view passed in.
    const MapView unlaid = fit_map_box(view_of(0.5f, 0.35f, 3, 0, 0), {0.3f, 0.3f, 0.4f, 0.4f});
    EXPECT_EQ(unlaid.zoom, 1.0f);
    EXPECT_NEAR(unlaid.center_x, 0.35f, 1e-6f) << "unlaid: the centre is not clamped";

    // The middle station is left without a position, so the fit has to skip it instead of giving
    // up or counting it as 0, 0.
    std::vector<Station> stations(3);
    stations[0].geo = GeoPoint{10, 50};
    stations[2].geo = GeoPoint{12, 48};
    const auto target = stations_map_view(laid, stations);
    ASSERT_TRUE(target);
    EXPECT_LE(target->zoom, 8.0f) << "results are shown at most at zoom 8";
    // The middle is taken between the projected points: longitudes 10 and 12 average to 11, which
    // is 0.5 + 11 / 360, about 0.5306.
    EXPECT_NEAR(target->center_x, (project_lon_lat(10, 50).x + project_lon_lat(12, 48).x) / 2, 1e-5f);
    EXPECT_FALSE(stations_map_view(laid, std::vector<Station>(2))) << "no position, no flight";
    std::vector<Station> late(41);
    // Index 40 is the 41st station, the first one past the limit, and the 40 before it have no
    // position.
    late[40].geo = GeoPoint{10, 50};
    EXPECT_FALSE(stations_map_view(laid, late)) << "only the first 40 count";

    const auto one = station_map_view(laid, stations[0]);
    ASSERT_TRUE(one);
    // A single station is shown at zoom 4 at least. A view that is already closer keeps its zoom,
    // as the 9 below does.
    EXPECT_EQ(one->zoom, 4.0f);
    EXPECT_EQ(station_map_view(view_of(0.5f, 0.35f, 9, 1000, 600), stations[0])->zoom, 9.0f);
    EXPECT_FALSE(station_map_view(laid, stations[1]));
}

Station located_station(std::string uuid, float lon, float lat, std::uint64_t clicks) {
    Station station;
    station.uuid = std::move(uuid);
    station.geo = GeoPoint{lon, lat};
    station.clicks = clicks;
    return station;
}

TEST(MapHits, StationDotsWithinNinePixels) {
    // Longitude 0, latitude 0 is at the element's middle.
    const MapView view = view_of(0.5f, 0.5f, 1, 1000, 1000);
    StationTable table;
    table["few"] = located_station("few", 0, 0, 3);
    // Lies exactly on "few", so the distance is equal and the 7 clicks against 3 have to decide.
    table["many"] = located_station("many", 0, 0, 7);
    table["far"] = located_station("far", 90, 0, 100);
    table.emplace("nowhere", Station{.uuid = "nowhere"});
    struct Case {
        float x, y;
        const char* uuid;  // nullptr: none
    };
    // The limit is tried sideways at 509 and just past it at 509.01, and upwards at 491.
    const std::vector<Case> cases{{500, 500, "many"}, {509, 500, "many"}, {509.01f, 500, nullptr},
                                  {500, 491, "many"}, {750, 500, "far"},  {100, 100, nullptr}};
    for (const Case& c : cases) {
        const auto hit = station_at_point(table, view, c.x, c.y);
        if (!c.uuid)
            EXPECT_FALSE(hit) << c.x << "," << c.y;
        else
            EXPECT_EQ(hit ? hit->uuid : "none", c.uuid) << c.x << "," << c.y;
    }
    // Nearer beats more clicks.
    table["near"] = located_station("near", 0.36f, 0, 0);
    EXPECT_EQ(station_at_point(table, view, 501, 500)->uuid, "near");
    EXPECT_FALSE(station_at_point(StationTable{}, view, 500, 500));
}

TEST(MapHits, CountriesByTheEvenOddRule) {
    const WorldMap& map = world_map();
    const MapView view = view_of(0.5f, 0.4f, 8, 1200, 800);
    // Asks for the country under a country's own label, so the label has to lie inside its
    // outline. The point may fall outside the element: Lesotho, near longitude 28, is at about
    // 0.578, while the view ends at 0.5625. A miss becomes "sea", which keeps a failed comparison
    // readable.
    const auto code_at = [&](const MapCountry& country) {
        const MapPoint at = map_to_screen(view, country.label);
        const MapCountry* hit = country_at_point(map, view, at.x, at.y);
        return hit ? hit->code : std::string("sea");
    };
    EXPECT_EQ(code_at(*find_map_country("LS")), "LS") << "inside South Africa's hole";
    EXPECT_EQ(code_at(*find_map_country("ZA")), "ZA");
    EXPECT_EQ(code_at(*find_map_country("FR")), "FR");
    // Longitude -30 is 800 px left of the element's middle at 9600 px per unit, so x is about
    // -200. The test by outline works there as well.
    const MapPoint ocean = map_to_screen(view, project_lon_lat(-30, 0));
    EXPECT_EQ(country_at_point(map, view, ocean.x, ocean.y), nullptr) << "the Atlantic";
    EXPECT_EQ(country_at_point(WorldMap{}, view, 600, 400), nullptr);
}

}  // namespace
}  // namespace tolvex::radio
