#pragma once
// A backdrops test: an engine thread on a fake clock, a private data folder with the file store, the
// settings and backdrops stores, the English texts of the image import, a toast recorder and a fake
// desktop for the picker. Pictures are generated with Qt's encoders.
// Test thread only (it is the engine thread).

#include "backdrops/backdrops_store.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "persist/storage_fixture.h"
#include "support/fake_desktop_core.h"
#include "support/toast_recorder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::testing {

// A picture of one colour in the given format ("PNG", "JPG", "BMP").
std::string generated_picture(int width, int height, const char* format = "PNG");
// A 24-bit BMP whose header claims width × height, followed by a few bytes of pixels.
std::string bmp_claiming(std::uint32_t width, std::uint32_t height);

class BackdropsTest : public StorageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the stores (after the test has stored what the settings start from).
    void start_stores();
    // Runs a task to its end, turning the event loop for the picker's answer.
    void run(framework::tasks::Task<> task);
    void settle();

    std::filesystem::path backdrops_folder() const { return m_folder.path() / "Backdrops"; }
    void put_backdrop(const std::string& name, const std::string& bytes);
    std::vector<std::string> stored_backdrops() const;
    std::vector<framework::log::Record> backdrop_warnings() const;

    framework::tasks::FakeClock m_clock;
    framework::tasks::Executor m_executor{m_clock};
    FakeDesktopCore m_desktop;
    std::optional<ToastRecorder> m_toasts;
};

}  // namespace tolvex::testing
