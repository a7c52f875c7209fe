/*
 * Decodes the packets of a stream's first audio track into stereo float frames at one fixed sample
 * rate. open() settles the track, the rate and the codec; decode() then feeds packets and drain()
 * ends the input, both collecting output through receive(), which converts, resamples where needed
 * and calls the sink. flush() clears what the codec and the resampler hold between two stretches
 * of audio. The frame and the sample vectors are members reused from one buffer to the next, so
 * calls on one decoder must not overlap.
 */
#include "audio/stream/stream_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "audio/native/decoder.h"
#include "audio/native/media_input.h"
#include "audio/native/sample_convert.h"

namespace tolvex::audio {

namespace {

using tolvex::audio::av_error_text;
using tolvex::audio::DECODER_MAX_FRAME_SAMPLES;
using tolvex::audio::DECODER_MAX_PACKET_BYTES;
using tolvex::audio::DECODER_MAX_SAMPLE_RATE;

bool is_usable_rate(int rate) {
    return rate > 0 && static_cast<std::uint32_t>(rate) <= DECODER_MAX_SAMPLE_RATE;
}

// A decoder that cannot go on was given what it cannot decode, unless memory ran out.
std::unexpected<StreamError> decoder_error(int code) {
    const StreamErrorKind kind = code == AVERROR(ENOMEM) ? StreamErrorKind::Internal : StreamErrorKind::NotAudio;
    return std::unexpected(StreamError{kind, av_error_text(code)});
}

std::unexpected<StreamError> not_audio(std::string text) {
    return std::unexpected(StreamError{StreamErrorKind::NotAudio, std::move(text)});
}

}  // namespace

// Both calls accept a null pointer, so a decoder that open() gives up halfway is released the same
// way as a complete one.
StreamDecoder::~StreamDecoder() {
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

std::expected<std::unique_ptr<StreamDecoder>, StreamError> StreamDecoder::open(AVFormatContext* format) {
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder());
    decoder->m_stream_index = framework::media::select_first_audio_stream(format);
    if (decoder->m_stream_index < 0)
        return not_audio("no audio track in the stream");
    const AVStream* stream = format->streams[decoder->m_stream_index];
    const AVCodecParameters& parameters = *stream->codecpar;
    if (!is_usable_rate(parameters.sample_rate))
        return not_audio("unsupported sample rate " + std::to_string(parameters.sample_rate));
    // The rate found here is the one the sink is told for the decoder's whole life; buffers that
    // arrive at another rate are resampled to it.
    decoder->m_sample_rate = static_cast<std::uint32_t>(parameters.sample_rate);
    decoder->m_rate.emplace(decoder->m_sample_rate);

    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    // This code is not ENOMEM, so a missing codec is reported as NotAudio.
    if (!codec)
        return decoder_error(AVERROR_DECODER_NOT_FOUND);
    decoder->m_codec = avcodec_alloc_context3(codec);
    decoder->m_frame = av_frame_alloc();
    if (!decoder->m_codec || !decoder->m_frame)
        return decoder_error(AVERROR(ENOMEM));
    int result = avcodec_parameters_to_context(decoder->m_codec, &parameters);
    if (result < 0)
        return decoder_error(result);
    // The codec context does not take the time base from the parameters, so it is set by hand.
    // This and the sample cap have to be in place before avcodec_open2.
    decoder->m_codec->pkt_timebase = stream->time_base;
    decoder->m_codec->max_samples = DECODER_MAX_FRAME_SAMPLES;
    result = avcodec_open2(decoder->m_codec, codec, nullptr);
    if (result < 0)
        return decoder_error(result);
    return decoder;
}

std::expected<void, StreamError> StreamDecoder::decode(const AVPacket& packet, const FrameSink& sink) {
    // Packets of other tracks and oversized ones are passed over as a success, so the caller can
    // hand in whatever it reads without sorting it first.
    if (packet.stream_index != m_stream_index || packet.size > DECODER_MAX_PACKET_BYTES)
        return {};
    const int sent = avcodec_send_packet(m_codec, &packet);
    if (sent == AVERROR_INVALIDDATA)
        return {};  // a damaged packet is skipped without a word, as players do on the air
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return decoder_error(sent);
    return receive(sink);
}

std::expected<void, StreamError> StreamDecoder::drain(const FrameSink& sink) {
    // A null packet tells the codec that no more input follows, so it gives up the frames it was
    // holding back. After this it takes no packets until flush().
    avcodec_send_packet(m_codec, nullptr);
    auto received = receive(sink);
    // What a resampler still holds is the very end.
    m_frames.clear();
    m_rate->flush(m_frames);
    if (received && !m_frames.empty())
        sink(m_sample_rate, m_frames);
    return received;
}

void StreamDecoder::flush() {
    // This also ends the draining state, so decoding can go on after drain(). The resampler is
    // reset with it, or sound from before the break would run into what follows.
    avcodec_flush_buffers(m_codec);
    m_rate->reset();
}

std::expected<void, StreamError> StreamDecoder::receive(const FrameSink& sink) {
    for (;;) {
        const int received = avcodec_receive_frame(m_codec, m_frame);
        // EAGAIN means the codec wants another packet and EOF that draining is done; both are the
        // normal way out of the loop.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        if (received == AVERROR_INVALIDDATA)
            continue;
        if (received < 0)
            return decoder_error(received);
        const AVFrame& frame = *m_frame;
        const int count = frame.nb_samples;
        const int channels = frame.ch_layout.nb_channels;
        // A chained stream may change its rate: each buffer carries its own.
        const bool usable =
            count > 0 && count <= DECODER_MAX_FRAME_SAMPLES && channels > 0 && is_usable_rate(frame.sample_rate);
        // A negative rate would wrap to a huge number here, but the result is used just when
        // usable is true, which requires a rate above 0.
        const auto rate = static_cast<std::uint32_t>(frame.sample_rate);
        const auto format = static_cast<AVSampleFormat>(frame.format);
        m_frames.clear();
        bool converted = false;
        // Opened at 44100, a 44100 buffer is converted straight into m_frames, while a 48000 one
        // goes to m_converted first and is resampled into m_frames.
        if (usable && m_rate->passes_through(rate)) {
            converted = tolvex::audio::append_stereo(m_frames, format, frame.extended_data, channels, 0, count);
        } else if (usable) {
            m_converted.clear();
            converted = tolvex::audio::append_stereo(m_converted, format, frame.extended_data, channels, 0, count) &&
                        m_rate->append(m_converted, rate, m_frames);
        }
        // The samples have been copied out by now, so the codec's buffer is let go before the sink
        // runs.
        av_frame_unref(m_frame);
        // A sink that returns false ends the loop early, and that counts as success, not as an
        // error. Buffers that were unusable or gave no frames are skipped without calling it.
        if (converted && !m_frames.empty() && !sink(m_sample_rate, m_frames))
            return {};
    }
}

}  // namespace tolvex::audio
