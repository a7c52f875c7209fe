// The built-in default theme: the theme text in assets/ has the exact layout the framework reads, the
// compiled-in copy is that file, and the parsed record holds its values.

#include "themes/default_theme.h"

#include "themes/derive_theme_colors.h"
#include "themes/hex_colour.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace tolvex::themes {
namespace {

using Json = nlohmann::ordered_json;

// The repository, as the test main records it.
std::string source_dir() {
    return std::getenv("TOLVEX_TEST_SOURCE_DIR");
}

// Binary mode keeps line breaks as they are on disk, which the byte-for-byte comparisons below
// depend on. A file that cannot be opened gives an empty text, and SetUp() reports that.
std::string read_asset_text() {
    std::ifstream file(source_dir() + "/assets/theme.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// ordered_json keeps the order of the text where plain json would sort the keys, so comparing two
// results also compares their order.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

class ThemeText : public testing::Test {
protected:
    // Runs before each test of this fixture. A failed assertion here keeps the test body from
    // running, so the bodies can use m_json without checking it again.
    void SetUp() override {
        m_text = read_asset_text();
        ASSERT_FALSE(m_text.empty()) << "no assets/theme.json under " << source_dir();
        // The arguments ask for no callback and no exceptions; malformed text then gives a
        // discarded value, which the next line catches.
        m_json = Json::parse(m_text, nullptr, false);
        ASSERT_FALSE(m_json.is_discarded());
    }

    std::string m_text;
    Json m_json;
};

TEST_F(ThemeText, holds_css_vars_with_radii_and_the_same_49_names_light_and_dark) {
    ASSERT_EQ(keys_of(m_json), std::vector<std::string>{"cssVars"});
    const Json& vars = m_json["cssVars"];
    EXPECT_EQ(keys_of(vars), (std::vector<std::string>{"theme", "light", "dark"}));
    EXPECT_EQ(vars["theme"],
              Json::parse(R"({"radius":"12px","radius-sm":"8px","radius-lg":"18px","radius-xl":"24px"})"));
    const std::vector<std::string> light = keys_of(vars["light"]);
    EXPECT_EQ(light.size(), 49u);
    EXPECT_EQ(std::set<std::string>(light.begin(), light.end()).size(), 49u) << "a name appears twice";
    // Compares sequences, so dark must list the same names in the same order as light.
    // parse_default_theme() refuses a text where the orders differ.
    EXPECT_EQ(keys_of(vars["dark"]), light);
}

TEST_F(ThemeText, is_pretty_printed_with_two_spaces_and_a_final_line_break) {
    // dump() ends without a line break, hence the added one. Any other indent, spacing or escape
    // in the file fails here, so a hand edit has to keep this exact form.
    EXPECT_EQ(m_text, m_json.dump(2) + "\n");
}

TEST_F(ThemeText, writes_colours_as_six_lower_case_digits_or_eight_for_the_translucent_overlays) {
    for (const char* side : {"light", "dark"}) {
        for (const auto& item : m_json["cssVars"][side].items()) {
            std::string const value = item.value().get<std::string>();
            // These three names carry alpha: a hash and eight digits make 9 characters, against 7
            // for the rest. A new translucent variable has to be added to this condition.
            const bool translucent = item.key() == "hover" || item.key() == "pressed" || item.key() == "scrim";
            EXPECT_EQ(value.size(), translucent ? 9u : 7u) << side << " " << item.key();
            EXPECT_EQ(value[0], '#');
            EXPECT_TRUE(std::all_of(value.begin() + 1, value.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
            })) << value;
        }
    }
}

TEST_F(ThemeText, is_the_text_compiled_into_the_program) {
    // Equal byte for byte, so a change to the asset passes only once the program has been built
    // with the new text.
    EXPECT_EQ(default_theme_text(), m_text);
}

TEST_F(ThemeText, the_default_theme_holds_every_value_of_the_text_in_its_order) {
    const std::shared_ptr<const DefaultTheme> theme = default_theme();
    const Json& light = m_json["cssVars"]["light"];
    const Json& dark = m_json["cssVars"]["dark"];
    // Stops the test on a mismatch, because the loop below indexes the variables by position while
    // it walks the JSON.
    ASSERT_EQ(theme->variables.size(), light.size());
    std::size_t index = 0;
    for (const auto& item : light.items()) {
        const ThemeVariable& variable = theme->variables[index++];
        EXPECT_EQ(variable.name, item.key());
        auto lower = [](std::string text) {
            // tolower() is defined only for unsigned char values and EOF, so the parameter type
            // converts each char before the call.
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            return text;
        };
        // Light is matched by position and dark by name. The writer gives upper-case digits and
        // the file holds lower-case ones, so the text is lowered first.
        EXPECT_EQ(lower(hex_colour_text(variable.value.light)), item.value().get<std::string>()) << variable.name;
        EXPECT_EQ(lower(hex_colour_text(variable.value.dark)), dark[item.key()].get<std::string>()) << variable.name;
    }
    EXPECT_EQ(theme->radii, (CornerRadii{12.0f, 8.0f, 18.0f, 24.0f}));
}

TEST(DefaultTheme, derived_and_kept_names_together_are_the_whole_table) {
    const std::shared_ptr<const DefaultTheme> theme = default_theme();
    std::set<std::string> names;
    for (const ThemeVariable& variable : theme->variables)
        names.insert(variable.name);
    // Sets ignore order, so only membership counts. A variable added to the theme must also go
    // into one of the two lists, and a name dropped from the theme must leave them.
    std::set<std::string> expected(DERIVED_VARIABLES.begin(), DERIVED_VARIABLES.end());
    expected.insert(KEPT_VARIABLES.begin(), KEPT_VARIABLES.end());
    EXPECT_EQ(names, expected);
}

TEST(DefaultTheme, is_parsed_once_per_thread_and_shared) {
    const std::shared_ptr<const DefaultTheme> first = default_theme();
    EXPECT_EQ(default_theme().get(), first.get());
    const DefaultTheme* other_thread = nullptr;
    // join() makes the pointer written by the other thread visible here. Only the address is
    // compared, since that thread's theme may be gone by now; `first` keeps its own theme alive,
    // so its address cannot have been reused.
    std::thread([&other_thread] { other_thread = default_theme().get(); }).join();
    EXPECT_NE(other_thread, first.get());
}

TEST(DefaultTheme, looks_up_by_exact_name) {
    const std::shared_ptr<const DefaultTheme> theme = default_theme();
    const auto destructive = theme->lookup("destructive");
    ASSERT_TRUE(destructive.has_value());
    EXPECT_EQ(hex_colour_text(destructive->light), "#E11D48");
    EXPECT_EQ(hex_colour_text(destructive->dark), "#FB7185");
    // Lookup is case-sensitive, and an unknown or empty name gives an empty optional instead of a
    // default colour.
    EXPECT_FALSE(theme->lookup("Destructive").has_value());
    EXPECT_FALSE(theme->lookup("no-such-variable").has_value());
    EXPECT_FALSE(theme->lookup("").has_value());
}

TEST(DefaultTheme, keeps_the_alpha_of_translucent_values) {
    const auto scrim = default_theme()->lookup("scrim");
    ASSERT_TRUE(scrim.has_value());
    EXPECT_EQ(scrim->dark.l, 0.0f);
    // 166 / 255 is 0.65098, about 0.001 from 0.65. The tolerance is smaller than one alpha step (1
    // / 255, about 0.0039), so a neighbouring byte would fail.
    EXPECT_NEAR(scrim->dark.a, 0.65f, 0.002f);  // a6 = 166 / 255
    EXPECT_EQ(hex_colour_text(scrim->light), "#0B0A1066");
}

struct BrokenText {
    const char* name;
    const char* text;
};

// After the first two, each text is complete except for the one fault its name gives, so a refusal
// can be traced to that rule. The case "nanpx" is there because the usual number parsers accept
// "nan" as a float.
constexpr BrokenText BROKEN_TEXTS[] = {
    {"not_json", "{"},
    {"no_css_vars", R"({"theme":{}})"},
    {"missing_dark",
     R"({"cssVars":{"theme":{"radius":"1px","radius-sm":"1px","radius-lg":"1px","radius-xl":"1px"},"light":{"a":"#000000"}}})"},
    {"radius_without_unit",
     R"({"cssVars":{"theme":{"radius":"12","radius-sm":"8px","radius-lg":"18px","radius-xl":"24px"},"light":{"a":"#000000"},"dark":{"a":"#000000"}}})"},
    {"radius_not_a_number",
     R"({"cssVars":{"theme":{"radius":"nanpx","radius-sm":"8px","radius-lg":"18px","radius-xl":"24px"},"light":{"a":"#000000"},"dark":{"a":"#000000"}}})"},
    {"names_in_another_order",
     R"({"cssVars":{"theme":{"radius":"12px","radius-sm":"8px","radius-lg":"18px","radius-xl":"24px"},"light":{"a":"#000000","b":"#000000"},"dark":{"b":"#000000","a":"#000000"}}})"},
    {"a_name_missing_in_dark",
     R"({"cssVars":{"theme":{"radius":"12px","radius-sm":"8px","radius-lg":"18px","radius-xl":"24px"},"light":{"a":"#000000","b":"#000000"},"dark":{"a":"#000000"}}})"},
    {"a_value_that_is_not_a_colour",
     R"({"cssVars":{"theme":{"radius":"12px","radius-sm":"8px","radius-lg":"18px","radius-xl":"24px"},"light":{"a":"red"},"dark":{"a":"#000000"}}})"},
};

class DefaultThemeParse : public testing::TestWithParam<BrokenText> {};

TEST_P(DefaultThemeParse, refuses_a_broken_text_with_a_reason) {
    const auto parsed = parse_default_theme(GetParam().text);
    ASSERT_FALSE(parsed.has_value());
    // Only the presence of a reason is checked, so its wording can change freely.
    EXPECT_FALSE(parsed.error().empty());
}

INSTANTIATE_TEST_SUITE_P(DefaultTheme, DefaultThemeParse, testing::ValuesIn(BROKEN_TEXTS),
                         [](const auto& info) { return std::string(info.param.name); });

// The parser does not insist on the 49 names of the real theme: one variable is enough as long as
// light and dark agree. The 6.5px radius shows that fractions are accepted.
TEST(DefaultTheme, parses_a_minimal_text) {
    const auto parsed = parse_default_theme(
        R"({"cssVars":{"theme":{"radius":"4px","radius-sm":"3px","radius-lg":"6.5px","radius-xl":"8px"},)"
        R"("light":{"a":"#ffffff"},"dark":{"a":"#00000080"}}})");
    // Must come before the accesses below, which need a parsed value; on failure it prints the
    // parser's reason.
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed->radii, (CornerRadii{4.0f, 3.0f, 6.5f, 8.0f}));
    ASSERT_EQ(parsed->variables.size(), 1u);
    EXPECT_EQ(hex_colour_text(parsed->variables[0].value.dark), "#00000080");
}

}  // namespace
}  // namespace tolvex::themes
