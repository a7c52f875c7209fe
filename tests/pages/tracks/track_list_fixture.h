#pragma once
// The track list's test fixture: an offscreen window through the harness (1200 × 800 unless told) with
// its animation clock on the fake clock, the default theme (light), the English texts, a private data
// folder with in-memory storage, and the stores the list reads and writes, made as the root makes them:
// settings, library, history, the fetched playlists and the player (whose kept queue is saved by the
// root's effect, made here too). Every toast shown is recorded; the window content stacks a page, the
// dialog layer and the toast layer as the main window does.
// Test thread only (it is the engine thread).

#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/ui.h"
#include "history/history_store.h"
#include "kit/dialog/dialog_view.h"
#include "kit/toast/toast_view.h"
#include "library/library_store.h"
#include "pages/tracks/select_mode_button.h"
#include "pages/tracks/track_list.h"
#include "persist/kept_effects.h"
#include "persist/kept_start.h"
#include "persist/persist.h"
#include "player/store/player_store.h"
#include "plugins/store/plugin_store.h"
#include "remote/remote_store.h"
#include "settings/settings_store.h"
#include "support/page_setup.h"
#include "support/temp_folder.h"
#include "support/toast_recorder.h"
#include "themes/default_theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::tracks::testing {

namespace fw = framework;

using tolvex::testing::SeenToast;

// A local track "Title <id>" by "Artist <id>" on "Album <id>", 3:05 long.
inline Track song(const std::string& id, std::string source = "local") {
    Track t;
    t.id = id;
    t.source = std::move(source);
    t.title = "Title " + id;
    t.artist = "Artist " + id;
    t.album = "Album " + id;
    t.duration_ms = 185'000;
    t.locator = "/music/" + id + ".mp3";
    return t;
}

// Tracks "t0" .. "t<n-1>".
inline std::vector<Track> songs(std::size_t count, const std::string& prefix = "t") {
    std::vector<Track> tracks;
    tracks.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tracks.push_back(song(prefix + std::to_string(i)));
    return tracks;
}

inline std::vector<std::string> ids_of(const std::vector<Track>& tracks) {
    std::vector<std::string> ids;
    for (const Track& t : tracks)
        ids.push_back(t.id);
    return ids;
}

class TrackListTest : public ::testing::Test {
protected:
    explicit TrackListTest(fw::testing::HarnessOptions options = {.width = 1200, .height = 800}) : h(options) {
        tolvex::testing::begin_page_setup(h, m_memory);
        remote::init();
    }

    ~TrackListTest() override {
        h.window().unmount();
        player::reset_player_for_tests();
        tolvex::testing::end_page_setup();
    }

    // The stores, as the root makes them; the queue starts with `queue` and `current`.
    void init_stores(std::vector<Track> library_tracks = {}, std::vector<Playlist> playlists = {},
                     std::vector<Play> plays = {}, std::vector<Track> queue = {},
                     std::optional<std::uint64_t> current = std::nullopt) {
        library::init(std::move(library_tracks), std::move(playlists));
        history::init(std::move(plays));
        plugins::init();
        persist::KeptStart start;
        start.queue = std::move(queue);
        start.current_index = current;
        player::init(start);
        const auto& p = player::use_player();
        (void)persist::save_kept_queue(p.queue, p.origin);
    }

    // The page: the list over `tracks`, with a select-mode button above it, inside the window layers.
    void mount_list(TrackListSource tracks, TrackListKind kind, TrackListOptions options = {}) {
        h.mount([this, tracks, kind, options] {
            dialog_host = kit::create_dialog_host();
            toast_host = kit::create_toast_host();
            toasts.follow(toast_host);
            selection = selection_shortcuts(tracks);
            const SelectionState s = selection;
            return fw::ui::box(fw::ui::style()
                                   .grow(1)
                                   .min_height(0)
                                   .background(fw::ui::token("background"))
                                   .colour(fw::ui::token("foreground")))
                .child(fw::ui::box(fw::ui::style().row().padding_x(28).padding_top(20).padding_bottom(10))
                           .child(select_mode_button(s)))
                .child(show_track_list(tracks, kind, s, options))
                .child(kit::dialog_layer(dialog_host))
                .child(kit::toast_host_layer(toast_host));
        });
        h.settle();
    }

    // The library list of the library store.
    TrackListSource library_source() { return library::use_library().tracks; }

    fw::ui::Element list_rows() { return h.find(fw::testing::by_test_id("track-list-rows")); }
    std::vector<fw::ui::Element> rows() { return h.find_all(fw::testing::by_class("track-row")); }
    // The row element whose label names this track ("Artist <id> — Title <id>").
    fw::ui::Element row_of(const std::string& id) {
        return h.find(fw::testing::by_class("track-row") &&
                      fw::testing::by_label("Artist " + id + " \u2014 Title " + id));
    }
    // A part of the row of this track, by its test id.
    fw::ui::Element part_of(const std::string& id, const std::string& part);

    std::vector<Track> queue() { return player::use_player().queue.get_untracked(); }
    std::optional<std::uint64_t> current() { return player::use_player().current.get_untracked(); }
    std::optional<std::string> stored(std::string_view key) { return fw::storage::storage().get(key); }
    fw::storage::MemoryStorage& memory() { return *m_memory; }

    tolvex::testing::ScopedDataFolder m_folder;
    std::shared_ptr<fw::storage::MemoryStorage> m_memory = std::make_shared<fw::storage::MemoryStorage>();
    fw::log::Capture log;
    fw::testing::Harness h;
    SelectionState selection;
    kit::DialogHost dialog_host;
    kit::ToastHost toast_host;
    tolvex::testing::ToastRecorder toasts;
};

inline fw::ui::Element TrackListTest::part_of(const std::string& id, const std::string& part) {
    const fw::ui::Element row = row_of(id);
    for (const fw::ui::Element& candidate : h.find_all(fw::testing::by_test_id(part))) {
        const QRectF r = h.rect(candidate);
        if (h.rect(row).contains(r.center()))
            return candidate;
    }
    ADD_FAILURE() << "no " << part << " in the row of " << id;
    return {};
}

}  // namespace tolvex::tracks::testing
