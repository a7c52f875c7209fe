#pragma once
// What the tests of desktop windows share: a harness (the reactive runtime, the fake clock and its
// executor), a store in memory for the kept placements, and an owner of the test that windows open
// under, which the test may dispose to destroy them. Base is the GoogleTest fixture to build on
// (::testing::Test, or ::testing::TestWithParam<T> for a table of cases). Test thread only.

#include "framework/desktop/desktop_window.h"
#include "framework/reactive/owner.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace framework::desktop {

template <typename Base = ::testing::Test>
class DesktopWindowFixture : public Base {
protected:
    void SetUp() override { storage::install_storage(m_storage); }
    void TearDown() override {
        m_owner.dispose();
        m_harness.settle();
        storage::install_storage(nullptr);
    }

    // Opens a window under the test's owner (a new one once the test disposed it) and settles.
    WindowHandle open(WindowDeclaration declaration) {
        if (!m_owner.is_alive())
            m_owner = reactive::create_child_owner();
        auto window = reactive::with_owner(m_owner, [&] { return DesktopWindow::open(std::move(declaration)); });
        m_harness.settle();
        return window;
    }

    framework::testing::Harness m_harness{{.width = 200, .height = 100}};
    std::shared_ptr<storage::MemoryStorage> m_storage = std::make_shared<storage::MemoryStorage>();
    reactive::Owner m_owner = reactive::create_child_owner();
};

}  // namespace framework::desktop
