#pragma once
// The radio page's test fixture: the pages' fixture with the radio directory at a loopback server that
// lists two located stations (m1, m2 at 20° E, 10° N) and one country, and helpers that count the
// server's requests and find the list's rows and hearts.
// Test thread only (it is the engine thread).

#include "pages/frame/page_fixture.h"
#include "pages/radio/radio_directory.h"
#include "pages/radio/radio_page.h"
#include "pages/radio/station_rows.h"
#include "radio/directory_client.h"
#include "radio/radio_store.h"
#include "radio/station_search.h"
#include "support/loopback_server.h"
#include "support/scoped_variable.h"

#include <string>
#include <vector>

namespace tolvex::pages::testing {

using tolvex::testing::LoopbackServer;
using tolvex::testing::ScopedVariable;
using tolvex::testing::ScriptedAnswer;

inline std::string radio_station_json(const std::string& uuid, std::uint64_t clicks, bool located = true) {
    return R"({"stationuuid":")" + uuid + R"(","name":"Station )" + uuid + R"(","url":"http://s/)" + uuid +
           R"(","clickcount":)" + std::to_string(clicks) + (located ? R"(,"geo_lat":10,"geo_long":20)" : "") + "}";
}

inline ScriptedAnswer radio_json(std::string body, int status = 200) {
    return ScriptedAnswer{status, {{"Content-Type", "application/json"}}, std::move(body)};
}

class RadioPageTest : public PageTest {
protected:
    explicit RadioPageTest(fw::testing::HarnessOptions options = {.width = 1200, .height = 800}) : PageTest(options) {
        radio::reset_directory_for_tests();
        radio::reset_radio_store_for_tests();
        server.script("/json/servers", radio_json("[]"));
        server.script("/json/countries", radio_json(R"([{"iso_3166_1":"DE","stationcount":2}])"));
        server.script(radio::map_stations_path(),
                      radio_json("[" + radio_station_json("m1", 5) + "," + radio_station_json("m2", 9) + "]"));
    }
    ~RadioPageTest() override {
        h.window().unmount();
        radio::reset_radio_store_for_tests();
        radio::reset_directory_for_tests();
    }

    void show_radio() {
        mount_page([] { return radio_page(); });
    }

    std::size_t requests_for(const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : server.received())
            count += request.path == path ? 1 : 0;
        return count;
    }
    bool wait_for_requests(const std::string& path, std::size_t count) {
        return h.wait_until([&] { return requests_for(path) >= count; });
    }
    RadioDirectoryState directory() { return use_radio_directory(); }
    void type_query(const std::string& text) {
        directory().query.set(text);
        h.settle();
    }
    std::vector<fw::ui::Element> station_rows() { return h.find_all(fw::testing::by_class(STATION_ROW_CLASS)); }
    // The hearts of the list's rows (the station card over the map has one too).
    std::vector<fw::ui::Element> row_hearts() {
        const QRectF list = h.rect(h.find(fw::testing::by_test_id(STATION_LIST_TEST_ID)));
        std::vector<fw::ui::Element> hearts;
        for (const fw::ui::Element& heart : h.find_all(fw::testing::by_class(STATION_HEART_CLASS)))
            if (list.contains(h.rect(heart)))
                hearts.push_back(heart);
        return hearts;
    }

    LoopbackServer server;
    ScopedVariable base{radio::DIRECTORY_BASE_VARIABLE.data(), server.address("")};
};

}  // namespace tolvex::pages::testing
