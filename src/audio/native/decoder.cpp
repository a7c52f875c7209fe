#include "audio/native/decoder.h"

#include <algorithm>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include "audio/native/media_input.h"
#include "audio/native/sample_convert.h"

namespace tolvex::audio {

namespace {

// Lossy codecs carry state from one frame to the next (MDCT overlap, the MP3 bit reservoir; an MP3
// decoder's first frame after a seek is silent), so they decode a little before a seek target and the
// target itself comes out clean; this covers three MP3 frames and the AAC and Vorbis overlaps.
// Lossless codecs (PCM, FLAC, ALAC) need none. FFmpeg marks nearly every audio codec intra-only,
// so that flag cannot tell them apart.
constexpr std::int64_t WARM_UP_FRAMES = 4096;

std::int64_t warm_up_frames_for(const AVCodecParameters& parameters) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters.codec_id);
    const bool lossless = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS);
    const std::int64_t preroll = std::max(0, parameters.seek_preroll);
    return lossless ? preroll : std::max(preroll, WARM_UP_FRAMES);
}

}  // namespace

Decoder::~Decoder() {
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
}

std::expected<std::unique_ptr<Decoder>, std::string> Decoder::open(const std::string& path,
                                                                   const std::atomic<bool>* stop) {
    auto input = MediaInput::open(path, stop);
    if (!input)
        return std::unexpected(input.error());
    std::unique_ptr<Decoder> decoder(new Decoder());
    decoder->m_input = std::move(*input);
    AVFormatContext* format = decoder->m_input->format();

    // The first audio stream; every other stream is not even read.
    decoder->m_stream_index = framework::media::select_first_audio_stream(format);
    if (decoder->m_stream_index < 0)
        return std::unexpected("no audio track");
    AVStream* stream = format->streams[decoder->m_stream_index];
    const AVCodecParameters& parameters = *stream->codecpar;

    // Duration from the stream's own length in its time base, truncated to ms; the bit rate from the
    // file's size over it (bits per ms are kbit/s).
    StreamFormat& out = decoder->m_format;
    const AVRational time_base = stream->time_base;
    if (time_base.num > 0 && time_base.den > 0) {
        decoder->m_time_base_num = time_base.num;
        decoder->m_time_base_den = time_base.den;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
            out.duration_ms = static_cast<std::uint64_t>(av_rescale_rnd(
                stream->duration, static_cast<std::int64_t>(time_base.num) * 1000, time_base.den, AV_ROUND_DOWN));
        }
    }
    if (out.duration_ms > 0) {
        const std::uint64_t kbps = decoder->m_input->size_bytes() * 8 / out.duration_ms;
        out.kbps = static_cast<std::uint32_t>(std::min<std::uint64_t>(kbps, std::numeric_limits<std::uint32_t>::max()));
    }
    out.channels =
        parameters.ch_layout.nb_channels > 0 ? static_cast<std::uint32_t>(parameters.ch_layout.nb_channels) : 2;
    if (parameters.sample_rate <= 0)
        return std::unexpected("unknown sample rate");
    if (static_cast<std::uint32_t>(parameters.sample_rate) > DECODER_MAX_SAMPLE_RATE)
        return std::unexpected("unsupported sample rate " + std::to_string(parameters.sample_rate));
    out.sample_rate = static_cast<std::uint32_t>(parameters.sample_rate);
    decoder->m_start_pts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    decoder->m_warm_up_frames = warm_up_frames_for(parameters);

    // The decoder, with the per-buffer sample cap.
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (!codec)
        return std::unexpected(av_error_text(AVERROR_DECODER_NOT_FOUND));
    decoder->m_codec = avcodec_alloc_context3(codec);
    if (!decoder->m_codec)
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    int result = avcodec_parameters_to_context(decoder->m_codec, &parameters);
    if (result < 0)
        return std::unexpected(av_error_text(result));
    decoder->m_codec->pkt_timebase = time_base;
    decoder->m_codec->max_samples = DECODER_MAX_FRAME_SAMPLES;
    result = avcodec_open2(decoder->m_codec, codec, nullptr);
    if (result < 0)
        return std::unexpected(av_error_text(result));
    decoder->m_packet = av_packet_alloc();
    decoder->m_frame = av_frame_alloc();
    if (!decoder->m_packet || !decoder->m_frame)
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    return decoder;
}

Decoder::Step Decoder::decode_next() {
    m_frames.clear();
    Step step;
    for (;;) {
        // 1. Whatever the decoder has ready.
        if (take_decoded_frames(step))
            return step;
        if (m_drained) {
            if (!m_read_error.empty())
                return {Status::ReadFailed, m_read_error};
            return {Status::EndOfFile, {}};
        }
        if (m_draining) {
            m_drained = true;  // the drained decoder had nothing more
            continue;
        }

        // 2. The next packet of our stream.
        const int read = av_read_frame(m_input->format(), m_packet);
        if (read < 0) {
            // The end of the file, or a file that cannot be read on: what the decoder holds still plays.
            if (read != AVERROR_EOF && read != AVERROR_EXIT)
                m_read_error = av_error_text(read);
            start_draining();
            continue;
        }
        const bool ours = m_packet->stream_index == m_stream_index && m_packet->size <= DECODER_MAX_PACKET_BYTES;
        if (!ours) {
            av_packet_unref(m_packet);
            continue;
        }
        const int sent = avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
        if (sent == AVERROR_INVALIDDATA)
            continue;  // a damaged packet is skipped without a word
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return {Status::Failed, av_error_text(sent)};
    }
}

void Decoder::start_draining() {
    m_draining = true;
    avcodec_send_packet(m_codec, nullptr);
}

bool Decoder::take_decoded_frames(Step& step) {
    for (;;) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == AVERROR(EAGAIN))
            break;
        if (received == AVERROR_EOF) {
            m_drained = m_draining;
            break;
        }
        if (received == AVERROR_INVALIDDATA)
            continue;
        if (received < 0) {
            step = {Status::Failed, av_error_text(received)};
            return true;
        }
        append_frame(*m_frame);
        av_frame_unref(m_frame);
    }
    if (m_frames.empty())
        return false;
    step = {Status::Frames, {}};
    return true;
}

std::int64_t Decoder::frame_start(const AVFrame& frame) const {
    std::int64_t pts = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE || m_time_base_num <= 0)
        return static_cast<std::int64_t>(m_next_position);
    const AVRational time_base{m_time_base_num, m_time_base_den};
    const AVRational frames{1, static_cast<int>(m_format.sample_rate)};
    return av_rescale_q(pts - m_start_pts, time_base, frames);
}

bool Decoder::append_frame(const AVFrame& frame) {
    const int count = frame.nb_samples;
    const int channels = frame.ch_layout.nb_channels;
    if (count <= 0 || count > DECODER_MAX_FRAME_SAMPLES || channels <= 0)
        return false;
    const std::int64_t start = frame_start(frame);
    const std::int64_t skip = m_drop_until ? std::clamp<std::int64_t>(*m_drop_until - start, 0, count) : 0;
    m_next_position = static_cast<std::uint64_t>(std::max<std::int64_t>(start + count, 0));
    if (skip == count)
        return true;
    const std::size_t before = m_frames.size();
    if (!append_stereo(m_frames, static_cast<AVSampleFormat>(frame.format), frame.extended_data, channels,
                       static_cast<int>(skip), count - static_cast<int>(skip)))
        return false;
    if (before == 0)
        m_first_position = static_cast<std::uint64_t>(start + skip);
    // Past the target: later timestamps are trusted as they come, even if a broken file steps back.
    m_drop_until.reset();
    return true;
}

std::expected<void, std::string> Decoder::seek(std::uint64_t position_ms) {
    const std::int64_t rate = m_format.sample_rate;
    const auto ms =
        static_cast<std::int64_t>(std::min<std::uint64_t>(position_ms, std::numeric_limits<std::int64_t>::max() / 2));
    const std::int64_t target = av_rescale_rnd(ms, rate, 1000, AV_ROUND_DOWN);
    const std::int64_t start = std::max<std::int64_t>(0, target - m_warm_up_frames);

    AVFormatContext* format = m_input->format();
    std::int64_t timestamp = start;
    if (m_time_base_num > 0) {
        timestamp = m_start_pts + av_rescale_q_rnd(start, AVRational{1, static_cast<int>(rate)},
                                                   AVRational{m_time_base_num, m_time_base_den}, AV_ROUND_DOWN);
    }
    // Land at or before the point; a demuxer that cannot promise that gets the plain backward seek.
    int result =
        avformat_seek_file(format, m_stream_index, std::numeric_limits<std::int64_t>::min(), timestamp, timestamp, 0);
    if (result < 0)
        result = av_seek_frame(format, m_stream_index, timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        return std::unexpected(av_error_text(result));

    avcodec_flush_buffers(m_codec);
    m_draining = false;
    m_drained = false;
    m_read_error.clear();
    m_frames.clear();
    m_drop_until = target;
    m_next_position = static_cast<std::uint64_t>(start);
    m_first_position = static_cast<std::uint64_t>(target);
    return {};
}

}  // namespace tolvex::audio
