// The per-track equalizer map's stored form: one object of track ids to [preamp, [ten bands]].

#include "persist/track_eqs.h"

#include "persist/storage_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex::persist {
namespace {

struct MapCase {
    std::string_view name;
    std::string_view stored;
    std::string_view written;  // or "unreadable: " and the start of the error
};

const MapCase MAP_CASES[] = {
    {"whole_numbers_keep_one_decimal", R"({"a":[-3.5,[6,4.5,0,0,-1.5,0,0,2,3,3]]})",
     R"({"a":[-3.5,[6.0,4.5,0.0,0.0,-1.5,0.0,0.0,2.0,3.0,3.0]]})"},
    {"an_empty_map", " { } ", "{}"},
    {"whitespace_around_every_token", "{ \"a\" : [ 1 , [ 0,0,0,0,0,0,0,0,0,0 ] ] }\n",
     R"({"a":[1.0,[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]]})"},
    {"a_track_id_twice_keeps_the_later_curve", R"({"a":[1,[0,0,0,0,0,0,0,0,0,0]],"a":[2,[1,1,1,1,1,1,1,1,1,1]]})",
     R"({"a":[2.0,[1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0]]})"},
    {"ids_are_escaped_as_json_strings", R"({"q\"\\\u0001":[0,[0,0,0,0,0,0,0,0,0,0]]})",
     R"({"q\"\\\u0001":[0.0,[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]]})"},
    {"nine_bands", R"({"a":[0,[0,0,0,0,0,0,0,0,0]]})", "unreadable: invalid length 9, expected an array of length 10"},
    {"eleven_bands", R"({"a":[0,[0,0,0,0,0,0,0,0,0,0,0]]})", "unreadable: invalid length 11"},
    {"one_element", R"({"a":[0]})", "unreadable: invalid length 1, expected a tuple of size 2"},
    {"three_elements", R"({"a":[0,[0,0,0,0,0,0,0,0,0,0],0]})", "unreadable: invalid length 3"},
    {"null_as_preamp", R"({"a":[null,[0,0,0,0,0,0,0,0,0,0]]})", "unreadable: invalid type: null"},
    {"a_string_as_a_band", R"({"a":[0,[0,0,0,"0",0,0,0,0,0,0]]})", "unreadable: invalid type: string"},
    {"an_array_instead_of_an_object", "[]", "unreadable: invalid type: sequence"},
    {"text_after_the_object", "{} {}", "unreadable"},
};

class TrackEqsText : public ::testing::TestWithParam<MapCase> {};

TEST_P(TrackEqsText, reads_and_writes_back) {
    auto eqs = read_stored<TrackEqs>(GetParam().stored);
    std::string actual = eqs ? write_stored(*eqs).value() : "unreadable: " + eqs.error().text;
    if (GetParam().written.starts_with("unreadable"))
        EXPECT_TRUE(actual.starts_with(GetParam().written)) << actual;
    else
        EXPECT_EQ(actual, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(TrackEqs, TrackEqsText, ::testing::ValuesIn(MAP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackEqsInsert, replaces_an_earlier_curve_and_refuses_a_non_finite_one) {
    TrackEqs eqs;
    EXPECT_TRUE(insert_track_eq(eqs, "a", EqCurve{1.0f, {}}));
    EXPECT_TRUE(insert_track_eq(eqs, "a", EqCurve{2.0f, {}}));
    EqCurve broken{0.0f, {}};
    broken.bands[4] = INFINITY;
    EXPECT_FALSE(insert_track_eq(eqs, "a", broken));
    EXPECT_FALSE(insert_track_eq(eqs, "b", EqCurve{std::nanf(""), {}}));
    ASSERT_EQ(eqs.size(), 1u);
    EXPECT_EQ(eqs.at("a").preamp, 2.0f);
}

using TrackEqsStore = testing::StorageTest;

TEST_F(TrackEqsStore, an_unreadable_map_is_named_in_a_warning_at_each_load) {
    store(TRACK_EQS_KEY, R"({"a":[0,[0,0,0,0,0,0,0,0,0]]})");
    EXPECT_EQ(load_track_eqs(), std::nullopt);
    EXPECT_EQ(load_track_eqs(), std::nullopt);
    EXPECT_EQ(persist_records().size(), 2u);
    EXPECT_EQ(persist_records()[0].message,
              "storage `tolvex.eq.tracks` is unreadable: invalid length 9, expected an array of length 10");
}

}  // namespace
}  // namespace tolvex::persist
