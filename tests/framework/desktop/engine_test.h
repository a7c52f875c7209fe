#pragma once
// What the desktop, network and credential tests share: a fixture that makes the test thread the
// engine thread (as the reactive runtime does in the program), a way to spin the event loop until a
// condition holds, an answer that a service delivers later, and a scoped environment variable.
// Test thread only.

#include "framework/core/engine_thread.h"
#include "support/scoped_variable.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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

// The answer a service's callback delivers: empty until it arrived.
template <typename T, typename Error>
struct Received {
    std::optional<std::expected<T, Error>> answer;
    auto callback() {
        return [this](std::expected<T, Error> value) { answer = std::move(value); };
    }
    bool arrived() const { return answer.has_value(); }
};

// Runs the events already queued, and those they queue, without waiting for anything else.
inline void drain_events() {
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace tolvex::testing
