// Local videos in the real program under Xvfb, as a user's library holds them: clips made by ffmpeg
// here (VP8 and VP9 with Opus in WebM, each with and without its index of key frames, an audio-only
// WebM, MP4, MOV and M4V), each under a folder named in another script, queued and in the library with
// a wrong length. Each plays (the player bar's position moves), a seek to its middle through the media
// controls lands within 0.5 s, the bar's accessible value and the media controls read the same position
// within 0.5 s, and the length the play found reaches the stored library; a modal dialog then dims the
// video box like the rest of the window. The bar is read through AT-SPI (tests/e2e/atspi_reader.py),
// the media controls through playerctl on a private bus, the box's pixels by a grab of the screen.

#include "e2e/app_window_test.h"
#include "e2e/x_session.h"
#include "e2e/screen_reader.h"
#include "private_session_bus.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* APP = "Tolvex";
constexpr double CLIP_SECONDS = 4.0;
// What the queue and the library were told before any play: far from the clips' own.
constexpr std::uint64_t WRONG_MS = 600'000;

struct Clip {
    const char* name;  // under the music folder
    std::vector<std::string> output;
    bool has_picture = true;
    bool strip_cues = false;
};

const Clip CLIPS[] = {
    {"Дмитрий Ёлкин/01 Река.webm", {"-c:v", "libvpx", "-b:v", "200k", "-c:a", "libopus"}},
    {"冬の物語 #1/02 雪 100%.webm",
     {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-b:v", "200k", "-c:a", "libopus"},
     true,
     true},
    {"Ёлка/07 VP9 с индексом.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-b:v", "200k", "-c:a", "libopus"}},
    {"夏の歌/08 索引なし.webm", {"-c:v", "libvpx", "-b:v", "200k", "-c:a", "libopus"}, true, true},
    {"فيروز/03 صوت?.webm", {"-vn", "-c:a", "libopus"}, false},
    {"Ελληνικά/04 Κλιπ.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
    {"हिन्दी/05 क्लिप.mov", {"-c:v", "mpeg4", "-c:a", "aac"}},
    {"Ёж %41/06 ролик.m4v", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
};

// An EBML element's size field at `at`: its length in bytes and its value.
std::pair<std::size_t, std::uint64_t> ebml_size(const std::string& bytes, std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1))))
        ++length;
    std::uint64_t value = first & (0xFF >> length);
    for (std::size_t i = 1; i < length; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return {length, value};
}

// The file with its Cues element (the index of key frames) turned into a Void element of the same
// size, as a recorder that never goes back to write an index leaves a file.
bool strip_cues(const fs::path& file) {
    std::string bytes = read_file(file);
    const std::string cues_id("\x1C\x53\xBB\x6B", 4);
    // The element itself, after the clusters; the seek head before them names its id too.
    const std::size_t at = bytes.rfind(cues_id);
    if (at == std::string::npos || bytes.find(cues_id) == at)
        return false;
    const auto [size_length, size] = ebml_size(bytes, at + 4);
    const std::uint64_t total = 4 + size_length + size;
    if (total < 9 || at + total > bytes.size())
        return false;
    // Void (0xEC) with an eight-byte size covering the rest of the old element.
    bytes[at] = static_cast<char>(0xEC);
    bytes[at + 1] = 0x01;
    const std::uint64_t rest = total - 9;
    for (int i = 0; i < 7; ++i)
        bytes[at + 2 + i] = static_cast<char>((rest >> (8 * (6 - i))) & 0xFF);
    write_file(file, bytes);
    return true;
}

class VideoEndToEnd : public ScreenReaderWindowTest {
protected:
    VideoEndToEnd() : ScreenReaderWindowTest("tolvex-video-e2e") {}

    void SetUp() override {
        ScreenReaderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string seconds = std::to_string(CLIP_SECONDS);
        json tracks = json::array();
        for (std::size_t i = 0; i < std::size(CLIPS); ++i) {
            const Clip& clip = CLIPS[i];
            const fs::path file = music() / fs::path(clip.name);
            fs::create_directories(file.parent_path());
            QStringList arguments{
                "-hide_banner", "-loglevel",
                "error",        "-y",
                "-f",           "lavfi",
                "-i",           QString::fromStdString("testsrc=size=96x64:rate=25:duration=" + seconds),
                "-f",           "lavfi",
                "-i",           QString::fromStdString("sine=frequency=440:sample_rate=48000:duration=" + seconds)};
            for (const std::string& argument : clip.output)
                arguments << QString::fromStdString(argument);
            arguments << QString::fromStdString(file.string());
            const auto made = run_process("ffmpeg", arguments, QProcessEnvironment::systemEnvironment(), 60000);
            ASSERT_EQ(made.exit_code, 0) << clip.name << ": " << made.err;
            if (clip.strip_cues) {
                ASSERT_TRUE(strip_cues(file)) << clip.name;
            }
            tracks.push_back({{"id", "clip" + std::to_string(i)},
                              {"source", "local"},
                              {"title", "Clip " + std::to_string(i)},
                              {"artist", "Video Band"},
                              {"album", "Generated"},
                              {"duration_ms", WRONG_MS},
                              {"locator", file.string()},
                              {"added_ms", 0}});
        }
        fs::create_directories(data_folder());
        const json queue = json::array({tracks, 0});
        write_file(data_folder() / "storage.json",
                   json{{"tolvex.player.queue", queue.dump()}, {"tolvex.library", tracks.dump()}}.dump());
    }

    fs::path music() const { return m_root.path() / "music"; }

    QProcessEnvironment app_environment() const override {
        return tolvex::testing::app_environment(
            *s_x, {.data_folder = data_folder(),
                   .audio_driver = "dummy",
                   .log = "info,kyv_app_tolvex::shell=debug",
                   .extra = {{"DBUS_SESSION_BUS_ADDRESS", m_reader.bus().address().toStdString()}}});
    }

    std::string playerctl(const QStringList& arguments) {
        QStringList all{"-p", "tolvex"};
        all += arguments;
        const auto result = run_process("playerctl", all, m_reader.bus().environment());
        EXPECT_TRUE(result.has_finished);
        return result.out;
    }
    double mpris_position() {
        const std::string out = playerctl({"position"});
        return out.empty() ? -1.0 : std::stod(out);
    }

    // The player bar's Position slider as a screen reader reads it: its value and its maximum, in s.
    struct Reading {
        double value = -1.0;
        double maximum = -1.0;
    };
    Reading bar() {
        const json tree = m_reader.tree(APP);
        const json slider = object_named(tree, "slider", "Position");
        if (slider.is_null() || !slider.contains("value"))
            return {};
        return {slider["value"].get<double>(), slider.value("maximum", -1.0)};
    }
    // Waits until the bar's reading holds what `holds` looks for; the last reading.
    Reading bar_when(const std::function<bool(const Reading&)>& holds) {
        Reading last;
        (void)wait_for(
            [&] {
                last = bar();
                return holds(last);
            },
            30s);
        return last;
    }
    void act(const std::string& name, const std::string& action) {
        const auto done = m_reader.run({"act", APP, QString::fromStdString(name), QString::fromStdString(action)});
        ASSERT_EQ(done.exit_code, 0) << name << " has no action " << action << ": " << done.err;
    }
    std::uint64_t stored_length(std::size_t index) {
        const json library = stored("tolvex.library");
        if (!library.is_array() || library.size() <= index || !library[index].contains("duration_ms") ||
            !library[index]["duration_ms"].is_number())
            return 0;
        return library[index]["duration_ms"].get<std::uint64_t>();
    }

};

TEST_F(VideoEndToEnd, each_clip_plays_seeks_to_its_middle_reads_one_position_and_keeps_its_length) {
    ASSERT_NE(start_app(), 0u);
    ASSERT_TRUE(m_reader.bus().wait_for_name("org.mpris.MediaPlayer2.tolvex")) << m_apps.output();
    for (std::size_t i = 0; i < std::size(CLIPS); ++i) {
        const Clip& clip = CLIPS[i];
        SCOPED_TRACE(clip.name);
        playerctl({i == 0 ? "play" : "next"});
        // It plays: the bar's position moves, within the clip's own length.
        const Reading playing =
            bar_when([](const Reading& r) { return r.value > 0.3 && std::abs(r.maximum - CLIP_SECONDS) < 0.2; });
        ASSERT_GT(playing.value, 0.3) << m_apps.output();
        EXPECT_NEAR(playing.maximum, CLIP_SECONDS, 0.2);
        // The length it found is the library's now.
        EXPECT_TRUE(wait_for([&] { return std::abs(double(stored_length(i)) - CLIP_SECONDS * 1000) < 150; }, 20s))
            << stored_length(i);

        // Paused, so that the position stands still while the bar and the media controls are read.
        playerctl({"pause"});
        const Reading paused = bar();
        EXPECT_NEAR(mpris_position(), paused.value, 0.5);
        playerctl({"position", QString::number(CLIP_SECONDS / 2)});
        const Reading sought = bar_when([](const Reading& r) { return std::abs(r.value - CLIP_SECONDS / 2) < 0.5; });
        EXPECT_NEAR(sought.value, CLIP_SECONDS / 2, 0.5);
        EXPECT_NEAR(mpris_position(), sought.value, 0.5);
        playerctl({"play"});
    }
    // A modal dialog dims the video box like the rest of the window. The last clip plays in the stage's
    // box above the player bar's right end; the history's "Clear history" asks first.
    const auto box_lightness = [&] {
        const auto placed = s_x->geometry(m_window);
        const fs::path raw = m_root.path() / "box.gray";
        (void)run_command(
            "ffmpeg",
            {"-hide_banner", "-loglevel",
             "error",        "-y",
             "-f",           "x11grab",
             "-draw_mouse",  "0",
             "-video_size",  std::to_string(placed->width()) + "x" + std::to_string(placed->height()),
             "-i",           s_x->display() + "+" + std::to_string(placed->x()) + "," + std::to_string(placed->y()),
             "-frames:v",    "1",
             "-vf",          "crop=300:160:" + std::to_string(placed->width() - 330) + ":522",
             "-f",           "rawvideo",
             "-pix_fmt",     "gray",
             raw.string()},
            s_x->environment(), 20s);
        const std::string bytes = read_file(raw);
        double sum = 0;
        for (const char byte : bytes)
            sum += static_cast<unsigned char>(byte);
        return bytes.empty() ? -1.0 : sum / static_cast<double>(bytes.size());
    };
    playerctl({"previous"});
    ASSERT_GT(bar_when([](const Reading& r) { return r.value > 0.3; }).value, 0.3);
    const double before = box_lightness();
    act("Recently played", "Press");
    act("Clear history", "Press");
    double after = before;
    EXPECT_TRUE(wait_for(
        [&] {
            after = box_lightness();
            return after < before * 0.8;
        },
        10s))
        << before << " -> " << after;
    EXPECT_EQ(stop_app(), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
