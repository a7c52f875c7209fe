// The explore view's map through the harness, on the fake clock: the map beside the list in a wide window
// and above it in a narrow one; the first layout sizes and settles the view; flights (23 frames, the
// newest alone writing, stopped by the wheel, at once with reduced motion); the settled view 220 ms after
// the last change; the area fetch from zoom 2.5, not again for a covered view; presses on a dot, a
// country and the sea; hover; the chip; the station card's details, play and close, and its live badge
// only while its station is on the air.

#include "framework/testing/harness.h"
#include "framework/ui/input/events.h"
#include "pages/radio/map_motion.h"
#include "pages/radio/map_panel.h"
#include "pages/radio/radio_page_fixture.h"
#include "pages/radio/station_card.h"
#include "player/session/failure_words.h"
#include "player/session/session_support.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"
#include "radio/map_view.h"
#include "radio/world_map.h"

#include <chrono>
#include <string>
#include <vector>

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;

// The helpers read the map's rectangle and the directory's view at the moment of the call. A
// window point is therefore good only until the next layout, flight or zoom, and the tests below
// work their points out again for each press.
class RadioMapTest : public RadioPageTest {
protected:
    QRectF map_rect() { return h.rect(h.find(by_test_id(RADIO_MAP_TEST_ID))); }
    radio::MapView view() { return directory().view.get_untracked(); }
    // The window point of a map point.
    QPointF window_point(radio::MapPoint at) {
        // map_to_screen answers in the map element's own coordinates, while the harness presses
        // and hovers in window coordinates, so the element's top left corner is added.
        const radio::MapPoint local = radio::map_to_screen(view(), at);
        return map_rect().topLeft() + QPointF(local.x, local.y);
    }
    // Longitude comes first: 20° E, 10° N, where the fixture puts both m1 and m2. Their dots lie
    // on top of each other, so one point tests which of the two wins.
    QPointF station_point() { return window_point(radio::project_lon_lat(20, 10)); }
    void show_map_with_stations() {
        init_stores();
        show_radio();
        ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 2; }));
    }
    // Counts by the prefix that area_stations_path writes before the latitude, so an area request
    // is counted whatever its centre and radius.
    std::size_t area_requests() {
        std::size_t count = 0;
        for (const auto& request : server.received())
            count += request.path.starts_with("/json/stations/search?geo_lat=") ? 1 : 0;
        return count;
    }
};

// The fixture opens the window at 1200 by 800. The same mounted page is then narrowed to 600,
// which shows that the view follows a later layout and does not keep the size of the first one.
TEST_F(RadioMapTest, TheMapStandsBesideTheListWhenWideAndAboveItWhenNarrow) {
    show_map_with_stations();
    h.advance(600ms);  // the entrance motions
    const QRectF map = map_rect();
    const QRectF column = h.rect(h.find(by_test_id(RADIO_RESULTS_COLUMN_TEST_ID)));
    EXPECT_LT(map.right(), column.left());
    EXPECT_DOUBLE_EQ(column.width(), 360.0);
    // The view holds floats and the rectangle doubles. Casting the rectangle's side to float makes
    // an exact comparison possible.
    EXPECT_EQ(view().width, static_cast<float>(map.width())) << "the layout sizes the view";
    EXPECT_EQ(view().height, static_cast<float>(map.height()));
    EXPECT_EQ(view().center_x, 0.5f) << "clamped at zoom 1";
    EXPECT_EQ(directory().settled_view.get_untracked(), view()) << "the first layout settles at once";

    h.window().resize_viewport(QSize(600, 800));
    h.advance(600ms);
    const QRectF narrow_map = map_rect();
    const QRectF narrow_column = h.rect(h.find(by_test_id(RADIO_RESULTS_COLUMN_TEST_ID)));
    EXPECT_DOUBLE_EQ(narrow_map.height(), 318.0) << "the 320 px panel less its border";
    EXPECT_LE(narrow_map.bottom(), narrow_column.top());
    EXPECT_EQ(view().width, static_cast<float>(narrow_map.width()));
}

// One advance of 16 ms is one frame, so 1 + 22 advances make the 23 frames of a whole flight. Each
// zoom button aims at double or half the zoom that the view has when it is pressed.
TEST_F(RadioMapTest, FlightsRunTwentyThreeFramesAndOnlyTheNewestMoves) {
    show_map_with_stations();
    press(RADIO_ZOOM_IN_TEST_ID);
    EXPECT_EQ(view().zoom, 1.0f) << "a flight starts on the next frame";
    h.advance(16ms);
    const float first = view().zoom;
    EXPECT_GT(first, 1.0f);
    EXPECT_LT(first, 2.0f);
    h.advance(16ms * 22);
    EXPECT_EQ(view().zoom, 2.0f) << "the last frame lands on the target";

    // A newer flight outruns the older one; the wheel stops a flight where it is.
    press(RADIO_ZOOM_IN_TEST_ID);
    // One frame into a flight from 2 towards 4, so the zoom lies a little above 2 when the
    // opposite button is pressed.
    h.advance(16ms);
    const float between = view().zoom;
    EXPECT_GT(between, 2.0f);
    press(RADIO_ZOOM_OUT_TEST_ID);
    // Long enough for both flights to end. Had the older one gone on writing, it would have pulled
    // the view towards 4 instead of leaving it at half of the zoom read above.
    h.advance(16ms * 23);
    EXPECT_EQ(view().zoom, between * 0.5f) << "halved from where the outrun flight left it";
    press(RADIO_ZOOM_IN_TEST_ID);
    h.advance(16ms * 3);
    // A wheel event with no distance asks for no zoom of its own, so the event alone has to end
    // the flight. The view is read after it, and 23 more frames, enough for the whole flight, must
    // leave zoom and centre unchanged.
    h.wheel(map_rect().center(), {.dy = 0});
    const radio::MapView stopped = view();
    h.advance(16ms * 23);
    EXPECT_EQ(view(), stopped);
    EXPECT_GT(stopped.zoom, 1.0f);
    EXPECT_LT(stopped.zoom, 2.0f);

    // With reduced motion the view jumps; the whole-world button goes back to zoom 1.
    h.set_reduced_motion(true);
    // No frame is advanced between this press and the check, so a view that still flew would be
    // found at its old zoom.
    press(RADIO_ZOOM_IN_TEST_ID);
    EXPECT_NEAR(view().zoom, stopped.zoom * 2, 1e-4f);
    press(RADIO_WHOLE_WORLD_TEST_ID);
    EXPECT_EQ(view().zoom, 1.0f);
    EXPECT_EQ(view().center_x, 0.5f);
}

// The view is written directly, through clamp_map_view, so the test controls the moment of the
// change from which the 220 ms are counted. No button and no flight takes part.
TEST_F(RadioMapTest, TheSettledViewFollowsAfterAPauseAndZoomedInViewsFetchTheirArea) {
    show_map_with_stations();
    h.set_reduced_motion(true);
    radio::MapView at2 = view();
    at2.zoom = 2.0f;
    directory().view.set(radio::clamp_map_view(at2));
    h.advance(219ms);
    EXPECT_EQ(directory().settled_view.get_untracked().zoom, 1.0f);
    h.advance(1ms);
    EXPECT_EQ(directory().settled_view.get_untracked().zoom, 2.0f) << "settled 220 ms after the change";
    // Settling comes before the count so that a request set off by the new settled view has its
    // chance to go out; a zero read earlier would prove little.
    h.settle();
    EXPECT_EQ(area_requests(), 0u) << "nothing is fetched below zoom 2.5";

    radio::MapView at3 = view();
    at3.zoom = 3.0f;
    directory().view.set(radio::clamp_map_view(at3));
    h.advance(220ms);
    // The fake clock ends the pause, but the request still has to reach the loopback server, so
    // its arrival is waited for.
    ASSERT_TRUE(h.wait_until([&] { return area_requests() == 1; }));
    EXPECT_EQ(directory().fetched_areas.get().size(), 1u);
    EXPECT_EQ(directory().fetched_areas.get().front().radius_km, AREA_MAX_RADIUS_KM) << "capped";
    bool capped = false;
    // The distance in the path is in metres: the cap of 2500 km becomes 2500000. The server has
    // also received the page's other loads, so the whole list is searched.
    for (const auto& request : server.received())
        capped = capped || request.path.find("&geo_distance=2500000&has_geo_info=true&limit=400") != std::string::npos;
    EXPECT_TRUE(capped);

    // Zooming in about the same centre is covered by the area already fetched.
    radio::MapView at6 = view();
    // At zoom 6 the view shows less of the world around the same centre than at zoom 3, so its
    // area lies inside the one recorded before.
    at6.zoom = 6.0f;
    directory().view.set(radio::clamp_map_view(at6));
    h.advance(220ms);
    h.settle();
    EXPECT_EQ(area_requests(), 1u);
}

// Plain calls without a page. A MapView is written here as centre x, centre y, zoom, width and
// height, with the centre as a fraction of the map: x = 0.5 is longitude 0.
TEST(RadioMapAreas, RadiusAndCoverage) {
    const radio::MapView zoomed{0.5f, 0.3f, 24.0f, 1000.0f, 600.0f};
    const auto area = settled_view_area(zoomed);
    ASSERT_TRUE(area);
    EXPECT_NEAR(area->lon, 0.0f, 1e-4f);
    EXPECT_LT(area->radius_km, AREA_MAX_RADIUS_KM);
    EXPECT_FALSE(settled_view_area({0.5f, 0.3f, 2.49f, 1000.0f, 600.0f}));
    // A view that has no size yet gives no area, even at a zoom far above 2.5.
    EXPECT_FALSE(settled_view_area({0.5f, 0.3f, 24.0f, 0.0f, 0.0f}));
    const std::vector<FetchedArea> fetched{*area};
    EXPECT_TRUE(area_is_covered(fetched, *area));
    FetchedArea wider = *area;
    wider.radius_km = area->radius_km * 2;
    EXPECT_FALSE(area_is_covered(fetched, wider)) << "zooming out by two fetches again";
    FetchedArea moved = *area;
    moved.lon += 1.0f;  // about 111 km at the equator's scale, far more than 0.4 of a small radius
    // The expected answer is worked out, not fixed: a moved centre counts as covered while it lies
    // within 0.4 of the fetched radius. At the equator, where a degree is about 111 km, that would
    // take a radius above about 278 km.
    EXPECT_EQ(area_is_covered(fetched, moved), 0.4f * area->radius_km > great_circle_km(0, area->lat, 1, area->lat));
    // A quarter of the way round the equator: 6371 km times pi / 2 is about 10007.5 km.
    EXPECT_NEAR(great_circle_km(0, 0, 90, 0), 10007.5f, 1.0f);
    // The area is written longitude first and the path latitude first. The radius goes from
    // kilometres to metres, 12 to 12000.
    EXPECT_EQ(area_stations_path({2.5f, -10.25f, 12.0f}),
              "/json/stations/search?geo_lat=-10.25&geo_long=2.5&geo_distance=12000&has_geo_info=true&limit=400");
    // 0.1 km would be 100 m; the path carries 1000 instead.
    EXPECT_NE(area_stations_path({0, 0, 0.1f}).find("&geo_distance=1000&"), std::string::npos) << "at least 1 km";
}

// Reduced motion makes the map jump to a country at once, so the view can be read without running
// a flight's frames.
TEST_F(RadioMapTest, PressesPlayADotSelectACountryAndClearItOnTheSea) {
    show_map_with_stations();
    h.set_reduced_motion(true);
    // The two dots coincide, and m2 wins with 9 clicks against the 5 of m1.
    h.hover(station_point());
    h.settle();
    EXPECT_EQ(directory().hovered.get_untracked(), std::optional<std::string>("m2")) << "the more clicked dot";
    h.leave_window();
    h.settle();
    EXPECT_FALSE(directory().hovered.get_untracked());

    h.press(station_point());
    h.settle();
    EXPECT_EQ(directory().selected.get_untracked(), std::optional<std::string>("m2"));
    // A dot queues its own station alone, unlike a press on a list row, which queues the whole
    // list.
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0].id, "radio:m2");
    ASSERT_TRUE(h.find_first(by_test_id(STATION_CARD_TEST_ID)));
    EXPECT_TRUE(h.find_first(by_test_id(RADIO_LIVE_BADGE_TEST_ID))) << "the card's station is the player's item";
    h.press(station_point());
    h.settle();
    EXPECT_EQ(queue().size(), 1u) << "pressing the current station's dot toggles it";

    press(STATION_CARD_CLOSE_TEST_ID);
    EXPECT_FALSE(directory().selected.get_untracked());
    EXPECT_FALSE(h.find_first(by_test_id(STATION_CARD_TEST_ID)));
    EXPECT_EQ(queue().size(), 1u) << "closing the card stops nothing";

    // The answer has to be scripted before the press, because selecting the country sends the
    // request for its stations.
    server.script(radio::country_stations_path("DE"), radio_json("[" + radio_station_json("d1", 1) + "]"));
    // A query of nothing but spaces is put in first, so that the check for an empty string shows
    // that the press resets the query.
    directory().query.set("  ");
    h.press(window_point(radio::find_map_country("DE")->label));
    h.settle();
    EXPECT_EQ(directory().country.get_untracked(), std::optional<std::string>("DE"));
    EXPECT_EQ(directory().query.get_untracked(), "");
    EXPECT_GT(view().zoom, 1.0f) << "the map flew to the country";
    ASSERT_TRUE(h.wait_until([&] { return shows_text("Germany") && station_rows().size() == 1; }));
    EXPECT_TRUE(h.find_first(by_test_id(RADIO_COUNTRY_CHIP_TEST_ID)));

    press(RADIO_COUNTRY_CHIP_TEST_ID);
    EXPECT_FALSE(directory().country.get_untracked());
    select_country(directory(), std::string("DE"));
    h.settle();
    // The point is computed now, after the map has flown to Germany; one taken at zoom 1 would
    // land somewhere else. No country lies under it, so the press clears the selection.
    h.press(window_point(radio::project_lon_lat(4.0f, 54.5f)));  // the North Sea
    h.settle();
    EXPECT_FALSE(directory().country.get_untracked());
}

// The parts are joined by a middle dot, and an empty text or a bitrate of 0 drops out together
// with its separator. Without a codec, Germany at 64 gives the country and the bitrate with a
// single dot between them.
TEST(StationCardDetails, PlaceThenFormat) {
    struct Case {
        std::string country;
        std::string codec;
        std::uint32_t bitrate;
        std::string details;
    };
    const std::vector<Case> cases{
        {"Germany", "MP3", 128, "Germany \u00B7 MP3 \u00B7 128 kbps"},
        {"Germany", "MP3", 0, "Germany \u00B7 MP3"},
        {"Germany", "", 64, "Germany \u00B7 64 kbps"},
        {"Germany", "", 0, "Germany"},
        {"", "", 0, ""},
    };
    for (const Case& c : cases) {
        radio::Station station;
        station.country = c.country;
        station.codec = c.codec;
        station.bitrate = c.bitrate;
        EXPECT_EQ(station_card_details(station), c.details);
    }
}

// The station is selected through the directory and not by pressing its dot, so the card opens
// while nothing plays and the badge must be absent until the play button is pressed.
TEST_F(RadioMapTest, TheCardPlaysAndPausesItsStation) {
    show_map_with_stations();
    directory().selected.set(std::string("m1"));
    h.settle();
    ASSERT_TRUE(h.find_first(by_test_id(STATION_CARD_TEST_ID))) << "a located station resolves from the map's table";
    EXPECT_FALSE(h.find_first(by_test_id(RADIO_LIVE_BADGE_TEST_ID)));
    press(STATION_CARD_PLAY_TEST_ID);
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0].id, "radio:m1");
    EXPECT_TRUE(h.find_first(by_test_id(RADIO_LIVE_BADGE_TEST_ID)));
    EXPECT_TRUE(radio::radio_store().seen.get_untracked().contains("m1"));
    press(STATION_CARD_PLAY_TEST_ID);
    EXPECT_EQ(queue().size(), 1u) << "the current station is paused, not added again";
    // An id that no table knows resolves to no station, and the card goes away although something
    // is still selected.
    directory().selected.set(std::string("nobody"));
    h.settle();
    EXPECT_FALSE(h.find_first(by_test_id(STATION_CARD_TEST_ID)));
}

// The card's badge says live only while its station is on the air (loading or playing): after the stream
// ends at the server, a 404 or a refused redirect the station stays the player's item but is not live, as
// after a pause or a stop.
TEST_F(RadioMapTest, TheCardSaysLiveOnlyWhileItsStationIsOnTheAir) {
    show_map_with_stations();
    directory().selected.set(std::string("m1"));
    h.settle();
    press(STATION_CARD_PLAY_TEST_ID);
    ASSERT_EQ(queue().size(), 1u);
    const player::Player& p = player::use_player();
    const auto live_shown = [this] { return h.find_first(by_test_id(RADIO_LIVE_BADGE_TEST_ID)).has_value(); };
    // Writes the status straight into the player, so no real stream is needed. It leaves the
    // status at Playing, the state from which each step below takes the station off the air.
    const auto on_air = [&] {
        for (const auto status : {player::PlaybackStatus::Loading, player::PlaybackStatus::Playing}) {
            p.status.set(status);
            h.settle();
            EXPECT_TRUE(live_shown()) << static_cast<int>(status);
        }
    };
    for (const auto kind :
         {audio::StreamErrorKind::Lost, audio::StreamErrorKind::NotFound, audio::StreamErrorKind::Insecure}) {
        // Called for each kind of error, because the failure before it has already hidden the
        // badge; without this a later kind would pass without testing anything.
        on_air();
        player::fail_playback(player::failed_playing(audio::StreamError{kind, "from the stream"}));
        h.settle();
        // A missing message becomes an empty string, which fails the check on the prefix instead
        // of throwing.
        const std::string message = p.message.get_untracked().value_or("");
        EXPECT_TRUE(message.starts_with("Playback failed: ")) << message;
        EXPECT_FALSE(live_shown()) << audio::stream_error_kind_name(kind);
        EXPECT_TRUE(h.find_first(by_test_id(STATION_CARD_TEST_ID))) << "the card stays";
    }
    on_air();
    p.status.set(player::PlaybackStatus::Paused);
    h.settle();
    EXPECT_FALSE(live_shown()) << "paused";
    on_air();
    player::stop();
    h.settle();
    EXPECT_FALSE(live_shown()) << "stopped";
}

}  // namespace
}  // namespace tolvex::pages::testing
