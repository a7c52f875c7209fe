// Browser arguments: the WebView2-style variable turned into Qt WebEngine's Chromium flags.

#include "framework/web/browser_arguments.h"

#include "framework/log/log.h"
#include "support/scoped_variable.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace framework::web;
using Arguments = std::vector<std::string>;

// One command line and the arguments it must give, in order. `name` becomes part of the test's
// name, so it may hold only letters, digits and underscores and must be unique in the table.
struct SplitCase {
    const char* name;
    const char* text;
    Arguments expected;
};

// The backslash rows show the least obvious rule. In --a=\\"b c" the two backslashes before the
// quote become one and the quote still opens a group, so the space stays inside: --a=\b c. In
// --a=\"b\" the single backslash makes each quote an ordinary character. With no quote after them,
// as in C:\dir\file, backslashes are left alone.
const SplitCase SPLIT_CASES[] = {
    {"empty_gives_nothing", "", {}},
    {"white_space_of_any_kind_separates", " --a\t--b\n--c  ", {"--a", "--b", "--c"}},
    {"quotes_group_and_are_removed",
     R"(--rules="MAP a ~NOTFOUND,MAP *.a ~NOTFOUND" --x)",
     {"--rules=MAP a ~NOTFOUND,MAP *.a ~NOTFOUND", "--x"}},
    {"an_escaped_quote_is_kept", R"(--a=\"b\")", {R"(--a="b")"}},
    {"backslashes_before_a_quote_halve", R"(--a=\\"b c")", {R"(--a=\b c)"}},
    {"backslashes_elsewhere_stay", R"(--path=C:\dir\file)", {R"(--path=C:\dir\file)"}},
    {"an_empty_quoted_argument_counts", R"(--a "")", {"--a", ""}},
};

class SplitBrowserArguments : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitBrowserArguments, splits_like_a_windows_command_line) {
    EXPECT_EQ(split_browser_arguments(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(BrowserArguments, SplitBrowserArguments, ::testing::ValuesIn(SPLIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A round trip: each argument is quoted, the results are joined with spaces, and the split must
// give back the same list. The spaces in the host rules and the tab in --x would break an argument
// apart if they were not quoted.
TEST(ChromiumFlags, quoting_survives_qt_webengines_own_split) {
    const Arguments arguments = {"--no-sandbox", "--host-resolver-rules=MAP a ~NOTFOUND,MAP *.a ~NOTFOUND", "--x=\t"};
    std::string text;
    // The optional is read without a check, which holds because none of these arguments contains a
    // double quote; the last line shows that one that does gives no value.
    for (const auto& argument : arguments)
        text += *quote_chromium_flag(argument) + " ";
    EXPECT_EQ(split_chromium_flags(text), arguments);
    EXPECT_EQ(quote_chromium_flag("--a=\"b\""), std::nullopt);
}

// `existing` is flag text as the environment variable holds it, while `added` is already split.
// `ignored` lists the added arguments that must be reported back instead of merged.
struct MergeCase {
    const char* name;
    const char* existing;
    Arguments added;
    Arguments expected;
    Arguments ignored;
};

// Most switches keep their present value, and names match in any case: --LANG=de does not replace
// --lang=fr. Host rules and feature lists are joined with a comma instead, present part first, so
// A and B give A,B.
const MergeCase MERGE_CASES[] = {
    {"switches_are_added_to_nothing", "", {"--a", "--b=1"}, {"--a", "--b=1"}, {}},
    {"switches_are_added_after_the_present_ones", "--no-sandbox", {"--lang=de"}, {"--no-sandbox", "--lang=de"}, {}},
    {"a_present_switch_keeps_its_value", "--lang=fr", {"--LANG=de"}, {"--lang=fr"}, {}},
    {"host_rules_are_joined_present_first",
     R"(--host-resolver-rules="MAP x 127.0.0.1")",
     {"--host-resolver-rules=MAP a ~NOTFOUND,MAP *.a ~NOTFOUND"},
     {"--host-resolver-rules=MAP x 127.0.0.1,MAP a ~NOTFOUND,MAP *.a ~NOTFOUND"},
     {}},
    {"feature_lists_are_joined",
     "--disable-features=A",
     {"--disable-features=B", "--enable-features=C"},
     {"--disable-features=A,B", "--enable-features=C"},
     {}},
    {"an_empty_list_adds_nothing", "--enable-features=A", {"--enable-features="}, {"--enable-features=A"}, {}},
    {"arguments_that_are_not_switches_are_ignored",
     "",
     {"https://example.com", "--a"},
     {"--a"},
     {"https://example.com"}},
    {"a_switch_holding_a_quote_is_ignored", "", {"--a=\"b\""}, {}, {"--a=\"b\""}},
};

class MergeChromiumFlags : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeChromiumFlags, merges_switches) {
    const MergedFlags merged = merge_chromium_flags(GetParam().existing, GetParam().added);
    // Compared after splitting, so the way the merged text is quoted does not matter; the raw text
    // is printed on failure.
    EXPECT_EQ(split_chromium_flags(merged.flags), GetParam().expected) << merged.flags;
    EXPECT_EQ(merged.ignored, GetParam().ignored);
}

INSTANTIATE_TEST_SUITE_P(BrowserArguments, MergeChromiumFlags, ::testing::ValuesIn(MERGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The one test that changes the process environment and the start-up state. Both variables are put back
// as they were when it ends, for the tests after it in the process.
TEST(ApplyBrowserArguments, merges_the_variable_once_and_only_before_the_engine_starts) {
    // These two come before the setenv calls because they must have the earlier values in hand
    // before those are overwritten.
    const tolvex::testing::ScopedVariable restored_flags(CHROMIUM_FLAGS_VARIABLE, std::nullopt);
    const tolvex::testing::ScopedVariable restored_arguments(BROWSER_ARGUMENTS_VARIABLE, std::nullopt);
    ::setenv(CHROMIUM_FLAGS_VARIABLE, "--no-sandbox", 1);
    ::setenv(BROWSER_ARGUMENTS_VARIABLE,
             R"(--host-resolver-rules="MAP a.test ~NOTFOUND,MAP *.a.test ~NOTFOUND" --lang=de)", 1);
    apply_browser_arguments();
    Arguments expected = {"--no-sandbox", "--host-resolver-rules=MAP a.test ~NOTFOUND,MAP *.a.test ~NOTFOUND",
                          "--lang=de"};
    // The keep-running switches come last, after the present flags and the ones from the variable.
    for (std::string_view keep_running : KEEP_RUNNING_SWITCHES)
        expected.emplace_back(keep_running);
    EXPECT_EQ(split_chromium_flags(std::getenv(CHROMIUM_FLAGS_VARIABLE)), expected);

    // A later value is merged into the flags as they were before the first merge, not twice.
    ::setenv(BROWSER_ARGUMENTS_VARIABLE, "--lang=pt", 1);
    // Merging onto the first result would keep --lang=de, as a present switch keeps its value.
    // Getting --lang=pt shows that the merge began again from --no-sandbox alone.
    apply_browser_arguments();
    const Arguments second = split_chromium_flags(std::getenv(CHROMIUM_FLAGS_VARIABLE));
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second[0], "--no-sandbox");
    EXPECT_EQ(second[1], "--lang=pt");
    // The exact count shows that the first value's host rules are gone and that the keep-running
    // switches were not added a second time.
    EXPECT_EQ(second.size(), 2u + std::size(KEEP_RUNNING_SWITCHES));

    framework::log::Capture capture;
    // From here on the flags are frozen, so this step has to follow both merges; the next call
    // must leave the variable as it was and only warn.
    mark_web_engine_started(nullptr);
    ::setenv(BROWSER_ARGUMENTS_VARIABLE, "--lang=es", 1);
    apply_browser_arguments();
    EXPECT_EQ(split_chromium_flags(std::getenv(CHROMIUM_FLAGS_VARIABLE)), second);
    EXPECT_TRUE(capture.contains(
        framework::log::Level::Warn, "framework::web",
        "web views: browser arguments changed after the first web view; they apply at the next start"));
}

}  // namespace
