#pragma once
// A test with an engine thread, a private data folder, an in-memory store (or the real file store of the
// data folder) and a log capture; the persistence layer's memory of unreadable keys starts empty.
// Test thread only (it is the engine thread).

#include "framework/core/data_folder.h"
#include "framework/log/log.h"
#include "framework/reactive/runtime.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "persist/persist.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::testing {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        persist::reset_for_tests();
        framework::storage::install_storage(m_memory);
    }
    void TearDown() override {
        framework::storage::install_storage(nullptr);
        persist::reset_for_tests();
    }

    // Switches to the file store of the data folder ("storage.json"), as the program runs.
    void use_file_storage() { framework::storage::install_storage(nullptr); }

    framework::storage::MemoryStorage& memory() { return *m_memory; }
    std::optional<std::string> stored(std::string_view key) { return framework::storage::storage().get(key); }
    void store(std::string_view key, std::string text) {
        ASSERT_TRUE(framework::storage::storage().set(key, std::move(text)).has_value());
    }

    // Records under the persistence layer's target.
    std::vector<framework::log::Record> persist_records() const { return m_log.records_of(persist::LOG_TARGET); }
    framework::log::Record warning(const std::string& message) const {
        return {framework::log::Level::Warn, std::string(persist::LOG_TARGET), message};
    }
    framework::log::Record error(const std::string& message) const {
        return {framework::log::Level::Error, std::string(persist::LOG_TARGET), message};
    }

    ScopedDataFolder m_folder;
    framework::reactive::Runtime m_runtime;
    std::shared_ptr<framework::storage::MemoryStorage> m_memory = std::make_shared<framework::storage::MemoryStorage>();
    framework::log::Capture m_log;
};

}  // namespace tolvex::testing
