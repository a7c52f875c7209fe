#include "audio/native/decode_loop.h"

#include "audio/native/audio_shared.h"
#include "audio/native/decoder.h"
#include "framework/log/log.h"

#include <chrono>
#include <optional>

namespace tolvex::audio {

namespace {

using namespace std::chrono_literals;

// How long the thread sleeps while the ring is full or the file has ended; stop wakes it sooner.
constexpr auto IDLE_SLEEP = 10ms;
// How long it waits for room when a decoded packet did not fit in one go.
constexpr auto ROOM_SLEEP = 2ms;

class DecodeLoop {
public:
    DecodeLoop(Decoder& decoder, AudioShared& shared) : m_decoder(decoder), m_shared(shared) {}

    void run() {
        const std::uint32_t rate = m_decoder.format().sample_rate;
        for (;;) {
            // 1. Stop. (Relaxed: a flag whose value is all it says.)
            if (m_shared.stop_flag.load(std::memory_order_relaxed))
                return;
            // 2. A seek asked by the caller.
            if (const auto request = take_seek_request()) {
                if (!carry_out_seek(request->position_ms, request->number))
                    return;
                continue;
            }
            // 3. The end of the file: only a seek or the stop flag changes anything now. (Relaxed:
            // this thread is the flag's only writer while it runs.) 4. Enough audio ahead. Either
            // way the time goes to the length's work, if there is any, a slice at a time.
            if (m_shared.finished_flag.load(std::memory_order_relaxed) ||
                m_shared.ring.producer_size() > rate * DECODE_AHEAD_SECONDS) {
                if (m_decoder.has_idle_work()) {
                    m_decoder.do_idle_work();
                    publish_length();
                } else {
                    m_shared.sleep_unless_stopped(IDLE_SLEEP);
                }
                continue;
            }
            // 5. The next packet's frames.
            const bool go_on = handle(m_decoder.decode_next());
            publish_length();
            if (!go_on)
                return;
        }
    }

private:
    struct SeekRequest {
        std::uint64_t position_ms = 0;
        std::uint64_t number = 0;  // the seek counter's value with this request: later ones replace it
    };

    // Takes the request and marks the seek as under way in one locked step, so that the output never
    // sees "no seek pending" between the request and the flushed ring.
    std::optional<SeekRequest> take_seek_request() {
        std::lock_guard lock(m_shared.seek_lock);
        if (!m_shared.seek_request)
            return std::nullopt;
        // Relaxed: counted under this lock.
        const SeekRequest request{*m_shared.seek_request, m_shared.seek_counter.load(std::memory_order_relaxed)};
        m_shared.seek_request.reset();
        // Relaxed: set under the seek lock, under which the end check reads it.
        m_shared.seek_in_progress.store(true, std::memory_order_relaxed);
        return request;
    }

    bool carry_out_seek(std::uint64_t position_ms, std::uint64_t number) {
        const auto sought = m_decoder.seek(position_ms);
        if (!sought) {
            framework::log::warn(AUDIO_LOG_TARGET, "seek: " + sought.error());
            // Relaxed, both: the failed seek changed nothing that the end check would have to see, and the
            // position goes back to the playhead, which never moved.
            m_shared.seeks_landed.store(number, std::memory_order_relaxed);
            m_shared.seek_in_progress.store(false, std::memory_order_relaxed);
            return true;
        }
        // The first frames from the new position name the position the ring restarts at.
        const Decoder::Step step = m_decoder.decode_next();
        const std::uint64_t position =
            step.status == Decoder::Status::Frames ? m_decoder.first_position() : m_decoder.next_position();
        // Relaxed: the flush below publishes it to the callback that applies the flush.
        m_shared.seek_flushed.store(number, std::memory_order_relaxed);
        m_shared.ring.flush(position);
        // Relaxed: the release of seek_in_progress below publishes it to the end check.
        m_shared.finished_flag.store(false, std::memory_order_relaxed);
        const bool go_on = handle(step);
        // Pairs with the acquire in the callback's end check: the flush, the cleared (or newly set)
        // finished flag and the first frames come before the seek shows as over.
        m_shared.seek_in_progress.store(false, std::memory_order_release);
        return go_on;
    }

    // Returns false when the loop must end.
    bool handle(const Decoder::Step& step) {
        switch (step.status) {
            case Decoder::Status::Frames:
                push(m_decoder.frames());
                return true;
            // The sets of the finished flag pair with the acquire in the callback's end check: every
            // frame pushed is in the ring before the flag shows.
            case Decoder::Status::EndOfFile:
                m_shared.finished_flag.store(true, std::memory_order_release);
                return true;
            case Decoder::Status::ReadFailed:
                framework::log::warn(AUDIO_LOG_TARGET, "decode: " + step.error);
                m_shared.finished_flag.store(true, std::memory_order_release);
                return true;
            case Decoder::Status::Failed:
                if (!m_shared.stop_flag.load(std::memory_order_relaxed)) {
                    m_shared.finished_flag.store(true, std::memory_order_release);
                    m_shared.post_error(step.error);
                }
                return false;
        }
        return true;
    }

    // Appends the frames, waiting for room; a seek or stop asked meanwhile drops the rest.
    void push(std::span<const StereoFrame> frames) {
        while (!frames.empty()) {
            frames = frames.subspan(m_shared.ring.try_push(frames));
            if (frames.empty())
                return;
            if (!m_shared.sleep_unless_stopped(ROOM_SLEEP) || seek_pending())
                return;
        }
    }

    bool seek_pending() {
        std::lock_guard lock(m_shared.seek_lock);
        return m_shared.seek_request.has_value();
    }

    // Writes the length when the decoder corrected it, and tells the caller.
    void publish_length() {
        const FileLength& length = m_decoder.length();
        if (length.ms() == m_published.ms() && length.exact() == m_published.exact())
            return;
        const bool corrected = length.ms() != m_published.ms();
        m_published = length;
        // Relaxed, all three: values of their own (see AudioShared).
        m_shared.duration_ms.store(length.ms(), std::memory_order_relaxed);
        m_shared.source_kbps.store(m_decoder.kbps(), std::memory_order_relaxed);
        m_shared.duration_exact.store(length.exact(), std::memory_order_relaxed);
        if (!corrected)
            return;
        EngineEvent event;
        event.kind = EngineEvent::Kind::Length;
        event.format = m_decoder.format();
        event.format.duration_ms = length.ms();
        event.format.kbps = m_decoder.kbps();
        m_shared.emit_event(event);
    }

    Decoder& m_decoder;
    AudioShared& m_shared;
    FileLength m_published{m_decoder.length()};
};

}  // namespace

void decode_loop(const std::string& path, const std::shared_ptr<AudioShared>& shared) {
    auto decoder = Decoder::open(path, &shared->stop_flag);
    if (!decoder) {
        // A stop during a slow probe is not a failure. (Relaxed, both: nothing was pushed.)
        if (!shared->stop_flag.load(std::memory_order_relaxed)) {
            shared->finished_flag.store(true, std::memory_order_relaxed);
            shared->post_error(std::move(decoder.error()));
        }
        return;
    }

    // Publish the format, the sample rate last: the output thread opens the device when it sees it,
    // and by then the ring has its room.
    const StreamFormat format = (*decoder)->format();
    // Relaxed: the release of the sample rate below publishes them.
    shared->duration_ms.store(format.duration_ms, std::memory_order_relaxed);
    shared->source_kbps.store(format.kbps, std::memory_order_relaxed);
    shared->source_channels.store(format.channels, std::memory_order_relaxed);
    shared->ring.allocate(static_cast<std::size_t>(format.sample_rate) * RING_SECONDS);
    EngineEvent event;
    event.kind = EngineEvent::Kind::Format;
    event.format = format;
    shared->emit_event(event);
    // Pairs with the acquires of the rate in the output thread and in NativeEngine: the ring's room and
    // the format fields come before it (invariant 2).
    shared->source_rate.store(format.sample_rate, std::memory_order_release);

    DecodeLoop(**decoder, *shared).run();
}

}  // namespace tolvex::audio
