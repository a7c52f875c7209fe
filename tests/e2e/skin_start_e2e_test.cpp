// A modern skin that would take the program down, in the real program under Xvfb. Its script doubles a text
// to 8 MiB and adds 30 of those to a List every 20 ms: the skins page's preview and the skinned player
// each stop it at the budget of what scripts hold, and the program's memory stays within that budget plus
// 200 MB. A skin whose start the program did not survive (killed with SIGKILL while the skin starts), or
// whose preview still ran when the program quit, is not started again at the next start, nor previewed: the
// player wears the default skin and a notice says why; a kill once the skin has run its first ticks changes
// nothing.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"
#include "support/wal/maki_assembler.h"
#include "support/zip_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint64_t SCRIPT_BUDGET = 64ull * 1024 * 1024;
constexpr std::uint64_t ALLOWANCE = 200ull * 1000 * 1000;
constexpr const char* STOPPED = "script disabled: the scripts holding more than 67108864 bytes";

std::string growing_skin() {
    const auto script = assemble_maki_or_fail(R"(
        class System
        class Timer
        class List
        var sys System listen
        var t Timer listen create
        var l List create
        var seed string "0123456789abcdef"
        var big string ""
        var n int 0
        var k int 0
        event sys onScriptLoaded start
        event t onTimer tick
        start: push t; push 20; call Timer.setDelay argc 1; pop; push t; call Timer.start; pop; ret
        tick:  push k; push 0; assign; pop
        round: push big; push seed; assign; pop; push n; push 0; assign; pop
        twice: push big; push big; push big; add; assign; pop; push n; preinc; push 19; lt; jnz twice
               push l; push big; call List.addItem argc 1; pop
               push k; preinc; push 30; lt; jnz round; ret
    )");
    return make_zip({
        {"skin.xml", R"(<WinampAbstractionLayer><container id="main" name="Grow Main">)"
                     R"(<layout id="normal" w="120" h="40"/></container>)"
                     R"(<script file="scripts/grow.maki"/></WinampAbstractionLayer>)"},
        {"scripts/grow.maki", std::string(script.begin(), script.end())},
    });
}

// A skin whose preview takes long with no script past a budget: at every tick each of its eight timers
// counts to `count` (five instructions a step, within the instructions one handler may run), all eight well
// within the budgets of one dispatch, for the preview's 120 ticks.
std::string slow_skin(int count) {
    std::string source = "class System\nclass Timer\nvar sys System listen\nvar n int 0\n";
    std::string start = "start: ";
    for (int i = 1; i <= 8; ++i) {
        const std::string timer = "t" + std::to_string(i);
        source += "var " + timer + " Timer listen create\nevent " + timer + " onTimer tick\n";
        start +=
            "push " + timer + "; push 20; call Timer.setDelay argc 1; pop; push " + timer + "; call Timer.start; pop; ";
    }
    source += "event sys onScriptLoaded start\n" + start + "ret\n";
    source += "tick: push n; push 0; assign; pop\n";
    source += "step: push n; preinc; push " + std::to_string(count) + "; lt; jnz step; ret\n";
    const auto script = assemble_maki_or_fail(source);
    return make_zip({
        {"skin.xml", R"(<WinampAbstractionLayer><container id="main" name="Slow Main">)"
                     R"(<layout id="normal" w="120" h="40"/></container>)"
                     R"(<script file="scripts/slow.maki"/></WinampAbstractionLayer>)"},
        {"scripts/slow.maki", std::string(script.begin(), script.end())},
    });
}

std::string quiet_skin() {
    return make_zip({{"skin.xml", R"(<WinampAbstractionLayer><container id="main" name="Held Main">)"
                                  R"(<layout id="normal" w="120" h="40"/></container></WinampAbstractionLayer>)"}});
}

// A "kB" figure of /proc/PID/status in bytes (0 when the process or the line is gone).
std::uint64_t status_bytes(long long pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) != 0)
            continue;
        std::istringstream words(line.substr(field.size() + 1));
        std::uint64_t kilobytes = 0;
        words >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

class SkinStartEndToEnd : public EndToEndTest {
protected:
    fs::path data() const { return m_root.path() / "data"; }

    void seed(const std::string& file, const std::string& skin) {
        fs::create_directories(data() / "Skins");
        std::ofstream(data() / "Skins" / file, std::ios::binary) << skin;
        nlohmann::json storage = nlohmann::json::object();
        storage["tolvex.settings"] = nlohmann::json{{"player_mode", "winamp"}, {"active_skin", file}}.dump();
        std::ofstream(data() / "storage.json") << storage.dump();
    }

    void start() {
        const auto environment = app_environment(
            *s_x, {.data_folder = data(), .log = "info,kyv_app_tolvex::skins=debug,kyv_app_tolvex::ui::toast=debug"});
        ASSERT_NE(m_apps.start(*s_x, environment), 0u) << m_apps.output();
    }

    TempFolder m_root;
    AppProcesses m_apps;
};

TEST_F(SkinStartEndToEnd, a_script_growing_a_list_of_8_mib_texts_stops_at_the_budget_in_the_preview_and_the_player) {
    seed("Grow.wal", growing_skin());
    start();
    const long long pid = m_apps.process_id();
    // The preview runs the script first, then the skinned player; a program that grows past a few gigabytes
    // has lost already, and is ended before it takes the machine's memory.
    bool grew = false;
    const bool stopped_twice = wait_for(
        [&] {
            grew = grew || status_bytes(pid, "VmRSS") > 3ull * 1024 * 1024 * 1024;
            return grew || m_apps.count_in_output(STOPPED) >= 2;
        },
        60s);
    if (grew)
        m_apps.kill_hard();
    ASSERT_FALSE(grew) << "the program grew past 3 GiB";
    ASSERT_TRUE(stopped_twice) << m_apps.output();
    EXPECT_NE(m_apps.process_id(), 0) << m_apps.output();
    EXPECT_FALSE(s_x->windows_named("Grow Main").empty());
    const std::uint64_t peak = status_bytes(pid, "VmHWM");
    EXPECT_GT(peak, 0u);
    EXPECT_LT(peak, SCRIPT_BUDGET + ALLOWANCE) << "peak resident memory " << peak;
    EXPECT_EQ(m_apps.stop(20s), 0) << m_apps.output();
}

TEST_F(SkinStartEndToEnd, a_skin_whose_start_ended_the_program_is_held_back_for_the_default_at_the_next_start) {
    seed("Held.wal", quiet_skin());
    start();
    // The mark is on the disk once the log says the skin is being opened; the kill leaves it there.
    ASSERT_TRUE(m_apps.wait_for_output("opening skin Held.wal (start)")) << m_apps.output();
    m_apps.kill_hard();
    EXPECT_EQ(stored_value(data(), "tolvex.skins.start").value("opening", ""), "Held.wal");

    start();
    EXPECT_TRUE(m_apps.wait_for_output("Tolvex closed while opening the skin Held last time, so it was not opened "
                                       "again and the player wears the default skin."))
        << m_apps.output();
    EXPECT_EQ(m_apps.count_in_output("opening skin Held.wal"), 0u) << m_apps.output();
    EXPECT_TRUE(s_x->windows_named("Held Main").empty());
    EXPECT_EQ(m_apps.stop(20s), 0) << m_apps.output();
    const auto settings = stored_value(data(), "tolvex.settings");
    EXPECT_FALSE(settings.contains("active_skin") && settings["active_skin"].is_string()) << settings.dump();
    EXPECT_EQ(stored_value(data(), "tolvex.skins.start"), (nlohmann::json{{"held_back", {"Held.wal"}}}));
}

// The preview runs on past the quit's wait for it: the quit (here by SIGTERM) leaves the mark, however the
// program ends after, and the next start neither previews nor opens the skin, and says why.
TEST_F(SkinStartEndToEnd, a_skin_whose_preview_still_runs_when_the_program_quits_is_held_back_at_the_next_start) {
    fs::create_directories(data() / "Skins");
    std::ofstream(data() / "Skins" / "Slow.wal", std::ios::binary) << slow_skin(350'000);
    start();
    ASSERT_TRUE(m_apps.wait_for_output("opening skin Slow.wal (preview)")) << m_apps.output();
    EXPECT_EQ(m_apps.stop(20s), 0) << m_apps.output();
    EXPECT_EQ(m_apps.count_in_output(
                  "skin Slow.wal: still at work when the program quit, so it is held back at the next start"),
              1u)
        << m_apps.output();
    const auto mark = stored_value(data(), "tolvex.skins.start");
    EXPECT_EQ(mark.value("opening", ""), "Slow.wal") << mark.dump();
    EXPECT_EQ(mark.value("stage", ""), "preview") << mark.dump();

    start();
    EXPECT_TRUE(
        m_apps.wait_for_output("Tolvex closed while opening the skin Slow last time, so it was not opened "
                               "again."))
        << m_apps.output();
    EXPECT_EQ(m_apps.count_in_output("opening skin Slow.wal"), 0u) << m_apps.output();
    EXPECT_EQ(m_apps.stop(20s), 0) << m_apps.output();
}

// The mark covers the skin's own work, not the first seconds of the program: once the skin has run its
// first ticks, a kill -9 right after leaves the user's skin as it was.
TEST_F(SkinStartEndToEnd, a_kill_right_after_a_start_whose_skin_ran_its_first_ticks_keeps_the_skin) {
    seed("Idle.wal", quiet_skin());
    start();
    ASSERT_TRUE(m_apps.wait_for_output("skin Idle.wal ran its first ticks")) << m_apps.output();
    m_apps.kill_hard();
    EXPECT_FALSE(stored_value(data(), "tolvex.skins.start").contains("opening"))
        << stored_value(data(), "tolvex.skins.start").dump();

    start();
    EXPECT_TRUE(m_apps.wait_for_output("skin loaded: Idle.wal")) << m_apps.output();
    EXPECT_EQ(m_apps.count_in_output("Tolvex closed while opening"), 0u) << m_apps.output();
    EXPECT_TRUE(wait_for([&] { return !s_x->windows_named("Held Main").empty(); }, 10s));
    EXPECT_EQ(m_apps.stop(20s), 0) << m_apps.output();
    EXPECT_EQ(stored_value(data(), "tolvex.settings").value("active_skin", ""), "Idle.wal");
}

}  // namespace
}  // namespace tolvex::testing
