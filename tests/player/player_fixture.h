#pragma once
// A test of the player: an engine thread with a fake clock and an executor, in-memory storage, the
// settings store, the English locale tables, the player store (from a kept start state the test may
// choose), the history store that records its plays, and a recorder of the toasts shown.
// Test thread only (it is the engine thread).

#include "framework/i18n/translate.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "history/history_store.h"
#include "library/library_store.h"
#include "persist/kept_start.h"
#include "persist/storage_fixture.h"
#include "persist/track.h"
#include "player/store/command_queue.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "support/temp_folder.h"
#include "support/toast_recorder.h"
#include "wiring/root_wiring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::player::testing {

using tolvex::testing::SeenToast;

inline Track make_track(std::string id, std::string source = "local", std::string locator = {},
                        std::optional<std::uint64_t> duration_ms = std::nullopt) {
    Track track;
    track.title = "Title " + id;
    track.artist = "Artist " + id;
    track.album = "Album " + id;
    track.id = std::move(id);
    track.source = std::move(source);
    track.locator = locator.empty() ? "/music/" + track.id + ".flac" : std::move(locator);
    track.duration_ms = duration_ms;
    return track;
}

// Tracks "a", "b", ... of the local source, each 180 s long.
inline std::vector<Track> local_tracks(std::size_t count) {
    std::vector<Track> tracks;
    for (std::size_t i = 0; i < count; ++i)
        tracks.push_back(make_track(std::string(1, static_cast<char>('a' + i)), "local", {}, 180'000));
    return tracks;
}

class PlayerTest : public tolvex::testing::StorageTest {
protected:
    void SetUp() override {
        tolvex::testing::StorageTest::SetUp();
        install_english();
        settings::init();
        // The settings' volume writer reaches the session as the root wires it.
        wiring::fill_root_wiring({.send_volume_command = send_volume_command});
        history::init({});
        library::init({}, {});
    }

    void TearDown() override {
        m_executor.run_until_idle();
        reset_player_for_tests();
        wiring::clear_root_wiring();
        framework::i18n::reset_for_tests();
        tolvex::testing::StorageTest::TearDown();
    }

    void start_player(persist::KeptStart start = {}) { init(start); }

    // The queue of `tracks` with none current, stopped, as after a start with a kept queue.
    void start_with_queue(std::vector<Track> tracks, std::optional<std::uint64_t> current = std::nullopt) {
        persist::KeptStart start;
        start.queue = std::move(tracks);
        start.current_index = current;
        if (current)
            start.duration_ms = start.queue[*current].duration_ms;
        start_player(std::move(start));
    }

    void set_repeat(settings::Repeat repeat) {
        settings::update_settings([repeat](settings::Settings& s) { s.repeat = repeat; });
    }
    void set_shuffle(bool shuffle) {
        settings::update_settings([shuffle](settings::Settings& s) { s.shuffle = shuffle; });
    }

    const Player& store() { return use_player(); }
    PlaybackStatus status() { return store().status.get_untracked(); }
    std::optional<std::uint64_t> current() { return store().current.get_untracked(); }
    std::uint64_t generation() { return store().generation.get_untracked(); }
    std::uint64_t position() { return store().position_ms.get_untracked(); }

    // The ids of the plays the history recorded, oldest first.
    std::vector<std::string> recorded_plays() {
        std::vector<std::string> ids;
        for (const Play& play : history::use_history().plays.get_untracked())
            ids.insert(ids.begin(), play.track.id);
        return ids;
    }

    void run() { m_executor.run_until_idle(); }
    void advance(std::chrono::milliseconds by) { m_clock.advance(by); }

    framework::tasks::FakeClock m_clock;
    framework::tasks::Executor m_executor{m_clock};
    tolvex::testing::ToastRecorder m_toasts;

private:
    static void install_english() {
        const char* root = std::getenv("TOLVEX_TEST_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        const std::string english = tolvex::testing::read_file(std::string(root) + "/assets/locales/en.json");
        ASSERT_FALSE(english.empty());
        ASSERT_TRUE(framework::i18n::install_locale_tables("{\"en\":" + english + "}"));
        framework::i18n::set_language("en");
    }
};

}  // namespace tolvex::player::testing
