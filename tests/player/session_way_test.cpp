// Which way the session plays an item, and the failures it reports before anything plays: unknown
// sources, sources that are not ready, failed resolves, and stream addresses that are not http or https
// with a host.

#include "audio/audio_fixtures.h"
#include "player/session/playback_way.h"
#include "support/temp_folder.h"
#include "plugins/source/plugin_table.h"
#include "session_fixture.h"
#include "support/stand_in_plugin.h"

namespace tolvex::player {
namespace {

// Plays single items and looks at the three places one can end up: the native engine's opened
// paths, the stream player's load commands and the store's video source. The table test checks all
// three for each row, so an item that also went a second way would be noticed, and a refused item
// must leave all three empty and show its toast. The later tests cover the choice itself: by the
// extension in a path, by what a real media file holds, and by calling choose_way without a
// session.
enum class Way { Native, Stream, Video, None };

// Each row fills either `target` or `toast`, and the test uses the empty toast to tell a playable
// item from a refused one. `resolve_fails` swaps in a plug-in that refuses to resolve.
struct WayCase {
    std::string_view name;
    std::string source;
    std::string locator;
    bool resolve_fails;
    Way way;
    std::string target;  // the file, address or video path handed on
    std::string toast;   // the error toast, when the item cannot play
};

const WayCase WAY_CASES[] = {
    {"a_file_path_plays_natively", "local", "/music/a.flac", false, Way::Native, "/music/a.flac", ""},
    {"a_file_address_plays_natively_without_its_scheme", "local", "file:///music/a.flac", false, Way::Native,
     "/music/a.flac", ""},
    {"an_http_address_plays_as_a_stream", "local", "http://files.example/a.mp3", false, Way::Stream,
     "http://files.example/a.mp3", ""},
    {"a_mov_file_plays_on_the_stage", "local", "/videos/clip.mov", false, Way::Video, "/videos/clip.mov", ""},
    {"a_station_plays_as_a_stream", "radio", "https://radio.example/live", false, Way::Stream,
     "https://radio.example/live", ""},
    {"a_station_without_a_scheme_is_refused", "radio", "radio.example/live", false, Way::None, "",
     "Playback failed: This address isn't one Tolvex can play."},
    {"another_scheme_is_refused", "local", "ftp://files.example/a.mp3", false, Way::None, "",
     "Playback failed: This address isn't one Tolvex can play."},
    {"an_address_without_a_host_is_refused", "radio", "http:///live", false, Way::None, "",
     "Playback failed: This address isn't one Tolvex can play."},
    {"an_unknown_source_has_no_plugin", "tidal", "tidal:1", false, Way::None, "", "No plugin plays tracks from tidal."},
    {"a_plugin_that_is_not_ready_is_refused", "spotify", "spotify:track:1", false, Way::None, "",
     "Set up Spotify in Sources to play this track."},
    {"a_failed_resolve_is_shown_unchanged", "radio", "https://radio.example/live", true, Way::None, "",
     "The station is gone"},
};

class WaySelection : public testing::SessionTest, public ::testing::WithParamInterface<WayCase> {};

class SessionTestWithFiles : public testing::SessionTest {
protected:
    // A member of the test object, so it outlives TearDown: the session is disposed before the
    // folder object goes.
    tolvex::testing::TempFolder m_folder{"tolvex-player-ways"};
};

// A radio source whose station is gone from the directory.
class GoneStation final : public tolvex::testing::StandInPlugin {
public:
    // Takes the id "radio", the source of the row that asks for a failing resolve.
    GoneStation() : StandInPlugin("radio") {}
    plugins::Pending<std::string> resolve(Track) const override {
        return plugins::refused<std::string>({plugins::SourceErrorKind::NotFound, "The station is gone"});
    }
};

TEST_P(WaySelection, opens_the_item_the_right_way) {
    const WayCase& c = GetParam();
    const GoneStation gone;
    std::optional<plugins::ScopedPluginStandIn> stand_in;
    if (c.resolve_fails)
        stand_in.emplace(gone);
    start_session_player({testing::make_track("t", c.source, c.locator)});
    play();
    run();

    std::vector<std::string> native_paths;
    if (c.way == Way::Native)
        native_paths.push_back(c.target);
    EXPECT_EQ(m_native->opened_paths, native_paths);
    std::vector<std::string> stream_loads;
    // The stream also receives other commands, such as play, so only the loads are compared. An
    // item on another way must give an empty list.
    for (const auto& command : m_stream->commands()) {
        if (command.kind == tolvex::audio::StreamCommand::Kind::Load)
            stream_loads.push_back(command.load.address);
    }
    EXPECT_EQ(stream_loads, c.way == Way::Stream ? std::vector<std::string>{c.target} : std::vector<std::string>{});
    const auto video = store().video_source.get_untracked();
    EXPECT_EQ(video.has_value(), c.way == Way::Video);
    // EXPECT_EQ does not end the test, so a missing record has to be ruled out before its path is
    // read.
    if (video) {
        EXPECT_EQ(video->path, c.target);
    }

    if (c.toast.empty()) {
        EXPECT_TRUE(m_toasts.seen.empty());
        // No fake has reported anything yet, so an item that was opened the right way is still
        // Loading, whichever way it went.
        EXPECT_EQ(status(), PlaybackStatus::Loading);
    } else {
        EXPECT_EQ(m_toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Error, c.toast}}));
        EXPECT_EQ(status(), PlaybackStatus::Stopped);
        EXPECT_EQ(store().message.get_untracked(), c.toast);
        // A failure leaves the item current and does not open anything again by itself.
        EXPECT_EQ(current(), 0u);
        EXPECT_EQ(generation(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Player, WaySelection, ::testing::ValuesIn(WAY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct VideoPathCase {
    std::string_view path;
    bool is_video;
};

// The case of the letters does not matter, so "clip.MP4" is a video. Only the part after the last
// dot counts, which makes "archive.mp4.zip" a zip, and a path that ends in its dot has an empty
// extension.
TEST(PlaybackWay, video_paths_are_told_by_their_last_extension) {
    const VideoPathCase cases[] = {{"clip.MP4", true},       {"a.webm", true},           {"b.m4v", true},
                                   {"song.mp3", false},      {"archive.mp4.zip", false}, {"no_dot", false},
                                   {"ends_in_a_dot.", false}};
    for (const auto& c : cases)
        EXPECT_EQ(is_video_path(c.path), c.is_video) << c.path;
}

// A file with a video extension that holds sound alone has nothing for the stage: the native engine
// plays it, so the bar, its reading and the media controls follow the engine's one position. One with
// pictures goes to the stage.
TEST_F(SessionTestWithFiles, a_video_file_of_sound_alone_plays_natively) {
    using audio::testing::make_audio;
    using audio::testing::sine_input;
    // FFmpeg arguments for two generated inputs, one second each: a 64x48 test picture at 10
    // frames per second and a 440 Hz tone. Together they make the one file here with moving
    // pictures.
    std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1"};
    picture.insert(picture.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1"});
    // All four names have a video extension, so the name alone cannot decide. The m4v is the hard
    // case: it does hold a video stream, but that is a single PNG frame marked as an attached
    // picture, which is cover art and must not send the file to the stage. The flag in each pair
    // says whether the stage is expected.
    const std::pair<std::filesystem::path, bool> files[] = {
        {make_audio(m_folder / "sound.webm", sine_input(440, 48'000, 1), {"-c:a", "libopus"}), false},
        {make_audio(m_folder / "sound.mp4", sine_input(440, 44'100, 1), {"-c:a", "aac"}), false},
        {make_audio(m_folder / "sound with cover.m4v",
                    {"-f", "lavfi", "-i", "sine=sample_rate=44100:duration=1", "-f", "lavfi", "-i", "color=size=32x32:duration=1"},
                    {"-map", "0:a", "-map", "1:v", "-frames:v", "1", "-c:a", "aac", "-c:v", "png", "-disposition:v:0",
                     "attached_pic"}),
         false},
        {make_audio(m_folder / "picture.webm", picture, {"-c:v", "libvpx", "-c:a", "libopus"}), true},
    };
    std::vector<Track> tracks;
    for (const auto& [file, has_picture] : files)
        tracks.push_back(testing::make_track(file.filename().string(), "local", file.string()));
    start_session_player(tracks);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto& [file, has_picture] = files[i];
        // The list would otherwise still hold the paths of earlier rounds, and each round expects
        // its own file or nothing.
        m_native->opened_paths.clear();
        play_index(i);
        run();
        EXPECT_EQ(store().video_source.get_untracked().has_value(), has_picture) << file;
        EXPECT_EQ(m_native->opened_paths,
                  has_picture ? std::vector<std::string>{} : std::vector<std::string>{file.string()})
            << file;
    }
}

// The .mp3 address from the same host plays as a stream in the other tests, so here the extension
// outweighs the https scheme. The address is only judged, not opened.
TEST(PlaybackWay, a_local_web_address_with_a_video_extension_goes_to_the_stage) {
    Track track = testing::make_track("v", "local", "https://files.example/clip.mp4");
    EXPECT_EQ(choose_way(track, track.locator).kind, WayKind::LocalVideo);
}

}  // namespace
}  // namespace tolvex::player
