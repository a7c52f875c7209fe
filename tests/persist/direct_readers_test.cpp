// The direct readers of the track list and of the per-track equalizer map against the general reader: each
// row is a stored text; where the direct reader answers, the general reader gives the same record, and where
// it does not, the stored record's read is the general reader's (value or exact error). The row also says
// whether the direct reader must answer, so that the form the program writes never leaves the fast road.
// The map's direct writer lays out the same bytes as the general writer for awkward numbers and ids.

#include "persist/track_eqs_text.h"
#include "persist/track_json.h"
#include "persist/track_list_reader.h"
#include "persist/track_lists.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace tolvex::persist {
namespace direct_readers_test {

namespace json = framework::json;

enum class Road { Direct, General };

struct DirectCase {
    std::string_view name;
    std::string_view stored;
    Road road;
};

// The general reader alone: the strict (or, for the map, lenient about repeats) parse and read_value.
template <class T>
std::expected<T, json::Error> general_read(std::string_view text) {
    auto value = json::parse(text, StoredForm<T>::parse_options());
    if (!value)
        return std::unexpected(value.error());
    T record{};
    using json::read_value;
    auto result = read_value(*value, record);
    if (!result)
        return std::unexpected(result.error());
    return record;
}

// What a read gives, as text: the record written by the general writer (so a float's sign shows), or the
// error.
template <class T>
std::string shown(const std::expected<T, json::Error>& read) {
    if (!read)
        return "error: " + read.error().text;
    return json::write_text(*read).value();
}

template <class T>
void expect_agreement(const DirectCase& row, const std::optional<T>& direct) {
    const auto general = general_read<T>(row.stored);
    EXPECT_EQ(direct.has_value(), row.road == Road::Direct) << shown(general);
    if (direct) {
        ASSERT_TRUE(general.has_value()) << general.error().text;
        EXPECT_EQ(json::write_text(*direct).value(), shown(general));
    }
    // The stored record's reader, which tries the direct road first, ends where the general reader does.
    EXPECT_EQ(shown(read_stored<T>(row.stored)), shown(general));
}

const DirectCase TRACK_CASES[] = {
    {"empty_list", "[]", Road::Direct},
    {"empty_list_with_whitespace", " \t[\r\n]\n", Road::Direct},
    {"every_member_as_written",
     R"([{"id":"a","source":"local","title":"T","artist":"C","album":"B","duration_ms":1000,"artwork":"https://i/a.jpg","locator":"/x","added_ms":5,"entry":"e1"},{"id":"b","source":"radio","title":"U","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"http://r","added_ms":0}])",
     Road::Direct},
    {"members_in_any_order_with_whitespace",
     " [ { \"entry\" : null , \"locator\":\"/x\" ,\"title\" :\"T\",\n\"source\":\"local\",\t\"id\":\"a\" } ] ",
     Road::Direct},
    {"only_the_required_members", R"([{"id":"a","source":"local","title":"T","locator":"/x"}])", Road::Direct},
    {"every_escape",
     R"([{"id":"\u0061\u00e9\u20ac\ud83c\udfb5","source":"q\"b\\s\/l\b\f\n\r\t","title":"\u0000\u001f","locator":"\uD834\uDD1E"}])",
     Road::Direct},
    {"raw_non_ascii",
     "[{\"id\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\",\"source\":\"l\",\"title\":\"T\",\"locator\":\"/x\"}]",
     Road::Direct},
    {"largest_u64",
     R"([{"id":"a","source":"l","title":"T","locator":"/x","added_ms":18446744073709551615,"duration_ms":0}])",
     Road::Direct},
    // Outside the direct road: the general reader reads these or names the fault.
    {"u64_overflow", R"([{"id":"a","source":"l","title":"T","locator":"/x","added_ms":18446744073709551616}])",
     Road::General},
    {"minus_zero", R"([{"id":"a","source":"l","title":"T","locator":"/x","added_ms":-0}])", Road::General},
    {"negative", R"([{"id":"a","source":"l","title":"T","locator":"/x","added_ms":-1}])", Road::General},
    {"fraction", R"([{"id":"a","source":"l","title":"T","locator":"/x","duration_ms":1.0}])", Road::General},
    {"exponent", R"([{"id":"a","source":"l","title":"T","locator":"/x","duration_ms":1e3}])", Road::General},
    {"leading_zero", R"([{"id":"a","source":"l","title":"T","locator":"/x","added_ms":01}])", Road::General},
    {"added_ms_null", R"([{"id":"a","source":"l","title":"T","locator":"/x","added_ms":null}])", Road::General},
    {"duration_as_text", R"([{"id":"a","source":"l","title":"T","locator":"/x","duration_ms":"5"}])", Road::General},
    {"title_null", R"([{"id":"a","source":"l","title":null,"locator":"/x"}])", Road::General},
    {"artwork_a_number", R"([{"id":"a","source":"l","title":"T","locator":"/x","artwork":5}])", Road::General},
    {"artist_null", R"([{"id":"a","source":"l","title":"T","locator":"/x","artist":null}])", Road::General},
    {"missing_locator", R"([{"id":"a","source":"l","title":"T"}])", Road::General},
    {"missing_in_the_second_track", R"([{"id":"a","source":"l","title":"T","locator":"/x"},{"id":"b"}])",
     Road::General},
    {"unknown_member", R"([{"id":"a","source":"l","title":"T","locator":"/x","extra":{"deep":[1,null]}}])",
     Road::General},
    {"member_twice", R"([{"id":"a","id":"b","source":"l","title":"T","locator":"/x"}])", Road::General},
    {"escaped_key", R"([{"\u0069d":"a","source":"l","title":"T","locator":"/x"}])", Road::General},
    {"array_form_track", R"([["a","local","T","C","B",7,null,"/x"]])", Road::General},
    {"nested_list", "[[]]", Road::General},
    {"null_instead_of_a_list", "null", Road::General},
    {"an_object_instead_of_a_list", "{}", Road::General},
    {"empty_text", "", Road::General},
    {"byte_order_mark", "\xEF\xBB\xBF[]", Road::General},
    {"text_after_the_list", "[] x", Road::General},
    {"second_list", "[][]", Road::General},
    {"trailing_comma", R"([{"id":"a","source":"l","title":"T","locator":"/x"},])", Road::General},
    {"trailing_comma_in_a_track", R"([{"id":"a","source":"l","title":"T","locator":"/x",}])", Road::General},
    {"cut_short", R"([{"id":"a","source":"l","title":"T","locator":"/x)", Road::General},
    {"nul_after_the_list", std::string_view("[]\0", 3), Road::General},
    {"raw_control_character", "[{\"id\":\"a\x01\",\"source\":\"l\",\"title\":\"T\",\"locator\":\"/x\"}]",
     Road::General},
    {"raw_tab", "[{\"id\":\"a\tb\",\"source\":\"l\",\"title\":\"T\",\"locator\":\"/x\"}]", Road::General},
    {"invalid_utf8_byte", "[{\"id\":\"a\xff\",\"source\":\"l\",\"title\":\"T\",\"locator\":\"/x\"}]", Road::General},
    {"overlong_utf8", "[{\"id\":\"\xc0\xaf\",\"source\":\"l\",\"title\":\"T\",\"locator\":\"/x\"}]", Road::General},
    {"encoded_surrogate", "[{\"id\":\"\xed\xa0\x80\",\"source\":\"l\",\"title\":\"T\",\"locator\":\"/x\"}]",
     Road::General},
    {"cut_utf8_sequence", "[{\"id\":\"\xe2\x82\",\"source\":\"l\",\"title\":\"T\",\"locator\":\"/x\"}]", Road::General},
    {"lone_high_surrogate", R"([{"id":"\ud800","source":"l","title":"T","locator":"/x"}])", Road::General},
    {"lone_low_surrogate", R"([{"id":"\udc00","source":"l","title":"T","locator":"/x"}])", Road::General},
    {"high_surrogate_then_letter", R"([{"id":"\ud800\u0041","source":"l","title":"T","locator":"/x"}])", Road::General},
    {"short_unicode_escape", R"([{"id":"\u00e","source":"l","title":"T","locator":"/x"}])", Road::General},
    {"unknown_escape", R"([{"id":"\x41","source":"l","title":"T","locator":"/x"}])", Road::General},
    {"cut_null", R"([{"id":"a","source":"l","title":"T","locator":"/x","entry":nul}])", Road::General},
    {"single_quotes", R"([{'id':'a'}])", Road::General},
};

class TrackListRoads : public ::testing::TestWithParam<DirectCase> {};

TEST_P(TrackListRoads, the_direct_reader_agrees_with_the_general_one) {
    expect_agreement<std::vector<Track>>(GetParam(), read_track_list_direct(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackListRoads, ::testing::ValuesIn(TRACK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A list of two tracks, the first titled `title` (written escaped), and what the direct reader makes of it,
// which must be what the general reader makes.
std::vector<Track> read_with_title(const std::string& title) {
    const std::string text = R"([{"id":"a","source":"l","title":")" + title +
                             R"(","locator":"/x"},{"id":"b","source":"l","title":"T","locator":"/y"}])";
    const auto direct = read_track_list_direct(text);
    const auto general = general_read<std::vector<Track>>(text);
    EXPECT_TRUE(direct.has_value());
    EXPECT_TRUE(general.has_value());
    if (!direct || !general)
        return {};
    EXPECT_TRUE(*direct == *general);
    return *direct;
}

TEST(TrackListRoads, a_text_of_hundreds_of_kilobytes_with_escapes_reads_whole) {
    // Long texts are given their room at once instead of growing: the text must still come out whole.
    std::string title;
    for (std::size_t i = 0; title.size() < 700'000; ++i)
        title += "line " + std::to_string(i) + " \\\"quoted\\\" \\u00e9\\n";
    const auto tracks = read_with_title(title);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_GT(tracks[0].title.size(), 500'000u);
}

TEST(TrackListRoads, a_text_of_megabytes_with_escapes_inside_a_piece_of_the_list_reads_whole) {
    // The list is cut into pieces read at once, and the long text inside the first is decoded in pieces of
    // its own, which the crew busy with the list cannot take: its pieces run on the piece's own thread.
    std::string title;
    for (std::size_t i = 0; title.size() < 3'000'000; ++i)
        title += "line " + std::to_string(i) + " \\n\u00e9 ";
    EXPECT_EQ(read_with_title(title).size(), 2u);
}

// Lists of megabytes are read in pieces at once, cut where the bytes of one track end and the next one's
// begin, with the tracks of each piece counted by the same bytes. Texts that hold those bytes, and faults
// far into the list, must still give what the general reader gives.
struct LongListCase {
    std::string name;
    std::string stored;
    Road road;
};

TEST(TrackListRoads, a_list_of_megabytes_read_in_pieces_agrees_with_the_general_reader) {
    constexpr std::size_t COUNT = 12'000;  // about 2 MB
    auto joins_in_texts = many_tracks(COUNT);
    for (std::size_t i = 0; i < COUNT; i += 7)
        joins_in_texts[i].title += "},{";  // the bytes between two tracks, closed by the text's own quote
    auto missing_late = many_tracks(COUNT);
    const std::string late_id = R"({"id":"local:11990")";
    std::string fault_late = tracks_text(missing_late);
    fault_late.replace(fault_late.find(late_id), late_id.size(), R"({"ident":"local:11990")");
    const LongListCase cases[] = {
        {"as_written", tracks_text(many_tracks(COUNT)), Road::Direct},
        {"texts_holding_the_join", tracks_text(joins_in_texts), Road::Direct},
        {"spaces_between_tracks", replaced_all(tracks_text(many_tracks(COUNT)), "},{", "}, {"), Road::Direct},
        {"unknown_member_late", fault_late, Road::General},
        {"text_after_the_list", tracks_text(many_tracks(COUNT)) + " x", Road::General},
        {"list_cut_short", tracks_text(many_tracks(COUNT)).substr(0, 1'500'000), Road::General},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto direct = read_track_list_direct(row.stored);
        if (row.road == Road::Direct) {
            const auto general = general_read<std::vector<Track>>(row.stored);
            ASSERT_TRUE(direct.has_value());
            ASSERT_TRUE(general.has_value());
            EXPECT_TRUE(*direct == *general);  // not EXPECT_EQ: a failure would print megabytes
        } else {
            EXPECT_FALSE(direct.has_value());
        }
    }
}

const DirectCase EQ_CASES[] = {
    {"empty_map", "{}", Road::Direct},
    {"as_written",
     R"({"a":[1.5,[0.0,-0.0,1.0,2.5,-12.0,12.0,0.1,1e-7,3.4028235e38,-3.4028235e38]],"b":[0.0,[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]]})",
     Road::Direct},
    {"whitespace_around_every_token", "{ \"a\" : [ 1 , [ 0,0,0,0,0,0,0,0,0,0 ] ] }\n", Road::Direct},
    {"integers_and_minus_zero",
     R"({"a":[-0,[0,-0,-5,18446744073709551615,18446744073709551616,-9223372036854775809,7,0,1,2]]})", Road::Direct},
    {"exponents_and_many_digits",
     R"({"a":[1E+2,[1e-45,1.4e-45,-2.5E-3,0.30000000000000004,123456789.123456789,1e20,0e5,-0e0,1.17549435e-38,9.999999e37]]})",
     Road::Direct},
    {"a_track_id_twice_keeps_the_later_curve",
     R"({"a":[1,[0,0,0,0,0,0,0,0,0,0]],"b":[3,[0,0,0,0,0,0,0,0,0,0]],"a":[2,[1,1,1,1,1,1,1,1,1,1]]})", Road::Direct},
    {"ids_out_of_order", R"({"z":[1,[0,0,0,0,0,0,0,0,0,0]],"a":[2,[0,0,0,0,0,0,0,0,0,0]]})", Road::Direct},
    {"escaped_and_non_ascii_ids",
     "{\"q\\\"\\\\\\u0001\\ud83c\\udfb5\":[0,[0,0,0,0,0,0,0,0,0,0]],\"\xc3\xa9\":[1,[0,0,0,0,0,0,0,0,0,0]]}",
     Road::Direct},
    // Outside the direct road.
    {"float_overflow", R"({"a":[3.4028236e38,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"double_overflow", R"({"a":[1e400,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"double_subnormal", R"({"a":[1e-310,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"nine_bands", R"({"a":[0,[0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"eleven_bands", R"({"a":[0,[0,0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"one_element", R"({"a":[0]})", Road::General},
    {"three_elements", R"({"a":[0,[0,0,0,0,0,0,0,0,0,0],0]})", Road::General},
    {"null_preamp", R"({"a":[null,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"a_string_band", R"({"a":[0,[0,0,0,"0",0,0,0,0,0,0]]})", Road::General},
    {"a_plus_sign", R"({"a":[+1,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"a_bare_point", R"({"a":[1.,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"a_leading_point", R"({"a":[.5,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"an_empty_exponent", R"({"a":[1e,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"a_leading_zero", R"({"a":[01,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"an_array_instead_of_an_object", "[]", Road::General},
    {"text_after_the_object", "{} {}", Road::General},
    {"a_key_that_is_no_string", R"({a:[0,[0,0,0,0,0,0,0,0,0,0]]})", Road::General},
    {"invalid_utf8_id", "{\"\xff\":[0,[0,0,0,0,0,0,0,0,0,0]]}", Road::General},
};

class TrackEqsRoads : public ::testing::TestWithParam<DirectCase> {};

TEST_P(TrackEqsRoads, the_direct_reader_agrees_with_the_general_one) {
    expect_agreement<TrackEqs>(GetParam(), read_track_eqs_direct(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(TrackEqs, TrackEqsRoads, ::testing::ValuesIn(EQ_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Floats whose text is awkward: signed zeros, the smallest and largest, many digits, the float that needs
// one digit more than its shortest text to read back, and values at the layout's switch to exponents.
const float AWKWARD_FLOATS[] = {
    0.0f,         -0.0f,       std::numeric_limits<float>::denorm_min(),
    -FLT_MIN,     FLT_MIN,     FLT_MAX,
    -FLT_MAX,     1e-7f,       1.5e-7f,
    1e-6f,        1e-5f,       0.1f,
    1.0f / 3,     -2.0f / 3,   123456.789f,
    16777216.0f,  16777217.0f, 1e13f,
    9.999999e12f, 1e14f,       7.038531e-26f,
    12.0f,        -12.0f,      0.6f,
    -11.4f,
};

TEST(TrackEqsWriter, lays_out_the_bytes_of_the_general_writer) {
    TrackEqs eqs;
    std::mt19937 random(11);
    std::size_t next = 0;
    const auto awkward = [&next] { return AWKWARD_FLOATS[next++ % std::size(AWKWARD_FLOATS)]; };
    // Any finite float, from its bits.
    const auto any_float = [&random] {
        for (;;) {
            const std::uint32_t bits = random();
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            if (std::isfinite(value))
                return value;
        }
    };
    const std::string ids[] = {"local:1", "q\"\\\x01\x1f",         "\xc3\xa9t\xc3\xa9", "bad\xff\xfe",
                               "",        "radio:\xf0\x9f\x8e\xb5"};
    for (std::size_t i = 0; i < 400; ++i) {
        EqCurve curve;
        curve.preamp = i % 2 == 0 ? awkward() : any_float();
        for (float& band : curve.bands)
            band = i % 2 == 0 ? awkward() : any_float();
        eqs[ids[i % std::size(ids)] + std::to_string(i)] = curve;
    }
    const auto direct = track_eqs_text(eqs);
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(*direct, json::write_text(eqs).value());
    EXPECT_EQ(track_eqs_text({}), "{}");
    // The text reads back through the direct road as the same map, sign of zero included.
    const auto again = read_track_eqs_direct(*direct);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(track_eqs_text(*again), direct);
}

TEST(TrackEqsWriter, a_curve_that_is_not_finite_is_left_to_the_general_writer_and_its_error) {
    TrackEqs eqs;
    eqs["a"] = EqCurve{};
    eqs["b"].bands[3] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(track_eqs_text(eqs), std::nullopt);
    const auto written = write_stored(eqs);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().text, "the float inf at `b[1][3]` is not finite and has no JSON form");
}

}  // namespace direct_readers_test
}  // namespace tolvex::persist
