// The settings store: what it starts from, that it writes nothing at start, the "sometimes" repeat case with
// the side copy, which memos wake on which change, and the language it hands to the localisation.

#include "settings/settings_store.h"

#include "framework/i18n/interface_locale.h"
#include "framework/i18n/reactive_language.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "persist/storage_fixture.h"
#include "settings/language.h"
#include "settings/settings_json.h"
#include "settings/settings_writers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tolvex::settings {
namespace {

namespace reactive = framework::reactive;

// Adds a language reset to the storage fixture. Neither set-up step calls init, so each test can
// first prepare what is stored and then start the settings itself.
class SettingsStore : public testing::StorageTest {
protected:
    void SetUp() override {
        testing::StorageTest::SetUp();
        framework::i18n::reset_for_tests();
    }
    // Undoes the set-up in reverse: the language goes back first, while the storage fixture is
    // still in place.
    void TearDown() override {
        framework::i18n::reset_for_tests();
        testing::StorageTest::TearDown();
    }

    std::filesystem::path file() const { return m_folder.path() / "storage.json"; }
    // The settings text inside "storage.json", after the writer caught up.
    std::optional<std::string> settings_in_file() {
        EXPECT_TRUE(framework::storage::flush_storage());
        auto text = tolvex::testing::read_file(file());
        // Parsing an empty text as JSON would throw, so it is reported as no settings instead.
        if (text.empty())
            return std::nullopt;
        auto store = nlohmann::json::parse(text);
        if (!store.contains(SETTINGS_KEY))
            return std::nullopt;
        // The value is itself a JSON text held in a string, so this removes one layer of escaping
        // and the caller passes the result to parse_settings.
        return store[std::string(SETTINGS_KEY)].get<std::string>();
    }
};

TEST_F(SettingsStore, an_empty_storage_gives_the_default_record_and_nothing_is_written_or_logged) {
    use_file_storage();
    init();
    EXPECT_EQ(use_settings_ctx().get_untracked(), Settings{});
    EXPECT_FALSE(settings_were_unreadable_at_start());
    EXPECT_TRUE(m_log.records().empty());
    // Flushing first makes the next check meaningful: a write that was still waiting would have
    // produced the file by then.
    EXPECT_TRUE(framework::storage::flush_storage());
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SettingsStore, a_stored_repeat_of_sometimes_is_one_warning_and_the_defaults_until_the_first_change) {
    // Volume and shuffle are valid here and differ from the defaults, so taking over even one of
    // them would make the comparison below fail.
    const std::string old_text = R"({"volume":0.5,"repeat":"sometimes","shuffle":true})";
    const std::string old_file = nlohmann::json{{SETTINGS_KEY, old_text}}.dump();
    // The file has to exist before storage is opened and init reads from it.
    tolvex::testing::write_file(file(), old_file);
    use_file_storage();
    init();
    EXPECT_EQ(use_settings_ctx().get_untracked(), Settings{}) << "no field is taken from a partly bad text";
    EXPECT_TRUE(settings_were_unreadable_at_start());
    EXPECT_EQ(persist_records(),
              (std::vector{warning("storage `tolvex.settings` is unreadable: unknown variant `sometimes`, expected one "
                                   "of `off`, `all`, `one`")}));
    EXPECT_TRUE(framework::storage::flush_storage());
    EXPECT_EQ(tolvex::testing::read_file(file()), old_file) << "the stored text stays until the first change";

    // The first change does two things: it saves the old text to a side file and then writes the
    // new record in its place.
    set_volume_setting(0.3f);
    const auto side = m_folder.path() / "tolvex.settings.unreadable.json";
    EXPECT_EQ(tolvex::testing::read_file(side), old_text);
    auto now = settings_in_file();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(parse_settings(*now).value().volume, 0.3f);
    auto records = persist_records();
    ASSERT_EQ(records.size(), 2u);
    // Record 0 is still the warning from the start, so the message about the copy is the second
    // one.
    EXPECT_EQ(records[1], warning("storage `tolvex.settings` was unreadable; its text was copied to " + side.string()));
}

TEST_F(SettingsStore, an_unknown_key_is_no_warning_and_is_gone_after_the_next_save) {
    store(SETTINGS_KEY, R"({"future_option":[1,2],"volume":0.4})");
    init();
    EXPECT_EQ(use_settings_ctx().get_untracked().volume, 0.4f);
    EXPECT_TRUE(m_log.records().empty());
    // Any change would do. Saving writes the record from its known members, so a key the reader
    // skipped cannot survive it.
    toggle_shuffle_setting();
    EXPECT_EQ(stored(SETTINGS_KEY)->find("future_option"), std::string::npos);
}

// Counts the runs of an effect on each of the three memos.
struct MemoWatch {
    // Creating an effect runs it once and subscribes it to the memo it reads, so each count starts
    // at 1, not 0.
    explicit MemoWatch()
        : appearance(reactive::create_effect([] { (void)appearance_memo().get(); })),
          theme(reactive::create_effect([] { (void)theme_choice_memo().get(); })),
          language(reactive::create_effect([] { (void)language_memo().get(); })) {}
    // The order is appearance, theme, language; the expected lists in the test rely on it.
    std::vector<std::uint64_t> runs() const {
        return {appearance.run_count(), theme.run_count(), language.run_count()};
    }
    reactive::Effect appearance;
    reactive::Effect theme;
    reactive::Effect language;
};

TEST_F(SettingsStore, each_memo_wakes_only_for_its_own_slice) {
    init();
    MemoWatch watch;
    // Taken as a baseline after the effects have read the memos, so the check below measures only
    // what setting an equal record causes.
    const auto memo_runs = appearance_memo().run_count();
    use_settings_ctx().set(use_settings_ctx().get_untracked());
    EXPECT_EQ(appearance_memo().run_count(), memo_runs) << "an equal record recomputes no memo";
    set_volume_setting(0.2f);
    set_balance_setting(0.5f);
    // Together with volume and balance, these members belong to none of the three memos, so the
    // counts must stay at their first run.
    update_settings([](Settings& s) {
        s.eq.bands[2] = 3.0f;
        s.custom_origin = "x";
    });
    EXPECT_EQ(watch.runs(), (std::vector<std::uint64_t>{1, 1, 1}));
    update_settings([](Settings& s) { s.color_theme = "synthwave"; });
    EXPECT_EQ(watch.runs(), (std::vector<std::uint64_t>{1, 2, 1}));
    update_settings([](Settings& s) { s.color_theme = "synthwave"; });
    EXPECT_EQ(watch.runs(), (std::vector<std::uint64_t>{1, 2, 1})) << "choosing the chosen theme again";
    update_settings([](Settings& s) { s.theme = Appearance::Dark; });
    EXPECT_EQ(watch.runs(), (std::vector<std::uint64_t>{2, 2, 1}));
    // Neither update selects the new theme, yet adding it and renaming it each count as a theme
    // change, which takes the middle count from 2 to 4.
    update_settings([](Settings& s) { s.saved_themes.push_back(themes::Saved{"s1", "Mine", {}}); });
    update_settings([](Settings& s) { s.saved_themes[0].name = "Renamed"; });
    EXPECT_EQ(watch.runs(), (std::vector<std::uint64_t>{2, 4, 1})) << "renaming a saved theme is a theme change";
    update_settings([](Settings& s) { s.language = "es"; });
    EXPECT_EQ(watch.runs(), (std::vector<std::uint64_t>{2, 4, 2}));
}

TEST_F(SettingsStore, the_chosen_language_overrides_the_environment_and_none_gives_it_back) {
    // Stored before init, because init applies the language it reads at start.
    store(SETTINGS_KEY, R"({"language":"pt-BR"})");
    init();
    auto language = framework::i18n::language_signal();
    EXPECT_EQ(framework::i18n::language(), "pt-BR");
    EXPECT_EQ(language.get_untracked(), "pt-BR");
    // Without a chosen language, both the plain getter and the signal must fall back to the
    // interface locale of the environment.
    update_settings([](Settings& s) { s.language = std::nullopt; });
    EXPECT_EQ(framework::i18n::language(), framework::i18n::interface_locale());
    EXPECT_EQ(language.get_untracked(), framework::i18n::interface_locale());
    update_settings([](Settings& s) { s.language = "not a tag!"; });
    EXPECT_EQ(framework::i18n::language(), framework::i18n::interface_locale()) << "a text that is no tag is none";
    // A valid tag must still take effect after a refused one.
    update_settings([](Settings& s) { s.language = "zh"; });
    EXPECT_EQ(language.get_untracked(), "zh");
}

TEST_F(SettingsStore, a_refused_save_is_one_error_and_the_change_stays_in_effect) {
    init();
    // A record beyond the cap on one stored value.
    const std::string origin(framework::storage::QUOTA_BYTES, 'x');
    // The origin alone is as long as the quota, so the rest of the record pushes the text over it.
    update_settings([&origin](Settings& s) { s.custom_origin = origin; });
    EXPECT_EQ(use_settings_ctx().get_untracked().custom_origin, origin);
    // Storage was empty before, so nothing may be there now, not even part of the text. The record
    // in memory keeps the change.
    EXPECT_EQ(stored(SETTINGS_KEY), std::nullopt);
    auto records = persist_records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, framework::log::Level::Error);
    EXPECT_TRUE(records[0].message.starts_with("storage `tolvex.settings`: storage is full: ")) << records[0].message;
}

using SettingsStoreDeathTest = SettingsStore;

// GoogleTest runs suites whose names end in DeathTest before the others. Each check runs its
// statement in a child process, so the first stop does not prevent the second check. The test
// depends on init not having been called.
TEST_F(SettingsStoreDeathTest, reading_before_init_stops_with_the_stores_message) {
    EXPECT_DEATH((void)use_settings_ctx(), "settings::init runs in the root");
    EXPECT_DEATH(set_volume_setting(0.5f), "settings::init runs in the root");
}

TEST(LanguageTag, accepts_tags_and_refuses_other_texts) {
    // Covers a language alone with two or three letters, a script part, and a region given as
    // letters or as three digits.
    for (std::string_view tag : {"en", "pt-BR", "zh-Hans-CN", "es-419", "fil"})
        EXPECT_TRUE(is_language_tag(tag)) << tag;
    // Covers an empty text, a single letter, a wrong separator, an empty part at either end,
    // digits in place of a language, a space, a part of 13 characters and a letter outside ASCII.
    for (std::string_view text : {"", "e", "pt_BR", "pt-", "-pt", "12", "en us", "toolongsubtag", "ü"})
        EXPECT_FALSE(is_language_tag(text)) << text;
}

}  // namespace
}  // namespace tolvex::settings
