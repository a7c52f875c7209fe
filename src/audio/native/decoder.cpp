#include "audio/native/decoder.h"

#include <algorithm>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include "audio/native/length_scan.h"
#include "audio/native/media_input.h"
#include "audio/native/ogg_length.h"
#include "audio/native/sample_convert.h"

namespace tolvex::audio {

namespace {

// Lossy codecs carry state from one frame to the next (MDCT overlap, the MP3 bit reservoir; an MP3
// decoder's first frame after a seek is silent), so they decode a little before a seek target and the
// target itself comes out clean; this covers three MP3 frames and the AAC and Vorbis overlaps.
// Lossless codecs (PCM, FLAC, ALAC) need none. FFmpeg marks nearly every audio codec intra-only,
// so that flag cannot tell them apart.
constexpr std::int64_t WARM_UP_FRAMES = 4096;

constexpr const char* NO_LINK_TEXT = "no link holds that position";
constexpr const char* TAIL_TEXT = "that position lies among links past the ones that can be sought";

// Opus counts its granule positions, and its pre-skip, at 48 kHz whatever rate it was made at.
constexpr int OPUS_GRANULE_RATE = 48000;

std::int64_t warm_up_frames_for(const AVCodecParameters& parameters) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters.codec_id);
    const bool lossless = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS);
    const std::int64_t preroll = std::max(0, parameters.seek_preroll);
    return lossless ? preroll : std::max(preroll, WARM_UP_FRAMES);
}

bool is_ogg(const AVFormatContext& format) {
    return format.iformat && std::string_view(format.iformat->name) == "ogg";
}

}  // namespace

// One opened input with its decoder: the whole file, or one link of a chained file.
struct DecoderLink {
    ~DecoderLink() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }

    std::unique_ptr<MediaInput> input;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream_index = -1;
    AVRational time_base{0, 1};  // {0, 1} when the stream has none
    std::int64_t start_pts = 0;
    std::int64_t duration = AV_NOPTS_VALUE;  // in the time base, as the container states it
    std::int64_t warm_up_frames = 0;
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::uint64_t window_offset = 0;   // where the input's bytes start in the file
    std::uint64_t picture_bytes = 0;   // the embedded pictures' (covers in the tags), which are no sound
    bool guessed_by_bit_rate = false;  // FFmpeg timed the stream by its first frame's bit rate

    bool has_time_base() const { return time_base.num > 0 && time_base.den > 0; }

    // The stated duration, in frames at `rate` (none without one).
    std::optional<std::uint64_t> frames_at(std::uint32_t out_rate) const {
        if (!has_time_base() || duration == AV_NOPTS_VALUE || duration <= 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(
            av_rescale_q_rnd(duration, time_base, AVRational{1, static_cast<int>(out_rate)}, AV_ROUND_DOWN));
    }
};

namespace {

std::expected<std::unique_ptr<DecoderLink>, AudioError> open_input(const std::string& path,
                                                                   const std::atomic<bool>* stop,
                                                                   framework::media::FileWindow window) {
    auto input = MediaInput::open(path, stop, window);
    if (!input)
        return std::unexpected(std::move(input.error()));
    auto link = std::make_unique<DecoderLink>();
    link->input = std::move(*input);
    link->window_offset = link->input->file().window_offset();
    AVFormatContext* format = link->input->format();

    // The first audio stream; every other stream is not even read.
    link->stream_index = framework::media::select_first_audio_stream(format);
    if (link->stream_index < 0)
        return std::unexpected(AudioError{AudioErrorKind::NoSound, "no audio track"});
    AVStream* stream = format->streams[link->stream_index];
    const AVCodecParameters& parameters = *stream->codecpar;
    if (stream->time_base.num > 0 && stream->time_base.den > 0) {
        link->time_base = stream->time_base;
        link->duration = stream->duration;
        // Matroska and WebM state their length for the whole file only.
        if ((link->duration == AV_NOPTS_VALUE || link->duration <= 0) && format->duration > 0)
            link->duration = av_rescale_q(format->duration, AV_TIME_BASE_Q, stream->time_base);
        // An Ogg Opus stream's last granule counts the pre-skip, which the codec drops and which plays
        // no time: over a chain of short links it would add up to minutes.
        if (is_ogg(*format) && parameters.codec_id == AV_CODEC_ID_OPUS && parameters.initial_padding > 0 &&
            link->duration != AV_NOPTS_VALUE && link->duration > 0) {
            const std::int64_t padding =
                av_rescale_q(parameters.initial_padding, AVRational{1, OPUS_GRANULE_RATE}, stream->time_base);
            link->duration = std::max<std::int64_t>(0, link->duration - padding);
        }
        // An Ogg stream's length is its granules', which its bytes must be able to hold.
        if (is_ogg(*format) &&
            !ogg_length_fits(parameters.codec_id, parameters.sample_rate, link->duration, link->time_base,
                             link->input->file().size_bytes()))
            link->duration = AV_NOPTS_VALUE;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* other = format->streams[i];
        if ((other->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 && other->attached_pic.size > 0)
            link->picture_bytes += static_cast<std::uint64_t>(other->attached_pic.size);
    }
    link->guessed_by_bit_rate = format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    link->channels =
        parameters.ch_layout.nb_channels > 0 ? static_cast<std::uint32_t>(parameters.ch_layout.nb_channels) : 2;
    if (parameters.sample_rate <= 0)
        return std::unexpected(AudioError{AudioErrorKind::Unsupported, "unknown sample rate"});
    if (static_cast<std::uint32_t>(parameters.sample_rate) > DECODER_MAX_SAMPLE_RATE)
        return std::unexpected(AudioError{AudioErrorKind::Unsupported,
                                          "unsupported sample rate " + std::to_string(parameters.sample_rate)});
    link->rate = static_cast<std::uint32_t>(parameters.sample_rate);
    link->start_pts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    link->warm_up_frames = warm_up_frames_for(parameters);
    return link;
}

// The link's decoder, with the per-buffer sample cap.
std::expected<void, AudioError> open_codec(DecoderLink& link) {
    const AVStream* stream = link.input->format()->streams[link.stream_index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return std::unexpected(av_audio_error(AVERROR_DECODER_NOT_FOUND));
    link.codec = avcodec_alloc_context3(codec);
    if (!link.codec)
        return std::unexpected(av_audio_error(AVERROR(ENOMEM)));
    int result = avcodec_parameters_to_context(link.codec, stream->codecpar);
    if (result < 0)
        return std::unexpected(av_audio_error(result));
    link.codec->pkt_timebase = stream->time_base;
    link.codec->max_samples = DECODER_MAX_FRAME_SAMPLES;
    result = avcodec_open2(link.codec, codec, nullptr);
    if (result < 0)
        return std::unexpected(av_audio_error(result));
    link.packet = av_packet_alloc();
    link.frame = av_frame_alloc();
    if (!link.packet || !link.frame)
        return std::unexpected(av_audio_error(AVERROR(ENOMEM)));
    return {};
}

std::expected<std::unique_ptr<DecoderLink>, AudioError> open_decoding(const std::string& path,
                                                                      const std::atomic<bool>* stop,
                                                                      framework::media::FileWindow window) {
    auto link = open_input(path, stop, window);
    if (!link)
        return link;
    if (auto opened = open_codec(**link); !opened)
        return std::unexpected(std::move(opened.error()));
    return link;
}

}  // namespace

Decoder::~Decoder() = default;

std::expected<std::unique_ptr<Decoder>, AudioError> Decoder::open(const std::string& path,
                                                                  const std::atomic<bool>* stop) {
    auto link = open_decoding(path, stop, {});
    if (!link)
        return std::unexpected(std::move(link.error()));
    std::unique_ptr<Decoder> decoder(new Decoder());
    decoder->m_path = path;
    decoder->m_stop = stop;
    decoder->m_link = std::move(*link);
    if (is_ogg(*decoder->m_link->input->format())) {
        if (auto chained = decoder->open_links(); !chained)
            return std::unexpected(std::move(chained.error()));
    }

    const DecoderLink& first = *decoder->m_link;
    StreamFormat& out = decoder->m_format;
    out.sample_rate = first.rate;
    out.channels = first.channels;
    // The duration from the stream's own length in its time base, truncated to ms. A chained file's
    // first guess is its first link's, stretched over the file's bytes.
    if (const auto frames = first.frames_at(first.rate))
        out.duration_ms = decoder->frames_to_ms(*frames);
    if (!decoder->m_links.empty() && decoder->m_links[0].length > 0) {
        decoder->m_link_frames[0] = first.frames_at(first.rate);
        out.duration_ms = static_cast<std::uint64_t>(static_cast<double>(out.duration_ms) *
                                                     static_cast<double>(first.input->size_bytes()) /
                                                     static_cast<double>(decoder->m_links[0].length));
    }
    decoder->m_length = FileLength(out.duration_ms);
    out.kbps = decoder->kbps();
    decoder->m_rate.emplace(first.rate);
    if (first.guessed_by_bit_rate && out.duration_ms > 0)
        decoder->m_scan = std::make_unique<LengthScan>(path, stop);
    return decoder;
}

// A chained Ogg file is read link by link: its first link replaces the whole file here.
std::expected<void, AudioError> Decoder::open_links() {
    const framework::media::FfmpegFile& file = m_link->input->file();
    const ReadAt read = [&file](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
        return file.read_at(offset, buffer, size);
    };
    const std::uint64_t size = file.file_size_bytes();
    std::vector<OggLink> links;
    if (may_be_chained_ogg(read, size))
        links = find_ogg_links(read, size);
    if (links.size() < 2) {
        // One link: the length FFmpeg read from a lying last page is no length at all.
        if (!(links.empty() ? ogg_tail_is_timed(read, size) : links[0].is_timed))
            m_link->duration = AV_NOPTS_VALUE;
        return {};
    }
    m_links = std::move(links);
    auto first = open_link(0);
    if (!first) {
        m_links.clear();
        return std::unexpected(std::move(first.error()));
    }
    m_link = std::move(*first);
    m_link_frames.assign(m_links.size(), std::nullopt);
    return {};
}

std::uint32_t Decoder::kbps() const {
    const std::uint64_t ms = m_length.ms();
    if (ms == 0 || !m_link)
        return 0;
    const std::uint64_t size = m_link->input->size_bytes();
    const std::uint64_t kbps = (size - std::min(size, m_link->picture_bytes)) * 8 / ms;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(kbps, std::numeric_limits<std::uint32_t>::max()));
}

std::uint64_t Decoder::frames_to_ms(std::uint64_t frames) const {
    const std::uint64_t rate = m_format.sample_rate != 0 ? m_format.sample_rate : m_link->rate;
    // Split so that a huge frame count cannot overflow the multiplication.
    return frames / rate * 1000 + frames % rate * 1000 / rate;
}

Decoder::Step Decoder::decode_next() {
    m_frames.clear();
    Step step;
    for (;;) {
        // 1. Whatever the decoder has ready.
        if (take_decoded_frames(step))
            return step;
        if (m_drained) {
            if (!m_read_error && next_link())
                continue;
            // What a resampler still holds is the very end.
            m_rate->flush(m_frames);
            if (!m_frames.empty()) {
                m_first_position = m_next_position;
                return {Status::Frames, {}};
            }
            if (m_read_error)
                return {Status::ReadFailed, *m_read_error};
            note_end();
            return {Status::EndOfFile, {}};
        }
        if (m_draining) {
            m_drained = true;  // the drained decoder had nothing more
            continue;
        }

        // 2. The next packet of our stream.
        DecoderLink& link = *m_link;
        const int read = av_read_frame(link.input->format(), link.packet);
        if (read < 0) {
            // The end of the file, or a file that cannot be read on: what the decoder holds still plays.
            if (read != AVERROR_EOF && read != AVERROR_EXIT)
                m_read_error = av_audio_error(read);
            start_draining();
            continue;
        }
        const bool ours =
            link.packet->stream_index == link.stream_index && link.packet->size <= DECODER_MAX_PACKET_BYTES;
        if (!ours) {
            av_packet_unref(link.packet);
            continue;
        }
        note_packet_bytes(link.packet->pos, link.packet->size);
        const int sent = avcodec_send_packet(link.codec, link.packet);
        av_packet_unref(link.packet);
        if (sent == AVERROR_INVALIDDATA)
            continue;  // a damaged packet is skipped without a word
        if (sent < 0 && sent != AVERROR(EAGAIN))
            return {Status::Failed, av_audio_error(sent)};
    }
}

void Decoder::start_draining() {
    m_draining = true;
    avcodec_send_packet(m_link->codec, nullptr);
}

// At the end of a link, the next one that holds sound (a link of video or data alone takes no time);
// false at the end of the file, or when the next link cannot be opened, which then reads as a read
// failure.
bool Decoder::next_link() {
    if (m_links.empty() || m_link_index + 1 >= m_links.size())
        return false;
    // The link just played has shown its length, which beats what its container stated (an Opus
    // link's stated length counts its padding).
    const std::uint64_t played = m_next_position > m_link_start ? m_next_position - m_link_start : 0;
    if (m_decoded_since_seek)
        m_link_frames[m_link_index] = played;
    const std::uint64_t start = m_link_start + m_link_frames[m_link_index].value_or(played);
    for (std::size_t index = m_link_index + 1; index < m_links.size(); ++index) {
        auto next = open_link(index);
        if (next) {
            enter(std::move(*next), index, start);
            m_next_position = start;
            m_drop_until = static_cast<std::int64_t>(start);
            return true;
        }
        if (next.error().kind != AudioErrorKind::NoSound) {
            m_read_error = std::move(next.error());
            return false;
        }
        m_link_frames[index] = 0;
    }
    return false;
}

// A link whose granules lie has no stated length: FFmpeg's would be theirs.
std::expected<std::unique_ptr<DecoderLink>, AudioError> Decoder::open_link(std::size_t index) const {
    auto link = open_decoding(m_path, m_stop, {m_links[index].offset, m_links[index].length});
    if (link && !m_links[index].is_timed)
        (*link)->duration = AV_NOPTS_VALUE;
    return link;
}

std::expected<std::unique_ptr<DecoderLink>, AudioError> Decoder::open_link_input(std::size_t index) const {
    auto link = open_input(m_path, m_stop, {m_links[index].offset, m_links[index].length});
    if (link && !m_links[index].is_timed)
        (*link)->duration = AV_NOPTS_VALUE;
    return link;
}

void Decoder::enter(std::unique_ptr<DecoderLink> link, std::size_t index, std::uint64_t start) {
    m_link = std::move(link);
    m_link_index = index;
    m_link_start = start;
    m_draining = false;
    m_drained = false;
    m_anchor_pending = true;
    m_read_error.reset();
    if (!m_link_frames[index])
        m_link_frames[index] = m_link->frames_at(m_format.sample_rate);
}

// A link's length in frames: as its container states it, or as the decode found it; a link not yet
// looked at is opened (without a decoder) to read it.
std::optional<std::uint64_t> Decoder::link_frames(std::size_t index) {
    if (!m_link_frames[index] && m_links[index].is_timed) {
        auto input = open_link_input(index);
        if (input)
            m_link_frames[index] = (*input)->frames_at(m_format.sample_rate);
        else if (input.error().kind == AudioErrorKind::NoSound)
            m_link_frames[index] = 0;  // a link of video or data alone takes no time
    }
    return m_link_frames[index];
}

std::optional<std::uint64_t> Decoder::link_start(std::size_t index) {
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const auto frames = link_frames(i);
        if (!frames)
            return std::nullopt;
        start += *frames;
    }
    return start;
}

bool Decoder::take_decoded_frames(Step& step) {
    DecoderLink& link = *m_link;
    for (;;) {
        const int received = avcodec_receive_frame(link.codec, link.frame);
        if (received == AVERROR(EAGAIN))
            break;
        if (received == AVERROR_EOF) {
            m_drained = m_draining;
            break;
        }
        if (received == AVERROR_INVALIDDATA)
            continue;
        if (received < 0) {
            step = {Status::Failed, av_audio_error(received)};
            return true;
        }
        append_frame(*link.frame);
        av_frame_unref(link.frame);
    }
    if (m_frames.empty())
        return false;
    note_decoded_to(m_next_position);
    step = {Status::Frames, {}};
    return true;
}

// The first frame after the open, a seek or a new link is placed by its timestamp; every later one
// follows the one before it. What plays is the frames one after the other, and a stream that changes its
// rate in the middle may keep timing its packets at the old one (ADTS does).
std::int64_t Decoder::frame_start(const AVFrame& frame) const {
    if (!m_anchor_pending)
        return static_cast<std::int64_t>(m_next_position);
    std::int64_t pts = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE || !m_link->has_time_base())
        return static_cast<std::int64_t>(m_next_position);
    const AVRational frames{1, static_cast<int>(m_format.sample_rate)};
    return static_cast<std::int64_t>(m_link_start) + av_rescale_q(pts - m_link->start_pts, m_link->time_base, frames);
}

bool Decoder::append_frame(const AVFrame& frame) {
    const int count = frame.nb_samples;
    const int channels = frame.ch_layout.nb_channels;
    // A stream that changes its rate says so in its frames.
    const std::uint32_t rate = frame.sample_rate > 0 ? static_cast<std::uint32_t>(frame.sample_rate) : m_link->rate;
    if (count <= 0 || count > DECODER_MAX_FRAME_SAMPLES || channels <= 0 || rate > DECODER_MAX_SAMPLE_RATE)
        return false;
    const std::uint32_t out_rate = m_format.sample_rate;
    const std::int64_t start = frame_start(frame);
    m_anchor_pending = false;
    // Positions count in frames at our rate, whatever the frame's own.
    const std::int64_t length = rate == out_rate ? count : av_rescale(count, out_rate, rate);
    const std::int64_t skip = m_drop_until ? std::clamp<std::int64_t>(*m_drop_until - start, 0, length) : 0;
    m_next_position = static_cast<std::uint64_t>(std::max<std::int64_t>(start + length, 0));
    m_decoded_since_seek = true;
    if (skip == length)
        return true;
    const int skip_samples = rate == out_rate
                                 ? static_cast<int>(skip)
                                 : static_cast<int>(std::min<std::int64_t>(count, av_rescale(skip, rate, out_rate)));
    const std::size_t before = m_frames.size();
    const auto format = static_cast<AVSampleFormat>(frame.format);
    if (m_rate->passes_through(rate)) {
        if (!append_stereo(m_frames, format, frame.extended_data, channels, skip_samples, count - skip_samples))
            return false;
    } else {
        m_converted.clear();
        if (!append_stereo(m_converted, format, frame.extended_data, channels, skip_samples, count - skip_samples) ||
            !m_rate->append(m_converted, rate, m_frames))
            return false;
    }
    if (before == 0 && !m_frames.empty())
        m_first_position = static_cast<std::uint64_t>(std::max<std::int64_t>(start + skip, 0));
    m_drop_until.reset();
    return true;
}

std::expected<void, AudioError> Decoder::seek(std::uint64_t position_ms) {
    const std::int64_t rate = m_format.sample_rate;
    const auto ms =
        static_cast<std::int64_t>(std::min<std::uint64_t>(position_ms, std::numeric_limits<std::int64_t>::max() / 2));
    const std::int64_t target = av_rescale_rnd(ms, rate, 1000, AV_ROUND_DOWN);

    // In a chained file, the link that holds the target, opened anew unless it is the open one.
    std::unique_ptr<DecoderLink> other;
    std::size_t index = m_link_index;
    std::uint64_t link_start = m_link_start;
    if (!m_links.empty()) {
        std::uint64_t start = 0;
        // The last link holds whatever lies beyond the others, so its own length is not needed.
        for (index = 0; index + 1 < m_links.size(); ++index) {
            const auto frames = link_frames(index);
            if (!frames)
                return std::unexpected(AudioError{AudioErrorKind::Internal, NO_LINK_TEXT});
            if (static_cast<std::uint64_t>(target) < start + *frames)
                break;
            start += *frames;
        }
        // The rest of a chain past the walk's cap is read from its start alone: FFmpeg cannot seek
        // among the links inside it (and fails the read after trying). Its start is reached by opening
        // it anew; a point further in is refused, and what plays goes on.
        const bool in_tail = m_links[index].holds_more_links;
        if (in_tail && static_cast<std::uint64_t>(target) > start)
            return std::unexpected(AudioError{AudioErrorKind::Internal, TAIL_TEXT});
        if (index != m_link_index || in_tail) {
            link_start = start;
            auto opened = open_link(index);
            if (!opened)
                return std::unexpected(std::move(opened.error()));
            other = std::move(*opened);
        }
        if (in_tail) {
            enter(std::move(other), index, link_start);
            return sought_to(link_start, link_start);
        }
    }
    DecoderLink& link = other ? *other : *m_link;

    const std::int64_t local_target = std::max<std::int64_t>(0, target - static_cast<std::int64_t>(link_start));
    const std::int64_t local_start = std::max<std::int64_t>(0, local_target - link.warm_up_frames);
    std::int64_t timestamp = local_start;
    if (link.has_time_base()) {
        timestamp = link.start_pts +
                    av_rescale_q_rnd(local_start, AVRational{1, static_cast<int>(rate)}, link.time_base, AV_ROUND_DOWN);
    }
    // Land at or before the point; a demuxer that cannot promise that gets the plain backward seek.
    AVFormatContext* format = link.input->format();
    int result = avformat_seek_file(format, link.stream_index, std::numeric_limits<std::int64_t>::min(), timestamp,
                                    timestamp, 0);
    if (result < 0)
        result = av_seek_frame(format, link.stream_index, timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        return std::unexpected(av_audio_error(result));

    if (other)
        enter(std::move(other), index, link_start);
    return sought_to(link_start + static_cast<std::uint64_t>(local_start),
                     link_start + static_cast<std::uint64_t>(local_target));
}

// The decoder stands at `from` (in frames) after a seek whose target is `target`.
std::expected<void, AudioError> Decoder::sought_to(std::uint64_t from, std::uint64_t target) {
    avcodec_flush_buffers(m_link->codec);
    m_draining = false;
    m_drained = false;
    m_read_error.reset();
    m_frames.clear();
    m_rate->reset();
    m_drop_until = static_cast<std::int64_t>(target);
    m_next_position = from;
    m_first_position = target;
    m_decoded_since_seek = false;
    m_anchor_pending = true;
    // Sought before the first packet: where the audio starts is not known, and the estimate counts the
    // headers in, which only a large picture makes much of.
    m_data_started = true;
    // A stream timed by a guessed bit rate is sought by bytes: its times from here on are guesses too.
    if (m_link->guessed_by_bit_rate)
        m_positions_trusted = false;
    return {};
}

// --- The length -------------------------------------------------------------------------------------

void Decoder::note_packet_bytes(std::int64_t position, int size) {
    if (position < 0)
        return;
    const std::uint64_t at = m_link->window_offset + static_cast<std::uint64_t>(position);
    if (!m_data_started) {
        m_data_started = true;
        m_data_start = at;
    }
    m_data_read = at + static_cast<std::uint64_t>(size);
}

std::uint64_t Decoder::estimate_length_ms() const {
    const std::uint64_t size = m_link->input->size_bytes();
    if (m_data_read <= m_data_start || size <= m_data_start)
        return 0;
    const double share = static_cast<double>(m_data_read - m_data_start) / static_cast<double>(size - m_data_start);
    return static_cast<std::uint64_t>(static_cast<double>(frames_to_ms(m_next_position)) / share);
}

void Decoder::note_decoded_to(std::uint64_t position) {
    if (m_positions_trusted)
        m_length.decoded_to(frames_to_ms(position), estimate_length_ms());
}

void Decoder::note_end() {
    if (!m_decoded_since_seek || !m_positions_trusted)
        return;
    m_length.ends_at(frames_to_ms(m_next_position));
    m_scan.reset();
}

bool Decoder::has_idle_work() const {
    return !m_length.exact() && (m_scan != nullptr || (!m_links.empty() && !m_links_timed));
}

void Decoder::do_idle_work() {
    if (m_scan) {
        const LengthScan::State state = m_scan->step();
        if (state == LengthScan::State::Going)
            return;
        if (state == LengthScan::State::Done)
            m_length.counted(m_scan->length_ms());
        m_scan.reset();
        return;
    }
    // One link timed a slice; once all of them are, their sum is the length. A link that cannot be
    // timed leaves the length to the decode.
    const auto untimed = std::ranges::find_if(m_link_frames, [](const auto& frames) { return !frames; });
    if (untimed != m_link_frames.end()) {
        if (!link_frames(static_cast<std::size_t>(untimed - m_link_frames.begin())))
            m_links_timed = true;
        return;
    }
    m_links_timed = true;
    if (const auto total = link_start(m_links.size()))
        m_length.counted(frames_to_ms(*total));
}

}  // namespace tolvex::audio
