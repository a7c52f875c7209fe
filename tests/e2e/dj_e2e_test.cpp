// The DJ page of the real program under Xvfb, heard through SDL's disk driver: a queued 440 Hz tone is
// played, the page is opened while it plays, and the captured sound is measured after each gesture made
// with xdotool. Holding the record still silences it, letting go brings 440 Hz back, the pitch fader's
// top and bottom give 440 × 1.08 and 440 × 0.92 Hz, and leaving the page plays 440 Hz again. A radio
// station from loopback shows the radio card in the header (read by OCR from a grab). Places follow the
// deck's geometry in the stage of the default 1200 x 800 window (268, 132; 900 x 548).

#include "audio/audio_fixtures.h"
#include "e2e/app_process.h"
#include "e2e/capturing_test.h"
#include "e2e/loopback_station.h"
#include "e2e/screen_text.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tolvex::audio::testing;

constexpr QPoint HOME_ENTRY(70, 70);
constexpr QPoint DJ_ENTRY(86, 374);
constexpr QPoint PLAY_BUTTON(722, 745);
// A point on the record, 60 px right of its centre (725, 382).
constexpr QPoint ON_RECORD(785, 382);
// The speed buttons of the transport row, and the FILTER knob's dial.
constexpr QPoint RPM33(682, 545);
constexpr QPoint RPM45(724, 545);
constexpr QPoint FILTER_DIAL(974, 395);
constexpr QPoint ECHO_DIAL(1042, 395);
constexpr QPoint BACKSPIN(1008, 486);
// Inside the pitch track; far above and below it (a captured drag keeps the track).
constexpr QPoint PITCH_TRACK(1100, 440);
constexpr int FAR_ABOVE = 200;
constexpr int FAR_BELOW = 700;
// The right end of the header, where the notes on a limited source stand.
constexpr QRect HEADER_NOTES(700, 10, 500, 120);

constexpr double RATE = 44'100.0;
constexpr std::size_t FRAME_BYTES = 8;  // f32 stereo

class DjEndToEnd : public CapturingEndToEndTest {
protected:
    fs::path tone() const { return m_root.path() / "tone.wav"; }

    void write_storage() {
        const nlohmann::json track = {{"id", "tone"},
                                      {"source", "local"},
                                      {"title", "A 440"},
                                      {"artist", "Test signal"},
                                      {"locator", tone().string()}};
        write_queued_track(m_root.path() / "data", track);
    }

    std::string screen(QPoint at) const {
        const auto placed = s_x->geometry(m_window);
        const QPoint p = placed ? placed->topLeft() + at : at;
        return std::to_string(p.x()) + " " + std::to_string(p.y());
    }
    void xdo(const std::string& script) {
        std::vector<std::string> words;
        std::string word;
        for (const char c : script) {
            if (c == ' ') {
                if (!word.empty())
                    words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty())
            words.push_back(word);
        ASSERT_EQ(s_x->xdotool(words).exit_code, 0) << script;
    }
    void click(QPoint at) { xdo("mousemove " + screen(at) + " click 1"); }

    std::size_t captured_frames() const {
        std::error_code error;
        const auto size = fs::file_size(capture(), error);
        return error ? 0 : static_cast<std::size_t>(size / FRAME_BYTES);
    }
    // The left channel from `from` frames on, `count` frames long, once the capture holds it.
    std::vector<float> frames(std::size_t from, std::size_t count) {
        if (!wait_for([&] { return captured_frames() >= from + count; }, 20s))
            return {};
        const std::vector<float> all = read_f32_file(capture());
        const std::vector<float> left = channel_of(all, 0);
        if (left.size() < from + count)
            return {};
        return {left.begin() + static_cast<std::ptrdiff_t>(from),
                left.begin() + static_cast<std::ptrdiff_t>(from + count)};
    }
    // The sound from 1.5 s to 2 s after now: the program has seen the gesture and the platter has eased
    // to its speed (7 /s).
    std::vector<float> settled_sound() {
        const std::size_t now = captured_frames();
        return frames(now + static_cast<std::size_t>(1.5 * RATE), static_cast<std::size_t>(0.5 * RATE));
    }
    double settled_frequency() {
        const std::vector<float> sound = settled_sound();
        return sound.empty() ? 0.0 : peak_frequency(sound, RATE);
    }

    // Starts the program on the stored queue, plays, and opens the DJ page once sound flows.
    void play_and_open_the_deck() {
        ASSERT_NO_FATAL_FAILURE(start_capturing());
        click(PLAY_BUTTON);
        ASSERT_TRUE(wait_for([&] { return captured_frames() > RATE; }, 20s)) << "no sound reached the audio device";
        click(DJ_ENTRY);
        ASSERT_TRUE(m_apps.wait_for_output("route: Dj")) << m_apps.output();
    }

    // The RMS of `sound` over `length` frames from `at`; 0 outside it.
    static double level_at(const std::vector<float>& sound, std::size_t at, std::size_t length) {
        if (at + length > sound.size())
            return 0.0;
        return rms({sound.begin() + static_cast<std::ptrdiff_t>(at),
                    sound.begin() + static_cast<std::ptrdiff_t>(at + length)});
    }
};

TEST_F(DjEndToEnd, the_record_stops_under_the_hand_and_the_pitch_fader_moves_the_tone) {
    ASSERT_FALSE(make_audio(tone(), sine_input(440, 44'100, 90)).empty());
    write_storage();
    ASSERT_NO_FATAL_FAILURE(play_and_open_the_deck());
    // The arm swings onto the record while the song plays: wait until the tone is heard plain.
    EXPECT_TRUE(wait_for([&] { return std::abs(settled_frequency() - 440.0) <= 2.2; }, 20s))
        << "the tone never settled at 440 Hz";

    // The hand holds the record still: silence; letting go brings the tone back.
    xdo("mousemove " + screen(ON_RECORD) + " mousedown 1");
    const std::vector<float> held = settled_sound();
    ASSERT_FALSE(held.empty());
    EXPECT_LT(rms(held), 0.02) << "held record still sounds";
    xdo("mouseup 1");
    EXPECT_NEAR(settled_frequency(), 440.0, 2.2);

    // A fast forward arc, about two turns in 1.2 s, plays the record faster.
    std::string arc = "mousemove " + screen(ON_RECORD) + " mousedown 1";
    for (int i = 1; i <= 75; ++i) {
        const double angle = 2.0 * 3.14159265 * i / 40.0;
        const QPoint at(725 + static_cast<int>(std::lround(60 * std::cos(angle))),
                        382 + static_cast<int>(std::lround(60 * std::sin(angle))));
        arc += " sleep 0.016 mousemove " + screen(at);
    }
    const std::size_t arc_start = captured_frames();
    xdo(arc + " mouseup 1");
    // The device's buffer puts the faster stretch somewhere in the next seconds of sound: look through
    // them for the fastest window.
    double fastest = 0.0;
    for (std::size_t offset = 0; offset < static_cast<std::size_t>(2.0 * RATE); offset += 4096) {
        const std::vector<float> window = frames(arc_start + offset, 8192);
        ASSERT_FALSE(window.empty());
        fastest = std::max(fastest, peak_frequency(window, RATE));
    }
    EXPECT_GT(fastest, 480.0);
    EXPECT_NEAR(settled_frequency(), 440.0, 2.2);

    // 45 turns a minute, then 33 again.
    click(RPM45);
    EXPECT_NEAR(settled_frequency(), 440.0 * 1.35, 440.0 * 1.35 * 0.005);
    click(RPM33);
    EXPECT_NEAR(settled_frequency(), 440.0, 2.2);

    // The pitch fader at its top and bottom.
    xdo("mousemove " + screen(PITCH_TRACK) + " mousedown 1 mousemove " + screen({PITCH_TRACK.x(), FAR_ABOVE}) +
        " mouseup 1");
    EXPECT_NEAR(settled_frequency(), 440.0 * 1.08, 440.0 * 1.08 * 0.005);
    xdo("mousemove " + screen(PITCH_TRACK) + " mousedown 1 mousemove " + screen({PITCH_TRACK.x(), FAR_BELOW}) +
        " mouseup 1");
    EXPECT_NEAR(settled_frequency(), 440.0 * 0.92, 440.0 * 0.92 * 0.005);

    // Leaving the page leaves the sound neutral.
    click(HOME_ENTRY);
    ASSERT_TRUE(m_apps.wait_for_output("route: Home")) << m_apps.output();
    EXPECT_NEAR(settled_frequency(), 440.0, 2.2);
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

TEST_F(DjEndToEnd, the_filter_turned_fully_either_way_cuts_a_1_khz_tone) {
    ASSERT_FALSE(make_audio(tone(), sine_input(1000, 44'100, 90)).empty());
    write_storage();
    ASSERT_NO_FATAL_FAILURE(play_and_open_the_deck());
    const std::vector<float> open = settled_sound();
    ASSERT_FALSE(open.empty());
    const double level = rms(open);
    ASSERT_GT(level, 0.02);  // lavfi's sine is at 1/8 of full scale

    // Fully left: the low-pass closes far below 1 kHz.
    xdo("mousemove " + screen(FILTER_DIAL) + " mousedown 1 mousemove " + screen({FILTER_DIAL.x(), FAR_BELOW}) +
        " mouseup 1");
    const std::vector<float> low = settled_sound();
    ASSERT_FALSE(low.empty());
    EXPECT_LT(decibels(rms(low) / level), -40.0);
    // Fully right: the high-pass opens far above it.
    xdo("mousemove " + screen(FILTER_DIAL) + " mousedown 1 mousemove " + screen({FILTER_DIAL.x(), 60}) + " mouseup 1");
    const std::vector<float> high = settled_sound();
    ASSERT_FALSE(high.empty());
    EXPECT_LT(decibels(rms(high) / level), -40.0);
    // Leaving the page opens it again.
    click(HOME_ENTRY);
    ASSERT_TRUE(m_apps.wait_for_output("route: Home")) << m_apps.output();
    const std::vector<float> dry = settled_sound();
    ASSERT_FALSE(dry.empty());
    EXPECT_NEAR(decibels(rms(dry) / level), 0.0, 1.0);
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

TEST_F(DjEndToEnd, echo_at_full_repeats_a_burst_each_time_quieter) {
    // A 40 ms burst of 1 kHz every 3 s, silence between.
    ASSERT_FALSE(make_audio(tone(), {"-f", "lavfi", "-i",
                                     "aevalsrc=if(lt(mod(t\\,3)\\,0.04)\\,0.5*sin(2*PI*1000*t)\\,0):s=44100:d=90"})
                     .empty());
    write_storage();
    ASSERT_NO_FATAL_FAILURE(play_and_open_the_deck());
    // The arm is on the record and the record up to speed after four seconds of sound.
    ASSERT_FALSE(frames(captured_frames() + static_cast<std::size_t>(4 * RATE), 1).empty());
    xdo("mousemove " + screen(ECHO_DIAL) + " mousedown 1 mousemove " + screen({ECHO_DIAL.x(), 60}) + " mouseup 1");
    // Two seconds for the gesture to reach the sound, then one whole period of bursts.
    const std::vector<float> heard =
        frames(captured_frames() + static_cast<std::size_t>(2 * RATE), static_cast<std::size_t>(3 * RATE));
    ASSERT_FALSE(heard.empty());
    const auto burst = static_cast<std::size_t>(0.04 * RATE);
    const auto delay = static_cast<std::size_t>(0.36 * RATE);
    // The burst itself: the loudest 40 ms that a first repeat can follow within the window.
    std::size_t start = 0;
    double loudest = 0.0;
    for (std::size_t at = 0; at + 2 * delay + burst < heard.size(); at += 64) {
        const double level = level_at(heard, at, burst);
        if (level > loudest) {
            loudest = level;
            start = at;
        }
    }
    ASSERT_GT(loudest, 0.1) << "no burst heard";
    const double first = level_at(heard, start + delay, burst);
    const double second = level_at(heard, start + 2 * delay, burst);
    const double between = level_at(heard, start + delay / 2, burst);
    EXPECT_GT(first, 0.3 * loudest) << "no repeat 0.36 s later";
    EXPECT_LT(first, loudest);
    EXPECT_GT(second, 0.2 * first) << "no second repeat";
    EXPECT_LT(second, first);
    EXPECT_LT(between, 0.1 * loudest) << "sound between the repeats";
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

TEST_F(DjEndToEnd, backspin_brings_an_earlier_step_back) {
    // A tone that rises by 50 Hz every quarter of a second from 300 Hz.
    ASSERT_FALSE(
        make_audio(tone(), {"-f", "lavfi", "-i", "aevalsrc=0.4*sin(2*PI*(300+50*floor(4*t))*t):s=44100:d=20"}).empty());
    write_storage();
    ASSERT_NO_FATAL_FAILURE(play_and_open_the_deck());
    ASSERT_FALSE(frames(captured_frames() + static_cast<std::size_t>(3 * RATE), 1).empty());
    // The step playing when BACKSPIN is pressed.
    const std::size_t pressed = captured_frames();
    click(BACKSPIN);
    const std::vector<float> before = frames(pressed - 2048, 2048);
    ASSERT_FALSE(before.empty());
    const double step_before = peak_frequency(before, RATE);
    // The record spins back for a while and then runs forward again: the steps fall below the one of
    // the press, and after the lowest they rise again, one by one, as forward play goes over them.
    std::vector<double> steps;
    for (std::size_t offset = 0; offset < static_cast<std::size_t>(3 * RATE); offset += 2048) {
        const std::vector<float> window = frames(pressed + offset, 2048);
        ASSERT_FALSE(window.empty());
        steps.push_back(rms(window) > 0.05 ? peak_frequency(window, RATE) : 0.0);
    }
    const auto lowest = std::min_element(steps.begin(), steps.end(),
                                         [](double a, double b) { return (a > 0 ? a : 1e9) < (b > 0 ? b : 1e9); });
    ASSERT_NE(lowest, steps.end());
    EXPECT_LT(*lowest, step_before - 90.0) << "before: " << step_before << " Hz";
    const double risen = *std::max_element(lowest, steps.end());
    EXPECT_GT(risen, *lowest + 90.0) << "forward play did not come back over the earlier steps";
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

TEST_F(DjEndToEnd, a_radio_station_shows_the_radio_card) {
    const LoopbackStation station(m_root.path() / "served", 440, 60);
    ASSERT_TRUE(station.is_serving());
    write_queued_track(m_root.path() / "data", station.track("Loopback FM"));
    ASSERT_NO_FATAL_FAILURE(start_capturing());
    click(PLAY_BUTTON);
    click(DJ_ENTRY);
    ASSERT_TRUE(m_apps.wait_for_output("route: Dj")) << m_apps.output();
    std::string notes;
    EXPECT_TRUE(wait_for(
        [&] {
            notes = text_in(grab_window(*s_x, m_window, m_root.path()), HEADER_NOTES, m_root.path());
            return notes.find("Scratching") != std::string::npos && notes.find("radio") != std::string::npos;
        },
        20s))
        << "the header reads: " << notes;
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
