#pragma once
// What the desktop, network and credential tests share: a fixture that makes the test thread the
// engine thread (as the reactive runtime does in the program), a way to spin the event loop until a
// condition holds, and a scoped environment variable.
// Test thread only.

#include "framework/core/engine_thread.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace tolvex::testing {

class EngineThreadTest : public ::testing::Test {
protected:
    void SetUp() override { framework::core::mark_engine_thread(true); }
    void TearDown() override { framework::core::mark_engine_thread(false); }
};

// Runs the event loop until `done` holds; false when `timeout_ms` passed first (a safety bound, not a
// measured time).
inline bool spin_until(const std::function<bool()>& done, int timeout_ms = 10000) {
    return QTest::qWaitFor(done, timeout_ms);
}

// Runs the events already queued, and those they queue, without waiting for anything else.
inline void drain_events() {
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Sets (or, with nothing, unsets) an environment variable for the lifetime of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_previous)
            ::setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

}  // namespace tolvex::testing
