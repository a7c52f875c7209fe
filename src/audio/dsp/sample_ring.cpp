#include "audio/dsp/sample_ring.h"

#include <algorithm>
#include <bit>

namespace tolvex::audio {

void SampleRing::allocate(std::size_t frames) {
    m_capacity = std::bit_ceil(std::max<std::size_t>(frames, 2));
    m_mask = m_capacity - 1;
    m_frames = std::make_unique<StereoFrame[]>(m_capacity);
    // Relaxed: the ring is not shared yet; whatever shares it later (a thread's start, the device's
    // unpause, a release of the sample rate) publishes these stores with it.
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
    // Relaxed: the producer reads back its own index.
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
    // Relaxed, both: a count to pace the producer; no slot is written on its word (try_push() acquires
    // the read index itself before it overwrites one).
    const std::uint64_t write = m_write.load(std::memory_order_relaxed);
    const std::uint64_t read = std::max(m_read.load(std::memory_order_relaxed), m_last_flush_index);
    return static_cast<std::size_t>(write - std::min(read, write));
}

void SampleRing::flush(std::uint64_t position) {
    // Relaxed: the producer reads back its own index and sequence.
    const std::uint64_t index = m_write.load(std::memory_order_relaxed);
    const std::uint64_t sequence = m_flush_sequence.load(std::memory_order_relaxed);
    m_flush_sequence.store(sequence + 1, std::memory_order_relaxed);
    // Pairs with the consumer's acquire fence in take_flush(): a reader that sees either value below
    // sees the odd sequence too, and so does not take a half-written record.
    std::atomic_thread_fence(std::memory_order_release);
    m_flush_index.store(index, std::memory_order_relaxed);
    m_flush_position.store(position, std::memory_order_relaxed);
    // Pairs with the consumer's acquire of the sequence in take_flush().
    m_flush_sequence.store(sequence + 2, std::memory_order_release);
    m_last_flush_index = index;
}

std::optional<std::uint64_t> SampleRing::take_flush() {
    // Pairs with the producer's last release of the sequence in flush(): an even sequence seen here
    // brings the two values written before it.
    const std::uint64_t before = m_flush_sequence.load(std::memory_order_acquire);
    if (before == m_seen_flush_sequence || (before & 1) != 0)
        return std::nullopt;
    // Relaxed: the sequence's acquire above and the fence below order them.
    const std::uint64_t index = m_flush_index.load(std::memory_order_relaxed);
    const std::uint64_t position = m_flush_position.load(std::memory_order_relaxed);
    // Pairs with the producer's release fence in flush(): when the values read above came from a
    // newer flush, the re-read below sees that flush's odd or newer sequence.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (m_flush_sequence.load(std::memory_order_relaxed) != before)
        return std::nullopt;
    m_seen_flush_sequence = before;
    // Relaxed: the consumer reads back its own index.
    const std::uint64_t read = m_read.load(std::memory_order_relaxed);
    if (read >= index) {
        // Frames written after the flush were already read: they were the new position's.
        return position + (read - index);
    }
    // Pairs with the producer's acquire in try_push(), as end_read() does: the slots this thread read
    // before may now be overwritten. (A relaxed store here would not carry end_read()'s release.)
    m_read.store(index, std::memory_order_release);
    return position;
}

SampleRing::Reader SampleRing::begin_read() {
    Reader reader;
    reader.frames = m_frames.get();
    reader.write = &m_write;
    reader.mask = m_mask;
    // Relaxed: the consumer reads back its own index.
    reader.next = m_read.load(std::memory_order_relaxed);
    // A flush may have moved the read index past the cached end: the reader then looks again.
    reader.end = std::max(m_write_cache, reader.next);
    return reader;
}

void SampleRing::end_read(const Reader& reader) {
    m_write_cache = reader.end;
    // Pairs with the producer's acquire in try_push(): these slots may now be overwritten.
    m_read.store(reader.next, std::memory_order_release);
}

std::size_t SampleRing::readable() const {
    // Relaxed, both: a count only. Whoever goes on to read the frames acquires the write index itself
    // (Reader::refresh()); a finished flag acquired before this call makes the count final.
    const std::uint64_t write = m_write.load(std::memory_order_relaxed);
    return static_cast<std::size_t>(write - m_read.load(std::memory_order_relaxed));
}

}  // namespace tolvex::audio
