// The embedded configuration: the application-info record field by field, the application section's quit
// mode and warnings, and the compiled-in locale tables with their lookups.

#include "root/embedded_config.h"

#include "framework/i18n/translate.h"
#include "framework/log/log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tolvex::root {
namespace {

using framework::desktop::QuitMode;

// These are the exact values of the embedded record, so a new version or build number has to be
// entered here as well.
TEST(AppInfo, the_built_in_record_names_the_program) {
    auto info = read_app_info(app_info_text());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (AppInfo{std::string(APPLICATION_ID), "Tolvex", "0.2.1", 3, false}));
    EXPECT_EQ(APPLICATION_ID, "app.tolvex.player");
}

// A field left unset in `expected` means that read_app_info must leave it empty; {} expects a
// record with nothing in it.
struct InfoCase {
    std::string_view name;
    std::string_view text;
    AppInfo expected;
};

// A field of the wrong type is dropped while its neighbours are kept. The build must be written as
// a non-negative integer: 3.0 and 3e0 equal 3 in value but count as fractions and are dropped, as
// is -1. The largest accepted build shown is 18446744073709551615, the top of an unsigned 64-bit
// number.
const InfoCase INFO_CASES[] = {
    {"negative_build",
     R"({"id":"i","name":"n","version":"v","build":-1,"development":true})",
     {"i", "n", "v", std::nullopt, true}},
    {"fractional_build",
     R"({"id":"i","name":"n","version":"v","build":3.5,"development":false})",
     {"i", "n", "v", std::nullopt, false}},
    {"build_written_with_a_fraction",
     R"({"id":"i","name":"n","version":"v","build":3.0,"development":false})",
     {"i", "n", "v", std::nullopt, false}},
    {"build_with_an_exponent",
     R"({"id":"i","build":3e0})",
     {"i", std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    {"build_as_text", R"({"build":"3"})", {}},
    {"development_as_text",
     R"({"id":"i","name":"n","version":"v","build":3,"development":"no"})",
     {"i", "n", "v", 3, std::nullopt}},
    {"fields_of_other_types_and_other_keys", R"({"id":1,"name":null,"version":["0"],"extra":{}})", {}},
    {"the_largest_build",
     R"({"build":18446744073709551615})",
     {std::nullopt, std::nullopt, std::nullopt, UINT64_MAX, std::nullopt}},
};

class AppInfoFields : public ::testing::TestWithParam<InfoCase> {};

// Wrong fields are dropped silently, so the log must stay empty for every case, and the record
// itself exists even when all its fields are unset.
TEST_P(AppInfoFields, are_read_each_on_its_own) {
    framework::log::Capture log;
    auto info = read_app_info(GetParam().text);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, GetParam().expected);
    EXPECT_TRUE(log.records().empty());
}

INSTANTIATE_TEST_SUITE_P(AppInfo, AppInfoFields, ::testing::ValuesIn(INFO_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// "[1,2]" is valid JSON but no object and gives no record and no warning; the cut-off text cannot
// be parsed and warns. The silent case runs first, so the single record found afterwards must
// belong to the second.
TEST(AppInfo, text_that_is_not_json_is_ignored_with_a_warning_and_another_value_silently) {
    framework::log::Capture log;
    EXPECT_EQ(read_app_info("[1,2]"), std::nullopt);
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(read_app_info("{\"id\":"), std::nullopt);
    auto records = log.records_of(CONFIG_LOG_TARGET);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, framework::log::Level::Warn);
    // Only the start and the end are compared, because the middle is the parser's own wording.
    EXPECT_TRUE(records[0].message.starts_with("appInfo: ")) << records[0].message;
    EXPECT_TRUE(records[0].message.ends_with(", ignored")) << records[0].message;
}

struct SectionCase {
    std::string_view name;
    std::string_view text;
    std::optional<QuitMode> mode;
    std::string_view warning;  // empty: none; else the whole message, or its start when it ends with "…"
};

// Unlike the application info, this section is all or nothing: an unknown key discards even a
// valid "explicit" beside it. With two faults only one is reported: for "never" together with "A"
// the warning names the key, not the mode.
const SectionCase SECTION_CASES[] = {
    {"explicit", R"({"quitMode":"explicit"})", QuitMode::ExplicitQuit, ""},
    {"platform", R"({"quitMode":"platform"})", QuitMode::Platform, ""},
    {"last_window_closed", R"({"quitMode":"lastWindowClosed"})", QuitMode::LastWindowClosed, ""},
    {"an_empty_object_leaves_it_unset", "{}", std::nullopt, ""},
    {"an_unknown_mode", R"({"quitMode":"never"})", std::nullopt,
     R"(kyv.json: application: quitMode: expected "platform", "lastWindowClosed" or "explicit")"},
    {"a_mode_that_is_not_a_string", R"({"quitMode":1})", std::nullopt,
     R"(kyv.json: application: quitMode: expected "platform", "lastWindowClosed" or "explicit")"},
    {"an_unknown_key_after_the_mode", R"({"quitMode":"explicit","x":1})", std::nullopt,
     "kyv.json: application: unknown key `x`"},
    {"an_unknown_key_before_the_mode", R"({"x":1,"quitMode":"explicit"})", std::nullopt,
     "kyv.json: application: unknown key `x`"},
    {"an_unknown_key_sorting_first", R"({"quitMode":"never","A":1})", std::nullopt,
     "kyv.json: application: unknown key `A`"},
    {"not_an_object", R"(["explicit"])", std::nullopt, "kyv.json: application: expected an object"},
    {"not_json", R"({"quitMode":)", std::nullopt, "kyv.json: application: …"},
};

class ApplicationSection : public ::testing::TestWithParam<SectionCase> {};

// The result and the log are checked together: a mode comes without a warning, and an unset mode
// is silent only for the empty object.
TEST_P(ApplicationSection, gives_the_quit_mode_or_one_warning) {
    framework::log::Capture log;
    EXPECT_EQ(read_application_section(GetParam().text), GetParam().mode);
    auto records = log.records_of(CONFIG_LOG_TARGET);
    std::string_view expected = GetParam().warning;
    if (expected.empty()) {
        EXPECT_TRUE(records.empty());
        return;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, framework::log::Level::Warn);
    // Such an expectation is compared as a beginning only, since the rest is the parser's text.
    // The mark takes several bytes in UTF-8, so its real size is removed and not one character.
    if (expected.ends_with("…")) {
        expected.remove_suffix(std::string_view("…").size());
        EXPECT_TRUE(records[0].message.starts_with(expected)) << records[0].message;
    } else {
        EXPECT_EQ(records[0].message, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Config, ApplicationSection, ::testing::ValuesIn(SECTION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicationSection, a_json_error_carries_its_line_and_column) {
    auto mode = check_application_section("{\n  \"quitMode\" \"explicit\"}");
    ASSERT_FALSE(mode.has_value());
    EXPECT_NE(mode.error().find(" at line 2 column "), std::string::npos) << mode.error();
    EXPECT_EQ(check_application_section(application_section_text()).value(), QuitMode::ExplicitQuit);
}

// Language and tables are shared by the whole test program, so they are reset before and after
// each test. If the install fails in SetUp, the test body is not run.
class LocaleTables : public ::testing::Test {
protected:
    void SetUp() override {
        framework::i18n::reset_for_tests();
        ASSERT_TRUE(install_locales());
    }
    void TearDown() override { framework::i18n::reset_for_tests(); }
};

TEST_F(LocaleTables, hold_the_four_languages_with_the_same_keys) {
    auto tables = nlohmann::json::parse(locale_tables_text());
    std::vector<std::string> tags;
    for (const auto& [tag, table] : tables.items())
        tags.push_back(tag);
    // The parsed object lists its keys in sorted order, so the expected tags must be sorted as
    // well.
    EXPECT_EQ(tags, (std::vector<std::string>{"en", "es", "pt-BR", "zh"}));
    for (const auto& tag : tags) {
        // Equal sizes together with every English key being present prove that the key sets are
        // the same; either check alone would miss a surplus or a swapped key.
        ASSERT_EQ(tables[tag].size(), tables["en"].size()) << tag;
        for (const auto& [key, text] : tables["en"].items())
            EXPECT_TRUE(tables[tag].contains(key)) << tag << " lacks " << key;
    }
}

TEST_F(LocaleTables, look_up_through_the_fallback_tags) {
    auto tables = nlohmann::json::parse(locale_tables_text());
    // The expected texts are read from the tables, so a reworded translation does not break this
    // test.
    const auto english = tables["en"]["player.failed"].get<std::string>();
    const auto brazilian = tables["pt-BR"]["player.failed"].get<std::string>();
    // If the two texts were equal, the checks below could not tell which table had answered.
    ASSERT_NE(english, brazilian);
    auto failed = [](std::string_view tag) {
        framework::i18n::set_language(tag);
        return framework::i18n::tr("player.failed", {{"reason", "R"}});
    };
    // Replaces the nine characters of "%{reason}" by hand, independently of tr(). A text without
    // the placeholder makes replace() throw, which fails the test.
    auto fill = [](std::string text) { return text.replace(text.find("%{reason}"), 9, "R"); };
    EXPECT_EQ(failed("pt-BR"), fill(brazilian));
    // "pt-PT" falls back to English and not to its sibling "pt-BR"; "fr", which has no table at
    // all, ends there too.
    EXPECT_EQ(failed("pt-PT"), fill(english));
    EXPECT_EQ(failed("fr"), fill(english));
}

// Both keys must read the same for one, however each table entry writes the number; 3 selects the
// plural form.
TEST_F(LocaleTables, a_count_of_one_shows_through_the_placeholder_or_spelled_out) {
    framework::i18n::set_language("en");
    EXPECT_EQ(framework::i18n::tr_count("queue.count", 1), "1 track");
    EXPECT_EQ(framework::i18n::tr_count("library.count", 1), "1 track");
    EXPECT_EQ(framework::i18n::tr_count("queue.count", 3), "3 tracks");
}

}  // namespace
}  // namespace tolvex::root
