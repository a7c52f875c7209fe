// What a start of the program shows of the persisted state and the locale: a first run in an empty data
// folder leaves every store at its default without a warning or a file, the environment's language picks
// the texts, and the language chosen in the settings overrides it.

#include "framework/i18n/reactive_language.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/signal.h"
#include "persist/kept_effects.h"
#include "persist/kept_start.h"
#include "persist/storage_fixture.h"
#include "persist/track_eqs.h"
#include "persist/track_json.h"
#include "root/embedded_config.h"
#include "root/locale_environment.h"
#include "settings/settings_json.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace tolvex {
namespace {

namespace reactive = framework::reactive;
using testing::LOCALE_CASES;
using testing::locale_table_text;
using testing::LocaleCase;
using testing::LocaleEnvironment;

// Fixture that runs the start-up steps by hand and keeps what each load returned in members for
// the tests to check. A test prepares its storage and environment first, then calls start().
class StartUp : public testing::StorageTest {
protected:
    void SetUp() override {
        testing::StorageTest::SetUp();
        framework::i18n::reset_for_tests();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so a language chosen by one test does not reach
        // the next.
        framework::i18n::reset_for_tests();
        testing::StorageTest::TearDown();
    }

    // The start-up steps of the root that these areas own, in the root's order.
    void start() {
        // A failed ASSERT returns from start() only: the calling test goes on, with the members
        // still at their defaults.
        ASSERT_TRUE(root::install_locales());
        settings::init();
        // A load without a value becomes an empty list, so these three members cannot tell a
        // missing record from a stored empty one.
        m_library = persist::persist_load<std::vector<Track>>(persist::LIBRARY_KEY).value_or(std::vector<Track>{});
        m_playlists =
            persist::persist_load<std::vector<Playlist>>(persist::PLAYLISTS_KEY).value_or(std::vector<Playlist>{});
        m_history = persist::persist_load<std::vector<Play>>(persist::HISTORY_KEY).value_or(std::vector<Play>{});
        m_start = persist::load_kept_start();
        // The signals start from the loaded values, so the savers attached below first see exactly
        // what was loaded.
        auto queue = reactive::create_signal(m_start.queue);
        auto index = reactive::create_signal(m_start.current_index);
        auto origin = reactive::create_signal(m_start.origin);
        auto status = reactive::create_signal(0);
        auto position = reactive::create_signal(m_start.position_ms);
        persist::save_kept_queue(queue, origin);
        persist::save_kept_position(persist::position_checkpoint(index, position, status, 2), position);
        m_eqs = persist::load_track_eqs();
    }

    std::vector<Track> m_library;
    std::vector<Playlist> m_playlists;
    std::vector<Play> m_history;
    persist::KeptStart m_start;
    // Stays optional, unlike the lists above, so a test can tell "nothing loaded" from an empty
    // set of curves.
    std::optional<TrackEqs> m_eqs;
};

TEST_F(StartUp, a_first_run_in_an_empty_data_folder_keeps_every_default_without_a_warning_or_a_file) {
    use_file_storage();
    start();
    EXPECT_EQ(settings::use_settings_ctx().get_untracked(), settings::Settings{});
    EXPECT_TRUE(m_library.empty());
    EXPECT_TRUE(m_playlists.empty());
    EXPECT_TRUE(m_history.empty());
    EXPECT_EQ(m_start, persist::KeptStart{});
    EXPECT_EQ(m_eqs, std::nullopt);
    // Levels grow as they get less severe: a record passes only above Warn, so a warning itself
    // fails.
    for (const auto& record : m_log.records())
        EXPECT_GT(record.level, framework::log::Level::Warn) << record.target << ": " << record.message;
    // Flushed first, since a write still pending would let the check for a missing file pass too
    // early.
    EXPECT_TRUE(framework::storage::flush_storage());
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "storage.json"));
}

class StartUpLocale : public StartUp, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(StartUpLocale, the_environments_language_picks_the_texts) {
    // Set before start() and alive to the end of the test, so the lookups below run under the same
    // environment.
    LocaleEnvironment environment(GetParam().lang);
    start();
    for (std::string_view key : {"settings.language", "common.cancel", "nav.home"})
        EXPECT_EQ(framework::i18n::tr(key), locale_table_text(GetParam().table, key)) << key;
}

INSTANTIATE_TEST_SUITE_P(StartUp, StartUpLocale, ::testing::ValuesIn(LOCALE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, the_settings_language_overrides_the_environment) {
    // Were the two texts equal, the checks below could not tell which language was in use.
    ASSERT_NE(locale_table_text("zh", "common.cancel"), locale_table_text("es", "common.cancel"));
    LocaleEnvironment environment("es_ES.UTF-8");
    store(settings::SETTINGS_KEY, R"({"language":"zh"})");
    start();
    EXPECT_EQ(framework::i18n::tr("common.cancel"), locale_table_text("zh", "common.cancel"));
    auto language = framework::i18n::language_signal();
    EXPECT_EQ(language.get_untracked(), "zh");
    // Clearing the choice hands the decision back to the environment without another start:
    // es_ES.UTF-8 gives the texts of the "es" table, and the signal taken earlier now reads
    // "es-ES".
    settings::update_settings([](settings::Settings& s) { s.language = std::nullopt; });
    EXPECT_EQ(framework::i18n::tr("common.cancel"), locale_table_text("es", "common.cancel"));
    EXPECT_EQ(language.get_untracked(), "es-ES");
}

}  // namespace
}  // namespace tolvex
