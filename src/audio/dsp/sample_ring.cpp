#include "audio/dsp/sample_ring.h"

#include <algorithm>
#include <bit>

namespace tolvex::audio {

void SampleRing::allocate(std::size_t frames) {
    m_capacity = std::bit_ceil(std::max<std::size_t>(frames, 2));
    m_mask = m_capacity - 1;
    m_frames = std::make_unique<StereoFrame[]>(m_capacity);
    m_write.store(0, std::memory_order_relaxed);
    m_read.store(0, std::memory_order_relaxed);
    m_read_cache = 0;
    m_write_cache = 0;
    m_last_flush_index = 0;
    m_seen_flush_sequence = 0;
    m_flush_sequence.store(0, std::memory_order_relaxed);
    m_flush_index.store(0, std::memory_order_relaxed);
    m_flush_position.store(0, std::memory_order_relaxed);
}

std::size_t SampleRing::try_push(std::span<const StereoFrame> frames) {
    if (m_capacity == 0 || frames.empty())
        return 0;
    const std::uint64_t write = m_write.load(std::memory_order_relaxed);
    std::uint64_t free = m_capacity - (write - m_read_cache);
    if (free < frames.size()) {
        // Pairs with the consumer's release in end_read(): the slots it freed are ours to overwrite.
        m_read_cache = m_read.load(std::memory_order_acquire);
        free = m_capacity - (write - m_read_cache);
    }
    const std::size_t count = std::min<std::size_t>(free, frames.size());
    for (std::size_t i = 0; i < count; ++i)
        m_frames[(write + i) & m_mask] = frames[i];
    // Pairs with the consumer's acquire in begin_read(): the frames are written before they show.
    m_write.store(write + count, std::memory_order_release);
    return count;
}

std::size_t SampleRing::producer_size() const {
    const std::uint64_t write = m_write.load(std::memory_order_relaxed);
    const std::uint64_t read = std::max(m_read.load(std::memory_order_acquire), m_last_flush_index);
    return static_cast<std::size_t>(write - std::min(read, write));
}

void SampleRing::flush(std::uint64_t position) {
    const std::uint64_t index = m_write.load(std::memory_order_relaxed);
    const std::uint64_t sequence = m_flush_sequence.load(std::memory_order_relaxed);
    m_flush_sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    m_flush_index.store(index, std::memory_order_relaxed);
    m_flush_position.store(position, std::memory_order_relaxed);
    // Pairs with the consumer's acquire of the sequence in take_flush().
    m_flush_sequence.store(sequence + 2, std::memory_order_release);
    m_last_flush_index = index;
}

std::optional<std::uint64_t> SampleRing::take_flush() {
    const std::uint64_t before = m_flush_sequence.load(std::memory_order_acquire);
    if (before == m_seen_flush_sequence || (before & 1) != 0)
        return std::nullopt;
    const std::uint64_t index = m_flush_index.load(std::memory_order_relaxed);
    const std::uint64_t position = m_flush_position.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (m_flush_sequence.load(std::memory_order_relaxed) != before)
        return std::nullopt;
    m_seen_flush_sequence = before;
    const std::uint64_t read = m_read.load(std::memory_order_relaxed);
    if (read >= index) {
        // Frames written after the flush were already read: they were the new position's.
        return position + (read - index);
    }
    m_read.store(index, std::memory_order_release);
    return position;
}

SampleRing::Reader SampleRing::begin_read() const {
    Reader reader;
    reader.frames = m_frames.get();
    reader.mask = m_mask;
    reader.next = m_read.load(std::memory_order_relaxed);
    m_write_cache = m_write.load(std::memory_order_acquire);
    reader.end = m_write_cache;
    return reader;
}

void SampleRing::end_read(const Reader& reader) {
    // Pairs with the producer's acquire in try_push(): these slots may now be overwritten.
    m_read.store(reader.next, std::memory_order_release);
}

std::size_t SampleRing::readable() const {
    const std::uint64_t write = m_write.load(std::memory_order_acquire);
    return static_cast<std::size_t>(write - m_read.load(std::memory_order_relaxed));
}

}  // namespace tolvex::audio
