// Internet radio in the real program under Xvfb, its directory at a loopback server in this process and
// one station streaming from another: the shortcut opens Radio and loads the stations with a position,
// typing "jazz" sends one name and one tag request after the pause, a press on the row plays the station
// (the directory hears the click notice, SDL's disk driver captures sound), the heart writes the saved
// stations, and after a restart the saved station is still stored. The map tints countries by their
// station counts in the theme's colours, and a press on a country selects it (tinted as selected in the
// middle of the map after the flight) and lists its stations. Positions are those of the main window at
// its default 1200 x 800 size. Every wait turns this process's event loop, so the servers answer while
// the test waits.

#include "audio/stream/stream_server.h"
#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr QPoint RADIO_ENTRY(70, 221);
constexpr QPoint SEARCH_FIELD(549, 113);
constexpr QPoint FIRST_ROW(980, 237);
// Inside the map panel of the explore view at the window's default size.
constexpr QRect MAP_AREA(270, 200, 520, 480);
// The map panel itself (the canvas inside its border).
constexpr QRect MAP_PANEL(257, 145, 546, 566);
constexpr QPoint FIRST_HEART(1142, 237);
constexpr const char* SEARCH_SUFFIX = "&hidebroken=true&order=clickcount&reverse=true";

// Turns this process's event loop until `done` holds (the servers answer only while it turns); false when
// `limit_ms` of real time passed first (a safety bound).
bool wait_turning(const std::function<bool()>& done, int limit_ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

class RadioEndToEnd : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        const auto made = run_command(
            "ffmpeg",
            {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:a",
             "libmp3lame", "-b:a", "128k", (m_root.path() / "tone.mp3").string()},
            QProcessEnvironment::systemEnvironment(), std::chrono::seconds(30));
        if (made.exit_code != 0)
            GTEST_SKIP() << "ffmpeg could not make the stream: " << made.output;
        std::ifstream in(m_root.path() / "tone.mp3", std::ios::binary);
        stream.route("/jazz", StreamRoute{.body = std::string(std::istreambuf_iterator<char>(in), {}),
                                          .body_seconds = 20.0,
                                          .pace = 1.5});
        const std::string station = R"({"stationuuid":"j1","name":"Jazz Radio","url":")" + stream.address("/jazz") +
                                    R"(","clickcount":300,"tags":"jazz","geo_lat":40.7,"geo_long":-74.0})";
        const std::string located = R"({"stationuuid":"m1","name":"Map One","url":")" + stream.address("/map") +
                                    R"(","clickcount":50,"geo_lat":52.5,"geo_long":13.4})";
        directory.script("/json/servers", json("[]"));
        directory.script("/json/countries",
                         json(R"([{"iso_3166_1":"AU","stationcount":3},{"iso_3166_1":"DE","stationcount":1}])"));
        directory.script(std::string("/json/stations/search?has_geo_info=true&limit=1500") + SEARCH_SUFFIX,
                         json("[" + located + "]"));
        directory.script(name_path("jazz"), json("[" + station + "]"));
        directory.script(tag_path("jazz"), json("[" + station + "]"));
        directory.script("/json/url/j1", json(R"({"ok":true})"));
        const std::string carioca = R"({"stationuuid":"b1","name":"Radio Carioca","url":")" + stream.address("/jazz") +
                                    R"(","countrycode":"BR","clickcount":80,"geo_lat":-22.9,"geo_long":-43.2})";
        directory.script("/json/stations/search?countrycode=BR&limit=300&" + std::string(SEARCH_SUFFIX + 1),
                         json("[" + carioca + "]"));
        directory.script("/json/url/b1", json(R"({"ok":true})"));
    }

    static ScriptedAnswer json(std::string body) {
        return ScriptedAnswer{200, {{"Content-Type", "application/json"}}, std::move(body)};
    }
    static std::string name_path(const std::string& value) {
        return "/json/stations/search?name=" + value + "&limit=80" + SEARCH_SUFFIX;
    }
    static std::string tag_path(const std::string& value) {
        return "/json/stations/search?tag=" + value + "&limit=60" + SEARCH_SUFFIX;
    }
    std::size_t requests_for(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : directory.received())
            count += request.path == path ? 1 : 0;
        return count;
    }

    std::string received_paths() const {
        std::string paths;
        for (const auto& request : directory.received())
            paths += request.path + "\n";
        return paths;
    }

    fs::path capture() const { return m_root.path() / "sound.raw"; }

    unsigned long start_app() {
        const auto environment = app_environment(*s_x, {.data_folder = m_root.path() / "data",
                                                        .audio_driver = "disk",
                                                        .log = "info,kyv_app_tolvex::shell=debug",
                                                        .extra = {{"TOLVEX_RADIO_BROWSER_BASE", directory.address("")},
                                                                  {"SDL_DISKAUDIOFILE", capture().string()}}});
        m_window = m_apps.start(*s_x, environment);
        if (m_window == 0)
            return 0;
        EXPECT_TRUE(wait_turning([&] { return m_apps.count_in_output("shell built") > 0; })) << m_apps.output();
        return m_window;
    }

    void click(QPoint at) {
        const auto placed = s_x->geometry(m_window);
        ASSERT_TRUE(placed);
        const QPoint screen = placed->topLeft() + at;
        ASSERT_EQ(
            s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click", "1"}).exit_code,
            0);
    }

    // The shell's shortcut into the focused window; when the window had not taken the keyboard (a busy
    // machine), the sidebar's Radio entry instead.
    void open_radio() {
        (void)s_x->xdotool({"windowfocus", "--sync", std::to_string(m_window)});
        ASSERT_EQ(s_x->xdotool({"key", "--clearmodifiers", "ctrl+shift+r"}).exit_code, 0);
        if (!wait_turning([&] { return m_apps.count_in_output("route: Radio") > 0; }, 5000))
            click(RADIO_ENTRY);
        ASSERT_TRUE(wait_turning([&] { return m_apps.count_in_output("route: Radio") > 0; })) << m_apps.output();
    }

    // The whole window, grabbed: null when the grab failed.
    QImage grab_window() {
        const std::filesystem::path file = m_root.path() / "window.png";
        (void)run_command("import", {"-window", std::to_string(m_window), file.string()}, s_x->environment(),
                          std::chrono::seconds(20));
        return QImage(QString::fromStdString(file.string()));
    }

    // The map's part of the window, grabbed: null when the grab failed.
    QImage grab_map() {
        const auto placed = s_x->geometry(m_window);
        if (!placed)
            return {};
        const std::filesystem::path file = m_root.path() / "map.png";
        (void)run_command("import", {"-window", std::to_string(m_window), file.string()}, s_x->environment(),
                          std::chrono::seconds(20));
        const QImage image(QString::fromStdString(file.string()));
        return image.isNull() ? QImage() : image.copy(MAP_AREA);
    }

    // Land (pixels away from the panel's own colour at its corner) and at least one saturated station dot.
    static bool shows_land_and_dots(const QImage& map) {
        if (map.isNull())
            return false;
        const QColor sea = map.pixelColor(4, 4);
        std::size_t land = 0;
        bool dot = false;
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x) {
                const QColor c = map.pixelColor(x, y);
                land += c != sea ? 1 : 0;
                dot = dot || (c.hsvSaturationF() > 0.5 && c.valueF() > 0.3);
            }
        return dot && land > static_cast<std::size_t>(map.width() * map.height() / 10);
    }

    bool captured_sound() const {
        std::ifstream in(capture(), std::ios::binary);
        char byte = 0;
        while (in.get(byte))
            if (byte != 0)
                return true;
        return false;
    }

    TempFolder m_root{"tolvex-radio-e2e"};
    LoopbackServer directory;
    StreamServer stream;
    AppProcesses m_apps;
    unsigned long m_window = 0;
};

// Where a place is drawn in the window while the map shows the whole world (zoom 1, centred on the
// map's own middle), by the map's projection.
QPoint whole_world_point(float lon, float lat) {
    constexpr float MAP_HEIGHT = 0.6553458f;
    constexpr float CENTRE_Y = 0.35113713f;
    const float width = static_cast<float>(MAP_PANEL.width());
    const float height = static_cast<float>(MAP_PANEL.height());
    const float scale = std::min(width, height / MAP_HEIGHT);
    const float phi = std::clamp(lat, -85.0f, 85.0f) * std::numbers::pi_v<float> / 180.0f;
    const float x = (lon + 180.0f) / 360.0f;
    const float y =
        0.5f - std::log(std::tan(std::numbers::pi_v<float> / 4 + phi / 2)) / (2 * std::numbers::pi_v<float>);
    return MAP_PANEL.topLeft() + QPoint(static_cast<int>(std::lround((x - 0.5f) * scale + width / 2)),
                                        static_cast<int>(std::lround((y - CENTRE_Y) * scale + height / 2)));
}

// The land colour with the count tint at `strength` over it, in the theme the map shows (its sea is the
// theme's card colour): land "muted", tint "primary".
struct MapColours {
    QColor sea;
    QColor land;
    QColor tint;

    QColor tinted(float strength) const {
        const int alpha = static_cast<int>(std::lround(strength * 255.0f));
        auto mix = [alpha](int under, int over) {
            return static_cast<int>(std::lround((under * (255.0 - alpha) + over * alpha) / 255.0));
        };
        return QColor(mix(land.red(), tint.red()), mix(land.green(), tint.green()), mix(land.blue(), tint.blue()));
    }
};

std::optional<MapColours> theme_map_colours(QColor sea) {
    const char* source = std::getenv("TOLVEX_TEST_SOURCE_DIR");
    if (!source)
        return std::nullopt;
    std::ifstream in(std::filesystem::path(source) / "assets" / "theme.json");
    const auto theme = nlohmann::json::parse(in, nullptr, false);
    if (theme.is_discarded())
        return std::nullopt;
    for (const char* appearance : {"light", "dark"}) {
        const auto* colours = &theme;
        // The appearance's colours sit in the first object that holds them.
        for (const auto& [key, value] : theme.items())
            if (value.is_object() && value.contains(appearance))
                colours = &value;
        const auto& named = (*colours)[appearance];
        const auto colour = [&](const char* name) { return QColor(QString::fromStdString(named.value(name, ""))); };
        if (colour("card") == sea)
            return MapColours{sea, colour("muted"), colour("primary")};
    }
    return std::nullopt;
}

bool close_to(QColor actual, QColor expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

std::string colour_text(QColor colour) {
    return colour.name().toStdString();
}

// The countries list Australia with 3 stations and Germany with 1: Australia takes the full count tint
// (0.33), a country the list lacks none at all. A press on Brazil selects it: the map flies there
// and tints it as selected (0.42), the directory is asked for its stations, and the first row plays
// the one it answers.
TEST_F(RadioEndToEnd, CountTintsAndAPressOnACountry) {
    ASSERT_NE(start_app(), 0u) << "no main window";
    open_radio();
    ASSERT_TRUE(wait_turning([&] {
        return requests_for(std::string("/json/stations/search?has_geo_info=true&limit=1500") + SEARCH_SUFFIX) == 1 &&
               requests_for("/json/countries") == 1;
    })) << "the background loads were not sent";

    const QPoint australia = whole_world_point(134.0f, -25.0f);
    const QPoint brazil = whole_world_point(-52.0f, -10.0f);
    std::optional<MapColours> colours;
    QImage window;
    const bool tinted = wait_turning([&] {
        window = grab_window();
        if (window.isNull())
            return false;
        colours = theme_map_colours(window.pixelColor(MAP_PANEL.topLeft() + QPoint(6, 6)));
        return colours && close_to(window.pixelColor(australia), colours->tinted(0.33f)) &&
               close_to(window.pixelColor(brazil), colours->tinted(0.0f));
    });
    ASSERT_TRUE(colours) << "the map's sea is no theme's card colour";
    EXPECT_TRUE(tinted) << "Australia " << colour_text(window.pixelColor(australia)) << ", expected "
                        << colour_text(colours->tinted(0.33f)) << "; Brazil " << colour_text(window.pixelColor(brazil))
                        << ", expected " << colour_text(colours->tinted(0.0f));

    click(brazil);
    ASSERT_TRUE(wait_turning([&] {
        return requests_for("/json/stations/search?countrycode=BR&limit=300&" + std::string(SEARCH_SUFFIX + 1)) == 1;
    })) << "no request for the country's stations: "
        << received_paths();
    // The flight ends with Brazil in the middle of the panel, tinted as the selected country.
    const QPoint middle = MAP_PANEL.center();
    EXPECT_TRUE(wait_turning([&] {
        window = grab_window();
        return !window.isNull() && close_to(window.pixelColor(middle), colours->tinted(0.42f));
    })) << "the middle of the map is "
        << colour_text(window.pixelColor(middle)) << ", expected " << colour_text(colours->tinted(0.42f));

    click(FIRST_ROW);
    ASSERT_TRUE(wait_turning([&] { return requests_for("/json/url/b1") == 1; }))
        << "the country's station did not play: " << received_paths();
    EXPECT_EQ(m_apps.stop(std::chrono::seconds(15)), 0) << m_apps.output();
}

TEST_F(RadioEndToEnd, SearchPlaySaveAndRestart) {
    ASSERT_NE(start_app(), 0u) << "no main window";
    open_radio();
    ASSERT_TRUE(wait_turning([&] {
        return requests_for(std::string("/json/stations/search?has_geo_info=true&limit=1500") + SEARCH_SUFFIX) == 1 &&
               requests_for("/json/countries") == 1;
    })) << "the background loads were not sent";
    EXPECT_TRUE(wait_turning([&] { return shows_land_and_dots(grab_map()); }))
        << "the map shows no countries or no station dot";

    click(SEARCH_FIELD);
    ASSERT_EQ(s_x->xdotool({"type", "--delay", "40", "jazz"}).exit_code, 0);
    ASSERT_TRUE(wait_turning([&] { return requests_for(tag_path("jazz")) == 1; })) << "no tag search";
    EXPECT_EQ(requests_for(name_path("jazz")), 1u);
    EXPECT_EQ(requests_for(name_path("j")) + requests_for(name_path("ja")) + requests_for(name_path("jaz")), 0u)
        << "a request before the pause";

    // The result replaces the located list once its reply is in; a press that still met the located
    // station (its click notice names it), or that the list's swap took from under the pointer (no
    // notice at all), is made again on the result.
    for (int press = 0; press < 3 && requests_for("/json/url/j1") == 0; ++press) {
        const std::size_t before = requests_for("/json/url/m1");
        click(FIRST_ROW);
        (void)wait_turning([&] { return requests_for("/json/url/j1") == 1 || requests_for("/json/url/m1") > before; },
                           8000);
    }
    ASSERT_EQ(requests_for("/json/url/j1"), 1u) << "no click notice: " << m_apps.output() << received_paths();
    ASSERT_TRUE(wait_turning([&] { return !stream.requests().empty(); })) << "the stream was not opened";
    ASSERT_TRUE(wait_turning([&] { return captured_sound(); })) << "no sound reached the disk driver";

    click(FIRST_HEART);
    ASSERT_TRUE(wait_turning([&] {
        const auto saved = stored_value(m_root.path() / "data", "tolvex.radio.saved");
        return saved.is_array() && saved.size() == 1 && saved[0].value("uuid", "") == "j1";
    })) << "the heart did not save the station";

    ASSERT_EQ(m_apps.stop(std::chrono::seconds(15)), 0) << m_apps.output();
    ASSERT_NE(start_app(), 0u);
    const auto saved = stored_value(m_root.path() / "data", "tolvex.radio.saved");
    ASSERT_TRUE(saved.is_array());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].value("name", ""), "Jazz Radio");
    EXPECT_EQ(m_apps.stop(std::chrono::seconds(15)), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
