// A modern skin as the player in the real program under Xvfb: a data folder seeded with a skin generated
// here (skin.xml and an assembled script), the skinned player mode, the values the skin kept last time and
// a queued tone. The skin's visible containers open as frameless windows named after them (the hidden
// one does not); its script reads the kept value, asks to play (the tone reaches SDL's disk driver), hears
// that playback started, and what it stores is in storage.json, also after a restart. A skin drawn in code
// is played, turned down, stopped, switched to its compact layout and asked for its equalizer through its own
// buttons, pressed with xdotool; its windows asked to close hide the equalizer or return to the app, also
// after the app's window was closed. A real skin's Play button (Winamp2000SP4 from the shared skin folder,
// when it is there), held with all the player's buttons in one ghost group, plays the queue. Under a window
// manager a skin window opens where the skin says, shaped by its picture's clear pixels; the song ticker
// shows the playing title and the rate text a 48 kHz file's own rate.

#include "e2e/app_process.h"
#include "e2e/window_close_request.h"
#include "e2e/x_session.h"
#include "support/shared_skins.h"
#include "support/temp_folder.h"
#include "support/wal/deck_skin_fixture.h"
#include "support/wal/maki_assembler.h"
#include "support/zip_fixture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* MAIN_NAME = "Deck Main";

std::string deck_skin() {
    const auto script = assemble_maki_or_fail(R"(
        class System
        var sys System listen
        event sys onScriptLoaded loaded
        event sys onPlay played
        loaded: push sys; push sys; push ""; push "kept"; call System.getPublicString argc 2
                push "seen"; call System.setPublicString argc 2; pop
                push sys; call System.play; pop; ret
        played: push sys; push "playing"; push "state"; call System.setPublicString argc 2; pop; ret
    )");
    return make_zip({
        {"skin.xml", R"(<WinampAbstractionLayer>)"
                     R"(<container id="main" name="Deck Main"><layout id="normal" w="120" h="40"/></container>)"
                     R"(<container id="eq" name="Deck Equalizer"><layout id="e" w="60" h="30"/></container>)"
                     R"(<container id="pl" name="Deck Playlist" default_visible="0"><layout id="p" w="9" h="9"/>)"
                     R"(</container><script file="scripts/deck.maki"/></WinampAbstractionLayer>)"},
        {"scripts/deck.maki", std::string(script.begin(), script.end())},
    });
}

// Deck drawn in code (tests/support/wal/deck_skin_fixture.h), with its stop button and compact layout, and a
// script that stores what it hears and shows it in the layout's status text.
std::string drawn_deck_skin() {
    const auto script = assemble_maki_or_fail(DECK_STATE_SCRIPT);
    return make_zip(deck_skin_files(
        "scripts/deck.maki", {{"scripts/deck.maki", std::string(script.begin(), script.end())}}, DeckControls::Full));
}

// A skin whose window's picture leaves its first 10 columns clear and a 5 x 5 corner at its top right.
std::string round_corner_skin() {
    QImage face(80, 40, QImage::Format_ARGB32);
    face.fill(QColor(30, 120, 200));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 10; ++x)
            face.setPixel(x, y, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 75; x < 80; ++x)
            face.setPixel(x, y, 0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "PNG");
    return make_zip({
        {"skin.xml", R"(<WinampAbstractionLayer><elements><bitmap id="face" file="face.png"/></elements>)"
                     R"(<container id="main" name="Deck Main" default_x="50" default_y="60">)"
                     R"(<layout id="normal" background="face"/></container></WinampAbstractionLayer>)"},
        {"face.png", png.toStdString()},
    });
}

// A player with a song ticker and a sample rate display, and a script that starts playback and stores what
// both show, and the song information line, once it has started.
std::string ticker_skin() {
    const auto script = assemble_maki_or_fail(R"(
        class System
        class Container
        class GuiObject
        class Text
        var sys System listen
        var ticker Text
        var rate Text
        event sys onScriptLoaded loaded
        event sys onPlay played
        loaded: push sys; call System.play; pop; ret
        played: push ticker; push sys; push "main"; call System.getContainer; push "normal"
                call Container.getLayout argc 1; push "ticker"; call GuiObject.findObject argc 1; assign; pop
                push rate; push sys; push "main"; call System.getContainer; push "normal"
                call Container.getLayout argc 1; push "rate"; call GuiObject.findObject argc 1; assign; pop
                push sys; push ticker; call Text.getText; push "ticker"; call System.setPublicString argc 2; pop
                push sys; push rate; call Text.getText; push "rate"; call System.setPublicString argc 2; pop
                push sys; push sys; call System.getSongInfoText; push "info"; call System.setPublicString argc 2
                pop; ret
    )");
    return make_zip({
        {"skin.xml",
         R"(<WinampAbstractionLayer><container id="main" name="Deck Main"><layout id="normal" w="200" h="30">)"
         R"(<songticker id="ticker" x="0" y="0" w="150" h="15"/>)"
         R"(<text id="rate" display="songsamplerate" x="150" y="0" w="50" h="15"/></layout></container>)"
         R"(<script file="scripts/ticker.maki"/></WinampAbstractionLayer>)"},
        {"scripts/ticker.maki", std::string(script.begin(), script.end())},
    });
}

class ModernSkinEndToEnd : public EndToEndTest {
protected:
    fs::path data() const { return m_root.path() / "data"; }
    fs::path capture() const { return m_root.path() / "sound.raw"; }
    fs::path tone() const { return m_root.path() / "tone.wav"; }

    void seed(const std::string& skin = deck_skin()) {
        fs::create_directories(data() / "Skins");
        std::ofstream(data() / "Skins" / "Deck.wal", std::ios::binary) << skin;
        write_queued_track(data(), {{"id", "tone"},
                                    {"source", "local"},
                                    {"title", "Tone"},
                                    {"artist", "Test signal"},
                                    {"duration_ms", 60000},
                                    {"locator", tone().string()}});
        nlohmann::json storage = storage_file(data());
        storage["tolvex.settings"] = nlohmann::json{{"player_mode", "winamp"}, {"active_skin", "Deck.wal"}}.dump();
        storage["wal-store-Deck.wal"] = R"({"kept":"yes"})";
        std::ofstream(data() / "storage.json") << storage.dump();
    }

    void start(const char* main_name = MAIN_NAME) {
        m_main = m_apps.start(*s_x, app_environment(*s_x, {.data_folder = data(),
                                                           .audio_driver = "disk",
                                                           .log = "info",
                                                           .extra = {{"SDL_DISKAUDIOFILE", capture().string()}}}));
        ASSERT_NE(m_main, 0u) << m_apps.output();
        ASSERT_TRUE(wait_for([&] { return !s_x->windows_named(main_name).empty(); }, 20s)) << m_apps.output();
    }

    std::uintmax_t captured_bytes() const {
        std::error_code error;
        const auto size = fs::file_size(capture(), error);
        return error ? 0 : size;
    }

    nlohmann::json skin_store() const {
        const nlohmann::json value = stored_value(data(), "wal-store-Deck.wal");
        return value.is_object() ? value : nlohmann::json::object();
    }

    // The main skin window brought over the app's window (no window manager stacks them).
    unsigned long raised_main() {
        const unsigned long window = s_x->windows_named(MAIN_NAME).front();
        (void)s_x->xdotool({"windowraise", std::to_string(window)});
        (void)wait_for([&] { return !s_x->stacking_order().empty() && s_x->stacking_order().front() == window; }, 10s);
        return window;
    }

    QPoint on_screen(unsigned long window, QPoint at) const {
        return s_x->geometry(window).value_or(QRect()).topLeft() + at;
    }

    void click(QPoint screen) {
        ASSERT_EQ(
            s_x->xdotool({"mousemove", "--sync", std::to_string(screen.x()), std::to_string(screen.y()), "click", "1"})
                .exit_code,
            0);
    }

    double stored_volume() const {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() ? settings.value("volume", -1.0) : -1.0;
    }

    TempFolder m_root;
    AppProcesses m_apps;
    unsigned long m_main = 0;
};

TEST_F(ModernSkinEndToEnd, the_skin_opens_its_windows_runs_its_script_plays_and_keeps_its_values) {
    ASSERT_TRUE(make_sine_file(tone(), 440, 60)) << "ffmpeg could not make the tone";
    seed();
    start();
    const unsigned long main = s_x->windows_named(MAIN_NAME).front();
    const auto hints = run_command("xprop", {"-id", std::to_string(main), "_MOTIF_WM_HINTS"}, s_x->environment());
    EXPECT_NE(hints.output.find(", 0x0"), std::string::npos) << hints.output;  // no decorations
    EXPECT_TRUE(wait_for([&] { return s_x->geometry(main).value_or(QRect()).size() == QSize(120, 40); }, 10s));
    EXPECT_FALSE(s_x->windows_named("Deck Equalizer").empty());
    EXPECT_TRUE(s_x->windows_named("Deck Playlist").empty());

    ASSERT_TRUE(wait_for([&] { return captured_bytes() > 100'000; }, 20s)) << "no sound reached the audio device";
    EXPECT_TRUE(wait_for(
        [&] {
            const auto store = skin_store();
            return store.value("seen", "") == "yes" && store.value("state", "") == "playing";
        },
        10s))
        << skin_store().dump();
    EXPECT_EQ(m_apps.stop(20s), 0);
    EXPECT_EQ(skin_store().value("state", ""), "playing");

    start();
    EXPECT_FALSE(s_x->windows_named("Deck Equalizer").empty());
    EXPECT_EQ(m_apps.stop(20s), 0);
    EXPECT_EQ(skin_store().value("kept", ""), "yes");
}

TEST_F(ModernSkinEndToEnd, the_skins_buttons_play_set_the_volume_and_open_the_equalizer) {
    ASSERT_TRUE(make_sine_file(tone(), 440, 60)) << "ffmpeg could not make the tone";
    seed(drawn_deck_skin());
    start();
    EXPECT_TRUE(s_x->windows_named("Deck Equalizer").empty());  // hidden until asked for
    const unsigned long main = raised_main();
    ASSERT_TRUE(wait_for([&] { return s_x->geometry(main).value_or(QRect()).size() == QSize(120, 40); }, 10s));

    // The play button (4, 4, 16 x 12): the tone reaches the disk driver and the script hears it.
    click(on_screen(main, QPoint(12, 10)));
    ASSERT_TRUE(wait_for([&] { return captured_bytes() > 100'000; }, 20s)) << "no sound reached the audio device\n"
                                                                           << m_apps.output();
    EXPECT_TRUE(wait_for([&] { return skin_store().value("state", "") == "playing"; }, 10s)) << skin_store().dump();

    // Dragging the volume slider (4, 24, 60 x 8) to its low end stores a lower volume.
    const double before = stored_volume();
    const QPoint from = on_screen(main, QPoint(60, 28));
    ASSERT_EQ(s_x->xdotool({"mousemove", "--sync", std::to_string(from.x()), std::to_string(from.y())}).exit_code, 0);
    ASSERT_EQ(s_x->xdotool({"mousedown", "1"}).exit_code, 0);
    for (int i = 1; i <= 8; ++i)
        (void)s_x->xdotool({"mousemove", std::to_string(from.x() - 7 * i), std::to_string(from.y())});
    (void)s_x->xdotool({"mouseup", "1"});
    EXPECT_TRUE(wait_for([&] { return stored_volume() >= 0.0 && stored_volume() < 0.2; }, 10s))
        << "volume before " << before << ", now " << stored_volume();

    // The eq button (44, 4, 16 x 12) shows the equalizer's container as its own window; asked to close, the
    // window goes and the process stays.
    click(on_screen(raised_main(), QPoint(52, 10)));
    ASSERT_TRUE(wait_for([&] { return !s_x->windows_named("Deck Equalizer").empty(); }, 10s)) << m_apps.output();
    ASSERT_TRUE(send_close_request(s_x->display(), s_x->windows_named("Deck Equalizer").front()));
    EXPECT_TRUE(wait_for([&] { return s_x->windows_named("Deck Equalizer").empty(); }, 10s)) << m_apps.output();
    EXPECT_NE(m_apps.process_id(), 0);

    // The stop button (64, 4, 16 x 12): the script hears playback stop.
    click(on_screen(raised_main(), QPoint(72, 10)));
    EXPECT_TRUE(wait_for([&] { return skin_store().value("state", "") == "stopped"; }, 10s)) << skin_store().dump();

    // Closing the main skin window while the app's window shows returns to the app: the skin's windows go,
    // the app's window stays, and the program runs on.
    ASSERT_TRUE(s_x->is_viewable(m_main));
    ASSERT_TRUE(send_close_request(s_x->display(), s_x->windows_named(MAIN_NAME).front()));
    EXPECT_TRUE(wait_for([&] { return s_x->windows_named(MAIN_NAME).empty(); }, 10s)) << m_apps.output();
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings.value("player_mode", "") == "modern";
    })) << stored_value(data(), "tolvex.settings").dump();
    EXPECT_TRUE(s_x->is_viewable(m_main));
    EXPECT_NE(m_apps.process_id(), 0);
    EXPECT_EQ(m_apps.stop(20s), 0);
}

// Winamp2000SP4 from the shared skin folder (read in place, seeded into the test's own data folder): its
// Play button sits in a ghost group that holds the whole player's face.
TEST_F(ModernSkinEndToEnd, a_real_skins_play_button_inside_its_ghost_group_plays_the_queue) {
    const auto folder = shared_skin_folder("modern", "TOLVEX_MODERN_SKINS");
    if (!folder || !fs::exists(*folder / "Winamp2000SP4.wal"))
        GTEST_SKIP() << "Winamp2000SP4.wal is not in the folder of real modern skins";
    ASSERT_TRUE(make_sine_file(tone(), 440, 60)) << "ffmpeg could not make the tone";
    std::ifstream in(*folder / "Winamp2000SP4.wal", std::ios::binary);
    seed(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    constexpr const char* PLAYER = "normal";  // the main container's name
    start(PLAYER);
    const unsigned long main = s_x->windows_named(PLAYER).front();
    ASSERT_TRUE(wait_for([&] { return s_x->geometry(main).value_or(QRect()).size() == QSize(550, 242); }, 10s));
    // The Play button (68, 174, 41 x 48), pressed on its lower strip: the skin's Thinger window opens at
    // (0, 116), 90 high, over the player's upper part.
    click(on_screen(main, QPoint(88, 214)));
    EXPECT_TRUE(wait_for([&] { return captured_bytes() > 100'000; }, 20s)) << "no sound reached the audio device\n"
                                                                           << m_apps.output();
    EXPECT_EQ(m_apps.stop(20s), 0);
}

TEST_F(ModernSkinEndToEnd, a_skin_window_opens_where_the_skin_says_shaped_by_its_picture_under_a_window_manager) {
    ASSERT_TRUE(s_x->start_window_manager());
    ASSERT_TRUE(make_sine_file(tone(), 440, 60)) << "ffmpeg could not make the tone";
    seed(round_corner_skin());
    start();
    const unsigned long main = s_x->windows_named(MAIN_NAME).front();
    EXPECT_TRUE(wait_for([&] { return s_x->geometry(main).value_or(QRect()).size() == QSize(80, 40); }, 10s));
    // The X shape (no compositor runs) leaves out the clear columns: xwininfo gives the bounding shape's
    // extents, which start where the picture does.
    std::string shape;
    EXPECT_TRUE(wait_for(
        [&] {
            shape = run_command("xwininfo", {"-shape", "-id", std::to_string(main)}, s_x->environment()).output;
            return shape.find("Window shape extents:  70x40+10+0") != std::string::npos;
        },
        10s))
        << shape;
    EXPECT_NE(shape.find("-geometry 80x40+50+60"), std::string::npos) << shape;
    EXPECT_EQ(m_apps.stop(20s), 0);
}

TEST_F(ModernSkinEndToEnd, the_song_ticker_shows_the_playing_title_and_the_files_own_rate) {
    ASSERT_TRUE(make_sine_file(tone(), 440, 60, {}, 48'000)) << "ffmpeg could not make the tone";
    seed(ticker_skin());
    start();
    EXPECT_TRUE(wait_for([&] { return skin_store().contains("ticker"); }, 20s)) << skin_store().dump();
    const nlohmann::json store = skin_store();
    EXPECT_EQ(store.value("ticker", ""), "Test signal - Tone") << store.dump();
    EXPECT_EQ(store.value("rate", ""), "48") << store.dump();
    EXPECT_NE(store.value("info", "").find("48khz"), std::string::npos) << store.dump();
    EXPECT_EQ(m_apps.stop(20s), 0);
}

TEST_F(ModernSkinEndToEnd,
       a_restart_keeps_the_layout_chosen_and_closing_the_skin_after_the_apps_window_brings_the_app_back) {
    ASSERT_TRUE(make_sine_file(tone(), 440, 60)) << "ffmpeg could not make the tone";
    seed(drawn_deck_skin());
    start();
    // The switch button (64, 16, 16 x 6) shows the compact layout (60 x 20) in the main container's window.
    click(on_screen(raised_main(), QPoint(72, 19)));
    ASSERT_TRUE(wait_for(
        [&] {
            const auto windows = s_x->windows_named(MAIN_NAME);
            return !windows.empty() && s_x->geometry(windows.front()).value_or(QRect()).size() == QSize(60, 20);
        },
        10s))
        << m_apps.output();
    EXPECT_EQ(m_apps.stop(20s), 0);
    EXPECT_EQ(skin_store().value("layout_main", ""), "compact") << skin_store().dump();

    start();
    const unsigned long main = s_x->windows_named(MAIN_NAME).front();
    EXPECT_TRUE(wait_for([&] { return s_x->geometry(main).value_or(QRect()).size() == QSize(60, 20); }, 10s));

    // The app's window asked to close goes while the skin shows, and the program runs on; the skin's main
    // window asked to close then brings the app's window back with the app's own player.
    ASSERT_TRUE(send_close_request(s_x->display(), m_main));
    ASSERT_TRUE(wait_for([&] { return !s_x->is_viewable(m_main); }, 10s)) << m_apps.output();
    EXPECT_NE(m_apps.process_id(), 0);
    ASSERT_TRUE(send_close_request(s_x->display(), s_x->windows_named(MAIN_NAME).front()));
    EXPECT_TRUE(wait_for([&] { return s_x->windows_named(MAIN_NAME).empty(); }, 10s)) << m_apps.output();
    EXPECT_TRUE(wait_for([&] { return s_x->is_viewable(m_main); }, 10s)) << m_apps.output();
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings.value("player_mode", "") == "modern";
    })) << stored_value(data(), "tolvex.settings").dump();
    EXPECT_NE(m_apps.process_id(), 0);
    EXPECT_EQ(m_apps.stop(20s), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
