/*
 * Measures a file's length as the span from its audio stream's start to the furthest packet end
 * seen. The first step opens the reader and picks the stream; later steps carry on where the last
 * one stopped, until the end of the file turns the span into milliseconds.
 */
#include "audio/native/length_scan.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include "audio/native/media_input.h"

#include <algorithm>

namespace tolvex::audio {

LengthScan::LengthScan(std::string path, const std::atomic<bool>* stop) : m_path(std::move(path)), m_stop(stop) {}

LengthScan::~LengthScan() {
    av_packet_free(&m_packet);
}

LengthScan::State LengthScan::step() {
    // Done and Failed are final; without this, a call after Done would find no reader and open the
    // file again.
    if (m_state != State::Going)
        return m_state;
    if (!m_input) {
        auto input = MediaInput::open(m_path, m_stop);
        m_packet = av_packet_alloc();
        if (!input || !m_packet)
            return m_state = State::Failed;
        m_input = std::move(*input);
        m_stream_index = framework::media::select_first_audio_stream(m_input->format());
        if (m_stream_index < 0)
            return m_state = State::Failed;
        const AVStream* stream = m_input->format()->streams[m_stream_index];
        m_start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        m_end = m_start;
    }
    AVFormatContext* format = m_input->format();
    for (int i = 0; i < LENGTH_SCAN_SLICE_PACKETS; ++i) {
        const int read = av_read_frame(format, m_packet);
        if (read == AVERROR_EOF) {
            const AVRational time_base = format->streams[m_stream_index]->time_base;
            // An empty span fails instead of giving a length of 0.
            if (time_base.num <= 0 || time_base.den <= 0 || m_end <= m_start)
                return m_state = State::Failed;
            // With a time base of 1/44100, a span of 441000 gives 441000 * 1000 / 44100 = 10000
            // ms.
            m_length_ms = static_cast<std::uint64_t>(av_rescale_rnd(
                m_end - m_start, static_cast<std::int64_t>(time_base.num) * 1000, time_base.den, AV_ROUND_DOWN));
            m_input.reset();
            return m_state = State::Done;
        }
        // A count broken off by an error would be too short, so it is dropped.
        if (read < 0)
            return m_state = State::Failed;
        if (m_packet->stream_index == m_stream_index && m_packet->duration > 0) {
            // A packet without a time follows the one before it.
            const std::int64_t start = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_end;
            std::int64_t end = 0;
            // Times come from the file, so a sum past 64 bits skips the packet; a packet ending
            // earlier than m_end leaves it unchanged.
            if (!__builtin_add_overflow(start, m_packet->duration, &end))
                m_end = std::max(m_end, end);
        }
        av_packet_unref(m_packet);
    }
    return m_state;
}

}  // namespace tolvex::audio
