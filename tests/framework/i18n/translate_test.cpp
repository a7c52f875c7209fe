/*
 * Checks text lookup by key and language, from reading the JSON tables to the filled text. A table
 * set is installed for the process, set_language picks the tag, and tr or tr_count walks from that
 * tag through shorter ones to English, then fills the placeholders. Tables, language and listeners
 * are shared state, so tests reset them before and after. The Catalog tests work on the parser and
 * the tag order directly, without that state.
 */
#include "framework/i18n/translate.h"

#include "framework/i18n/catalog.h"
#include "framework/json/read_value.h"
#include "framework/log/log.h"

#include <gtest/gtest.h>

namespace framework::i18n {
namespace {

// The gaps matter to the tests: "es" has queue.count but no queue.count_one, "only.english" is in
// one table, and there is no "pt" table beside "pt-BR".
constexpr std::string_view TABLES = R"({
  "en": {"player.failed": "Playback failed: %{reason}", "queue.count": "%{count} tracks",
         "queue.count_one": "%{count} track", "library.count": "%{count} tracks", "library.count_one": "1 track",
         "home.hello": "Hello, %{name}! %{name}?", "only.english": "English"},
  "es": {"player.failed": "Error de reproducción: %{reason}", "queue.count": "%{count} pistas"},
  "pt-BR": {"player.failed": "Falha na reprodução: %{reason}"},
  "zh": {"player.failed": "播放失败：%{reason}"}
})";

class Translate : public ::testing::Test {
protected:
    void SetUp() override {
        reset_for_tests();
        // A fatal assertion in SetUp keeps the test body from running without its tables.
        ASSERT_TRUE(install_locale_tables(TABLES));
    }
    void TearDown() override { reset_for_tests(); }
};

struct LookupCase {
    std::string_view name;
    std::string_view tag;
    std::string_view text;
};

// A tag loses its last part until a table has the key: zh-Hans-CN, zh-Hans, then zh, which is
// found. pt-PT goes to pt, which has no table, and so ends in English; it does not borrow from
// pt-BR.
const LookupCase LOOKUP_CASES[] = {
    {"exact_tag", "pt-BR", "Falha na reprodução: x"},
    {"tag_case_does_not_matter", "PT-br", "Falha na reprodução: x"},
    {"regional_spanish_falls_back_to_spanish", "es-MX", "Error de reproducción: x"},
    {"portuguese_of_portugal_falls_back_through_pt_to_english", "pt-PT", "Playback failed: x"},
    {"a_language_without_a_table_gets_english", "fr", "Playback failed: x"},
    {"longer_tags_shorten_one_part_at_a_time", "zh-Hans-CN", "播放失败：x"},
    {"an_empty_tag_gets_english", "", "Playback failed: x"},
};

class TranslateLookup : public Translate, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(TranslateLookup, falls_back_by_tag) {
    set_language(GetParam().tag);
    EXPECT_EQ(tr("player.failed", {{"reason", "x"}}), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(I18n, TranslateLookup, ::testing::ValuesIn(LOOKUP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The fallback works per key, not per table: "es" exists but lacks this key, so the search goes on
// to "en".
TEST_F(Translate, a_key_missing_in_the_language_comes_from_english) {
    set_language("es-MX");
    EXPECT_EQ(tr("only.english"), "English");
}

TEST_F(Translate, a_key_in_no_table_shows_the_key) {
    set_language("es");
    EXPECT_EQ(tr("player.unknown"), "player.unknown");
    // The key comes back as it was passed, without the "_one" ending, although the count is 1.
    EXPECT_EQ(tr_count("queue.unknown", 1), "queue.unknown");
}

TEST_F(Translate, placeholders_are_filled_by_name_and_only_once) {
    set_language("en");
    EXPECT_EQ(tr("home.hello", {{"name", "Ana"}}), "Hello, Ana! Ana?");
    // A value that looks like a placeholder stays as it is; a placeholder without a value stays visible.
    EXPECT_EQ(tr("home.hello", {{"name", "%{reason}"}, {"reason", "no"}}), "Hello, %{reason}! %{reason}?");
    // With no values given, the placeholder stays in the text instead of turning into an empty
    // gap.
    EXPECT_EQ(tr("player.failed"), "Playback failed: %{reason}");
}

// There is no "en-GB" table, so the "_one" variant is also found through the fallback to "en".
// Zero takes the plain form.
TEST_F(Translate, a_count_of_one_picks_the_one_variant) {
    set_language("en-GB");
    EXPECT_EQ(tr_count("queue.count", 1), "1 track");
    EXPECT_EQ(tr_count("queue.count", 0), "0 tracks");
    EXPECT_EQ(tr_count("queue.count", 2), "2 tracks");
    EXPECT_EQ(tr_count("library.count", 1), "1 track");
    // A "count" passed by the caller replaces the number in the text, which allows a formatted
    // one. The number 12 itself still decides which variant is used.
    EXPECT_EQ(tr_count("library.count", 12, {{"count", "1,2"}}), "1,2 tracks");
}

TEST_F(Translate, the_language_of_the_user_wins_over_an_english_one_variant) {
    set_language("es");
    // "es" has only the plain form and English has a "_one" form. The plain text of the nearer
    // language is used, so the search finishes one language before it moves to the next.
    EXPECT_EQ(tr_count("queue.count", 1), "1 pistas");
}

TEST_F(Translate, listeners_hear_each_change_of_the_language_once) {
    set_language("en");
    std::vector<std::string> heard;
    // The listener calls tr itself, so the new language must already be in force when it runs, and
    // lookups must work from inside a listener.
    auto id = on_language_change([&](const std::string& tag) { heard.push_back(tag + ":" + tr("player.failed")); });
    set_language("es");
    set_language("es");
    set_language("zh");
    remove_language_listener(id);
    // This change comes after the removal: the language does become "en", but the list must not
    // grow.
    set_language("en");
    EXPECT_EQ(heard, (std::vector<std::string>{"es:Error de reproducción: %{reason}", "zh:播放失败：%{reason}"}));
    EXPECT_EQ(language(), "en");
}

TEST_F(Translate, the_language_starts_as_the_interface_locale) {
    // SetUp has already run, so the state is reset again. The variable is set after that reset and
    // before language() is first asked, with no set_language in between.
    reset_for_tests();
    ::setenv("LC_ALL", "pt_BR.UTF-8", 1);
    EXPECT_EQ(language(), "pt-BR");
    ::unsetenv("LC_ALL");
}

TEST(TranslateTables, tables_that_cannot_be_read_are_logged_and_every_lookup_misses) {
    reset_for_tests();
    // Good tables go in first, so the failed install has something to replace. The later lookup
    // returns the bare key, which shows that the old texts are not kept.
    ASSERT_TRUE(install_locale_tables(TABLES));
    log::Capture capture;
    EXPECT_FALSE(install_locale_tables(R"({"en":{"a":1}})"));
    EXPECT_EQ(capture.records_of(LOG_TARGET),
              (std::vector<log::Record>{{log::Level::Warn, std::string(LOG_TARGET),
                                         "locales: invalid type: integer `1`, expected a string"}}));
    set_language("en");
    EXPECT_EQ(tr("player.failed"), "player.failed");
    EXPECT_FALSE(install_locale_tables(R"({"en":{"a":"x","a":"y"}})"));
    EXPECT_EQ(capture.records_of(LOG_TARGET).back().message, "locales: duplicate field `a`");
    reset_for_tests();
}

// Both readers get the same inputs: whitespace, escapes, a surrogate pair, repeated keys, wrong
// types, trailing text, an invalid byte and no text at all. They must agree on success, on the
// error value and on the texts found.
TEST(Catalog, reads_every_text_the_strict_reader_reads_and_fails_where_it_fails) {
    // The tables are read on a road of their own first; whatever it gives must be the strict reading.
    const std::string_view cases[] = {
        TABLES,
        "{}",
        R"({"en":{}})",
        " {\n \"EN\" : { \"a\" : \"x\" } ,\"es\":{\"a\":\"y\"}}\n",
        R"({"en":{"q\"uote\\d":"caf\u00e9 \ud83c\udfb5\n","raw":"café 🎵"}})",
        R"({"en":{"a":"x","a":"y"}})",
        R"({"en":{"a":"x"},"en":{"b":"y"}})",
        R"({"en":{"a":1}})",
        R"({"en":{"a":null}})",
        R"({"en":["a"]})",
        R"({"en":{"a":"x"}} trailing)",
        R"({"en":{"a":"x",}})",
        "{\"en\":{\"a\":\"\xff\"}}",
        "",
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(text);
        const auto strict = json::read_strict<std::map<std::string, LocaleTable>>(text);
        const auto parsed = Catalog::parse(text);
        ASSERT_EQ(parsed.has_value(), strict.has_value());
        // A failed reading has no texts to compare, so the error is checked and the loop moves on.
        if (!strict) {
            EXPECT_EQ(parsed.error(), strict.error());
            continue;
        }
        for (const auto& [tag, table] : *strict)
            for (const auto& [key, value] : table)
                EXPECT_EQ(parsed->find(tag, key), std::optional<std::string_view>(value)) << tag << " " << key;
    }
}

// English closes each list but is not added a second time when the tag is "en" or shortens to it.
// "zh-Hant-TW" gives four steps, from the full tag down to "en".
TEST(Catalog, fallback_tags_end_in_english_once) {
    EXPECT_EQ(Catalog::fallback_tags("es-MX"), (std::vector<std::string>{"es-MX", "es", "en"}));
    EXPECT_EQ(Catalog::fallback_tags("en-GB"), (std::vector<std::string>{"en-GB", "en"}));
    EXPECT_EQ(Catalog::fallback_tags("en"), (std::vector<std::string>{"en"}));
    EXPECT_EQ(Catalog::fallback_tags("zh-Hant-TW"), (std::vector<std::string>{"zh-Hant-TW", "zh-Hant", "zh", "en"}));
}

}  // namespace
}  // namespace framework::i18n
