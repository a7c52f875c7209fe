#pragma once
// Collects the events an engine sends from its threads, and lets a test wait for one.
// The sink may be called on any thread; waiting happens on the test thread.

#include "audio/native/engine_types.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tolvex::audio::testing {

class EventRecorder {
public:
    EventRecorder() : m_state(std::make_shared<State>()) {}

    EngineEventSink sink() const {
        return [state = m_state](const EngineEvent& event) {
            {
                std::lock_guard lock(state->lock);
                state->events.push_back(event);
            }
            state->arrived.notify_all();
        };
    }

    // The first event of `kind`, waiting for it up to `limit` (a guard against a hang, not a timing).
    std::optional<EngineEvent> wait_for(EngineEvent::Kind kind,
                                        std::chrono::seconds limit = std::chrono::seconds(30)) const {
        std::unique_lock lock(m_state->lock);
        std::optional<EngineEvent> found;
        m_state->arrived.wait_for(lock, limit, [&] {
            for (const auto& event : m_state->events) {
                if (event.kind == kind) {
                    found = event;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Waits until `n` events of `kind` arrived; returns how many did.
    std::size_t wait_for_count(EngineEvent::Kind kind, std::size_t n,
                               std::chrono::seconds limit = std::chrono::seconds(30)) const {
        std::unique_lock lock(m_state->lock);
        std::size_t seen = 0;
        m_state->arrived.wait_for(lock, limit, [&] {
            seen = 0;
            for (const auto& event : m_state->events)
                seen += event.kind == kind ? 1 : 0;
            return seen >= n;
        });
        return seen;
    }

    std::size_t count(EngineEvent::Kind kind) const {
        std::lock_guard lock(m_state->lock);
        std::size_t n = 0;
        for (const auto& event : m_state->events)
            n += event.kind == kind ? 1 : 0;
        return n;
    }

private:
    struct State {
        mutable std::mutex lock;
        std::condition_variable arrived;
        std::vector<EngineEvent> events;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace tolvex::audio::testing
