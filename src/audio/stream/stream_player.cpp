#include "audio/stream/stream_player.h"

#include "audio/stream/ffmpeg_stream_player.h"
#include "framework/core/engine_thread.h"

#include <chrono>
#include <utility>

namespace tolvex::audio {

namespace {

// Engine thread only, like every player.
StreamPlayerFactory& installed_factory() {
    static StreamPlayerFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<StreamPlayer> make_stream_player() {
    framework::core::require_engine_thread();
    if (const auto& factory = installed_factory())
        return factory();
    return std::make_unique<FfmpegStreamPlayer>();
}

ScopedStreamPlayerFactory::ScopedStreamPlayerFactory(StreamPlayerFactory factory)
    : m_previous(std::exchange(installed_factory(), std::move(factory))) {}

ScopedStreamPlayerFactory::~ScopedStreamPlayerFactory() {
    installed_factory() = std::move(m_previous);
}

framework::tasks::Task<StreamEvent> next_stream_event(StreamPlayer& player) {
    // The wait has no deadline of its own; the hour only bounds one wait of the loop.
    constexpr auto ROUND = std::chrono::hours(1);
    for (;;) {
        auto poll = [&player](const framework::tasks::Waker& waker) { return player.take_event(waker); };
        std::optional<StreamEvent> event = co_await framework::tasks::wake_or_deadline(ROUND, poll);
        if (event)
            co_return std::move(*event);
    }
}

}  // namespace tolvex::audio
