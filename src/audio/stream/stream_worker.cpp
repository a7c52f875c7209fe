#include "audio/stream/stream_worker.h"

#include <chrono>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include "audio/stream/stream_decoder.h"
#include "audio/stream/stream_output.h"
#include "audio/stream/stream_shared.h"
#include "framework/log/log.h"

namespace tolvex::audio {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view LOG_TARGET = "kyv_app_tolvex::audio::stream";
constexpr auto RING_FULL_POLL = 10ms;
constexpr auto PLAY_OUT_POLL = 20ms;
// After the ring has run empty, the device still holds about one buffer: let it sound before closing.
constexpr auto DEVICE_TAIL = 100ms;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

class Worker {
public:
    Worker(StreamShared& shared, StreamInput& input, StreamDecoder& decoder)
        : m_shared(shared), m_input(input), m_decoder(decoder), m_output(shared) {}

    void run();

private:
    enum class Phase { Reading, PlayingOut, Done };

    Phase read_step(AVPacket& packet);
    Phase play_out_step();
    void carry_out_seek(std::uint64_t position_ms);
    bool queue(std::uint32_t rate, std::span<const tolvex::audio::StereoFrame> frames);
    void fail(StreamError error);

    StreamShared& m_shared;
    StreamInput& m_input;
    StreamDecoder& m_decoder;
    StreamOutput m_output;
    FrameSink m_sink = [this](std::uint32_t rate, std::span<const tolvex::audio::StereoFrame> frames) {
        return queue(rate, frames);
    };
    bool m_failed = false;
};

void Worker::fail(StreamError error) {
    if (m_failed || m_shared.is_stopped())
        return;
    m_failed = true;
    m_shared.send(WorkerNote::failed(std::move(error)));
}

void Worker::run() {
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return fail({StreamErrorKind::Internal, "out of memory"});
    Phase phase = Phase::Reading;
    while (phase != Phase::Done && !m_shared.is_stopped() && !m_failed) {
        if (const auto seek = m_shared.take_seek()) {
            carry_out_seek(*seek);
            phase = Phase::Reading;
            continue;
        }
        phase = phase == Phase::Reading ? read_step(*packet) : play_out_step();
    }
    m_output.close();
}

// 1. One packet: its title news, its audio into the ring; the end of the input starts the play-out.
Worker::Phase Worker::read_step(AVPacket& packet) {
    const int read = m_input.read_packet(&packet);
    if (auto title = m_input.take_new_title())
        m_shared.send({WorkerNote::Kind::Title, 0, false, std::move(*title)});
    if (read == AVERROR_EOF) {
        if (m_input.duration_ms() == 0) {
            // A live stream has no end of its own: its server dropped it.
            fail({StreamErrorKind::Lost, STREAM_CLOSED_TEXT});
            return Phase::Done;
        }
        if (auto drained = m_decoder.drain(m_sink); !drained)
            fail(std::move(drained.error()));
        // Pairs with the callback's acquire: the drained frames are in the ring before the flag shows.
        m_shared.finished.store(true, std::memory_order_release);
        return Phase::PlayingOut;
    }
    if (read < 0) {
        if (!m_shared.is_stopped()) {
            StreamError error = m_input.read_error(read);
            fail({error.kind, "the connection was lost: " + error.message});
        }
        return Phase::Done;
    }
    auto decoded = m_decoder.decode(packet, m_sink);
    av_packet_unref(&packet);
    if (!decoded)
        fail(std::move(decoded.error()));
    return Phase::Reading;
}

// 2. After the end of a finite stream: wait until everything has sounded, then report the end.
Worker::Phase Worker::play_out_step() {
    if (m_output.is_open() && m_shared.ring.producer_size() > 0) {
        m_shared.sleep_unless_stopped(PLAY_OUT_POLL);
        return Phase::PlayingOut;
    }
    if (m_output.is_open() && !m_shared.sleep_unless_stopped(DEVICE_TAIL))
        return Phase::Done;
    // Relaxed: only the flag's value matters; the seek itself is taken under its lock.
    if (m_shared.seek_pending.load(std::memory_order_relaxed))
        return Phase::PlayingOut;  // a seek came in meanwhile: the loop carries it out
    m_shared.send({WorkerNote::Kind::Ended, 0, false, {}});
    return Phase::Done;
}

// 3. A seek, where the stream allows one; otherwise the position simply stays. The header's duration
// is not a bound: it may be short of the sound (a FLAC whose total was cut, an MP3 timed by its first
// frame), and a seek past the real end just ends the stream.
void Worker::carry_out_seek(std::uint64_t position_ms) {
    if (m_input.is_seekable()) {
        if (auto sought = m_input.seek(position_ms, m_decoder.stream_index()); sought) {
            m_decoder.flush();
            // Relaxed: nothing rides on a cleared flag; the ring's flush in restart_at() resets the rest.
            m_shared.finished.store(false, std::memory_order_relaxed);
            m_output.restart_at(position_ms);
        } else {
            framework::log::warn(LOG_TARGET, "stream seek: " + sought.error());
        }
    }
    m_shared.finish_seek();
}

// Queues decoded audio, waiting while the ring is full; false drops the rest (stop or seek).
bool Worker::queue(std::uint32_t rate, std::span<const tolvex::audio::StereoFrame> frames) {
    if (auto ready = m_output.ensure_open(rate); !ready) {
        fail(std::move(ready.error()));
        return false;
    }
    while (!frames.empty()) {
        // Relaxed: only the flag's value matters; the seek itself is taken under its lock.
        if (m_shared.is_stopped() || m_shared.seek_pending.load(std::memory_order_relaxed))
            return false;
        const std::size_t pushed = m_shared.ring.try_push(frames);
        frames = frames.subspan(pushed);
        if (!frames.empty())
            m_shared.sleep_unless_stopped(RING_FULL_POLL);
    }
    return true;
}

}  // namespace

void run_stream_worker(const std::string& address, const std::shared_ptr<StreamShared>& shared,
                       StreamTimeouts timeouts) {
    // 1. The stream, opened again after a failure that may pass; one that stays is told at once.
    std::unique_ptr<StreamInput> input;
    for (int attempt = 1; !input; ++attempt) {
        auto opened = StreamInput::open(address, *shared, timeouts);
        if (shared->is_stopped())
            return;
        if (opened) {
            input = std::move(*opened);
            break;
        }
        if (!worth_opening_again(opened.error().kind) || attempt >= STREAM_OPEN_ATTEMPTS) {
            shared->send(WorkerNote::failed(std::move(opened.error())));
            return;
        }
        framework::log::info(LOG_TARGET, "stream open: " + opened.error() + "; trying again");
        if (!shared->sleep_unless_stopped(timeouts.retry_pause))
            return;
    }
    // 2. Its audio track.
    auto decoder = StreamDecoder::open(input->format());
    if (!decoder) {
        if (!shared->is_stopped())
            shared->send(WorkerNote::failed(std::move(decoder.error())));
        return;
    }
    shared->send({WorkerNote::Kind::Opened, input->duration_ms(), input->is_seekable(), {}});
    if (auto title = input->take_new_title())
        shared->send({WorkerNote::Kind::Title, 0, false, std::move(*title)});
    Worker worker(*shared, *input, **decoder);
    worker.run();
}

bool worth_opening_again(StreamErrorKind kind) {
    // Of the failures that may pass, no connection has been tried again by FFmpeg's own reconnects for
    // a while already, and a time-out has waited as long as a listener will.
    return is_passing(kind) && kind != StreamErrorKind::Unreachable && kind != StreamErrorKind::TimedOut;
}

}  // namespace tolvex::audio
