// CSS font strings: the shorthand forms the drawings use and the ones a browser refuses.

#include "framework/ui/canvas/css_font.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace framework::ui::canvas {
namespace {

// An empty expected value means that the parser must refuse the text.
struct FontCase {
    std::string_view name;
    std::string_view text;
    std::optional<CssFont> expected;
};

// GoogleTest finds this by the type's namespace and prints the case name instead of raw bytes when
// a case fails.
void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}

// Points become pixels at 96 / 72, so 9pt is 12; em counts from 16, so 1.5em is 24. A missing
// weight gives 400 and bold gives 700. Names become part of the test names, so they must be unique
// and use just letters, digits and underscores.
const FontCase FONT_CASES[] = {
    {"weight_size_family", "600 12px system-ui", CssFont{false, 600, 12.0F, {"system-ui"}}},
    {"size_and_family_only", "11px sans-serif", CssFont{false, 400, 11.0F, {"sans-serif"}}},
    {"style_variant_weight_line_height_and_a_family_list",
     "italic small-caps bold 13px/1.5 'Noto Sans', \"DejaVu Sans\", sans-serif",
     CssFont{true, 700, 13.0F, {"Noto Sans", "DejaVu Sans", "sans-serif"}}},
    {"points_convert_to_pixels", "9pt serif", CssFont{false, 400, 12.0F, {"serif"}}},
    {"em_counts_from_the_medium_size", "1.5em monospace", CssFont{false, 400, 24.0F, {"monospace"}}},
    {"size_keyword", "bold medium system-ui", CssFont{false, 700, 16.0F, {"system-ui"}}},
    {"fractional_size", "12.5px system-ui", CssFont{false, 400, 12.5F, {"system-ui"}}},
    {"huge_size_is_clamped", "100000px system-ui", CssFont{false, 400, 512.0F, {"system-ui"}}},
    {"no_family_is_refused", "12px", std::nullopt},
    {"no_size_is_refused", "bold system-ui", std::nullopt},
    {"unknown_word_before_the_size_is_refused", "heavy 12px system-ui", std::nullopt},
    {"weight_out_of_range_is_refused", "1200 12px system-ui", std::nullopt},
    {"negative_size_is_refused", "-3px system-ui", std::nullopt},
    {"empty_family_in_list_is_refused", "12px a,,b", std::nullopt},
    {"empty_text_is_refused", "   ", std::nullopt},
};

class FontStrings : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontStrings, parse_like_the_css_shorthand) {
    // Two empty optionals compare equal, so this one line checks refusals as well as parsed fonts.
    EXPECT_EQ(parse_css_font(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(CssFont, FontStrings, ::testing::ValuesIn(FONT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CssFont, refuses_a_string_past_its_cap) {
    // The text is well formed apart from its 405 characters, so its length is the reason for the
    // refusal.
    EXPECT_FALSE(parse_css_font("12px " + std::string(400, 'a')));
}

}  // namespace
}  // namespace framework::ui::canvas
