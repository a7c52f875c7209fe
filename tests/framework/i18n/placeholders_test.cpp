/*
 * Checks how named values are put into a text's %{name} placeholders, and when a space is added
 * between a Latin value and Han text. Both tables share one row type and go through
 * fill_placeholders; the second passes a spacing mode, the first leaves it at the default.
 */
#include "framework/i18n/placeholders.h"

#include <gtest/gtest.h>

#include <vector>

namespace framework::i18n {
namespace {

struct FillCase {
    std::string_view name;
    std::string_view text;
    std::string_view filled;
};

// Text that is no complete, known placeholder comes back unchanged. In the nested row the outer
// "%{" stays as text, the inner %{day} becomes 1 and the last brace stays, which gives "%{1}".
const FillCase FILL_CASES[] = {
    {"one_placeholder", "Search for “%{query}”…", "Search for “rock & roll”…"},
    {"several_and_repeated", "%{day} %{month} %{year}, %{day}", "1 May 2024, 1"},
    {"unknown_name_stays", "%{status}: %{query}", "%{status}: rock & roll"},
    {"unclosed_stays", "50%{query", "50%{query"},
    {"percent_alone_stays", "100% %{", "100% %{"},
    {"empty_name_stays", "%{}", "%{}"},
    {"nested_brace_uses_the_inner_name", "%{%{day}}", "%{1}"},
};

class FillPlaceholders : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillPlaceholders, fills_known_names_and_keeps_the_rest) {
    // There is no "status" here, which is what makes that name unknown in the table.
    const std::vector<Arg> args{{"query", "rock & roll"}, {"day", "1"}, {"month", "May"}, {"year", "2024"}};
    EXPECT_EQ(fill_placeholders(GetParam().text, args), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(I18n, FillPlaceholders, ::testing::ValuesIn(FILL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A space appears only where a Latin value directly touches a Han character. "2025" beside 年 gets
// none, nor does a value next to punctuation or a space already written.
const FillCase HAN_SPACING_CASES[] = {
    {"latin_value_after_han", "来自%{first}。", "来自 Spotify。"},
    {"latin_value_before_han", "%{first}和%{second}", "Spotify 和你的文件"},
    {"han_value_stays_unspaced", "来自%{second}", "来自你的文件"},
    {"written_space_is_not_doubled", "来自 %{first} 的", "来自 Spotify 的"},
    {"numbers_keep_what_the_table_writes", "%{year}年", "2025年"},
    {"punctuation_takes_no_space", "“%{first}”、%{first}", "“Spotify”、Spotify"},
};

class HanSpacing : public ::testing::TestWithParam<FillCase> {};

TEST_P(HanSpacing, spaces_a_latin_value_from_han_text_only) {
    const std::vector<Arg> args{{"first", "Spotify"}, {"second", "你的文件"}, {"year", "2025"}};
    EXPECT_EQ(fill_placeholders(GetParam().text, args, PlaceholderSpacing::latin_beside_han), GetParam().filled);
    // The same text without the spacing argument stays unspaced, so spacing has to be asked for by
    // the caller.
    EXPECT_EQ(fill_placeholders("来自%{first}", args), "来自Spotify") << "other languages take values as written";
}

INSTANTIATE_TEST_SUITE_P(I18n, HanSpacing, ::testing::ValuesIn(HAN_SPACING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::i18n
