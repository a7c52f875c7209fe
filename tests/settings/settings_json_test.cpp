// The stored form of the settings: the default text byte for byte, and what the reader takes, repairs never,
// and refuses, one stored text per row.

#include "settings/settings_json.h"

#include <gtest/gtest.h>

namespace tolvex::settings {
namespace {

// The adjacent literals join into one line without spaces. Key order and number format are both
// part of the expectation: whole floats keep their ".0", and the float volume has to appear as
// 0.8, not as its widened double 0.800000011920929.
constexpr std::string_view DEFAULT_TEXT =
    R"({"theme":"system","language":null,"player_mode":"modern","active_skin":null,"winamp_scale":2.0,)"
    R"("volume":0.8,"shuffle":false,"repeat":"off","balance":0.0,"eq":{"enabled":true,"auto":false,"preamp":0.0,)"
    R"("bands":[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]},"winamp":{"show_eq":true,"show_playlist":true,)"
    R"("main_shaded":false,"eq_shaded":false,"playlist_shaded":false,"playlist_rows":4,"time_remaining":false,)"
    R"("always_on_top":false,"vis":"spectrum"},"video_effect":"bars","sidebar_collapsed":false,)"
    R"("color_theme":"tolvex","custom_theme":null,"custom_origin":null,"saved_themes":[]})";

TEST(SettingsText, the_default_record_is_written_byte_for_byte_and_reads_back_as_itself) {
    auto text = settings_text(Settings{});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, DEFAULT_TEXT);
    EXPECT_EQ(parse_settings(*text).value(), Settings{});
}

// Applies one change to a default record and returns it, so a row names only the members that
// differ from the defaults.
Settings with(auto change) {
    Settings settings;
    change(settings);
    return settings;
}

// The two views point at string literals, which outlive the table; a row must not be given a view
// of a temporary string.
struct ReadCase {
    std::string_view name;
    std::string_view stored;
    Settings expected;
};

// Rows fall into four groups: missing members, which take their defaults; unknown keys, which are
// skipped together with their nested values; old words, which map to a current one; and
// alternative shapes of the same data, such as arrays and one-key objects.
const ReadCase READ_CASES[] = {
    {"empty_object_is_the_default_record", "{}", Settings{}},
    {"only_volume", R"({"volume":0.5})", with([](Settings& s) { s.volume = 0.5f; })},
    {"an_integer_volume_reads_as_a_float", R"({"volume":1})", with([](Settings& s) { s.volume = 1.0f; })},
    {"unknown_keys_with_nested_values_are_skipped", R"({"old":{"a":[1,{"b":null}]},"more":[[],{}],"shuffle":true})",
     with([](Settings& s) { s.shuffle = true; })},
    {"prism_reads_as_aurora", R"({"video_effect":"prism"})",
     with([](Settings& s) { s.video_effect = VisualEffect::Aurora; })},
    {"orb_reads_as_aurora", R"({"video_effect":"orb"})",
     with([](Settings& s) { s.video_effect = VisualEffect::Aurora; })},
    {"language_null_is_absent", R"({"language":null})", Settings{}},
    {"a_language_tag", R"({"language":"pt-BR"})", with([](Settings& s) { s.language = "pt-BR"; })},
    {"eq_without_bands_gets_ten_zeros", R"({"eq":{"preamp":-2.5,"auto":true}})", with([](Settings& s) {
         // The bands are left alone here because a missing list means ten zeros. A list that is
         // present but has the wrong length is refused instead, as the fault rows show.
         s.eq.preamp = -2.5f;
         s.eq.is_auto = true;
     })},
    {"winamp_without_playlist_rows_gets_four", R"({"winamp":{"vis":"off","show_eq":false}})", with([](Settings& s) {
         s.winamp.vis = VisMode::Off;
         s.winamp.show_eq = false;
     })},
    {"the_largest_playlist_rows", R"({"winamp":{"playlist_rows":4294967295}})",
     with([](Settings& s) { s.winamp.playlist_rows = 4294967295u; })},
    {"an_enumeration_word_as_an_object", R"({"repeat":{"all":null},"theme":{"dark":null}})", with([](Settings& s) {
         // An enumeration word may also come as an object whose single key is the word and whose
         // value is null, so {"all":null} reads the same as "all".
         s.repeat = Repeat::All;
         s.theme = Appearance::Dark;
     })},
    {"the_record_as_an_array_of_leading_values", R"(["light","es","winamp"])", with([](Settings& s) {
         // In array form the values are matched to members by position, in the order of the
         // default text: theme, language, player mode. The array may stop early, and the remaining
         // members keep their defaults.
         s.theme = Appearance::Light;
         s.language = "es";
         s.player_mode = PlayerMode::Winamp;
     })},
    {"eq_and_winamp_as_arrays", R"({"eq":[false,true,1.5],"winamp":[true,false,true,false,true,9]})",
     with([](Settings& s) {
         // Nested records take the array form too. [false,true,1.5] fills enabled, auto and
         // preamp, and the bands stay at zero.
         s.eq.enabled = false;
         s.eq.is_auto = true;
         s.eq.preamp = 1.5f;
         // The six values are show_eq, show_playlist, main_shaded, eq_shaded, playlist_shaded and
         // playlist_rows. The first and fourth equal their defaults, so only four members are
         // named here.
         s.winamp.show_playlist = false;
         s.winamp.main_shaded = true;
         s.winamp.playlist_shaded = true;
         s.winamp.playlist_rows = 9;
     })},
    {"a_custom_theme_from_an_empty_object", R"({"custom_theme":{},"custom_origin":"sunset"})", with([](Settings& s) {
         // An empty object gives a palette made of defaults, which is not the same as null: the
         // optional must hold a value afterwards.
         s.custom_theme = themes::Palette{};
         s.custom_origin = "sunset";
     })},
    {"whitespace_around_every_token", " {\n\t\"volume\" : 0.25 ,\r\n \"repeat\":\"one\" } \n", with([](Settings& s) {
         s.volume = 0.25f;
         s.repeat = Repeat::One;
     })},
};

class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, takes_what_is_there_and_defaults_the_rest) {
    auto settings = parse_settings(GetParam().stored);
    // Stops the test with the reader's message when the text is refused, since the next line
    // dereferences the result.
    ASSERT_TRUE(settings.has_value()) << settings.error().text;
    // Compares the whole record, so a row also fails when the reader changes a member the row does
    // not mention.
    EXPECT_EQ(*settings, GetParam().expected);
}

// GoogleTest takes these names as test names, so each must be unique, not empty, and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsRead, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    std::string_view name;
    std::string_view stored;
    std::string_view error;  // the start of the error text
};

// Several rows are the near neighbours of accepted ones. 4294967296 is one above the largest
// playlist_rows, 4.0 is refused although it is whole, and null is refused for volume although
// language takes it. In the row with "vis" twice, the outer key is unknown and skipped, so the
// fault comes from the one inside winamp. The row of eighteen values has one more than the record
// has members.
const FaultCase FAULT_CASES[] = {
    {"nine_bands", R"({"eq":{"bands":[0,0,0,0,0,0,0,0,0]}})", "invalid length 9, expected an array of length 10"},
    {"eleven_bands", R"({"eq":{"bands":[0,0,0,0,0,0,0,0,0,0,0]}})",
     "invalid length 11, expected an array of length 10"},
    {"repeat_shuffle", R"({"repeat":"shuffle"})", "unknown variant `shuffle`, expected one of `off`, `all`, `one`"},
    {"repeat_sometimes", R"({"volume":0.5,"repeat":"sometimes"})", "unknown variant `sometimes`"},
    {"theme_with_a_capital", R"({"theme":"Dark"})",
     "unknown variant `Dark`, expected one of `system`, `light`, `dark`"},
    {"a_word_of_another_enumeration", R"({"vis":"bars","winamp":{"vis":"bars"}})",
     "unknown variant `bars`, expected one of `spectrum`, `oscilloscope`, `off`"},
    {"an_unknown_effect_names_every_word", R"({"video_effect":"lava"})",
     "unknown variant `lava`, expected one of `bars`, `scope`, `radial`, `nebula`, `waterfall`, `aurora`, `orb`, "
     "`prism`, `warp`, `ribbons`, `horizon`"},
    {"playlist_rows_with_a_fraction", R"({"winamp":{"playlist_rows":4.0}})", "invalid type: floating point `4"},
    {"playlist_rows_negative", R"({"winamp":{"playlist_rows":-1}})", "invalid value: integer `-1`"},
    {"playlist_rows_beyond_32_bits", R"({"winamp":{"playlist_rows":4294967296}})", "invalid value"},
    {"color_theme_null", R"({"color_theme":null})", "invalid type: null, expected a string"},
    {"saved_themes_null", R"({"saved_themes":null})", "invalid type: null"},
    {"a_boolean_as_a_number", R"({"shuffle":1})", "invalid type: integer `1`, expected a boolean"},
    {"volume_null", R"({"volume":null})", "invalid type: null"},
    {"a_key_twice", R"({"volume":0.5,"volume":0.6})", "duplicate field `volume`"},
    {"a_palette_fault_inside", R"({"custom_theme":{"corners":"square"}})", "unknown variant `square`"},
    {"a_saved_theme_without_palette", R"({"saved_themes":[{"id":"s","name":"A"}]})", "missing field `palette`"},
    {"the_record_as_eighteen_values",
     R"(["system",null,"modern",null,2,0.8,false,"off",0,{},{},"bars",false,"tolvex",null,null,[],1])",
     "invalid length 18, expected struct Settings with 17 elements"},
    {"a_string_instead_of_a_record", R"("settings")", "invalid type: string \"settings\", expected struct Settings"},
    {"eq_as_a_number", R"({"eq":1})", "invalid type: integer `1`, expected struct Eq"},
    {"winamp_as_a_string", R"({"winamp":"x"})", "invalid type: string \"x\", expected struct WinampOptions"},
    {"text_after_the_record", "{} {}", "trailing characters"},
    {"not_json", "{volume:1}", "syntax error"},
};

class SettingsFault : public ::testing::TestWithParam<FaultCase> {};

// One bad value refuses everything, even when good members come first, as in the row with volume
// 0.5 ahead of the unknown repeat word.
TEST_P(SettingsFault, makes_the_whole_text_unreadable) {
    auto settings = parse_settings(GetParam().stored);
    ASSERT_FALSE(settings.has_value());
    // Only the beginning is compared, so a row can stop before the parts of a message it does not
    // care about. The full text is printed on failure.
    EXPECT_TRUE(settings.error().text.starts_with(GetParam().error)) << settings.error().text;
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsFault, ::testing::ValuesIn(FAULT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsText, an_old_effect_word_is_written_back_as_aurora) {
    auto settings = parse_settings(R"({"video_effect":"prism"})").value();
    // The old word is not remembered after reading, so saving the record replaces it in the stored
    // text.
    EXPECT_NE(settings_text(settings).value().find(R"("video_effect":"aurora")"), std::string::npos);
}

TEST(SettingsText, a_full_record_round_trips_and_keeps_non_ascii_text_raw) {
    // Every top-level member gets a value other than its default. If the writer dropped one,
    // reading would fill in the default and the final comparison would fail.
    auto settings = with([](Settings& s) {
        s.theme = Appearance::Dark;
        s.language = "zh";
        s.player_mode = PlayerMode::Winamp;
        s.active_skin = "Bento \"Classic\".wsz";
        s.winamp_scale = 1.5f;
        // 0.1 has no exact binary form, so the written digits must be enough to read back the
        // identical float.
        s.volume = 0.1f;
        s.shuffle = true;
        s.repeat = Repeat::One;
        s.balance = -0.25f;
        s.eq = Eq{false, true, -3.5f, {6, 4.5f, 0, 0, -1.5f, 0, 0, 2, 3, 3}};
        s.winamp.playlist_rows = 20;
        s.winamp.vis = VisMode::Oscilloscope;
        s.video_effect = VisualEffect::Horizon;
        s.sidebar_collapsed = true;
        s.color_theme = "s1";
        s.custom_theme = themes::Palette{};
        // The palette has to be put into the optional on the line above before its backdrop can be
        // reached through it.
        s.custom_theme->backdrop = themes::Backdrop{"天空.png", 0.5f};
        s.custom_origin = "synthwave";
        s.saved_themes = {themes::Saved{"s1", "Mine ☾", themes::Palette{}}};
    });
    auto text = settings_text(settings).value();
    EXPECT_NE(text.find("\"Mine ☾\""), std::string::npos);
    EXPECT_NE(text.find(R"("active_skin":"Bento \"Classic\".wsz")"), std::string::npos);
    EXPECT_EQ(parse_settings(text).value(), settings);
}

TEST(SettingsText, a_non_finite_float_has_no_stored_form) {
    // JSON has no way to write NaN. Storing null in its place would not help, because the reader
    // refuses null for a number, as the volume_null row shows. The writer therefore returns an
    // error for the whole record.
    auto settings = with([](Settings& s) { s.balance = std::nanf(""); });
    EXPECT_FALSE(settings_text(settings).has_value());
}

TEST(SettingsEquality, compares_floats_as_numbers) {
    // Negative and positive zero differ in their bits but are equal as numbers, so comparing raw
    // bytes would give the wrong answer here.
    EXPECT_TRUE(settings_eq(with([](Settings& s) { s.balance = -0.0f; }), Settings{}));
    auto nan = with([](Settings& s) { s.volume = std::nanf(""); });
    // NaN is unequal to itself, so a record holding one never equals even its own copy.
    EXPECT_FALSE(settings_eq(nan, nan));
    EXPECT_FALSE(settings_eq(with([](Settings& s) { s.saved_themes.push_back({}); }), Settings{}));
}

}  // namespace
}  // namespace tolvex::settings
