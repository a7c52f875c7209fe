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
        // Pairs with the acquire in is_stopped(): whoever sees the flag sees what came before it.
        stop_flag.store(true, std::memory_order_release);
    }
    m_wake.notify_all();
}

bool StreamShared::sleep_unless_stopped(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_wake_lock);
    m_wake.wait_for(lock, duration, [this] { return stop_flag.load(std::memory_order_acquire); });
    return !stop_flag.load(std::memory_order_acquire);
}

void StreamShared::set_volume(float new_volume) {
    volume.store(clean_volume(new_volume), std::memory_order_relaxed);
    // Pairs with the callback's acquire of the generation: the volume is stored before it moves.
    volume_generation.fetch_add(1, std::memory_order_release);
}

void StreamShared::request_seek(std::uint64_t position_ms) {
    std::lock_guard guard(seek_lock);
    seek_request = position_ms;
    seek_target_ms.store(position_ms, std::memory_order_relaxed);
    seek_pending.store(true, std::memory_order_release);
}

std::optional<std::uint64_t> StreamShared::take_seek() {
    std::lock_guard guard(seek_lock);
    return std::exchange(seek_request, std::nullopt);
}

void StreamShared::finish_seek() {
    std::lock_guard guard(seek_lock);
    if (!seek_request)
        seek_pending.store(false, std::memory_order_release);
}

void StreamShared::send(WorkerNote note) const {
    if (m_notify)
        m_notify(std::move(note));
}

std::uint64_t StreamShared::position_ms() const {
    if (seek_pending.load(std::memory_order_acquire))
        return seek_target_ms.load(std::memory_order_relaxed);
    const std::uint32_t rate_now = source_rate.load(std::memory_order_acquire);
    const std::uint64_t base = base_ms.load(std::memory_order_relaxed);
    if (rate_now == 0)
        return base;
    return base + consumed_frames.load(std::memory_order_relaxed) * 1000 / rate_now;
}

}  // namespace tolvex::audio
