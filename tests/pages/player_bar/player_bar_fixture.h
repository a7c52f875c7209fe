#pragma once
// The player bar's test fixture: an offscreen window through the harness (1200 × 800 unless told) with
// its animation clock on the fake clock, the default theme (light), the English texts, in-memory storage
// (whose "tolvex.settings" entry shows what the settings writers saved), the settings, history and player
// stores as the root makes them, and a native engine of the test's own behind the real session driver, so a press
// in the bar goes all the way through the player's actions and the session to an engine that records it.
// Test thread only (it is the engine thread).

#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/ui.h"
#include "history/history_store.h"
#include "persist/kept_start.h"
#include "persist/persist.h"
#include "player/host/session_driver.h"
#include "player/session/native_access.h"
#include "player/store/command_queue.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"
#include "settings/settings_json.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "support/page_setup.h"
#include "support/temp_folder.h"
#include "themes/default_theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::pages::testing {

namespace fw = framework;

// An engine that behaves like the real one as far as the session sees it: it plays and pauses when told,
// a seek moves its position, and it has published its format from the start.
class RecordingEngine final : public player::NativePlayback {
public:
    void play() override {
        commands.push_back("play");
        state_now.playing = true;
    }
    void pause() override {
        commands.push_back("pause");
        state_now.playing = false;
    }
    void seek_to(std::uint64_t position_ms) override {
        commands.push_back("seek " + std::to_string(position_ms));
        state_now.position_ms = position_ms;
    }
    audio::EngineState state() const override { return state_now; }

    audio::EngineState state_now;
    std::vector<std::string> commands;
};

class RecordingEngines final : public player::NativeEngines {
public:
    player::OpenedNative open(std::string path, std::uint64_t) override {
        opened.push_back(std::move(path));
        last = std::make_shared<RecordingEngine>();
        last->state_now = audio::EngineState{
            .position_ms = 0,
            .duration_ms = duration_ms,
            .format = audio::StreamFormat{duration_ms, 320, channels, sample_rate},
            .playing = true,
        };
        return {last, ++generation};
    }
    bool is_current(std::uint64_t g) const override { return g == generation; }
    void stop_if_current(std::uint64_t) override {}

    std::uint64_t duration_ms = 200'000;
    std::uint32_t channels = 2;
    std::uint32_t sample_rate = 44'100;
    std::vector<std::string> opened;
    std::shared_ptr<RecordingEngine> last;
    std::uint64_t generation = 0;
};

// A local track "Title <id>" by "Artist <id>", 200 s long (the track list's `song` is 185 s); `source` "radio"
// makes a station.
inline Track player_song(const std::string& id, std::string source = "local") {
    Track t;
    t.id = id;
    t.source = std::move(source);
    t.title = "Title " + id;
    t.artist = "Artist " + id;
    t.album = "Album " + id;
    t.duration_ms = 200'000;
    t.locator = t.source == "radio" ? "https://radio.example/" + id : "/music/" + id + ".mp3";
    return t;
}

class PlayerBarTest : public ::testing::Test {
protected:
    explicit PlayerBarTest(fw::testing::HarnessOptions options = {.width = 1200, .height = 800}) : h(options) {
        tolvex::testing::begin_page_setup(h, m_memory);
    }

    ~PlayerBarTest() override {
        h.window().unmount();
        if (m_driver.is_alive())
            m_driver.dispose();
        h.settle();
        player::empty_player_commands();
        player::reset_player_for_tests();
        tolvex::testing::end_page_setup();
    }

    // The player with `queue` (nothing current unless told, stopped), as after a start with a kept queue.
    void start_player(std::vector<Track> queue = {}, std::optional<std::uint64_t> current = std::nullopt) {
        persist::KeptStart start;
        start.queue = std::move(queue);
        start.current_index = current;
        if (current)
            start.duration_ms = start.queue[*current].duration_ms;
        history::init({});
        player::init(start);
    }

    // The session driver, as the main window makes it: from now on a current item opens on the engine.
    void start_sessions() { m_driver = player::create_session_driver(); }

    // Plays `tracks` from the first and lets the session reach playing.
    void play_songs(std::vector<Track> tracks) {
        start_player();
        start_sessions();
        player::play_tracks(std::move(tracks), 0, std::nullopt);
        poll_engine();
    }

    // One look of the session at the engine.
    void poll_engine() { h.advance(std::chrono::milliseconds(150)); }

    void mount(const std::function<fw::ui::Element()>& build) {
        h.mount([build] {
            using namespace fw::ui;
            return box(style().grow(1).column().justify(layout::Justify::FlexEnd).background(token("background")))
                .child(build());
        });
    }

    fw::ui::Element find(const std::string& test_id) { return h.find(fw::testing::by_test_id(test_id)); }
    bool exists(const std::string& test_id) { return h.find_first(fw::testing::by_test_id(test_id)).has_value(); }
    // Whether `inside` holds an element of the class (the icons carry their names as classes).
    bool holds_class(fw::ui::Element inside, const std::string& name) {
        for (const fw::ui::Element& e : h.find_all(fw::testing::by_class(name)))
            for (fw::ui::ElementId at = e.id(); at.is_valid(); at = node(at).parent)
                if (at == inside.id())
                    return true;
        return false;
    }
    static const fw::ui::ElementNode& node(fw::ui::ElementId id) { return fw::ui::ElementStore::current().node(id); }
    // The opacity the element's animated values give it now (1 without any).
    static float animated_opacity(fw::ui::Element e) {
        const auto& animated = node(e.id()).animated;
        return animated ? fw::ui::compose(animated->bindings).opacity : 1.0f;
    }
    static std::string label_of(fw::ui::Element e) { return node(e.id()).accessibility.label; }
    static std::string text_of(fw::ui::Element e) {
        const auto& n = node(e.id());
        return n.text ? n.text->text() : std::string();
    }

    // The settings record as the writers last saved it under "tolvex.settings".
    std::optional<settings::Settings> saved_settings() {
        const auto text = m_memory->get("tolvex.settings");
        if (!text)
            return std::nullopt;
        auto parsed = settings::parse_settings(*text);
        return parsed ? std::optional<settings::Settings>(*parsed) : std::nullopt;
    }

    std::shared_ptr<fw::storage::MemoryStorage> m_memory = std::make_shared<fw::storage::MemoryStorage>();
    fw::testing::Harness h;
    std::shared_ptr<RecordingEngines> m_engines = std::make_shared<RecordingEngines>();
    player::ScopedNativeEngines m_engines_scope{m_engines};
    fw::reactive::Effect m_driver;
};

}  // namespace tolvex::pages::testing
