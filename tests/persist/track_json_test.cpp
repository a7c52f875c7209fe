// The stored forms of tracks, playlists and plays: what the readers accept and refuse, and the exact text
// the writers lay out, each case as one row of stored text and what it becomes after a read and a write.

#include "persist/track_json.h"

#include <gtest/gtest.h>

namespace tolvex::persist {
namespace {

namespace json = framework::json;

// What a stored text becomes: read as a list of T and written back, or the reader's error.
template <class T>
std::string rewritten(std::string_view text) {
    auto records = read_stored<std::vector<T>>(text);
    if (!records)
        return "unreadable: " + records.error().text;
    return write_stored(*records).value();
}

struct RewriteCase {
    std::string_view name;
    std::string_view stored;
    std::string_view written;  // or "unreadable: " and the start of the error text
};

void expect_rewrite(std::string_view actual, std::string_view expected) {
    if (expected.starts_with("unreadable"))
        EXPECT_TRUE(actual.starts_with(expected)) << actual;
    else
        EXPECT_EQ(actual, expected);
}

const RewriteCase TRACK_CASES[] = {
    {"empty_list", "[]", "[]"},
    {"empty_list_followed_by_a_line_feed", "[]\n", "[]"},
    {"whitespace_between_every_token",
     " [ {\"id\" : \"a\" ,\t\"source\":\"local\",\r\n\"title\":\"T\",\"locator\":\"/m/a.mp3\"} ] ",
     R"([{"id":"a","source":"local","title":"T","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"/m/a.mp3","added_ms":0}])"},
    {"artist_and_album_missing_are_written_as_empty_strings_in_their_places",
     R"([{"id":"a","source":"local","title":"T","locator":"/m/a.mp3"}])",
     R"([{"id":"a","source":"local","title":"T","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"/m/a.mp3","added_ms":0}])"},
    {"duration_and_artwork_null_are_written_as_null_between_album_and_locator",
     R"([{"id":"a","source":"local","title":"T","duration_ms":null,"artwork":null,"locator":"/x"}])",
     R"([{"id":"a","source":"local","title":"T","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"/x","added_ms":0}])"},
    {"entry_null_is_left_out", R"([{"id":"a","source":"youtube","title":"T","locator":"yt:1","entry":null}])",
     R"([{"id":"a","source":"youtube","title":"T","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"yt:1","added_ms":0}])"},
    {"entry_present_is_written_last",
     R"([{"entry":"e1","added_ms":5,"locator":"yt:1","artwork":"https://i/a.jpg","duration_ms":1000,"album":"B","artist":"C","title":"T","source":"youtube","id":"a"}])",
     R"([{"id":"a","source":"youtube","title":"T","artist":"C","album":"B","duration_ms":1000,"artwork":"https://i/a.jpg","locator":"yt:1","added_ms":5,"entry":"e1"}])"},
    {"the_largest_u64_reads_and_is_written_in_full",
     R"([{"id":"a","source":"local","title":"T","locator":"/x","added_ms":18446744073709551615}])",
     R"([{"id":"a","source":"local","title":"T","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"/x","added_ms":18446744073709551615}])"},
    {"an_unknown_member_with_a_nested_value_is_gone_after_the_write",
     R"([{"id":"a","extra":{"deep":[1,{"x":null}]},"source":"local","title":"T","locator":"/x"}])",
     R"([{"id":"a","source":"local","title":"T","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"/x","added_ms":0}])"},
    {"escapes_decoded_and_written_back_in_the_one_form",
     R"([{"id":"\u0061","source":"local","title":"q\"b\\t\tu\u001f é/","locator":"\/x"}])",
     R"([{"id":"a","source":"local","title":"q\"b\\t\tu\u001f é/","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"/x","added_ms":0}])"},
    {"a_track_as_an_array_of_its_values", R"([["a","local","T","C","B",7,null,"/x"]])",
     R"([{"id":"a","source":"local","title":"T","artist":"C","album":"B","duration_ms":7,"artwork":null,"locator":"/x","added_ms":0}])"},
    {"added_ms_null", R"([{"id":"a","source":"local","title":"T","locator":"/x","added_ms":null}])",
     "unreadable: invalid type: null"},
    {"added_ms_negative", R"([{"id":"a","source":"local","title":"T","locator":"/x","added_ms":-1}])",
     "unreadable: invalid value: integer `-1`"},
    {"added_ms_fractional", R"([{"id":"a","source":"local","title":"T","locator":"/x","added_ms":1.0}])",
     "unreadable: invalid type: floating point `1"},
    {"added_ms_with_exponent", R"([{"id":"a","source":"local","title":"T","locator":"/x","added_ms":1e3}])",
     "unreadable: invalid type: floating point"},
    {"added_ms_beyond_u64",
     R"([{"id":"a","source":"local","title":"T","locator":"/x","added_ms":18446744073709551616}])", "unreadable"},
    {"a_missing_locator_loses_the_whole_list",
     R"([{"id":"b","source":"local","title":"T","locator":"/b"},{"id":"a","source":"local","title":"T"}])",
     "unreadable: missing field `locator`"},
    {"missing_id", R"([{"source":"local","title":"T","locator":"/x"}])", "unreadable: missing field `id`"},
    {"missing_source", R"([{"id":"a","title":"T","locator":"/x"}])", "unreadable: missing field `source`"},
    {"missing_title", R"([{"id":"a","source":"local","locator":"/x"}])", "unreadable: missing field `title`"},
    {"title_null", R"([{"id":"a","source":"local","title":null,"locator":"/x"}])", "unreadable: invalid type: null"},
    {"the_same_member_twice", R"([{"id":"a","id":"b","source":"local","title":"T","locator":"/x"}])",
     "unreadable: duplicate field `id`"},
    {"text_after_the_array", "[] x", "unreadable"},
    {"null_instead_of_a_list", "null", "unreadable: invalid type: null"},
    {"an_object_instead_of_a_list", "{}", "unreadable: invalid type: map"},
    {"empty_text", "", "unreadable"},
    {"a_comma_before_the_closing_bracket", R"([{"id":"a","source":"local","title":"T","locator":"/x"},])",
     "unreadable"},
    {"a_comment", "[] // none", "unreadable"},
    {"a_raw_control_character_in_a_string", "[{\"id\":\"a\x01\",\"source\":\"l\",\"title\":\"T\",\"locator\":\"/x\"}]",
     "unreadable"},
    {"an_array_track_with_too_many_values", R"([["a","local","T","C","B",7,null,"/x",0,null,1]])",
     "unreadable: invalid length 11, expected struct Track with 10 elements"},
};

class TrackRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(TrackRewrite, reads_and_writes_back) {
    expect_rewrite(rewritten<Track>(GetParam().stored), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackRewrite, ::testing::ValuesIn(TRACK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

const RewriteCase PLAYLIST_CASES[] = {
    {"without_tracks_reads_an_empty_list_written_as_brackets", R"([{"id":"p","name":"Mix","track_ids":["a","b"]}])",
     R"([{"id":"p","name":"Mix","track_ids":["a","b"],"created_ms":0,"tracks":[]}])"},
    {"origin_null_is_a_playlist_of_the_program_written_without_origin",
     R"([{"id":"p","name":"Mix","track_ids":[],"created_ms":9,"tracks":[],"origin":null}])",
     R"([{"id":"p","name":"Mix","track_ids":[],"created_ms":9,"tracks":[]}])"},
    {"an_imported_playlist_keeps_its_origin_last",
     R"([{"origin":{"id":"37i9","source":"spotify"},"tracks":[{"id":"a","source":"spotify","title":"T","locator":"sp:a"}],"track_ids":["a"],"name":"Hits","id":"p"}])",
     R"([{"id":"p","name":"Hits","track_ids":["a"],"created_ms":0,"tracks":[{"id":"a","source":"spotify","title":"T","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"sp:a","added_ms":0}],"origin":{"source":"spotify","id":"37i9"}}])"},
    {"without_track_ids", R"([{"id":"p","name":"Mix"}])", "unreadable: missing field `track_ids`"},
    {"track_ids_null", R"([{"id":"p","name":"Mix","track_ids":null}])", "unreadable: invalid type: null"},
    {"an_origin_without_id", R"([{"id":"p","name":"Mix","track_ids":[],"origin":{"source":"spotify"}}])",
     "unreadable: missing field `id`"},
    {"an_origin_that_is_a_string", R"([{"id":"p","name":"Mix","track_ids":[],"origin":"spotify"}])",
     "unreadable: invalid type"},
};

class PlaylistRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(PlaylistRewrite, reads_and_writes_back) {
    expect_rewrite(rewritten<Playlist>(GetParam().stored), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Playlists, PlaylistRewrite, ::testing::ValuesIn(PLAYLIST_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

#define JSON_TRACK_A R"({"id":"a","source":"local","title":"T","locator":"/x"})"
#define JSON_TRACK_A_WRITTEN \
    R"({"id":"a","source":"local","title":"T","artist":"","album":"","duration_ms":null,"artwork":null,"locator":"/x","added_ms":0})"

const RewriteCase PLAY_CASES[] = {
    {"missing_flags_read_as_false_and_hidden_false_is_left_out",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A ",\"at_ms\":0}]",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A_WRITTEN ",\"at_ms\":0,\"day_only\":false,\"in_app\":false}]"},
    {"a_play_of_the_program_without_origin",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A
     ",\"at_ms\":1700000000000,\"day_only\":false,\"in_app\":true,\"hidden\":false}]",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A_WRITTEN ",\"at_ms\":1700000000000,\"day_only\":false,\"in_app\":true}]"},
    {"hidden_true_stands_between_source_ms_and_origin",
     "[{\"origin\":{\"name\":\"Mix\",\"id\":\"p\",\"kind\":\"playlist\"},\"hidden\":true,\"source_ms\":5,\"key\":\"k\","
     "\"track\":" JSON_TRACK_A ",\"at_ms\":7,\"day_only\":true}]",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A_WRITTEN
     ",\"at_ms\":7,\"day_only\":true,\"in_app\":false,\"source_ms\":5,\"hidden\":true,\"origin\":{\"kind\":"
     "\"playlist\",\"id\":\"p\",\"name\":\"Mix\"}}]"},
    {"hidden_true_follows_in_app_without_source_ms",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A ",\"at_ms\":7,\"hidden\":true}]",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A_WRITTEN
     ",\"at_ms\":7,\"day_only\":false,\"in_app\":false,\"hidden\":true}]"},
    {"a_remote_origin_writes_kind_source_id_name",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A ",\"at_ms\":18446744073709551615,\"origin\":{\"id\":\"x\",\"extra\":[1],"
     "\"name\":\"N\",\"source\":\"spotify\",\"kind\":\"remote\"}}]",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A_WRITTEN
     ",\"at_ms\":18446744073709551615,\"day_only\":false,\"in_app\":false,\"origin\":{\"kind\":\"remote\",\"source\":"
     "\"spotify\",\"id\":\"x\",\"name\":\"N\"}}]"},
    {"origin_null_is_left_out", "[{\"key\":\"k\",\"track\":" JSON_TRACK_A ",\"at_ms\":1,\"origin\":null}]",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A_WRITTEN ",\"at_ms\":1,\"day_only\":false,\"in_app\":false}]"},
    {"without_at_ms", "[{\"key\":\"k\",\"track\":" JSON_TRACK_A "}]", "unreadable: missing field `at_ms`"},
    {"without_track", "[{\"key\":\"k\",\"at_ms\":1}]", "unreadable: missing field `track`"},
    {"a_bad_track_inside_a_play", "[{\"key\":\"k\",\"track\":{\"id\":\"a\"},\"at_ms\":1}]",
     "unreadable: missing field `source`"},
    {"kind_with_a_capital",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A
     ",\"at_ms\":1,\"origin\":{\"kind\":\"Playlist\",\"id\":\"p\",\"name\":\"M\"}}]",
     "unreadable: unknown variant `Playlist`, expected `playlist` or `remote`"},
    {"kind_missing",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A ",\"at_ms\":1,\"origin\":{\"id\":\"p\",\"name\":\"M\"}}]",
     "unreadable: missing field `kind`"},
    {"kind_a_number",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A ",\"at_ms\":1,\"origin\":{\"kind\":1,\"id\":\"p\",\"name\":\"M\"}}]",
     "unreadable: invalid type: integer `1`"},
    {"kind_twice",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A
     ",\"at_ms\":1,\"origin\":{\"kind\":\"playlist\",\"kind\":\"playlist\",\"id\":\"p\",\"name\":\"M\"}}]",
     "unreadable: duplicate field `kind`"},
    {"remote_without_source",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A
     ",\"at_ms\":1,\"origin\":{\"kind\":\"remote\",\"id\":\"p\",\"name\":\"M\"}}]",
     "unreadable: missing field `source`"},
    {"an_origin_that_is_an_array",
     "[{\"key\":\"k\",\"track\":" JSON_TRACK_A ",\"at_ms\":1,\"origin\":[\"playlist\",\"p\",\"M\"]}]",
     "unreadable: invalid type: sequence"},
};

class PlayRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(PlayRewrite, reads_and_writes_back) {
    expect_rewrite(rewritten<Play>(GetParam().stored), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Plays, PlayRewrite, ::testing::ValuesIn(PLAY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackWriter, escapes_only_what_json_requires_and_writes_integers_plainly) {
    Track track{"a", "local",     "say \"hi\" \\ tab\there\x1f é /", "", "", std::nullopt, std::nullopt, "/x",
                0,   std::nullopt};
    EXPECT_EQ(tracks_text({track}),
              R"([{"id":"a","source":"local","title":"say \"hi\" \\ tab\there\u001f é /","artist":"","album":"",)"
              R"("duration_ms":null,"artwork":null,"locator":"/x","added_ms":0}])");
    Play play{"k", track, UINT64_MAX, false, true, std::nullopt, false, std::nullopt};
    auto text = write_stored(std::vector<Play>{play}).value();
    EXPECT_TRUE(text.ends_with(R"("at_ms":18446744073709551615,"day_only":false,"in_app":true}])")) << text;
    EXPECT_EQ(write_stored(std::vector<Play>{}).value(), "[]");
}

TEST(TrackReaders, single_values_and_nulls) {
    auto null_value = json::parse_strict("null").value();
    EXPECT_EQ(parse_origin(null_value).value(), std::nullopt);
    EXPECT_EQ(parse_played_from(null_value).value(), std::nullopt);
    EXPECT_FALSE(parse_origin(json::parse_strict("\"spotify\"").value()).has_value());
    auto from =
        parse_played_from(json::parse_strict(R"({"kind":"playlist","id":"p","name":"M","source":"x"})").value());
    ASSERT_TRUE(from.has_value());
    EXPECT_EQ(*from, PlayedFrom::playlist("p", "M")) << "a member the variant does not name is skipped";
    EXPECT_FALSE(parse_track(null_value).has_value());
    EXPECT_EQ(parse_history(R"([])").value().size(), 0u);
    EXPECT_EQ(parse_playlists(R"( [] )").value().size(), 0u);
    EXPECT_FALSE(parse_tracks("[] x").has_value());
}

TEST(TrackReaders, a_written_list_reads_back_equal) {
    std::vector<Play> plays{
        {"k1",
         {"a", "local", "T", "C", "B", 1000, "cover", "/x", 4, "e"},
         9,
         true,
         false,
         8,
         true,
         PlayedFrom::remote("spotify", "id", "name")},
        {"k2",
         {"b", "radio", "R", "", "", std::nullopt, std::nullopt, "http://r", 0, std::nullopt},
         0,
         false,
         true,
         std::nullopt,
         false,
         PlayedFrom::playlist("p", "Mix")},
    };
    auto text = write_stored(plays).value();
    EXPECT_EQ(parse_history(text).value(), plays);
}

}  // namespace
}  // namespace tolvex::persist
