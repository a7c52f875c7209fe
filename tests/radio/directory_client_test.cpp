// The directory client against loopback servers: discovery once per run, the mirror order, fall-backs to
// the entry host, the failure texts, and the searches and fetches built on it.

#include "radio/station_search.h"
#include "radio_test_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tolvex;
using namespace tolvex::radio;
using tolvex::testing::RadioTest;
using tolvex::testing::ScriptedAnswer;

// Compares the whole path, query included, so a search is counted only for its exact parameters.
std::size_t count_path(const tolvex::testing::LoopbackServer& server, const std::string& path) {
    std::size_t count = 0;
    for (const auto& request : server.received())
        count += request.path == path ? 1 : 0;
    return count;
}

// Builds the server list as the directory sends it: {"m0", "m1"} gives
// [{"name":"m0"},{"name":"m1"}]. A body longer than its opening bracket already has an entry and
// needs a comma. Names are not escaped, so they must be plain.
std::string mirrors_reply(const std::vector<std::string>& names) {
    std::string body = "[";
    for (const std::string& name : names)
        body += (body.size() > 1 ? "," : "") + ("{\"name\":\"" + name + "\"}");
    return body + "]";
}

class DirectoryClient : public RadioTest {};

TEST_F(DirectoryClient, DiscoversOnceAndStartsAtTheRandomMirror) {
    // The names are out of order and m0 comes twice: the client has to sort them and drop the
    // repeat before it turns the list, or the order expected below would differ.
    entry.script("/json/servers", json_answer(mirrors_reply({"m2", "m0", "m1", "m0"})));
    for (auto& mirror : mirrors)
        mirror.script("/json/countries", json_answer("[]"));
    m_random_byte = 7;  // 7 mod 3 = 1: m0, m1, m2 becomes m1, m2, m0

    const DirectoryReply first = run(discover_radio_servers("/json/countries"));
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(radio_servers(),
              (std::vector<std::string>{mirrors[1].address(""), mirrors[2].address(""), mirrors[0].address("")}));
    EXPECT_EQ(count_path(mirrors[1], "/json/countries"), 1u);
    EXPECT_EQ(count_path(mirrors[0], "/json/countries"), 0u);

    (void)run(discover_radio_servers("/json/countries"));
    // The second request reuses the known mirrors: the entry host was asked for the list only
    // once, and the same first mirror answers again.
    EXPECT_EQ(count_path(entry, "/json/servers"), 1u);
    EXPECT_EQ(count_path(mirrors[1], "/json/countries"), 2u);
    for (const auto& request : mirrors[1].received()) {
        bool has_agent = false;
        for (const auto& [name, value] : request.headers)
            has_agent = has_agent || (name == "User-Agent" && value == "Tolvex/0.1");
        EXPECT_TRUE(has_agent);
    }
}

TEST_F(DirectoryClient, ASingleMirrorIsUsedWithoutARandomByte) {
    entry.script("/json/servers", json_answer(mirrors_reply({"m0"})));
    mirrors[0].script("/json/countries", json_answer("[]"));
    // With one mirror any byte gives the same start, as 1 mod 1 is 0.
    m_random_byte = 1;
    ASSERT_TRUE(run(discover_radio_servers("/json/countries")).has_value());
    EXPECT_EQ(radio_servers(), std::vector<std::string>{mirrors[0].address("")});
}

// A bad status, a body that is no JSON and JSON that is no array all count as a failed discovery.
// The request itself must still succeed through the entry host, with no mirrors kept and nothing
// logged.
TEST_F(DirectoryClient, AFailedDiscoveryLeavesTheEntryHostAlone) {
    const ScriptedAnswer failures[] = {
        json_answer("[]", 500),
        json_answer("not json"),
        json_answer(R"({"name":"m0"})"),
    };
    for (const ScriptedAnswer& failure : failures) {
        // Discovery happens once per run, so without this reset the later failures would not be
        // asked for. The mirror hook is given again after it.
        reset_directory_for_tests();
        set_directory_test_hooks({.mirror_address = [this](std::string_view name) { return mirror_base(name); }});
        log.clear();
        entry.script("/json/servers", failure);
        entry.script("/json/countries", json_answer("[]"));
        ASSERT_TRUE(run(discover_radio_servers("/json/countries")).has_value());
        EXPECT_TRUE(radio_servers().empty());
        EXPECT_TRUE(log.records_of(LOG_TARGET).empty());
    }
}

// The mirrors are tried in order: m0 answers 503, m1 answers well and moves to the front, and the
// others keep their order, so m0, m1, m2 becomes m1, m0, m2. Later requests then start at a mirror
// that works, and only the failed one is logged.
TEST_F(DirectoryClient, AMirrorThatAnswersAfterAnotherFailedMovesToTheFront) {
    entry.script("/json/servers", json_answer(mirrors_reply({"m0", "m1", "m2"})));
    mirrors[0].script("/json/countries", json_answer("[]", 503));
    mirrors[1].script("/json/countries", json_answer("[]"));
    ASSERT_TRUE(run(discover_radio_servers("/json/countries")).has_value());
    EXPECT_EQ(radio_servers(),
              (std::vector<std::string>{mirrors[1].address(""), mirrors[0].address(""), mirrors[2].address("")}));
    const auto warnings = log.records_of(LOG_TARGET);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "radio: " + mirrors[0].address("/json/countries") + ": Radio Browser answered 503");
}

// The entry host is the last candidate after the mirrors, so its error is the one returned. The
// reply with status 299 counts as a failure too, because its body is empty. Three failures give
// three log records.
TEST_F(DirectoryClient, EveryCandidateFailingEndsWithTheEntryHostsText) {
    entry.script("/json/servers", json_answer(mirrors_reply({"m0", "m1"})));
    mirrors[0].script("/json/countries", json_answer("[]", 404));
    mirrors[1].script("/json/countries", json_answer("", 299));
    entry.script("/json/countries", json_answer("[]", 500));
    const DirectoryReply reply = run(discover_radio_servers("/json/countries"));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().message, "Radio Browser answered 500");
    EXPECT_EQ(log.records_of(LOG_TARGET).size(), 3u);
}

// Asks one server directly through radio_get, without mirrors or fall-back, so each kind comes
// from the one scripted answer.
TEST_F(DirectoryClient, EachFailureComesWithItsKind) {
    using enum framework::net::HttpErrorKind;
    struct Case {
        ScriptedAnswer answer;
        std::optional<framework::net::HttpErrorKind> failure;  // none: the reply is read
    };
    // The rows 299 and 300 mark the edge of the success range. Spaces around the value are
    // allowed, other text after it is not. The large body is valid JSON two bytes over the limit,
    // so only its size can fail it.
    const Case cases[] = {
        {json_answer("[1]", 299), std::nullopt},
        {json_answer("[1]", 300), Status},
        {json_answer("[]", 503), Status},
        {json_answer("", 200), Unreadable},
        {json_answer("[1] x", 200), Unreadable},
        {json_answer("  {\"a\":1}  ", 200), std::nullopt},
        {json_answer("[" + std::string(MAX_DIRECTORY_REPLY_BYTES, ' ') + "]"), TooLarge},
        {ScriptedAnswer{200, {}, std::string(10, 'x'), false, false, 1000}, Truncated},
    };
    for (const Case& c : cases) {
        entry.script("/json/x", c.answer);
        const DirectoryReply reply = run(radio_get(entry.address(""), "/json/x"));
        // Ties the reply to the row, so that c.failure is known to have a value wherever it is
        // read below.
        ASSERT_EQ(reply.has_value(), !c.failure) << c.answer.status << " " << c.answer.body.substr(0, 20);
        if (!reply) {
            EXPECT_EQ(reply.error().kind, *c.failure) << reply.error().message;
            EXPECT_FALSE(reply.error().message.empty());
        }
    }
    // Set after the table, so that its rows do not run under the short limit.
    set_directory_test_hooks({.total_timeout_ms = 50});
    entry.script("/json/silent", ScriptedAnswer{.never_answers = true});
    EXPECT_EQ(run(radio_get(entry.address(""), "/json/silent")).error().kind, TimedOut);
    // Nothing is expected to listen on port 1, so the connection itself fails, which is a
    // different kind from a server that stays silent.
    EXPECT_EQ(run(radio_get("http://127.0.0.1:1", "/json/x")).error().kind, NoConnection);
}

// The listener reads a sentence of their own; the client's words, with the host and the time, are in the log.
TEST_F(DirectoryClient, ASilentServerEndsTheLoadFailedInTheListenersWords) {
    set_directory_test_hooks({.total_timeout_ms = 50});
    entry.script("/json/servers", ScriptedAnswer{.never_answers = true});
    entry.script("/json/countries", ScriptedAnswer{.never_answers = true});
    // Set by hand first, so the failed state read below must come from the fetch.
    radio_store().countries.set(CountriesState::loading());
    run_void(fetch_countries());
    const CountriesState state = radio_store().countries.get_untracked();
    ASSERT_TRUE(state.is_failed());
    EXPECT_EQ(state.message, "Radio Browser cannot be reached");
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, LOG_TARGET,
                             "radio: " + entry.address("/json/countries") +
                                 ": time-out: no complete answer from 127.0.0.1 within 50 ms"));

    entry.script("/json/silent", ScriptedAnswer{.never_answers = true});
    const DirectoryReply silent = run(discover_radio_servers("/json/silent"));
    ASSERT_FALSE(silent.has_value());
    EXPECT_EQ(silent.error().kind, framework::net::HttpErrorKind::TimedOut) << "the kind stays for the callers";
    // A reply that was cut short keeps its own kind, but its text is the same as for a reply that
    // cannot be read.
    entry.script("/json/cut", ScriptedAnswer{200, {}, std::string(10, 'x'), false, false, 1000});
    const DirectoryReply cut = run(discover_radio_servers("/json/cut"));
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error().kind, framework::net::HttpErrorKind::Truncated);
    EXPECT_EQ(cut.error().message, "Radio Browser sent something that is not a station list");
}

// Without a url the station gets one made from its uuid, so different uuids never look like the
// same stream; a test passes its own url to make two stations share one. The texts are not
// escaped.
std::string station_json(const std::string& uuid, const std::string& name, std::uint64_t clicks,
                         const std::string& url = "") {
    return R"({"stationuuid":")" + uuid + R"(","name":")" + name + R"(","url":")" +
           (url.empty() ? "http://s/" + uuid : url) + R"(","clickcount":)" + std::to_string(clicks) + "}";
}

class StationSearch : public RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // An empty mirror list leaves the entry host as the only candidate, so the tests script
        // their searches there.
        entry.script("/json/servers", json_answer("[]"));
    }
};

TEST_F(StationSearch, MergesNameAndTagResultsByClicks) {
    entry.script(name_search_path("jazz%20fm"),
                 json_answer("[" + station_json("a", "A", 5) + "," + station_json("b", "B", 9) + "]"));
    entry.script(tag_search_path("jazz%20fm"),
                 json_answer("[" + station_json("b", "B2", 100) + "," + station_json("c", "C", 5) + "," +
                             station_json("d", "D", 1, "http://s/A/") + "]"));
    const StationsReply reply = run(search_stations("  jazz fm "));
    ASSERT_TRUE(reply.has_value()) << reply.error();
    std::vector<std::string> uuids;
    for (const Station& station : *reply)
        uuids.push_back(station.uuid);
    EXPECT_EQ(uuids, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(name_search_path("jazz%20fm"),
              "/json/stations/search?name=jazz%20fm&limit=80&hidebroken=true&order=clickcount&reverse=true");
}

// The two searches do not weigh the same: an error of the name search ends the whole search with
// its text, while an error of the tag search only leaves out its stations.
TEST_F(StationSearch, ANameFailureFailsAndATagFailureIsSilent) {
    entry.script(name_search_path("x"), json_answer("[]", 500));
    const StationsReply failed = run(search_stations("x"));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, framework::net::HttpErrorKind::Status);
    EXPECT_EQ(failed.error().message, "Radio Browser answered 500");

    entry.script(name_search_path("y"), json_answer("[" + station_json("a", "A", 1) + "]"));
    entry.script(tag_search_path("y"), json_answer("[]", 500));
    const StationsReply names_only = run(search_stations("y"));
    ASSERT_TRUE(names_only.has_value());
    EXPECT_EQ(names_only->size(), 1u);
}

TEST_F(StationSearch, TheNameAndTagSearchesGoOutTogether) {
    // The tag search is asked while the name search still waits for its answer.
    entry.script(name_search_path("slow"), ScriptedAnswer{.never_answers = true});
    entry.script(tag_search_path("slow"), json_answer("[]"));
    // Started without waiting for its end, because the name search never gets an answer; the
    // cancel below ends it.
    const framework::tasks::TaskHandle search =
        framework::tasks::spawn_local([]() -> framework::tasks::Task<> { (void)co_await search_stations("slow"); });
    EXPECT_TRUE(tolvex::testing::spin_until([&] { return count_path(entry, tag_search_path("slow")) == 1; }));
    EXPECT_EQ(count_path(entry, name_search_path("slow")), 1u);
    search.cancel();
}

TEST_F(StationSearch, ARequestDuringTheDiscoveryWaitsForTheMirrors) {
    // Replaces the empty list from SetUp. Both searches need the mirrors while the discovery is
    // still under way, and one that did not wait would go to the entry host, which the last check
    // rules out.
    entry.script("/json/servers", json_answer(mirrors_reply({"m0"})));
    mirrors[0].script(name_search_path("a"), json_answer("[]"));
    mirrors[0].script(tag_search_path("a"), json_answer("[]"));
    ASSERT_TRUE(run(search_stations("a")).has_value());
    EXPECT_EQ(count_path(mirrors[0], name_search_path("a")), 1u);
    EXPECT_EQ(count_path(mirrors[0], tag_search_path("a")), 1u);
    EXPECT_EQ(count_path(entry, tag_search_path("a")), 0u);
}

// The first body is no JSON. The second is valid JSON and passes radio_get, but it is an object
// where stations come as an array. Both must end with the same kind and sentence.
TEST_F(StationSearch, AReplyThatIsNotAStationListFailsInTheUsersWords) {
    for (const char* body : {"<html>busy</html>", R"({"error":"busy"})"}) {
        entry.script(name_search_path("b"), json_answer(body));
        const StationsReply reply = run(search_stations("b"));
        ASSERT_FALSE(reply.has_value()) << body;
        EXPECT_EQ(reply.error().kind, framework::net::HttpErrorKind::Unreadable);
        EXPECT_EQ(reply.error().message, "Radio Browser sent something that is not a station list");
    }
}

TEST_F(StationSearch, TheBackgroundFetchesLeaveTheirStates) {
    // The country code is stored in capitals. In the map reply only "g" has coordinates, so it
    // alone is located, though the whole reply counts as loaded.
    entry.script("/json/countries", json_answer(R"([{"iso_3166_1":"de","stationcount":3}])"));
    entry.script(map_stations_path(), json_answer(R"([{"stationuuid":"g","url":"http://g","geo_lat":1,"geo_long":2},)" +
                                                  station_json("n", "N", 1) + "]"));
    run_void(fetch_countries());
    run_void(fetch_map_stations());
    // One copy serves both halves of the test: its values are shared with the store, so it also
    // shows what the later fetch sets.
    const RadioStore store = radio_store();
    EXPECT_EQ(store.countries.get_untracked(), CountriesState::loaded({{"DE", 3}}));
    EXPECT_TRUE(store.map_stations.get_untracked().is_loaded());
    EXPECT_EQ(store.located.get_untracked().size(), 1u);
    EXPECT_TRUE(store.located.get_untracked().contains("g"));

    // A failed second fetch changes the state but leaves the stations located before.
    entry.script(map_stations_path(), json_answer("[]", 500));
    run_void(fetch_map_stations());
    EXPECT_EQ(store.map_stations.get_untracked(), MapStationsState::failed("Radio Browser answered 500"));
    EXPECT_EQ(store.located.get_untracked().size(), 1u);
}

// The slash has to be encoded, or the uuid would split into two path segments. An empty uuid gives
// the bare prefix.
TEST_F(StationSearch, TheClickPathEncodesTheUuid) {
    EXPECT_EQ(click_path("a b/c"), "/json/url/a%20b%2Fc");
    EXPECT_EQ(click_path(""), "/json/url/");
}

}  // namespace
