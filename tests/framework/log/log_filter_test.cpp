/*
 * Parses each filter string of a table and asks the result about one level and one target. A row
 * builds its own filter, so rows share no state and their order is free.
 */
#include "framework/log/log_filter.h"

#include <gtest/gtest.h>

namespace framework::log {
namespace {

struct FilterCase {
    std::string_view name;
    std::string_view filter;
    Level level;
    std::string_view target;
    bool allowed;
};

// In longest_rule_wins both rules match kyv_app_tolvex::audio::native: debug would let the Warn
// through and error drops it, so the expected false shows that the longer rule decided.
constexpr FilterCase FILTER_CASES[] = {
    {"empty_filter_allows_info", "", Level::Info, "kyv_app_tolvex::persist", true},
    {"empty_filter_drops_debug", "", Level::Debug, "kyv_app_tolvex::persist", false},
    {"default_level_word_applies_everywhere", "warn", Level::Info, "a::b", false},
    {"target_rule_raises_its_module", "warn,kyv_app_tolvex::wal=debug", Level::Debug, "kyv_app_tolvex::wal::maki",
     true},
    {"target_rule_does_not_reach_a_sibling_with_a_longer_name", "warn,kyv_app_tolvex::wal=debug", Level::Info,
     "kyv_app_tolvex::walrus", false},
    {"longest_rule_wins", "kyv_app_tolvex=debug,kyv_app_tolvex::audio=error", Level::Warn,
     "kyv_app_tolvex::audio::native", false},
    {"errors_pass_even_when_off", "off", Level::Error, "x", true},
    {"spaces_around_items_are_ignored", " info , x = trace ", Level::Trace, "x", true},
};

class LogFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LogFilterCases, decides_by_level_and_target) {
    const auto& c = GetParam();
    EXPECT_EQ(LogFilter::parse(c.filter).allows(c.level, c.target), c.allowed);
}

// The row's name becomes part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Log, LogFilterCases, ::testing::ValuesIn(FILTER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::log
