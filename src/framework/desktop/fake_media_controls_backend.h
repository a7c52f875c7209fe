#pragma once
// FakeMediaControlsBackend: media controls for tests. It records every publish with its changes,
// answers the live position as a system would read it, and lets the test press the system's buttons,
// which land on the command queue exactly as the real controls' do.
// Engine thread (the test's thread).

#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/media_controls_backend.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace framework::desktop {

class FakeMediaControlsBackend final : public MediaControlsBackend {
public:
    struct Published {
        MediaSessionState state;
        MediaChanges changes = 0;
    };

    explicit FakeMediaControlsBackend(MediaCommandQueue& commands) : m_commands(commands) {}

    void set_available(bool is_available) { m_is_available = is_available; }
    // A button of the system's controls.
    bool press(MediaCommand command) { return m_commands.push(command); }

    const std::vector<Published>& published() const { return m_published; }
    void clear() { m_published.clear(); }
    // The position a system reading now would see (µs).
    std::int64_t read_position_us() const { return m_position_source ? m_position_source() : 0; }

    bool is_available() const override { return m_is_available; }
    void set_position_source(std::function<std::int64_t()> source) override { m_position_source = std::move(source); }
    void publish(const MediaSessionState& state, MediaChanges changes) override {
        m_published.push_back(Published{state, changes});
    }

private:
    MediaCommandQueue& m_commands;
    bool m_is_available = true;
    std::vector<Published> m_published;
    std::function<std::int64_t()> m_position_source;
};

}  // namespace framework::desktop
