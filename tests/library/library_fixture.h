#pragma once
// A test with an engine thread, a fake clock driving the executor, the English locale tables, a private
// data folder with an in-memory store (or the file store, "storage.json") and a log capture, and the
// library store made from empty lists, and the toasts shown. Tracks are built with `track`.
// Test thread only (it is the engine thread).

#include "framework/i18n/translate.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "library/library_store.h"
#include "persist/storage_fixture.h"
#include "persist/track_json.h"
#include "root/embedded_config.h"
#include "support/toast_recorder.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvex::testing {

inline Track track(std::string id, std::string source = "local", std::string title = {}, std::string locator = {}) {
    Track t;
    t.id = std::move(id);
    t.source = std::move(source);
    t.title = title.empty() ? "Title " + t.id : std::move(title);
    t.locator = locator.empty() ? "/music/" + t.id + ".mp3" : std::move(locator);
    return t;
}

class LibraryTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        framework::i18n::reset_for_tests();
        root::install_locales();
        framework::i18n::set_language("en");
    }
    void TearDown() override {
        framework::i18n::reset_for_tests();
        StorageTest::TearDown();
    }

    void init_library(std::vector<Track> tracks = {}, std::vector<Playlist> playlists = {}) {
        library::init(std::move(tracks), std::move(playlists));
    }

    // Runs a task to its end on the fake clock (blocking jobs included) and gives its result.
    template <class T>
    T run_task(framework::tasks::Task<T> task) {
        std::optional<T> out;
        auto body = [&out, task = std::move(task)]() mutable -> framework::tasks::Task<> {
            out.emplace(co_await std::move(task));
        };
        framework::tasks::spawn_local(std::move(body));
        clock.run_until_idle();
        EXPECT_TRUE(out.has_value()) << "the task did not end";
        if (!out)
            return T{};
        return std::move(*out);
    }

    framework::tasks::FakeClock clock;
    framework::tasks::Executor executor{clock};
    ToastRecorder toasts;
};

}  // namespace tolvex::testing
