// The program's video elements come from the video module, loaded at the first element: before it no
// Qt Multimedia library is mapped, after it the element plays a clip; without the module an element
// still answers each source, with one error.

#include "framework/core/loaded_module.h"
#include "framework/media/video_element.h"
#include "framework/reactive/runtime.h"
#include "media_fixtures.h"
#include "support/temp_folder.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace framework::media {
namespace {

using namespace std::chrono_literals;

bool is_mapped(const std::string& library_prefix) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + library_prefix) != std::string::npos)
            return true;
    return false;
}

// Turns the event loop until `done` holds; the guard only stops a hang.
bool run_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Both cases in one test, in order: the module can be loaded only once per process, and the first
// case must run before it is.
TEST(VideoModule, is_loaded_at_the_first_element_and_an_element_answers_without_it) {
    reactive::Runtime runtime;
    tolvex::testing::TempFolder folder("tolvex-video-module");
    const auto clip = tolvex::testing::make_tiny_mp4(folder.path(), 1.0);
    std::vector<VideoEvent> events;
    const auto first_event = [&] { return !events.empty(); };

    // A folder without the module: an error event for the source, and still no Qt Multimedia.
    ::setenv(core::MODULE_DIR_VARIABLE, folder.path().c_str(), 1);
    if (core::load_module("video").has_value())
        GTEST_SKIP() << "libtolvex_video.so lies beside the test executable";
    {
        auto element = make_video_element();
        element->set_event_handler([&](const VideoEvent& event) { events.push_back(event); });
        element->set_source(clip.string());
        EXPECT_TRUE(events.empty()) << "events come on a later turn of the loop";
        ASSERT_TRUE(run_until(first_event));
        EXPECT_EQ(events.front().kind, VideoEventKind::Error);
        EXPECT_NE(events.front().message.find("libtolvex_video.so not found"), std::string::npos)
            << events.front().message;
    }
    EXPECT_FALSE(is_mapped("libQt6Multimedia"));

    // The module's folder: the element plays the clip.
    ::setenv(core::MODULE_DIR_VARIABLE, TOLVEX_TEST_MODULE_DIR, 1);
    events.clear();
    auto element = make_video_element();
    EXPECT_TRUE(is_mapped("libQt6Multimedia"));
    element->set_event_handler([&](const VideoEvent& event) { events.push_back(event); });
    element->set_source(clip.string());
    ASSERT_TRUE(run_until(first_event));
    EXPECT_EQ(events.front().kind, VideoEventKind::Loaded) << events.front().message;
    EXPECT_NEAR(events.front().duration, 1.0, 0.15);
    element.reset();
    ::unsetenv(core::MODULE_DIR_VARIABLE);
}

}  // namespace
}  // namespace framework::media
