// Real modern skins from the shared skin folder beside the repository (TOLVEX_MODERN_SKINS names another),
// read in place and never copied: each loads, builds and runs 300 engine ticks (6 s) against a stopped
// player without a crash, shows a window, and the skins that ran without a script error still do. The test
// prints a table of what each skin shows and the errors its scripts met. The Snow Globe's main layout shows
// its globe and Core-X6's opens at its default size. Skipped with a message when the folder is not there.

#include "framework/tasks/fake_clock.h"
#include "support/shared_skins.h"
#include "wal/archive/skin_loader.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/maki/value/unicode_text.h"
#include "wal/preview/skin_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvex::wal::engine {
namespace {

namespace fs = std::filesystem;

constexpr int REAL_SKIN_TICKS = 300;
constexpr double REAL_SKIN_TICK_MS = 20.0;

// The skins whose scripts ran without an error when this list was made: one that shows an error now has
// lost something. A skin that comes to run cleanly belongs here.
const std::set<std::string> SKINS_WITHOUT_SCRIPT_ERRORS = {
    "Snow_Globe.wal",           "Winamp2000SP4.wal",   "dir-Core-X6.wal",   "dir-Vortex.wal",
    "dir-__toFront_toBack.wal", "dir-krazyPlayer.wal", "dir-noGFX_SUI.wal",
};

std::optional<fs::path> real_modern_skin_folder() {
    return testing::shared_skin_folder("modern", "TOLVEX_MODERN_SKINS");
}

std::string real_skin_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RealSkinRun {
    std::string load_error;
    std::size_t windows = 0;
    bool main_window = false;
    std::vector<std::string> errors;
    // The main layout as tolvex-skin --render paints it.
    model::SkinImageRef main_picture;
};

RealSkinRun run_real_skin(const std::string& bytes) {
    RealSkinRun run;
    auto skin = archive::load_wal_skin(bytes);
    if (!skin) {
        run.load_error = skin.error();
        return run;
    }
    framework::tasks::FakeClock clock;
    SkinEngine engine = new_skin_engine(
        std::make_shared<const builder::ModelSkinAccess>(std::make_shared<const model::SkinModel>(std::move(*skin))),
        clock);
    // Every error counts here, not only the first ones the program keeps.
    engine.limits.kept_errors = 1'000'000;
    builder::build_gui_objects(engine);
    dispatch_player_events(engine, initial_player_snapshot());
    for (int tick = 1; tick <= REAL_SKIN_TICKS; ++tick)
        tick_skin_engine(engine, tick * REAL_SKIN_TICK_MS);
    for (const auto& [container, layout] : visible_container_layouts(engine)) {
        ++run.windows;
        if (const ContainerRecord* record = container_record(engine, container))
            run.main_window = run.main_window || maki::ascii_equal_ignore_case(record->id, "main");
    }
    run.errors = engine.errors;
    run.main_picture = preview::paint_main_layout(engine, preview::PaintCut::WholeLayout);
    unload_skin_engine(engine);
    return run;
}

// The errors counted by their text, most frequent first.
std::vector<std::pair<std::string, std::size_t>> counted_errors(const std::vector<std::string>& errors) {
    std::map<std::string, std::size_t> counts;
    for (const std::string& error : errors)
        ++counts[error];
    std::vector<std::pair<std::string, std::size_t>> sorted(counts.begin(), counts.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

TEST(RealModernSkins, LoadBuildRunShowAWindowAndKeepTheirScriptsClean) {
    const auto folder = real_modern_skin_folder();
    if (!folder)
        GTEST_SKIP() << "no folder of real modern skins (set TOLVEX_MODERN_SKINS)";
    const std::vector<fs::path> files = testing::skin_files_in(*folder, ".wal");
    ASSERT_FALSE(files.empty()) << folder->string() << " holds no .wal file";

    std::string table = "\nskin                          windows  main  script errors\n";
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const RealSkinRun run = run_real_skin(real_skin_bytes(file));
        EXPECT_EQ(run.load_error, "") << name;
        EXPECT_GT(run.windows, 0u) << name << " shows no window";
        if (SKINS_WITHOUT_SCRIPT_ERRORS.contains(name)) {
            EXPECT_TRUE(run.errors.empty())
                << name << " ran without a script error before; now: " << run.errors.front();
        }
        char line[160];
        std::snprintf(line, sizeof line, "%-30s %7zu  %4s  %zu\n", name.c_str(), run.windows,
                      run.main_window ? "yes" : "no", run.errors.size());
        table += line;
        for (const auto& [error, count] : counted_errors(run.errors))
            table += "    " + std::to_string(count) + " x " + error + "\n";
    }
    std::printf("%s", table.c_str());
}

std::uint8_t real_skin_alpha(const model::SkinImage& image, std::uint32_t x, std::uint32_t y) {
    return image.pixels[(std::size_t(y) * image.width + x) * 4 + 3];
}

TEST(RealModernSkins, TheSnowGlobeShowsItsGlobeAndCoreX6OpensAtItsDefaultSize) {
    const auto folder = real_modern_skin_folder();
    if (!folder || !fs::exists(*folder / "Snow_Globe.wal") || !fs::exists(*folder / "dir-Core-X6.wal"))
        GTEST_SKIP() << "Snow_Globe.wal or dir-Core-X6.wal is not in the folder of real modern skins";
    // The glass and the pedestal are frames of two strips 7680 pixels long that do not play at first.
    const RealSkinRun globe = run_real_skin(real_skin_bytes(*folder / "Snow_Globe.wal"));
    ASSERT_TRUE(globe.main_picture);
    ASSERT_EQ(std::pair(globe.main_picture->width, globe.main_picture->height), std::pair(256u, 334u));
    EXPECT_GT(real_skin_alpha(*globe.main_picture, 128, 15), 100) << "the top of the glass";
    EXPECT_EQ(real_skin_alpha(*globe.main_picture, 128, 300), 255) << "the pedestal";
    EXPECT_EQ(real_skin_alpha(*globe.main_picture, 5, 5), 0) << "the corner beside the globe";
    // A layout sized only by default_w and default_h.
    const RealSkinRun core = run_real_skin(real_skin_bytes(*folder / "dir-Core-X6.wal"));
    ASSERT_TRUE(core.main_picture);
    EXPECT_EQ(std::pair(core.main_picture->width, core.main_picture->height), std::pair(436u, 349u));
}

}  // namespace
}  // namespace tolvex::wal::engine
