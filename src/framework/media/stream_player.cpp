#include "framework/media/stream_player.h"

#include <chrono>
#include <utility>

#include "framework/core/engine_thread.h"
#include "framework/media/ffmpeg_stream_player.h"

namespace framework::media {

namespace {

// Engine thread only, like every player.
StreamPlayerFactory& installed_factory() {
    static StreamPlayerFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<StreamPlayer> make_stream_player() {
    core::require_engine_thread();
    if (const auto& factory = installed_factory())
        return factory();
    return std::make_unique<FfmpegStreamPlayer>();
}

ScopedStreamPlayerFactory::ScopedStreamPlayerFactory(StreamPlayerFactory factory)
    : m_previous(std::exchange(installed_factory(), std::move(factory))) {}

ScopedStreamPlayerFactory::~ScopedStreamPlayerFactory() { installed_factory() = std::move(m_previous); }

tasks::Task<StreamEvent> next_stream_event(StreamPlayer& player) {
    // The wait has no deadline of its own; the hour only bounds one wait of the loop.
    constexpr auto ROUND = std::chrono::hours(1);
    for (;;) {
        auto poll = [&player](const tasks::Waker& waker) { return player.take_event(waker); };
        std::optional<StreamEvent> event = co_await tasks::wake_or_deadline(ROUND, poll);
        if (event)
            co_return std::move(*event);
    }
}

}  // namespace framework::media
