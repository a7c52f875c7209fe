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
    const std::vector<Arg> args{{"query", "rock & roll"}, {"day", "1"}, {"month", "May"}, {"year", "2024"}};
    EXPECT_EQ(fill_placeholders(GetParam().text, args), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(I18n, FillPlaceholders, ::testing::ValuesIn(FILL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::i18n
