#pragma once
// One run of the program's root, as the launcher mounts it, in the test harness: an offscreen window,
// a fake clock, a fake desktop and media controls, and the real file storage of the test's own data
// folder. A RootTest starts runs one after another, each with a fresh reactive runtime, so the second
// run reads what the first one kept, as a restart does.
// Test thread only (it is the engine thread).

#include "framework/core/data_folder.h"
#include "framework/desktop/app_session.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "persist/persist.h"
#include "root/launch_configuration.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::testing {

class RootRun {
public:
    RootRun() {
        // The launcher runs the animation clock before it mounts the root; the main window's content
        // (the shell's motions and animated values) needs it.
        (void)m_harness.animations();
        auto backend = std::make_unique<framework::desktop::FakeDesktopBackend>();
        m_backend = backend.get();
        m_desktop = std::make_unique<framework::desktop::DesktopServices>(std::move(backend));
        m_life =
            std::make_unique<framework::desktop::ApplicationLife>([this](int code) { m_quit_codes.push_back(code); });
        auto media =
            std::make_shared<framework::desktop::FakeMediaControlsBackend>(framework::desktop::media_command_queue());
        m_media = std::make_shared<framework::desktop::MediaControls>(media);
        const auto config = root::launch_configuration();
        m_session = std::make_unique<framework::desktop::AppSession>(
            config,
            framework::desktop::AppCoreParts{config.app_id, config.app_info, m_life.get(), m_desktop.get(), m_media});
        m_session->mount(config.root);
        m_harness.settle();
    }

    ~RootRun() {
        m_session.reset();
        m_harness.settle();
        EXPECT_TRUE(framework::storage::flush_storage());
        // The next run opens the storage file afresh, as a new process would.
        framework::storage::install_storage(nullptr);
    }

    framework::testing::Harness& harness() { return m_harness; }
    framework::desktop::AppSession& session() { return *m_session; }
    framework::desktop::FakeDesktopBackend& backend() { return *m_backend; }
    framework::desktop::ApplicationLife& life() { return *m_life; }
    const std::vector<int>& quit_codes() const { return m_quit_codes; }

private:
    framework::testing::Harness m_harness{{.width = 1200, .height = 800}};
    framework::desktop::FakeDesktopBackend* m_backend = nullptr;
    std::unique_ptr<framework::desktop::DesktopServices> m_desktop;
    std::unique_ptr<framework::desktop::ApplicationLife> m_life;
    std::shared_ptr<framework::desktop::MediaControls> m_media;
    std::unique_ptr<framework::desktop::AppSession> m_session;
    std::vector<int> m_quit_codes;
};

class RootTest : public ::testing::Test {
protected:
    void SetUp() override { reset_process_state(); }
    void TearDown() override {
        m_run.reset();
        reset_process_state();
    }

    RootRun& start() {
        m_run.reset();
        persist::reset_for_tests();
        m_run = std::make_unique<RootRun>();
        return *m_run;
    }
    void stop() { m_run.reset(); }
    RootRun& run() { return *m_run; }

    std::filesystem::path storage_file() const { return m_folder.path() / "storage.json"; }
    // The stored text under `key` as the file holds it (the storage's own reader, so no JSON is restated).
    std::optional<std::string> stored(std::string_view key) { return framework::storage::storage().get(key); }

    ScopedDataFolder m_folder;
    framework::log::Capture m_log;

private:
    static void reset_process_state() {
        framework::core::reset_data_folder_for_tests();
        framework::i18n::reset_for_tests();
    }

    std::unique_ptr<RootRun> m_run;
};

}  // namespace tolvex::testing
