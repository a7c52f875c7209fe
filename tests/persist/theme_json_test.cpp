// The stored forms of palettes, background images and saved themes: defaults for missing keys, the tint as a
// number or a word, and every fault that makes the settings value unreadable, with the cause it names.

#include "persist/theme_json.h"

#include "persist/persist.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex::persist {
namespace {

namespace json = framework::json;
using themes::Backdrop;
using themes::Corners;
using themes::Palette;
using themes::Saved;

// Reads palettes and saved themes from JSON texts, checks the values or the start of the error
// text, then writes them and compares the exact output. Nothing here goes through the store; the
// readers and writers are called directly. One table holds texts that must be read, with the
// palette expected from each, and the other holds texts that must fail, with the cause. Between
// them they draw the line between an odd value that falls back to a default and one that makes the
// whole palette unreadable. The last test joins both directions by reading back what was written.
std::expected<Palette, json::Error> palette_of(std::string_view text) {
    return read_stored<Palette>(text);
}

// Applies `change` to a default palette, so a row states just the fields that differ. If a default
// changes, the expected palettes follow it, but the written texts further down do not.
Palette with(auto change) {
    Palette palette;
    change(palette);
    return palette;
}

struct PaletteCase {
    std::string_view name;
    std::string_view stored;
    Palette expected;
};

// Numbers for the tint are clamped to 0 to 1: 2 gives 1 and -0.5 gives 0. 1e300 is beyond what a
// float can hold, yet must end at 1 and not at infinity or a fault. A word the reader does not
// know, such as `Rich` or `0.5` in quotes, gives the default tint without an error, and the match
// is case-sensitive.
const PaletteCase PALETTE_CASES[] = {
    {"empty_object_is_the_default_palette", "{}", Palette{}},
    {"tint_word_rich", R"({"tint":"rich"})", with([](Palette& p) { p.tint = 0.7f; })},
    {"tint_word_neutral", R"({"tint":"neutral"})", with([](Palette& p) { p.tint = 0.0f; })},
    {"tint_word_tinted", R"({"tint":"tinted"})", with([](Palette& p) { p.tint = 0.5f; })},
    {"tint_two_is_clamped_to_one", R"({"tint":2})", with([](Palette& p) { p.tint = 1.0f; })},
    {"tint_below_zero_is_clamped_to_zero", R"({"tint":-0.5})", with([](Palette& p) { p.tint = 0.0f; })},
    {"tint_one_reads_as_one", R"({"tint":1})", with([](Palette& p) { p.tint = 1.0f; })},
    {"tint_beyond_the_float_range_is_clamped", R"({"tint":1e300})", with([](Palette& p) { p.tint = 1.0f; })},
    {"tint_word_with_a_capital_is_the_default_tint", R"({"tint":"Rich"})", Palette{}},
    {"tint_empty_text_is_the_default_tint", R"({"tint":""})", Palette{}},
    {"tint_number_as_text_is_the_default_tint", R"({"tint":"0.5"})", Palette{}},
    {"corners_round", R"({"corners":"round"})", with([](Palette& p) { p.corners = Corners::Round; })},
    {"corners_as_a_word_object", R"({"corners":{"sharp":null}})", with([](Palette& p) { p.corners = Corners::Sharp; })},
    {"backdrop_null_is_no_image", R"({"backdrop":null})", Palette{}},
    {"backdrop_opacity_three_is_kept", R"({"backdrop":{"opacity":3,"image":"a.png"}})", with([](Palette& p) {
         // Unlike the tint, the opacity is not clamped on reading, so code that uses it can meet
         // 3.0.
         p.backdrop = Backdrop{"a.png", 3.0f};
     })},
    {"backdrop_as_a_pair", R"({"backdrop":["a.png",0.5]})", with([](Palette& p) {
         // The array form goes by position: the image first, then the opacity.
         p.backdrop = Backdrop{"a.png", 0.5f};
     })},
    {"unknown_keys_in_palette_and_backdrop_are_ignored",
     R"({"shade":{"x":[1]},"backdrop":{"image":"a.png","opacity":0.25,"fit":"cover"}})", with([](Palette& p) {
         p.backdrop = Backdrop{"a.png", 0.25f};
     })},
    {"colour_texts_are_kept_as_they_are", R"({"accent":"not a colour","gradient":["#ABC","","x"],"surface":"#000"})",
     with([](Palette& p) {
         // The reader takes any string as a colour, even an empty one; whoever draws with it has
         // to cope with a text that is no colour.
         p.accent = "not a colour";
         p.gradient = {"#ABC", "", "x"};
         p.surface = "#000";
     })},
    {"a_palette_as_an_array_of_leading_values", R"(["#111111",["#1","#2","#3"],"#222222",0.5])", with([](Palette& p) {
         // By position the values are accent, gradient, surface and tint. The array may stop
         // early: corners, glow and backdrop are not given here and keep their defaults.
         p.accent = "#111111";
         p.gradient = {"#1", "#2", "#3"};
         p.surface = "#222222";
         p.tint = 0.5f;
     })},
};

class PaletteRead : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteRead, fills_defaults_and_reads_the_tint) {
    auto palette = palette_of(GetParam().stored);
    // Ends the test on a failed read, with the reader's words in the output, before the palette is
    // dereferenced below.
    ASSERT_TRUE(palette.has_value()) << palette.error().text;
    EXPECT_TRUE(themes::palette_eq(*palette, GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteRead, ::testing::ValuesIn(PALETTE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    std::string_view name;
    std::string_view stored;
    // A start is enough, so a row can leave out a long tail: the `Round` row stops before the list
    // of accepted words.
    std::string_view error;  // the start of the error text
};

// A tint of the wrong type, such as true or null, is a fault, although an unknown word is not.
// Corners are stricter: an unknown word there fails the palette. A gradient must have exactly
// three entries, and a backdrop, once given, needs both its fields. Of the array forms, a palette
// may be too short but not too long: four values are read in the table above, eight are refused
// here.
const FaultCase PALETTE_FAULTS[] = {
    {"tint_true", R"({"tint":true})", "data did not match any variant of untagged enum Kept"},
    {"tint_null", R"({"tint":null})", "data did not match any variant of untagged enum Kept"},
    {"corners_square", R"({"corners":"square"})", "unknown variant `square`, expected one of `sharp`, `soft`, `round`"},
    {"corners_with_a_capital", R"({"corners":"Round"})", "unknown variant `Round`"},
    {"gradient_of_two", R"({"gradient":["#1","#2"]})", "invalid length 2, expected an array of length 3"},
    {"gradient_of_four", R"({"gradient":["#1","#2","#3","#4"]})", "invalid length 4, expected an array of length 3"},
    {"gradient_with_a_number", R"({"gradient":["#1",2,"#3"]})", "invalid type: integer `2`"},
    {"backdrop_without_opacity", R"({"backdrop":{"image":"a.png"}})", "missing field `opacity`"},
    {"backdrop_without_image", R"({"backdrop":{"opacity":1}})", "missing field `image`"},
    {"backdrop_as_one_value", R"({"backdrop":["a.png"]})",
     "invalid length 1, expected struct Backdrop with 2 elements"},
    {"a_key_twice", R"({"accent":"#1","accent":"#2"})", "duplicate field `accent`"},
    {"glow_as_text", R"({"glow":"yes"})", "invalid type: string"},
    {"a_palette_as_eight_values", R"(["#1",["#1","#2","#3"],"#2",0.5,"soft",false,null,1])",
     "invalid length 8, expected struct Palette with 7 elements"},
    {"a_palette_that_is_a_string", R"("#7c3aed")", "invalid type: string"},
};

class PaletteFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PaletteFault, makes_the_value_unreadable_and_names_the_cause) {
    auto palette = palette_of(GetParam().stored);
    ASSERT_FALSE(palette.has_value());
    // The whole error text is printed on a mismatch, since a failed prefix check alone would not
    // show what the reader said.
    EXPECT_TRUE(palette.error().text.starts_with(GetParam().error)) << palette.error().text;
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteFault, ::testing::ValuesIn(PALETTE_FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

// Works in two steps, because read_saved_themes takes a parsed value and not a text. An error from
// either step comes back in the same form, so a test need not know which step found the fault.
std::expected<std::vector<Saved>, json::Error> saved_of(std::string_view text) {
    auto value = json::parse_strict(text);
    if (!value)
        return std::unexpected(value.error());
    return read_saved_themes(*value);
}

TEST(SavedThemes, keep_their_order_fill_an_empty_palette_and_skip_unknown_keys) {
    // The ids are out of order on purpose: s2 comes first and must stay first. The second theme
    // uses the array form, id, name and palette, and its palette sets just the glow.
    auto saved = saved_of(R"([{"id":"s2","name":"B","palette":{},"note":1},["s1","A",{"glow":true}]])");
    ASSERT_TRUE(saved.has_value()) << saved.error().text;
    ASSERT_EQ(saved->size(), 2u);
    EXPECT_EQ((*saved)[0].id, "s2");
    EXPECT_TRUE(themes::palette_eq((*saved)[0].palette, Palette{}));
    EXPECT_EQ((*saved)[1].name, "A");
    EXPECT_TRUE((*saved)[1].palette.glow);
}

TEST(SavedThemes, faults_name_their_cause) {
    // An empty palette object is fine, as the test before shows, but a missing one is a fault.
    EXPECT_EQ(saved_of(R"([{"id":"s","name":"A"}])").error().text, "missing field `palette`");
    EXPECT_EQ(saved_of(R"([{"name":"A","palette":{}}])").error().text, "missing field `id`");
    // The array form of a saved theme needs its three values in full; here, unlike in a palette's
    // array, a missing last one is not filled in.
    EXPECT_EQ(saved_of(R"([["s","A"]])").error().text, "invalid length 2, expected struct Saved with 3 elements");
    // A null is no empty list: it is reported, so the caller can tell it from a list without
    // themes.
    EXPECT_TRUE(saved_of("null").error().text.starts_with("invalid type: null"));
    EXPECT_EQ(saved_of(R"([{"id":"s","id":"t","name":"A","palette":{}}])").error().text, "duplicate field `id`");
}

TEST(PaletteWriter, writes_keys_in_order_and_leaves_out_an_absent_backdrop) {
    // The tint must come out as 0.3. The float nearest to 0.3 widened to a double is about
    // 0.30000001192, so writing it as a double would spoil this text.
    EXPECT_EQ(write_stored(Palette{}).value(),
              R"({"accent":"#7c3aed","gradient":["#7c3aed","#c026d3","#f43f5e"],"surface":"#7c3aed","tint":0.3,)"
              R"("corners":"soft","glow":false})");
    auto palette = with([](Palette& p) {
        p.tint = 1.0f;
        p.corners = Corners::Round;
        p.glow = true;
        // Quotes in the file name have to be escaped in the output, or the text would not parse
        // again.
        p.backdrop = Backdrop{"sky \"blue\".png", 0.35f};
    });
    EXPECT_EQ(write_stored(palette).value(),
              R"({"accent":"#7c3aed","gradient":["#7c3aed","#c026d3","#f43f5e"],"surface":"#7c3aed","tint":1.0,)"
              R"("corners":"round","glow":true,"backdrop":{"image":"sky \"blue\".png","opacity":0.35}})");
    // A whole number keeps its decimal point, 0.0 and not 0, as 1.0 does above.
    EXPECT_EQ(write_stored(with([](Palette& p) { p.tint = 0.0f; })).value().find(R"("tint":0.0,)") != std::string::npos,
              true);
    // The first 36 characters run up to and including the brace that opens the palette, which is
    // enough to pin the order of the three keys.
    EXPECT_EQ(write_stored(Saved{"s1", "Mine", Palette{}}).value().substr(0, 36),
              R"({"id":"s1","name":"Mine","palette":{)");
}

TEST(PaletteWriter, a_written_palette_reads_back_equal_and_a_non_finite_one_has_no_text) {
    auto palette = with([](Palette& p) {
        p.accent = "#010203";
        // More digits than a float holds, so the written text must carry enough of them to give
        // the same float back, not the digits typed here.
        p.tint = 0.123456789f;
        p.corners = Corners::Sharp;
        p.backdrop = Backdrop{"b.jpg", 0.9f};
    });
    auto back = palette_of(write_stored(palette).value());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(themes::palette_eq(*back, palette));
    // NaN has no JSON number, so the writer returns an error instead of a text that could not be
    // read again.
    auto broken = with([](Palette& p) { p.tint = std::nanf(""); });
    EXPECT_FALSE(write_stored(broken).has_value());
}

}  // namespace
}  // namespace tolvex::persist
