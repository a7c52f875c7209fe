#include "audio/stream/stream_shared.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvex::audio {

namespace {

float clean_volume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

StreamShared::StreamShared(float initial_volume, float initial_rate)
    : rate(initial_rate), volume(clean_volume(initial_volume)) {}

void StreamShared::request_stop() {
    {
        std::lock_guard guard(m_wake_lock);
        // Relaxed: a flag whose value is all it says; set under m_wake_lock so a sleeper cannot miss it.
        stop_flag.store(true, std::memory_order_relaxed);
    }
    m_wake.notify_all();
}

bool StreamShared::sleep_unless_stopped(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_wake_lock);
    // Relaxed: the flag is set under m_wake_lock, which orders it with this wait.
    m_wake.wait_for(lock, duration, [this] { return stop_flag.load(std::memory_order_relaxed); });
    return !stop_flag.load(std::memory_order_relaxed);
}

void StreamShared::set_volume(float new_volume) {
    // Relaxed: published by the generation's release below.
    volume.store(clean_volume(new_volume), std::memory_order_relaxed);
    // Pairs with the callback's acquire of the generation: the volume is stored before it moves.
    volume_generation.fetch_add(1, std::memory_order_release);
}

void StreamShared::request_seek(std::uint64_t position_ms) {
    std::lock_guard guard(seek_lock);
    seek_request = position_ms;
    // Relaxed: published by the release of the pending flag below.
    seek_target_ms.store(position_ms, std::memory_order_relaxed);
    // Pairs with the acquire in position_ms(): the asked position is stored before the flag shows.
    seek_pending.store(true, std::memory_order_release);
}

std::optional<std::uint64_t> StreamShared::take_seek() {
    std::lock_guard guard(seek_lock);
    return std::exchange(seek_request, std::nullopt);
}

void StreamShared::finish_seek() {
    std::lock_guard guard(seek_lock);
    // Pairs with the acquire in position_ms(): the base and count of the new position (restart_at())
    // are stored before the asked position stops standing in for them.
    if (!seek_request)
        seek_pending.store(false, std::memory_order_release);
}

void StreamShared::send(WorkerNote note) const {
    if (m_notify)
        m_notify(std::move(note));
}

std::uint64_t StreamShared::position_ms() const {
    // Pairs with the releases in request_seek() and finish_seek().
    if (seek_pending.load(std::memory_order_acquire))
        return seek_target_ms.load(std::memory_order_relaxed);  // relaxed: the acquire above orders it
    // Pairs with the releases in StreamOutput::open() and close(): the base and the count below are
    // at least those set before the rate.
    const std::uint32_t rate_now = source_rate.load(std::memory_order_acquire);
    const std::uint64_t base = base_ms.load(std::memory_order_relaxed);
    if (rate_now == 0)
        return base;
    return base + consumed_frames.load(std::memory_order_relaxed) * 1000 / rate_now;
}

}  // namespace tolvex::audio
