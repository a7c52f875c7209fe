#pragma once
// What the radio's tests share: the engine thread with a runtime and a real-clock executor (the loopback
// servers answer through the event loop), an in-memory storage, the English texts, a log capture, the
// directory client's entry host on a loopback server and its mirrors' names mapped onto other loopback
// servers, and a fresh radio store.
// Test thread only.

#include "engine_test.h"
#include "framework/i18n/translate.h"
#include "framework/json/parse.h"
#include "framework/log/log.h"
#include "framework/reactive/reactive.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/tasks/tasks.h"
#include "persist/persist.h"
#include "radio/directory_client.h"
#include "radio/radio_store.h"
#include "support/loopback_server.h"
#include "support/scoped_variable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace tolvex::testing {

class RadioTest : public EngineThreadTest {
protected:
    void SetUp() override {
        EngineThreadTest::SetUp();
        persist::reset_for_tests();
        framework::storage::install_storage(m_memory);
        install_radio_texts();
        radio::reset_directory_for_tests();
        radio::reset_radio_store_for_tests();
        radio::set_directory_test_hooks({.mirror_address = [this](std::string_view name) { return mirror_base(name); },
                                         .random_byte = [this] { return m_random_byte; }});
    }
    void TearDown() override {
        radio::reset_radio_store_for_tests();
        radio::reset_directory_for_tests();
        framework::i18n::reset_for_tests();
        framework::storage::install_storage(nullptr);
        persist::reset_for_tests();
        EngineThreadTest::TearDown();
    }

    static void install_radio_texts() {
        const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
        std::ifstream file(source / "assets/locales/en.json");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(framework::i18n::install_locale_tables("{\"en\": " + text.str() + "}"));
        framework::i18n::set_language("en");
    }

    // A mirror named "m<N>" is the loopback server mirrors[N]; any other name has no server.
    std::string mirror_base(std::string_view name) {
        if (name.size() == 2 && name[0] == 'm' && name[1] >= '0' && name[1] <= '2')
            return mirrors[static_cast<std::size_t>(name[1] - '0')].address("");
        return "http://127.0.0.1:1";
    }

    // Runs `task` to its end on the event loop and answers its result.
    template <class T>
    T run(framework::tasks::Task<T> task) {
        std::optional<T> result;
        framework::tasks::spawn_local(
            [&, task = std::move(task)]() mutable -> framework::tasks::Task<> { result = co_await std::move(task); });
        EXPECT_TRUE(spin_until([&] { return result.has_value(); }));
        return std::move(*result);
    }
    void run_void(framework::tasks::Task<> task) {
        bool done = false;
        framework::tasks::spawn_local([&, task = std::move(task)]() mutable -> framework::tasks::Task<> {
            co_await std::move(task);
            done = true;
        });
        EXPECT_TRUE(spin_until([&] { return done; }));
    }

    static ScriptedAnswer json_answer(std::string body, int status = 200) {
        return ScriptedAnswer{status, {{"Content-Type", "application/json"}}, std::move(body)};
    }

    std::uint8_t m_random_byte = 0;
    std::shared_ptr<framework::storage::MemoryStorage> m_memory = std::make_shared<framework::storage::MemoryStorage>();
    framework::reactive::Runtime runtime;
    framework::tasks::RealClock clock;
    framework::tasks::Executor executor{clock};
    framework::log::Capture log;
    LoopbackServer entry;
    LoopbackServer mirrors[3];
    ScopedVariable base{radio::DIRECTORY_BASE_VARIABLE.data(), entry.address("")};
};

}  // namespace tolvex::testing
