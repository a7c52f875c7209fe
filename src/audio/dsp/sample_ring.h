#pragma once
// SampleRing: the hand-off of decoded stereo frames from the decode thread (the one producer) to the
// output stage on the device's thread (the one consumer), without locks and without allocation after
// set-up. Each index sits on its own cache line with the other side's cached copy beside it.
// Producer: the decode thread. Consumer: the device callback. allocate() before the ring is shared.
//
// A seek cannot empty the ring from the producer's side (only the consumer moves the read index), so
// the producer publishes a flush instead: "everything before write index W is stale, and the frame at
// W is position P". The consumer applies it before it reads on, and is the only one that turns it
// into a playing position.

#include "audio/dsp/stereo_frame.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace tolvex::audio {

class SampleRing {
public:
    SampleRing() = default;
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    // Producer, before the consumer can see the ring: room for at least `frames` frames (rounded up
    // to a power of two). Any earlier content is dropped.
    void allocate(std::size_t frames);
    std::size_t capacity() const { return m_capacity; }

    // --- Producer side -------------------------------------------------------------------------

    // Appends as many of `frames` as fit; returns how many did.
    [[nodiscard]] std::size_t try_push(std::span<const StereoFrame> frames);

    // Frames the consumer has yet to play, not counting those a published flush makes stale.
    std::size_t producer_size() const;

    // Marks every frame pushed so far as stale; the next pushed frame plays at `position`.
    void flush(std::uint64_t position);

    // --- Consumer side -------------------------------------------------------------------------

    // A read of several frames in one go; end_read() publishes how far it got. It starts from the
    // consumer's cached copy of the write index and re-reads the producer's index only when that copy
    // shows nothing left, so a read that finds frames enough does not touch the producer's index.
    struct Reader {
        const StereoFrame* frames = nullptr;
        const std::atomic<std::uint64_t>* write = nullptr;
        std::uint64_t mask = 0;
        std::uint64_t next = 0;
        std::uint64_t end = 0;

        // Frames readable now; when the cached end is reached, the producer's newest index.
        std::size_t available() {
            if (next == end)
                refresh();
            return static_cast<std::size_t>(end - next);
        }
        bool take(StereoFrame& out) {
            if (available() == 0)
                return false;
            out = frames[next & mask];
            ++next;
            return true;
        }

    private:
        // Pairs with the producer's release in try_push(): the frames are written before they show.
        void refresh() { end = write->load(std::memory_order_acquire); }
    };

    // Applies a flush published since the last call: skips the stale frames and returns the
    // position of the next frame to be read. None when there was no new flush (or one is being
    // written right now; it is then applied by a later call).
    [[nodiscard]] std::optional<std::uint64_t> take_flush();

    Reader begin_read();
    void end_read(const Reader& reader);

    // Frames the consumer could read now (stale frames of an unapplied flush included).
    std::size_t readable() const;

private:
    static constexpr std::size_t CACHE_LINE = 64;

    std::unique_ptr<StereoFrame[]> m_frames;
    std::size_t m_capacity = 0;
    std::uint64_t m_mask = 0;

    // Written by the producer (release), read by the consumer (acquire).
    alignas(CACHE_LINE) std::atomic<std::uint64_t> m_write{0};
    std::uint64_t m_read_cache = 0;        // producer's copy of m_read, re-read when the ring looks full
    std::uint64_t m_last_flush_index = 0;  // producer's copy of the newest flush index

    // Written by the consumer (release), read by the producer (acquire).
    alignas(CACHE_LINE) std::atomic<std::uint64_t> m_read{0};
    std::uint64_t m_write_cache = 0;  // consumer's copy of m_write, re-read when the ring looks empty
    std::uint64_t m_seen_flush_sequence = 0;

    // The flush record, a sequence lock written by the producer only: the sequence is odd while the
    // two values change, and the consumer takes them only when it read the same even sequence
    // before and after.
    alignas(CACHE_LINE) std::atomic<std::uint64_t> m_flush_sequence{0};
    std::atomic<std::uint64_t> m_flush_index{0};
    std::atomic<std::uint64_t> m_flush_position{0};
};

}  // namespace tolvex::audio
