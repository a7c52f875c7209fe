#pragma once
// A skin library test: an engine thread with a fake clock driving the executor, a private data folder
// with the real "Skins" folder, the settings and skins stores, the English texts of the skins page, a
// toast recorder and a fake desktop for the picker. Skins are generated (skin_fixture.h).
// Test thread only (it is the engine thread).

#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "persist/storage_fixture.h"
#include "skins/library/skins_store.h"
#include "support/fake_desktop_core.h"
#include "support/toast_recorder.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tolvex::testing {

// A small classic skin: a main bitmap of the given colour, a title bar, and a region.
std::string classic_skin_file(std::uint32_t colour);
// An archive holding "skin.xml" (in `folder` when given) and no main bitmap.
std::string modern_skin_file(const std::string& folder = {});

class SkinLibraryTest : public StorageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T run(framework::tasks::Task<T> task) {
        std::optional<T> out;
        auto body = [&out, task = std::move(task)]() mutable -> framework::tasks::Task<> {
            out.emplace(co_await std::move(task));
        };
        framework::tasks::spawn_local(std::move(body));
        m_clock.run_until_idle();
        EXPECT_TRUE(out.has_value()) << "the task did not end";
        return std::move(*out);
    }
    void run(framework::tasks::Task<> task);

    std::filesystem::path skins_folder() const { return m_folder.path() / "Skins"; }
    void put_skin(const std::string& name, const std::string& bytes);
    std::vector<std::string> installed_files() const;

    framework::tasks::FakeClock m_clock;
    framework::tasks::Executor m_executor{m_clock};
    FakeDesktopCore m_desktop;
    std::optional<ToastRecorder> m_toasts;
};

}  // namespace tolvex::testing
