// What the real program loads to show its first window: a start with no web view, no video and nothing
// played maps no Qt WebEngine, Qt Multimedia, FFmpeg or SDL library and creates no OpenGL context (no GL
// driver is mapped); one that reads no sign-in, opens no archive and checks no signature maps neither
// libsecret (with GIO and GObject), libzip, libarchive nor libcrypto. The libraries are read from the running program's
// /proc/<pid>/maps once its main window is up.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <string>

namespace tolvex::testing {
namespace {

// The file names of the shared libraries mapped by a process.
std::set<std::string> mapped_libraries(long long pid) {
    std::set<std::string> libraries;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            libraries.insert(line.substr(slash + 1));
    }
    return libraries;
}

class StartUp : public EndToEndTest {
protected:
    TempFolder m_data{"tolvex-e2e"};
    AppProcesses m_apps;
};

TEST_F(StartUp, a_start_without_web_views_video_or_playback_maps_no_web_engine_multimedia_codecs_audio_or_gl_driver) {
    ASSERT_NE(m_apps.start(*s_x, app_environment(*s_x, {.data_folder = m_data.path()})), 0u);
    const auto libraries = mapped_libraries(m_apps.process_id());
    ASSERT_TRUE(std::ranges::any_of(libraries, [](const std::string& name) {
        return name.starts_with("libQt6Widgets");
    })) << "the maps were not read";
    for (const std::string& name : libraries) {
        EXPECT_FALSE(name.starts_with("libQt6WebEngine") || name.starts_with("libQt6Multimedia")) << name;
        // FFmpeg (and the codec libraries it links) and SDL are loaded at the first playback.
        EXPECT_FALSE(name.starts_with("libavcodec") || name.starts_with("libavformat") ||
                     name.starts_with("libavutil") || name.starts_with("libSDL2"))
            << name;
        EXPECT_FALSE(name.starts_with("libsecret") || name.starts_with("libgio") || name.starts_with("libgobject") ||
                     name.starts_with("libzip") || name.starts_with("libarchive") || name.starts_with("libcrypto"))
            << name << ": loaded at the first call into it";
        EXPECT_FALSE(name.starts_with("libtolvex_")) << name << ": a module is loaded at its first use";
        // Mesa's drivers and LLVM are loaded only when an OpenGL context is made.
        EXPECT_FALSE(name.ends_with("_dri.so") || name.starts_with("libLLVM")) << name;
    }
    EXPECT_EQ(m_apps.stop(std::chrono::seconds(10)), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
