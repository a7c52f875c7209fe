#pragma once
// ScreenReader: the program as a screen reader meets it. A private session bus with at-spi2-core's bus
// launcher on it (the registry starts on the accessibility bus it opens) and the screen-reader flag set as
// Orca sets it, so a program started on that bus shows its accessible tree; tests/e2e/atspi_reader.py
// (pyatspi) reads and drives it. Test thread only; the launcher stops with the object.

#include "e2e/app_window_test.h"
#include "e2e/x_session.h"
#include "private_session_bus.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace tolvex::testing {

class ScreenReader {
public:
    explicit ScreenReader(const XSession& x) : m_x(x) {}
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Whether at-spi2-core is installed; a test without it is skipped.
    static bool is_installed();
    // Starts the accessibility bus and sets the screen-reader flag; a failure says what did not come up.
    ::testing::AssertionResult start();

    const PrivateSessionBus& bus() const { return m_bus; }
    // The reader's command (tree, act, listen, hold, ...) on the program; its output is JSON for a tree.
    ProcessResult run(const QStringList& arguments) const;
    // The application's whole tree as the reader reads it (a discarded json when it could not be read).
    nlohmann::json tree(const std::string& app) const;

private:
    const XSession& m_x;
    PrivateSessionBus m_bus;
    QProcess m_launcher;
};

// The base of end-to-end tests that read the main window as a screen reader does: skipped without
// at-spi2-core, the accessibility bus started before the test starts the program on it.
class ScreenReaderWindowTest : public AppWindowTest {
protected:
    using AppWindowTest::AppWindowTest;

    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped())
            return;
        if (!ScreenReader::is_installed())
            GTEST_SKIP() << "at-spi2-core is not installed";
        ASSERT_TRUE(m_reader.start());
    }

    ScreenReader m_reader{*s_x};
};

// Every object of a reader's tree, depth first.
void each_object(const nlohmann::json& node, const std::function<void(const nlohmann::json&)>& f);
// The first object with this role and name (a null json when there is none).
nlohmann::json object_named(const nlohmann::json& tree, const std::string& role, const std::string& name);

}  // namespace tolvex::testing
