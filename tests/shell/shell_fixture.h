#pragma once
// The shell's test fixture: an offscreen window through the harness (1200 x 800 unless told), a core with
// fake desktop services (so the environment is there), the built-in default theme in the light
// appearance, the English texts, the real file storage of a private data folder ("storage.json"), and the
// stores the shell reads: settings, library (with the playlists given), the player (playing the second of
// three tracks, so each of its shortcuts leaves its own mark) and the shell's own. mount_shell() builds the
// shell as the main window's content does, with the views given, between a page-less root and the dialog
// and toast layers.
// Test thread only (it is the engine thread).

#include "framework/core/data_folder.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/window_input.h"
#include "kit/dialog/dialog_view.h"
#include "kit/toast/toast_view.h"
#include "library/library_store.h"
#include "persist/kept_start.h"
#include "persist/persist.h"
#include "player/store/command_queue.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"
#include "shell/navigation.h"
#include "shell/shell_component.h"
#include "shell/shell_views.h"
#include "support/temp_folder.h"
#include "themes/default_theme.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tolvex::shell::testing {

// What the player's side of the shortcuts did, each 0 or 1.
struct PlaybackCounts {
    int toggle_play = 0;
    int next_track = 0;
    int previous_track = 0;
    int stop_playback = 0;
    int toggle_player_mode = 0;
};

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(framework::testing::HarnessOptions options = {.width = 1200, .height = 800}) : h(options) {}

    void SetUp() override {
        framework::core::reset_data_folder_for_tests();
        framework::i18n::reset_for_tests();
        persist::reset_for_tests();
        framework::storage::install_storage(nullptr);
        m_backend = std::make_unique<framework::desktop::DesktopServices>(
            std::make_unique<framework::desktop::FakeDesktopBackend>());
        m_life = std::make_unique<framework::desktop::ApplicationLife>([](int) {});
        auto media =
            std::make_shared<framework::desktop::FakeMediaControlsBackend>(framework::desktop::media_command_queue());
        m_media = std::make_shared<framework::desktop::MediaControls>(media);
        m_core = std::make_unique<framework::desktop::AppCore>(
            framework::desktop::AppCoreParts{"tolvex-test", std::nullopt, m_life.get(), m_backend.get(), m_media});
        auto theme = framework::ui::Theme::from_css_vars(themes::default_theme_text());
        ASSERT_TRUE(theme.has_value()) << theme.error();
        framework::ui::install_theme(*theme);
        framework::ui::set_appearance(framework::ui::AppearanceSetting::Light);
        const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
        const std::string table = tolvex::testing::read_file(source / "assets/locales/en.json");
        ASSERT_TRUE(framework::i18n::install_locale_tables("{\"en\": " + table + "}"));
        framework::i18n::set_language("en");
        (void)h.animations();
        player::empty_player_commands();
    }

    void TearDown() override {
        h.window().unmount();
        player::reset_player_for_tests();
        player::empty_player_commands();
        m_core.reset();
        EXPECT_TRUE(framework::storage::flush_storage());
        framework::storage::install_storage(nullptr);
        framework::i18n::reset_for_tests();
        persist::reset_for_tests();
    }

    // The stores, as the root makes them (settings first; a stored settings text is read here).
    void make_stores(std::vector<Playlist> playlists = {}) {
        settings::init();
        library::init({}, std::move(playlists));
        persist::KeptStart start;
        for (const char* id : {"a", "b", "c"})
            start.queue.push_back(Track{.id = id, .source = "local", .title = id, .locator = std::string("/") + id});
        start.current_index = 1;
        player::init(start);
        player::use_player().status.set(player::PlaybackStatus::Playing);
        init_shell_state();
    }

    // Read from the player and the settings: play or pause sends the pause command, next and previous
    // move from the second track, stop stops it in place, and the player kind turns "winamp".
    PlaybackCounts counts() const {
        const player::Player& p = player::use_player();
        const auto current = p.current.get_untracked();
        const bool stopped = p.status.get_untracked() == player::PlaybackStatus::Stopped;
        const bool winamp = settings::use_settings_ctx().get_untracked().player_mode == settings::PlayerMode::Winamp;
        return {.toggle_play = player::queued_player_command_count() > 0 ? 1 : 0,
                .next_track = current == 2u ? 1 : 0,
                .previous_track = current == 0u ? 1 : 0,
                .stop_playback = stopped && current == 1u ? 1 : 0,
                .toggle_player_mode = winamp ? 1 : 0};
    }

    // The shell between a root that fills the window and the dialog and toast layers; setting `language`
    // builds the shell anew, as a change of the interface language does.
    void mount_shell() {
        h.mount([this] {
            using namespace framework::ui;
            dialogs = tolvex::kit::create_dialog_host();
            toasts = tolvex::kit::create_toast_host();
            language = framework::reactive::create_signal(std::string("en"));
            const auto locale = framework::reactive::create_memo([this] { return language.get(); });
            return box(style().grow(1).height(percent(100)).background(token("background")).colour(token("foreground")))
                .child(box(style().flex(1, 1, Len(0)).min_height(0).row()).child(shell_memo(locale, views)))
                .child(tolvex::kit::dialog_layer(dialogs))
                .child(tolvex::kit::toast_host_layer(toasts));
        });
        h.settle();
    }

    void resize(int width, int height = 800) {
        h.window().resize_viewport(QSize(width, height));
        h.settle();
    }

    framework::ui::Element find(const std::string& test_id) { return h.find(framework::testing::by_test_id(test_id)); }
    bool exists(const std::string& test_id) {
        return h.find_first(framework::testing::by_test_id(test_id)).has_value();
    }
    bool has_text(const std::string& text) { return h.find_first(framework::testing::by_text(text)).has_value(); }
    QRectF rect(const std::string& test_id) { return h.rect(find(test_id)); }

    // The stored text under `key` in "storage.json", after the writer caught up; none when absent.
    std::optional<std::string> stored_in_file(const std::string& key) {
        EXPECT_TRUE(framework::storage::flush_storage());
        const auto text = tolvex::testing::read_file(m_folder.path() / "storage.json");
        if (text.empty())
            return std::nullopt;
        const auto json = nlohmann::json::parse(text, nullptr, false);
        if (!json.is_object() || !json.contains(key))
            return std::nullopt;
        return json[key].get<std::string>();
    }

    tolvex::testing::ScopedDataFolder m_folder;
    framework::log::Capture log;
    framework::testing::Harness h;
    // What the main window's content would give the shell; empty builders show the placeholders.
    ShellViews views;
    tolvex::kit::DialogHost dialogs;
    tolvex::kit::ToastHost toasts;
    framework::reactive::Signal<std::string> language;

private:
    std::unique_ptr<framework::desktop::DesktopServices> m_backend;
    std::unique_ptr<framework::desktop::ApplicationLife> m_life;
    std::shared_ptr<framework::desktop::MediaControls> m_media;
    std::unique_ptr<framework::desktop::AppCore> m_core;
};

}  // namespace tolvex::shell::testing
