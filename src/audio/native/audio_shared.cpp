#include "audio/native/audio_shared.h"

#include <cmath>

namespace tolvex::audio {

std::string_view device_sample_kind_name(DeviceSampleKind kind) {
    return kind == DeviceSampleKind::S16 ? "s16" : "f32";
}

AudioShared::AudioShared(const AudioSettings& initial_settings, const DeckParams& initial_deck, EngineEventSink sink)
    : deck(initial_deck), settings(initial_settings), m_sink(std::move(sink)) {}

void AudioShared::post_error(AudioError error) {
    {
        std::lock_guard lock(error_lock);
        first_error = error;
    }
    // Pairs with the acquire in has_error(): the error is stored before the flag shows.
    has_error_flag.store(true, std::memory_order_release);
    {
        // Wakes an output thread that waits for the sample rate, so it ends without a device.
        std::lock_guard lock(m_wake_lock);
    }
    m_wake.notify_all();
    EngineEvent event;
    event.kind = EngineEvent::Kind::Failed;
    event.error = std::move(error);
    emit_event(event);
}

std::optional<AudioError> AudioShared::error() const {
    std::lock_guard lock(error_lock);
    return first_error;
}

void AudioShared::emit_event(const EngineEvent& event) const {
    if (m_sink)
        m_sink(event);
}

bool AudioShared::sleep_unless_stopped(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_wake_lock);
    // Relaxed: the flag is set under m_wake_lock, which orders it with this wait.
    m_wake.wait_for(lock, duration, [this] { return stop_flag.load(std::memory_order_relaxed); });
    return !stop_flag.load(std::memory_order_relaxed);
}

void AudioShared::request_stop() {
    {
        std::lock_guard lock(m_wake_lock);
        // Relaxed: only the flag's value matters; the threads' work is handed over by their join.
        stop_flag.store(true, std::memory_order_relaxed);
    }
    m_wake.notify_all();
}

std::uint64_t AudioShared::position_ms() const {
    // Pairs with the release of the count in request_seek(): a count seen here brings its target.
    if (seeks_landed.load(std::memory_order_relaxed) < seek_counter.load(std::memory_order_acquire))
        return seek_target_ms.load(std::memory_order_relaxed);
    // Relaxed, all three: values for display, read by any thread; none guards other data here.
    const std::uint32_t rate = source_rate.load(std::memory_order_relaxed);
    if (rate == 0)
        return 0;
    const std::uint64_t consumed = consumed_frames.load(std::memory_order_relaxed);
    const double offset = backward_offset.load(std::memory_order_relaxed);
    const std::uint64_t behind = offset > 0.0 ? static_cast<std::uint64_t>(offset) : 0;
    const std::uint64_t frames = consumed > behind ? consumed - behind : 0;
    // Split so that a huge frame count cannot overflow the multiplication.
    return frames / rate * 1000 + frames % rate * 1000 / rate;
}

void AudioShared::request_seek(std::uint64_t position_ms) {
    {
        std::lock_guard lock(seek_lock);
        seek_request = position_ms;
        // Relaxed: read with the count below, which publishes it.
        seek_target_ms.store(position_ms, std::memory_order_relaxed);
        // Pairs with the acquire in position_ms(). Counted under the lock, so the decode thread that takes
        // this request reads its number with it.
        seek_counter.fetch_add(1, std::memory_order_release);
    }
    // Relaxed: the request travels under the seek lock. The callback sets the end only under that lock,
    // so an end it set before our request is cleared here after it.
    ended_flag.store(false, std::memory_order_relaxed);
}

}  // namespace tolvex::audio
