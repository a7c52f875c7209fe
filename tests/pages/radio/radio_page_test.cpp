// The radio page through the harness, its directory at a loopback server: the search waits for a pause
// in typing and sends one name and one tag request; a trailing space resends only a failed search;
// leaving mid-request and coming back sends again; a failed load shows the failure block and "Try
// again" loads once it recovers; a row press plays the list; the heart saves and the Saved view lists.

#include "pages/radio/radio_page.h"

#include "framework/testing/harness.h"
#include "framework/ui/controls/tooltip.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/text/text_block.h"
#include "framework/ui/theme/theme_state.h"
#include "pages/frame/empty_state.h"
#include "pages/radio/radio_directory.h"
#include "pages/radio/radio_page_fixture.h"
#include "pages/radio/station_rows.h"
#include "radio/directory_client.h"
#include "radio/radio_store.h"
#include "radio/station_json.h"
#include "radio/station_search.h"

#include <chrono>
#include <string>
#include <vector>

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;

// The fixture gives m2 9 clicks and m1 5. The second half relies on the directory and the store
// outliving the page: after the unmount their loaded data is still there, so mounting again sends
// neither request.
TEST_F(RadioPageTest, TheListShowsTheLocatedStationsMostClickedFirst) {
    init_stores();
    show_radio();
    ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 2; }));
    EXPECT_TRUE(shows_text("Station m2"));
    EXPECT_EQ(requests_for("/json/countries"), 1u);
    // A second visit starts nothing new: both loads are loaded.
    h.window().unmount();
    show_radio();
    h.settle();
    EXPECT_EQ(requests_for("/json/countries"), 1u);
    EXPECT_EQ(requests_for(radio::map_stations_path()), 1u);
}

// The four texts come 200 ms apart, less than the pause that the search waits for, so each one
// restarts the wait. Nothing may be sent for the shorter texts.
TEST_F(RadioPageTest, OneSearchPerPauseWithOneNameAndOneTagRequest) {
    init_stores();
    // j1 comes from the name request and has no position; j2 comes from the tag request and has
    // one. The list must show both, and j2 must also enter the store's table of located stations.
    server.script(radio::name_search_path("jazz"), radio_json("[" + radio_station_json("j1", 3, false) + "]"));
    server.script(radio::tag_search_path("jazz"), radio_json("[" + radio_station_json("j2", 7) + "]"));
    show_radio();
    for (const char* text : {"j", "ja", "jaz", "jazz"}) {
        type_query(text);
        h.advance(200ms);
    }
    EXPECT_EQ(requests_for(radio::name_search_path("j")), 0u);
    // The results already count as loading while the pause still runs, before the answer to any
    // request.
    EXPECT_TRUE(directory().results.get_untracked().is_loading());
    // 200 ms have passed since the last text, and these 150 make it 350, enough for the pause to
    // end.
    h.advance(150ms);
    ASSERT_TRUE(h.wait_until([&] { return directory().results.get_untracked().is_loaded(); }));
    EXPECT_EQ(requests_for(radio::name_search_path("jazz")), 1u);
    EXPECT_EQ(requests_for(radio::tag_search_path("jazz")), 1u);
    EXPECT_EQ(requests_for(radio::name_search_path("jaz")), 0u);
    ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 2; }));
    EXPECT_TRUE(radio::radio_store().located.get_untracked().contains("j2"));

    // The query without its outer spaces is the one already loaded, so even a full second brings
    // no second request.
    type_query("jazz ");
    h.advance(1000ms);
    h.settle();
    EXPECT_EQ(requests_for(radio::name_search_path("jazz")), 1u) << "a trailing space sends nothing";
}

TEST_F(RadioPageTest, AFailedSearchIsSentAgainForATrailingSpace) {
    init_stores();
    server.script(radio::name_search_path("rock"), radio_json("[]", 500));
    show_radio();
    type_query("rock");
    h.advance(350ms);
    ASSERT_TRUE(h.wait_until([&] { return directory().results.get_untracked().is_failed(); }));
    EXPECT_TRUE(shows_text("Stations could not be loaded"));
    EXPECT_TRUE(shows_text("Radio Browser answered 500"));
    // A new script for the same path takes the place of the failing answer. It has to stand before
    // the query changes, or the second request could meet the 500 again.
    server.script(radio::name_search_path("rock"), radio_json("[" + radio_station_json("r1", 1) + "]"));
    // Trimmed, this is still the same search. It is sent again because the last one failed, where
    // a loaded one would be kept.
    type_query("rock ");
    h.advance(350ms);
    ASSERT_TRUE(h.wait_until([&] { return directory().results.get_untracked().is_loaded(); }));
    EXPECT_EQ(requests_for(radio::name_search_path("rock")), 2u);
}

TEST_F(RadioPageTest, LeavingMidRequestAndReturningSendsAgain) {
    init_stores();
    server.script(radio::name_search_path("news"), ScriptedAnswer{.never_answers = true});
    show_radio();
    type_query("news");
    h.advance(350ms);
    // Waiting for the arrival makes sure that the page is unmounted with a request in flight, not
    // before one was sent.
    ASSERT_TRUE(wait_for_requests(radio::name_search_path("news"), 1));
    h.window().unmount();
    h.settle();
    // Leaving puts the results back to idle. Were they left loading, the returning page would take
    // the search as under way and wait for an answer that never comes.
    EXPECT_TRUE(directory().results.get_untracked().is_idle());
    server.script(radio::name_search_path("news"), radio_json("[]"));
    show_radio();
    // Nothing is typed again: the query lives in the directory and outlasts the page, and the
    // search sends it after a new pause.
    h.advance(350ms);
    ASSERT_TRUE(wait_for_requests(radio::name_search_path("news"), 2));
    ASSERT_TRUE(h.wait_until([&] { return directory().results.get_untracked().is_loaded(); }));
    EXPECT_TRUE(shows_text("No stations found"));
}

TEST_F(RadioPageTest, AFailedLoadShowsItsTextAndTryAgainLoadsOnceItRecovers) {
    init_stores();
    // Replaces the fixture's answer before the page is mounted, because mounting starts the load.
    server.script(radio::map_stations_path(), radio_json("[]", 500));
    show_radio();
    ASSERT_TRUE(h.wait_until([&] { return shows_text("Radio Browser answered 500"); }));
    EXPECT_TRUE(shows_text("Stations could not be loaded"));
    server.script(radio::map_stations_path(), radio_json("[" + radio_station_json("m1", 5) + "]"));
    press(RADIO_RETRY_TEST_ID);
    ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 1; }));
    // One failed request and one from the retry button.
    EXPECT_EQ(requests_for(radio::map_stations_path()), 2u);
    EXPECT_EQ(requests_for("/json/countries"), 1u) << "the loaded countries are not asked again";
}

TEST_F(RadioPageTest, ARowPressPlaysTheListAndTheHeartSavesForTheSavedView) {
    init_stores();
    show_radio();
    ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 2; }));
    // The rows stand as m2, m1, so the second row is m1. The press queues both in list order and
    // makes position 1 current, which is why m2 is first in the queue while m1 is selected.
    h.press(station_rows()[1]);
    h.settle();
    ASSERT_EQ(queue().size(), 2u);
    EXPECT_EQ(queue()[0].id, "radio:m2");
    EXPECT_EQ(current(), std::optional<std::uint64_t>(1));
    EXPECT_EQ(directory().selected.get_untracked(), std::optional<std::string>("m1"));

    // Its hover text says what a press does.
    EXPECT_EQ(fw::ui::tooltip_of(row_hearts()[0].id()), std::optional<std::string>("Save station"));
    h.press(row_hearts()[0]);
    h.settle();
    EXPECT_EQ(fw::ui::tooltip_of(row_hearts()[0].id()), std::optional<std::string>("Remove from saved"));
    ASSERT_TRUE(stored(radio::SAVED_STATIONS_KEY).has_value());
    EXPECT_NE(stored(radio::SAVED_STATIONS_KEY)->find(R"("uuid":"m2")"), std::string::npos);
    EXPECT_TRUE(shows_text("Saved Station m2"));

    directory().show_saved.set(true);
    h.settle();
    EXPECT_FALSE(h.find_first(fw::testing::by_test_id(RADIO_SEARCH_TEST_ID)).has_value());
    ASSERT_EQ(station_rows().size(), 1u);
    h.press(h.find_all(fw::testing::by_class(STATION_HEART_CLASS))[0]);
    h.settle();
    // Removing the last saved station writes an empty list; the key itself stays in the storage.
    EXPECT_EQ(stored(radio::SAVED_STATIONS_KEY), std::optional<std::string>("[]"));
    EXPECT_TRUE(shows_text("No saved stations"));
    press(RADIO_SHOW_EXPLORE_TEST_ID);
    EXPECT_FALSE(directory().show_saved.get_untracked());
}

// Explore and Saved keep their whole labels, beside the title on a wide window and on a line of their own
// at 600 px.
class RadioViewSwitch : public RadioPageTest, public ::testing::WithParamInterface<int> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so the window can be opened at
    // the tested width from the start.
    RadioViewSwitch() : RadioPageTest({.width = GetParam(), .height = 800}) {}
};

TEST_P(RadioViewSwitch, shows_whole_labels) {
    init_stores();
    show_radio();
    h.advance(1000ms);
    for (const char* label : {"Explore", "Saved"}) {
        const fw::ui::Element text = h.find(fw::testing::by_text(label));
        const auto& node = fw::ui::ElementStore::current().node(text.id());
        // Measured without a limit, the text gives the width that its whole label needs. The half
        // pixel allows for rounding: a label that needs 48.3 px passes in 48 and fails in 47.
        EXPECT_GE(h.rect(text).width() + 0.5, node.text->measure({}).width) << label;
    }
}

INSTANTIATE_TEST_SUITE_P(Radio, RadioViewSwitch, ::testing::Values(600, 1200));

// Saving from the card tells so in a toast, which stands above the player bar: the card stays in view,
// with nothing over it.
TEST_F(RadioPageTest, TheSavedToastLeavesTheStationCardInView) {
    init_stores();
    mount_page([] {
        // The strip cannot shrink, so it keeps its 88 px, and the minimum height of 0 lets the box
        // around it be smaller than its content. The page thus gets the room that it has above a
        // player bar.
        return fw::ui::box(fw::ui::style().grow(1).min_height(0))
            .child(radio_page())
            .child(fw::ui::box(fw::ui::style().height(88).shrink(0)));  // where the player bar stands
    });
    ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 2; }));
    // Pressing the first row plays and selects m2, which opens the card.
    h.press(station_rows()[0]);
    h.advance(1000ms);
    const fw::ui::Element card = h.find(fw::testing::by_test_id(STATION_CARD_TEST_ID));
    // Takes the heart that lies inside the card, the opposite choice to row_hearts; the rows have
    // hearts of the same class.
    for (const fw::ui::Element& heart : h.find_all(fw::testing::by_class(STATION_HEART_CLASS)))
        if (h.rect(card).contains(h.rect(heart)))
            h.press(heart);
    h.advance(500ms);
    // The toast and the card are both checked first, because two things that do not overlap prove
    // nothing if one of them is not there.
    ASSERT_FALSE(toasts.seen.empty());
    ASSERT_EQ(toasts.seen.back().text, "Saved Station m2");
    ASSERT_TRUE(h.find_first(fw::testing::by_test_id(STATION_CARD_TEST_ID)).has_value());
    const QRectF toast = h.rect(h.find(fw::testing::by_test_id("toast-layer")));
    EXPECT_FALSE(toast.intersects(h.rect(card))) << "toast " << toast.top() << ".." << toast.bottom() << ", card "
                                                 << h.rect(card).top() << ".." << h.rect(card).bottom();
}

// The heart wears the theme's primary colour once saved (muted before), shows itself on, and shrinks to
// 0.9 while pressed.
TEST_F(RadioPageTest, TheSavedHeartIsPrimaryAndOnAndShrinksWhilePressed) {
    init_stores();
    show_radio();
    ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 2; }));
    auto colour_of = [&](fw::ui::Element e) { return h.style_of(e).colour; };
    EXPECT_EQ(colour_of(row_hearts()[0]), *fw::ui::theme_rgba("muted-foreground"));
    EXPECT_FALSE(fw::ui::has_state(row_hearts()[0].states(), fw::ui::State::Selected));

    const QPointF centre = h.rect(row_hearts()[0]).center();
    h.pointer_down(centre);
    h.advance(500ms);
    EXPECT_FLOAT_EQ(h.style_of(row_hearts()[0]).scale, 0.9f);
    // Cancelling ends the hold without a press, so the heart is still unsaved. A release here
    // would save the station, and the press below would then take it out again.
    h.pointer_cancel();
    h.advance(500ms);
    EXPECT_FLOAT_EQ(h.style_of(row_hearts()[0]).scale, 1.0f);
    h.press(row_hearts()[0]);
    h.advance(500ms);
    EXPECT_EQ(colour_of(row_hearts()[0]), *fw::ui::theme_rgba("primary"));
    EXPECT_TRUE(fw::ui::has_state(row_hearts()[0].states(), fw::ui::State::Selected));
}

}  // namespace
}  // namespace tolvex::pages::testing

namespace tolvex::pages::testing {
namespace {

// The same heading is followed through four states: the map's list, a search, a country and back
// to the map's list.
TEST_F(RadioPageTest, TheHeadingNamesTheSearchAndTheCountryWithTheirCounts) {
    init_stores();
    server.script(radio::name_search_path("jazz"), radio_json("[" + radio_station_json("j1", 3, false) + "]"));
    server.script(radio::tag_search_path("jazz"), radio_json("[]"));
    server.script(radio::country_stations_path("DE"),
                  radio_json("[" + radio_station_json("d1", 1) + "," + radio_station_json("d2", 2) + "]"));
    show_radio();
    ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 2; }));
    EXPECT_TRUE(shows_text("On the map"));
    EXPECT_TRUE(shows_text("Drag to move, scroll to zoom. Press a dot to play, a country for its stations."));

    // The path scripted above is the one for the bare word, so the spaces must be gone from the
    // request, and they must be gone from the quoted heading too.
    type_query("  jazz ");
    h.advance(350ms);
    ASSERT_TRUE(h.wait_until([&] { return shows_text("1 station"); }));
    EXPECT_TRUE(shows_text("Results for \u201Cjazz\u201D"));

    // The search is emptied before the country is selected, so the heading has just one of them to
    // name.
    type_query("");
    select_country(directory(), std::string("DE"));
    // The map's own list also has two rows, so the number of rows alone would not show that the
    // country's stations have arrived; the name in the heading does.
    ASSERT_TRUE(h.wait_until([&] { return station_rows().size() == 2 && shows_text("Germany"); }));
    // The count in the heading comes from the countries load, where the fixture gives DE a
    // stationcount of 2. That load has its own request, so it is waited for separately.
    ASSERT_TRUE(h.wait_until([&] { return radio::radio_store().countries.get_untracked().is_loaded(); }));
    h.settle();
    EXPECT_TRUE(shows_text("2 stations")) << "the directory's count for the country";
    press(RADIO_LEAVE_COUNTRY_TEST_ID);
    EXPECT_FALSE(directory().country.get_untracked().has_value());
    EXPECT_TRUE(shows_text("On the map"));
}

}  // namespace
}  // namespace tolvex::pages::testing
