// The readers of the directory's replies: station objects, repeats, the country list and the mirror list.

#include "radio/station_reply.h"

#include "framework/json/parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tolvex::radio;
namespace json = framework::json;

// Feeds JSON text to the readers of the directory's replies and checks what they make of untidy
// input. Text goes through reply_value and then as one object to parse_station or as a whole reply
// to the list readers. Across the cases an unusable element is skipped and a malformed field takes
// a fallback value, while the rest of the reply is still used. dedup_stations is checked apart
// from JSON, on stations built directly. UNNAMED is passed in as the name for stations that bring
// none.
constexpr std::string_view UNNAMED = "Unnamed station";

// A text that does not parse fails the expectation but still yields a default value, so the test
// goes on without reading an empty result.
json::Value reply_value(std::string_view text) {
    auto value = json::parse_lenient(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

// Takes the members without their braces and answers nullopt when parse_station skips the object.
std::optional<Station> station_of(std::string_view members) {
    return parse_station(reply_value("{" + std::string(members) + "}"), UNNAMED);
}

// A uuid and an address are all that parse_station needs. The braces are left off so that a case
// can append members, starting with a comma.
constexpr std::string_view BASE = R"("stationuuid":"u1","url":"http://s/1")";

TEST(StationReply, ReadsEveryFieldOfAFullStation) {
    const auto full = parse_station(
        reply_value(R"({"stationuuid":" u1 ","url_resolved":"http://r/1","url":"http://s/1","name":" Jazz FM ",)"
                    R"("homepage":"http://h","favicon":"https://f/i.png","tags":" jazz, ,blues ,,",)"
                    R"("country":"The Bahamas","countrycode":"bs","state":"Nassau","language":"english",)"
                    R"("codec":"MP3","bitrate":128,"votes":5,"clickcount":42,"geo_lat":25.06,"geo_long":-77.34,)"
                    R"("extra":[1,2]})"),
        UNNAMED);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->uuid, "u1");
    // `url_resolved` is preferred over `url`; the latter serves when it is the sole address, as in
    // BASE.
    EXPECT_EQ(full->url, "http://r/1");
    EXPECT_EQ(full->name, "Jazz FM");
    EXPECT_EQ(full->homepage, "http://h");
    EXPECT_EQ(full->favicon, "https://f/i.png");
    // The text is cut at commas, trimmed and rid of empty pieces: ` jazz, ,blues ,,` gives five
    // pieces, of which two are left.
    EXPECT_EQ(full->tags, (std::vector<std::string>{"jazz", "blues"}));
    // The leading `The ` is cut from the country, and the code is upper-cased from `bs`.
    EXPECT_EQ(full->country, "Bahamas");
    EXPECT_EQ(full->country_code, "BS");
    EXPECT_EQ(full->state, "Nassau");
    EXPECT_EQ(full->codec, "MP3");
    EXPECT_EQ(full->bitrate, 128u);
    EXPECT_EQ(full->votes, 5u);
    EXPECT_EQ(full->clicks, 42u);
    ASSERT_TRUE(full->geo.has_value());
    EXPECT_EQ(full->geo->lon, -77.34f);
    EXPECT_EQ(full->geo->lat, 25.06f);
}

TEST(StationReply, SkipsElementsWithoutUuidOrAddress) {
    // Blank text counts as missing, for the uuid as for both addresses, and a number is not
    // accepted as a uuid.
    const std::string_view skipped[] = {
        R"("url":"http://s/1")",
        R"("stationuuid":"   ","url":"http://s/1")",
        R"("stationuuid":"u1")",
        R"("stationuuid":"u1","url_resolved":" ","url":"  ")",
        R"("stationuuid":5,"url":"http://s/1")",
    };
    for (const auto members : skipped)
        EXPECT_FALSE(station_of(members).has_value()) << members;
    // Values that are not objects are skipped in the same way, without an error.
    EXPECT_FALSE(parse_station(reply_value("[1]"), UNNAMED).has_value());
    EXPECT_FALSE(parse_station(reply_value("null"), UNNAMED).has_value());
}

// One malformed or borderline field. `members` begins with a comma unless it is empty, and the
// rest is what the station must then hold.
struct FieldCase {
    std::string members;  // added to BASE
    std::string name;
    std::string country;
    std::uint32_t bitrate;
    bool has_geo;
};

TEST(StationReply, MalformedFieldsTakeTheirEmptyValue) {
    const FieldCase cases[] = {
        {"", std::string(UNNAMED), "", 0, false},
        {R"(,"name":"  ","bitrate":-1)", std::string(UNNAMED), "", 0, false},
        {R"(,"name":null,"bitrate":128.5)", std::string(UNNAMED), "", 0, false},
        {R"(,"bitrate":"128")", std::string(UNNAMED), "", 0, false},
        {R"(,"bitrate":4294967297)", std::string(UNNAMED), "", 1, false},
        {R"(,"country":"Theatreland")", std::string(UNNAMED), "Theatreland", 0, false},
        {R"(,"country":"the Gambia")", std::string(UNNAMED), "the Gambia", 0, false},
        {R"(,"country":" The ")", std::string(UNNAMED), "The", 0, false},
        {R"(,"geo_lat":0,"geo_long":0)", std::string(UNNAMED), "", 0, false},
        {R"(,"geo_lat":0,"geo_long":12.5)", std::string(UNNAMED), "", 0, true},
        {R"(,"geo_lat":91,"geo_long":1)", std::string(UNNAMED), "", 0, false},
        {R"(,"geo_lat":1,"geo_long":-180.5)", std::string(UNNAMED), "", 0, false},
        {R"(,"geo_lat":"1","geo_long":1)", std::string(UNNAMED), "", 0, false},
        {R"(,"geo_lat":1e300,"geo_long":1)", std::string(UNNAMED), "", 0, false},
        {R"(,"geo_lat":-90,"geo_long":180)", std::string(UNNAMED), "", 0, true},
    };
    for (const FieldCase& c : cases) {
        const auto station = station_of(std::string(BASE) + c.members);
        // The station has to survive each of these cases; only the field at fault is lost.
        ASSERT_TRUE(station.has_value()) << c.members;
        EXPECT_EQ(station->name, c.name) << c.members;
        // The article goes only when it is written `The ` with more text after it, so
        // `Theatreland`, `the Gambia` and a bare `The` stay as they are.
        EXPECT_EQ(station->country, c.country) << c.members;
        // Negative, fractional and quoted numbers give 0, but a whole number that is too large
        // keeps its low 32 bits: 4294967297 is 2^32 + 1 and becomes 1.
        EXPECT_EQ(station->bitrate, c.bitrate) << c.members;
        // Both coordinates must be numbers within -90 to 90 and -180 to 180, ends included. The
        // pair 0, 0 counts as no position, while a single zero, as in 0 and 12.5, is fine.
        EXPECT_EQ(station->geo.has_value(), c.has_geo) << c.members;
    }
}

TEST(StationReply, AReplyThatIsNotAnArrayGivesNoStations) {
    // The last text is a JSON string that holds brackets, not an array.
    for (const auto text : {R"({"error":"x"})", "5", "null", "\"[]\""})
        EXPECT_TRUE(read_station_reply(reply_value(text), UNNAMED).empty()) << text;
    // The number and the object without a uuid drop out; a and b keep their order.
    const auto stations = read_station_reply(
        reply_value(R"([{"stationuuid":"a","url":"u"},3,{"url":"v"},{"stationuuid":"b","url":"w"}])"), UNNAMED);
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].uuid, "a");
    EXPECT_EQ(stations[1].uuid, "b");
}

TEST(StationReply, ReadsAtMostTheCapOfElements) {
    json::Value reply = json::Value::array();
    // Ten more than the cap, each valid and with its own uuid and address, so nothing but the cap
    // can lower the count.
    for (std::size_t i = 0; i < MAX_REPLY_ELEMENTS + 10; ++i)
        reply.push_back({{"stationuuid", "u" + std::to_string(i)}, {"url", "http://s/" + std::to_string(i)}});
    EXPECT_EQ(read_station_reply(reply, UNNAMED).size(), MAX_REPLY_ELEMENTS);
}

Station named(std::string uuid, std::string url, std::string name) {
    Station station;
    station.uuid = std::move(uuid);
    station.url = std::move(url);
    station.name = std::move(name);
    return station;
}

TEST(StationReply, DedupKeepsTheFirstOfEachAddressAndName) {
    // A repeated address or a repeated name is enough to drop a station. A dropped station's
    // address still counts as seen, so the order matters: with d placed before c, d would be kept.
    const StationList kept = dedup_stations({
        named("a", "http://S/x//", "One"),
        named("b", "http://s/x", "Two"),    // same address, other case and slashes
        named("c", "http://s/y", "ONE"),    // same name, other case
        named("d", "http://s/y", "Three"),  // its address was seen with c (dropped for its name)
        named("e", "http://s/z", "Four"),
    });
    std::vector<std::string> uuids;
    for (const Station& station : kept)
        uuids.push_back(station.uuid);
    EXPECT_EQ(uuids, (std::vector<std::string>{"a", "e"}));
}

TEST(StationReply, CountryCountsAddUpUpperCasedTwoLetterCodes) {
    const CountryCounts counts = read_country_counts(reply_value(
        R"([{"iso_3166_1":"de","stationcount":3},{"iso_3166_1":"DE","stationcount":4},{"iso_3166_1":"DEU","stationcount":9},)"
        R"({"iso_3166_1":"","stationcount":1},{"iso_3166_1":"fr"},{"iso_3166_1":"it","stationcount":-5},)"
        R"({"iso_3166_1":"es","stationcount":3.5},{"iso_3166_1":7},"gb",{"iso_3166_1":"us","stationcount":4294967297}])"));
    // `de` and `DE` add up to 3 + 4 = 7. A code that is not a text of two letters is skipped, but
    // a good code with a missing, negative or fractional count is still entered, with 0. For `us`,
    // 4294967297 keeps its low 32 bits, which gives 1.
    const CountryCounts expected{{"DE", 7}, {"FR", 0}, {"IT", 0}, {"ES", 0}, {"US", 1}};
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(read_country_counts(reply_value("{}")).empty());
}

TEST(StationReply, MirrorNamesAreHostNamesOnlySortedOnce) {
    // A slash, an at sign, a colon or a question mark would bring a path, a user, a port or a
    // query into an address made from the name, so such names are dropped.
    const auto names = read_mirror_names(reply_value(
        R"([{"name":"de1.api.radio-browser.info"},{"name":"at1.api"},{"name":"de1.api.radio-browser.info"},)"
        R"({"name":"evil.host/path"},{"name":"user@host"},{"name":"host:8080"},{"name":""},{"name":5},)"
        R"(null,"plain",{"name":"a?b"},{"other":"x"}])"));
    // The reply has de1 first and twice; the result is in byte order with each name once.
    EXPECT_EQ(names, (std::vector<std::string>{"at1.api", "de1.api.radio-browser.info"}));
    // A lone object is not taken for a list of one.
    EXPECT_TRUE(read_mirror_names(reply_value(R"({"name":"x"})")).empty());
}

}  // namespace
