// What the program keeps and says, held against files written from an earlier build: one fixed session
// through the root (settings through their writers, an import through the picker, a scan of the music
// folders, playlists, a queue played from a playlist on a fake engine, plays in the history, a per-track
// equalizer, the window's placement) leaves storage.json and the data folder exactly as
// expected/stored_records.txt says, key by key and byte for byte in each value, and its log records and
// toasts exactly as expected/said_records.txt says. An idle restart then rewrites nothing.
// A change of a stored key, a stored value's form, a log target or a text fails here; when the change
// is meant, TOLVEX_UPDATE_EXPECTED=1 rewrites the files and the review reads it as a diff.

#include "framework/desktop/window_registry.h"
#include "framework/reactive/effect.h"
#include "framework/testing/expected_file.h"
#include "framework/ui/window/window_surface.h"
#include "history/history_store.h"
#include "kit/toast/toast_host.h"
#include "library/library_store.h"
#include "library/library_writers.h"
#include "library/local_files.h"
#include "library/playlist_writers.h"
#include "library/row_actions.h"
#include "library/test_audio_files.h"
#include "local_scan/local_scan.h"
#include "local_scan/scan_roots.h"
#include "pages/frame/add_music.h"
#include "pages/player_bar/toggle_buttons.h"
#include "persist/track_eqs.h"
#include "player/session/session_support.h"
#include "player/session_fakes.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/queue_edit.h"
#include "player/store/track_info.h"
#include "root/locale_environment.h"
#include "root/root_fixture.h"
#include "settings/settings_writers.h"
#include "settings/track_eq_rules.h"
#include "skins/support/skin_fixture.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
namespace desktop = framework::desktop;
namespace log = framework::log;

fs::path expected(const char* name) {
    return fs::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/root/expected" / name;
}

// The word a toast's kind is written with in the expected file.
std::string toast_kind_name(kit::ToastKind kind) {
    switch (kind) {
        case kit::ToastKind::Success:
            return "success";
        case kit::ToastKind::Error:
            return "error";
        case kit::ToastKind::Info:
            return "info";
    }
    return "?";
}

// What changes from run to run, put into stable words: temporary folders by their role, the digits of a
// local track id (a digest of a temporary path) by the file's name, the random ids of playlists and
// plays by their order of appearance in the stored file.
class Normaliser {
public:
    void replace(std::string from, std::string to) { m_pairs.emplace_back(std::move(from), std::move(to)); }

    std::string operator()(std::string text) const {
        for (const auto& [from, to] : m_pairs) {
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        }
        return text;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

// The fake engine's item reaches "playing": the decoder has published its format.
void engine_plays(player::testing::FakeNativeEngines& engines, std::uint64_t position_ms, std::uint64_t duration_ms) {
    ASSERT_TRUE(engines.last);
    auto& state = engines.last->state_now;
    state.format = audio::StreamFormat{duration_ms, 1411, 2, 44100};
    state.position_ms = position_ms;
    state.duration_ms = duration_ms;
    state.playing = true;
}

class StoredRecords : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        fs::create_directories(m_music / "Albums");
        ASSERT_TRUE(make_audio_file(m_music / "Intro_Theme.wav", {}, 12.0));
        ASSERT_TRUE(make_audio_file(m_music / "Albums" / "Bright_Morning.flac", {"Bright Morning", "Ana Ruiz", "Coast"},
                                    2.0, make_cover_png(m_scan / "cover.png")));
        ASSERT_TRUE(make_audio_file(m_music / "Cello_Night.wav", {"Cello Night", "Trio Lumen", "Strings"}, 3.0));
        fs::remove(m_scan / "cover.png");
        fs::create_directories(m_scan / "Found");
        ASSERT_TRUE(make_audio_file(m_scan / "Found" / "Scanned_Song.wav", {"Scanned Song", "Ana Ruiz", ""}, 1.0));
        // Files the import and the scan skip, each with a log line.
        write_file(m_music / "Broken.mp3", "not really audio");
        write_file(m_scan / "Found" / "Empty.flac", "");

        m_normalise.replace(m_folder.path().string(), "<data>");
        m_normalise.replace(m_music.path().string(), "<music>");
        m_normalise.replace(m_scan.path().string(), "<scan>");
        for (const auto& [folder, name] : {std::pair{&m_music, "Intro_Theme.wav"},
                                           {&m_music, "Albums/Bright_Morning.flac"},
                                           {&m_music, "Cello_Night.wav"},
                                           {&m_scan, "Found/Scanned_Song.wav"}}) {
            const std::string id = library::local_track_id((folder->path() / name).string());
            m_normalise.replace(id.substr(library::LOCAL_ID_PREFIX.size()), "{" + std::string(name) + "}");
        }
    }

    RootRun& start_watched() {
        RootRun& run = start();
        // Each toast the host shows, placed after the log records written before it.
        framework::reactive::create_effect([this] {
            const auto host = kit::current_toast_host();
            if (!host)
                return;
            const auto list = host->toasts.get();
            for (const auto& toast : *list) {
                if (toast.id <= m_last_toast_id)
                    continue;
                m_last_toast_id = toast.id;
                m_said.push_back({m_log.records().size(), "toast " + toast_kind_name(toast.kind) + ": " + toast.text});
            }
        });
        return run;
    }

    // Pending work, frames, and the desktop services' answers, which come as queued Qt events.
    void settle() {
        for (int round = 0; round < 2; ++round) {
            QCoreApplication::processEvents();
            run().harness().settle();
        }
    }
    void advance(std::chrono::milliseconds by) { run().harness().advance(by); }
    void key(int key, Qt::KeyboardModifiers modifiers) {
        auto* surface = (*desktop::main_window())->surface();
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(surface, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(surface, &up);
        settle();
    }
    void pick(std::vector<fs::path> paths) {
        run().backend().script_pick_answer(desktop::PickResult{desktop::PickStatus::Chosen, std::move(paths)});
    }
    Track library_track(std::string_view title) {
        for (const auto& track : library::use_library().tracks.get_untracked())
            if (track.title == title)
                return track;
        ADD_FAILURE() << "no library track titled " << title;
        return {};
    }

    // The session: every kind of stored record, written the way the program writes it.
    void run_session() {
        // A previous run left two texts this build cannot read: the window's placement, and the per-track
        // curves, which go to a side file before they are replaced.
        nlohmann::json previous = nlohmann::json::object();
        previous["kyv.window:main"] = R"({"x":10})";
        previous[std::string(persist::TRACK_EQS_KEY)] = R"({"local:gone":[0.0,[1.0]]})";
        write_file(storage_file(), previous.dump());
        start_watched();
        // A wide main window: the sidebar's toggle is then the saved setting, and the window's placement
        // is kept when it closes.
        (*desktop::main_window())->surface()->resize(1200, 800);
        settle();

        // Settings, through their writers where the program has one.
        settings::set_volume_setting(0.35f);
        settings::set_balance_setting(-0.5f);
        settings::cycle_repeat_setting();
        settings::cycle_repeat_setting();
        key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);    // the sidebar
        key(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);  // the classic player
        settings::set_winamp_scale(15);
        settings::resize_playlist_rows(58.0f, 1.0f);
        settings::switch_to_modern_player();
        // The active skin is an installed one, so the restart below reopens it and keeps the setting.
        fs::create_directories(m_folder.path() / "Skins");
        write_file(m_folder.path() / "Skins" / "base-2.91", presentable_skin(200, "base"));
        settings::update_settings([](settings::Settings& s) {
            s.theme = themes::Appearance::Dark;
            s.active_skin = "base-2.91";
            s.eq.enabled = true;
            s.eq.is_auto = true;
            s.eq.preamp = -2.5f;
            s.eq.bands = {3.0f, 2.0f, 1.0f, 0.0f, -1.0f, -2.0f, -3.0f, 0.5f, 1.5f, 6.0f};
            s.winamp.show_playlist = false;
            s.winamp.eq_shaded = true;
            s.winamp.time_remaining = true;
            s.winamp.vis = settings::VisMode::Oscilloscope;
            s.video_effect = settings::VisualEffect::Aurora;
            themes::Palette palette;
            palette.accent = "#0EA5E9";
            palette.gradient = {"#0ea5e9", "#22c55e", "#eab308"};
            palette.surface = "#111827";
            palette.tint = 0.45f;
            palette.corners = themes::Corners::Round;
            palette.glow = true;
            palette.backdrop = themes::Backdrop{"dunes.jpg", 0.6f};
            s.custom_theme = palette;
            s.custom_origin = "synthwave";
            s.saved_themes = {{"saved-1", "Deep Sea", palette}};
            s.color_theme = "saved-1";
        });

        // The library: an import through the picker, then one file added to the queue the same way, and
        // a scan of the music folders.
        pick({m_music.path()});
        pages::start_library_import();
        settle();
        local_scan::start_local_scan();
        settle();
        const Track intro = library_track("Intro Theme");
        const Track bright = library_track("Bright Morning");
        const Track cello = library_track("Cello Night");
        library::reorder_library(std::vector<std::string>{cello.id, bright.id, intro.id});

        // Playlists: created, renamed, filled, a track added from a row's menu, one moved; a second
        // untitled one that keeps its own copy of a track the library lets go.
        const std::string drive = library::create_playlist("  Road Trip  ");
        EXPECT_TRUE(library::rename_playlist(drive, "Night Drive"));
        EXPECT_FALSE(library::rename_playlist(drive, " \t"));
        library::add_to_playlist(drive, {intro, cello});
        library::add_row_track_to_playlist(drive, bright);
        library::move_in_playlist(drive, bright.id, -1);
        const std::string untitled = library::create_playlist("");
        library::add_to_playlist(untitled, {intro});
        const std::string gone = library::create_playlist("Gone soon");
        library::delete_playlist(gone);
        library::remove_from_library(std::vector<std::string>{intro.id});
        settle();

        // Playing: an item of an unknown source fails, then the playlist plays from its second item on
        // the fake engine, one second into it; its equalizer curve is remembered.
        player::play_tracks({Track{.id = "lost", .source = "nowhere", .title = "Lost", .locator = "nowhere:1"}}, 0,
                            std::nullopt);
        settle();
        const auto drive_tracks = library::playlist_tracks(drive);
        ASSERT_EQ(drive_tracks.size(), 3u);
        player::play_tracks(drive_tracks, 1, PlayedFrom::playlist(drive, "Night Drive"));
        settle();
        engine_plays(*m_engines, 1'000, 2'000);
        advance(player::NATIVE_POLL);
        settings::update_settings([](settings::Settings& s) {
            s.eq.preamp = 1.0f;
            s.eq.bands[0] = 9.0f;
        });
        settings::remember_track_eq(player::current_track_untracked());
        player::show_track_info();

        // The next item, by the shortcut, has no curve of its own and keeps the settings' one; going back
        // to the first puts its remembered curve into the settings again.
        key(Qt::Key_Right, Qt::ControlModifier);
        settings::update_settings([](settings::Settings& s) { s.eq.preamp = -6.0f; });
        engine_plays(*m_engines, 0, 3'000);
        advance(player::NATIVE_POLL);
        advance(std::chrono::milliseconds(1'000));
        player::play_index(1);
        settle();
        engine_plays(*m_engines, 0, 2'000);
        advance(player::NATIVE_POLL);

        // A file added to the queue through the picker; the queue saved as a playlist; one play forgotten.
        pick({m_music / "Cello_Night.wav"});
        player::add_files_to_queue();
        settle();
        library::save_queue_as_playlist();
        settle();
        const auto plays = history::use_history().plays.get_untracked();
        ASSERT_EQ(plays.size(), 3u);
        history::forget_plays(std::vector<std::string>{plays[1].key});

        // The engine fails on the next item; then a later position of the current item is kept.
        player::next_track(player::NextCause::UserSkip);
        settle();
        m_engines->last->state_now.error = audio::AudioError{audio::AudioErrorKind::NotAudio, "decoder gave up"};
        advance(player::NATIVE_POLL);
        player::play_index(0);
        settle();
        engine_plays(*m_engines, 6'200, 12'000);
        advance(player::NATIVE_POLL);
        player::pause();
        m_engines->last->state_now.playing = false;
        advance(player::NATIVE_POLL);
        // Shuffle last: with it on, "next" picks a random item.
        settings::toggle_shuffle_setting();
        settings::update_settings([](settings::Settings& s) { s.language = "pt-BR"; });
        settle();
        stop();
    }

    // storage.json key by key (the key, a tab, its stored text), then the data folder's files.
    std::string stored_records() {
        std::string text = "[storage.json]\n";
        for (const auto& [key, value] : read_storage_file())
            text += key + "\t" + value + "\n";
        text += "[data folder]\n";
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder.path()))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const std::string name = fs::relative(file, m_folder.path()).string();
            if (fs::is_directory(file))
                text += name + "/\n";
            else if (name == "storage.json" || name.starts_with("Covers/") || name.starts_with("Skins/"))
                text += name + "\n";  // covers and skins are pictures and archives, as their makers wrote them
            else
                text += name + "\t" + read_file(file) + "\n";
        }
        return text;
    }

    std::map<std::string, std::string> read_storage_file() {
        std::map<std::string, std::string> values;
        const auto object = nlohmann::json::parse(read_file(storage_file()));
        for (const auto& [key, value] : object.items())
            values[key] = value.get<std::string>();
        return values;
    }

    // The random ids the stored file holds (playlists, then plays), named by their order.
    void name_random_ids() {
        const auto values = read_storage_file();
        int count = 0;
        for (const auto& playlist : nlohmann::json::parse(values.at("tolvex.playlists")))
            m_normalise.replace(playlist.at("id").get<std::string>(), "{playlist " + std::to_string(++count) + "}");
        count = 0;
        for (const auto& play : nlohmann::json::parse(values.at("tolvex.history")))
            m_normalise.replace(play.at("key").get<std::string>(), "{play " + std::to_string(++count) + "}");
    }

    // Every log record (level, target, message) and every toast, in the order they came.
    std::string said_records() const {
        const auto records = m_log.records();
        std::string text;
        auto said = m_said.begin();
        for (std::size_t i = 0; i <= records.size(); ++i) {
            for (; said != m_said.end() && said->first == i; ++said)
                text += said->second + "\n";
            if (i < records.size())
                text += "log " + std::string(log::level_name(records[i].level)) + " " + records[i].target + ": " +
                        records[i].message + "\n";
        }
        return text;
    }

    TempFolder m_music{"tolvex-music"};
    TempFolder m_scan{"tolvex-scan"};
    LocaleEnvironment m_locale{"en_US.UTF-8"};
    ScopedVariable m_scan_home{local_scan::SCAN_HOME_VARIABLE.data(), m_scan.path().string()};
    std::shared_ptr<player::testing::FakeNativeEngines> m_engines =
        std::make_shared<player::testing::FakeNativeEngines>();
    player::ScopedNativeEngines m_engines_installed{m_engines};
    Normaliser m_normalise;
    std::uint64_t m_last_toast_id = 0;
    // Each toast's line, with the number of log records written before it.
    std::vector<std::pair<std::size_t, std::string>> m_said;
};

// The stored keys and texts of a dump made by stored_records(): its lines holding a tab.
std::map<std::string, std::string> stored_values_of(const std::string& dump) {
    std::map<std::string, std::string> values;
    std::size_t at = 0;
    while (at < dump.size()) {
        const std::size_t end = std::min(dump.find('\n', at), dump.size());
        const std::string line = dump.substr(at, end - at);
        if (const std::size_t tab = line.find('\t'); tab != std::string::npos)
            values[line.substr(0, tab)] = line.substr(tab + 1);
        at = end + 1;
    }
    return values;
}

// Each key of `expected` holds the same text in `actual`, and `actual` has no other key.
void expect_same_values(const std::map<std::string, std::string>& actual,
                        const std::map<std::string, std::string>& expected) {
    for (const auto& [key, text] : expected) {
        const auto found = actual.find(key);
        if (found == actual.end())
            ADD_FAILURE() << "nothing is stored under " << key;
        else
            EXPECT_EQ(found->second, text) << "the text stored under " << key;
    }
    for (const auto& [key, text] : actual)
        EXPECT_TRUE(expected.contains(key)) << "a new key is stored: " << key;
}

TEST_F(StoredRecords, a_fixed_session_keeps_the_same_file_and_says_the_same_things) {
    run_session();
    if (HasFatalFailure())
        return;
    name_random_ids();
    const std::string stored = m_normalise(stored_records());
    const auto compared = framework::testing::compare_with_expected(stored, expected("stored_records.txt"));
    EXPECT_TRUE(compared.has_value()) << compared.error();
    if (!compared && fs::exists(expected("stored_records.txt")))
        expect_same_values(stored_values_of(stored), stored_values_of(read_file(expected("stored_records.txt"))));
    const auto said =
        framework::testing::compare_with_expected(m_normalise(said_records()), expected("said_records.txt"));
    EXPECT_TRUE(said.has_value()) << said.error();

    // A restart that does nothing reads every record back and writes none of them differently.
    const auto before = read_storage_file();
    start();
    settle();
    stop();
    expect_same_values(read_storage_file(), before);
}

}  // namespace
}  // namespace tolvex::testing
