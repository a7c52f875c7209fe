// The stored form of the saved stations: exact bytes written, and every malformed text refused whole.

#include "radio/station_json.h"

#include "framework/json/json.h"
#include "persist/persist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace tolvex::radio;
namespace json = framework::json;

// Checks the stored text of the saved stations in both directions: saved_stations_text writes a
// list, and persist's read_stored, wrapped here, gives back a list or an error. The station from
// full_station goes through both, first against the exact bytes and then in a round trip compared
// with the original. The other cases hand the reader JSON written by hand, to show which members
// may be absent and that one bad element costs the whole list.
std::expected<StationList, json::Error> read_saved_text(std::string_view text) {
    return tolvex::persist::read_stored<StationList>(text);
}

Station full_station() {
    Station station;
    station.uuid = "u1";
    // The bytes C3 A9 are é in UTF-8 and are written unchanged, while the quotes, the backslash,
    // the tab and the control byte 01 have to be escaped.
    station.name = "Caf\xC3\xA9 \"Jazz\"\\\t\x01";
    station.url = "http://s/1";
    station.homepage = "http://h";
    station.favicon = "";
    station.tags = {"jazz", "blues"};
    station.country = "Brazil";
    station.country_code = "BR";
    station.state = "Sao Paulo";
    station.language = "portuguese";
    station.codec = "MP3";
    station.bitrate = 128;
    station.votes = 5;
    // This is 2^64 - 1, the largest unsigned 64-bit value. A double would round it to 2^64, so it
    // must stay an integer both when written and when read.
    station.clicks = 18446744073709551615u;
    // Both numbers are exact in binary floating point, so their decimal text is short and
    // predictable.
    station.geo = GeoPoint{10.0f, -23.5f};
    return station;
}

TEST(SavedStationsForm, WritesTheExactCompactText) {
    EXPECT_EQ(saved_stations_text({}), "[]");
    Station bare;
    bare.uuid = "b";
    bare.name = "B";
    bare.url = "u";
    // Pins the order of the members and the lack of spaces. Empty members are written too, as
    // `bare` shows with its empty strings, empty array, zeros and null.
    EXPECT_EQ(saved_stations_text({full_station(), bare}),
              R"([{"uuid":"u1","name":"Café \"Jazz\"\\\t\u0001","url":"http://s/1","homepage":"http://h",)"
              R"("favicon":"","tags":["jazz","blues"],"country":"Brazil","country_code":"BR","state":"Sao Paulo",)"
              R"("language":"portuguese","codec":"MP3","bitrate":128,"votes":5,"clicks":18446744073709551615,)"
              R"("geo":[10.0,-23.5]},{"uuid":"b","name":"B","url":"u","homepage":"","favicon":"","tags":[],)"
              R"("country":"","country_code":"","state":"","language":"","codec":"","bitrate":0,"votes":0,)"
              R"("clicks":0,"geo":null}])");
}

TEST(SavedStationsForm, ACoordinateThatIsNotFiniteIsWrittenAsNull) {
    Station station = full_station();
    // JSON has no NaN, so that coordinate becomes null while the other keeps its place in the
    // pair.
    station.geo = GeoPoint{std::numeric_limits<float>::quiet_NaN(), 0.0f};
    const std::string text = saved_stations_text({station});
    EXPECT_NE(text.find(R"("geo":[null,0.0])"), std::string::npos) << text;
}

TEST(SavedStationsForm, ReadsBackWhatItWrote) {
    const StationList list{full_station()};
    const auto read = read_saved_text(saved_stations_text(list));
    ASSERT_TRUE(read.has_value()) << read.error().text;
    EXPECT_EQ(*read, list);
}

TEST(SavedStationsForm, MissingOptionalMembersTakeTheirEmptyValues) {
    // Members may come in any order, the unknown `stationuuid` is ignored, a null geo reads like
    // an absent one, and blanks around the array do no harm.
    const auto read = read_saved_text(
        R"( [{"url":"u","name":"N","uuid":"x","stationuuid":"ignored","geo":null},{"uuid":"y","name":"M","url":"v"}] )");
    ASSERT_TRUE(read.has_value()) << read.error().text;
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].uuid, "x");
    EXPECT_TRUE((*read)[0].tags.empty());
    EXPECT_EQ((*read)[0].bitrate, 0u);
    EXPECT_FALSE((*read)[0].geo.has_value());
    EXPECT_FALSE((*read)[1].geo.has_value());
    EXPECT_EQ((*read)[1].homepage, "");
}

TEST(SavedStationsForm, EachMalformedTextIsRefusedWhole) {
    // A good station placed before a bad one: the refusal shows that the reader does not return
    // the part it could read.
    const std::string ok = R"({"uuid":"a","name":"A","url":"u"})";
    // In turn: a required member missing, a geo that is not two numbers, wrong types, numbers out
    // of range (4294967296 is 2^32, one more than 32 bits hold), a null name, a repeated member,
    // text after the array, and roots that are not an array of objects.
    const std::string refused[] = {
        "[" + ok + R"(,{"name":"B","url":"u"}])",
        "[" + ok + R"(,{"uuid":"b","url":"u"}])",
        "[" + ok + R"(,{"uuid":"b","name":"B"}])",
        R"([{"uuid":"a","name":"A","url":"u","geo":[1]}])",
        R"([{"uuid":"a","name":"A","url":"u","geo":[1,2,3]}])",
        R"([{"uuid":"a","name":"A","url":"u","geo":["1",2]}])",
        R"([{"uuid":"a","name":"A","url":"u","tags":"jazz"}])",
        R"([{"uuid":"a","name":"A","url":"u","bitrate":128.5}])",
        R"([{"uuid":"a","name":"A","url":"u","bitrate":4294967296}])",
        R"([{"uuid":"a","name":"A","url":"u","votes":-1}])",
        R"([{"uuid":"a","name":null,"url":"u"}])",
        R"([{"uuid":"a","uuid":"b","name":"A","url":"u"}])",
        "[" + ok + "] x",
        ok,
        "[1]",
        "",
    };
    for (const std::string& text : refused)
        EXPECT_FALSE(read_saved_text(text).has_value()) << text;
}

}  // namespace
