#include "audio/stream/stream_input.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string_view>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include "audio/native/media_input.h"
#include "audio/stream/icy_metadata.h"
#include "audio/stream/stream_address.h"
#include "audio/stream/stream_shared.h"

namespace tolvex::audio {

namespace {

using tolvex::audio::av_error_text;

// What FFmpeg tells only in its log, noted for the thread it happens on, which is the one opening or
// reading the stream:
// - a TLS failure (a certificate that does not check out, a handshake that fails), for which its calls
//   return a bare input/output error;
// - a redirect of an https address down to plain http. FFmpeg follows redirects inside its HTTP layer,
//   where no opener of ours sees the address it goes on to, and logs each header of the answer as it
//   reads it. A "Location" header that leaves https puts every transport on the connection's block
//   list there and then: the HTTP layer's next connection (the redirect's) is refused by FFmpeg's
//   protocol check before any name is looked up or any connection made, so the plain host learns
//   nothing. As a second guard, the request of an https address whose location is plain http is
//   stopped by the interrupt callback before it is sent.
thread_local bool tls_failed = false;
thread_local bool went_down_to_http = false;

// The transports beneath FFmpeg's HTTP layer: a redirect opens its new connection with one of them.
constexpr const char* BLOCKED_TRANSPORTS = "tcp,tls";
// Room for one header line as FFmpeg reads it (its lines stop at 4 KiB).
constexpr std::size_t HEADER_LINE_BYTES = 8 * 1024;

bool is_plain_http(const char* address) {
    return address && av_strncasecmp(address, "http:", 5) == 0;
}

bool is_web_address(const char* address) {
    return is_plain_http(address) || (address && av_strncasecmp(address, "https:", 6) == 0);
}

// Whether the final location of an opened address (after FFmpeg's redirects) is plain http.
bool lands_on_plain_http(AVIOContext* io) {
    std::uint8_t* location = nullptr;
    if (!io || av_opt_get(io, "location", AV_OPT_SEARCH_CHILDREN, &location) < 0 || !location)
        return false;
    const bool plain = is_plain_http(reinterpret_cast<const char*>(location));
    av_free(location);
    return plain;
}

// A header line of an https answer ("header='Location: http://...'" in FFmpeg's words), at trace level.
void note_https_header(void* context, const char* format, va_list arguments) {
    std::array<char, HEADER_LINE_BYTES> line{};
    va_list copy;
    va_copy(copy, arguments);
    std::vsnprintf(line.data(), line.size(), format, copy);
    va_end(copy);
    constexpr std::string_view PREFIX = "header='";
    std::string_view text(line.data());
    if (!text.starts_with(PREFIX))
        return;
    text.remove_prefix(PREFIX.size());
    constexpr std::string_view LOCATION = "location:";
    if (text.size() < LOCATION.size() || av_strncasecmp(text.data(), LOCATION.data(), LOCATION.size()) != 0)
        return;
    text.remove_prefix(LOCATION.size());
    if (text.ends_with("'\n"))
        text.remove_suffix(2);
    if (!location_leaves_https(text))
        return;
    went_down_to_http = true;
    // The connection's own lists: FFmpeg checks them when the redirect's connection is opened.
    (void)av_opt_set(context, "protocol_blacklist", BLOCKED_TRANSPORTS, 0);
}

void note_stream_log(void* context, int level, const char* format, va_list arguments) {
    if (context && (level <= AV_LOG_ERROR || level == AV_LOG_DEBUG || level == AV_LOG_TRACE)) {
        const AVClass* kind = *static_cast<const AVClass* const*>(context);
        const char* name = kind && kind->item_name ? kind->item_name(context) : nullptr;
        if (level <= AV_LOG_ERROR && name && std::strcmp(name, "tls") == 0)
            tls_failed = true;
        if (level == AV_LOG_TRACE && name && std::strcmp(name, "https") == 0 && format &&
            std::strncmp(format, "header=", 7) == 0)
            note_https_header(context, format, arguments);
        if (level == AV_LOG_DEBUG && name && std::strcmp(name, "https") == 0 && format &&
            std::strncmp(format, "request:", 8) == 0) {
            std::uint8_t* location = nullptr;
            if (av_opt_get(context, "location", AV_OPT_SEARCH_CHILDREN, &location) >= 0 && location) {
                went_down_to_http = went_down_to_http || is_plain_http(reinterpret_cast<const char*>(location));
                av_free(location);
            }
        }
    }
    av_log_default_callback(context, level, format, arguments);
}

void start_network_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        avformat_network_init();
        av_log_set_callback(note_stream_log);
    });
}

// The error a failed call gives: the refused redirect's or the TLS layer's, when either was met.
StreamError failure(int code, StreamPhase phase) {
    if (went_down_to_http)
        return {StreamErrorKind::Insecure, std::string(STREAM_DOWN_TO_HTTP_ERROR)};
    if (tls_failed)
        return {StreamErrorKind::Certificate, std::string(STREAM_CERTIFICATE_ERROR)};
    return {stream_error_kind_of(code, phase), av_error_text(code)};
}

std::string microseconds_text(std::chrono::milliseconds duration) {
    return std::to_string(duration.count() * 1000);
}

std::string seconds_text(std::chrono::milliseconds duration) {
    const auto ms = duration.count();
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000);
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100);
}

std::unexpected<StreamError> no_answer(std::chrono::milliseconds connect) {
    return std::unexpected(
        StreamError{StreamErrorKind::TimedOut, "no answer from the server within " + seconds_text(connect) + " s"});
}

// The certificate authorities https streams are checked against: $SSL_CERT_FILE, as OpenSSL and Qt
// read it, else the first bundle of the common distributions that exists; none leaves the choice to
// the TLS library (GnuTLS then uses the system's store).
std::string certificate_file() {
    if (const char* named = std::getenv("SSL_CERT_FILE"); named && *named)
        return named;
    constexpr std::array<const char*, 5> BUNDLES{
        "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Arch, Gentoo
        "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // Fedora, RHEL
        "/etc/pki/tls/certs/ca-bundle.crt",                   // older Fedora, RHEL
        "/etc/ssl/ca-bundle.pem",                             // openSUSE
        "/etc/ssl/cert.pem",                                  // Alpine, the BSDs
    };
    for (const char* bundle : BUNDLES) {
        std::error_code error;
        if (std::filesystem::is_regular_file(bundle, error))
            return bundle;
    }
    return {};
}

// The options FFmpeg's protocols take: ICY metadata, retries of dropped live streams, a time-out on
// every socket read (our own deadline covers the whole call besides), and https certificates checked
// against the system's authorities and the server's name (FFmpeg checks neither unless asked).
AVDictionary* protocol_options(const StreamTimeouts& timeouts) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "tls_verify", "1", 0);
    if (const std::string authorities = certificate_file(); !authorities.empty())
        av_dict_set(&options, "ca_file", authorities.c_str(), 0);
    av_dict_set(&options, "icy", "1", 0);
    av_dict_set(&options, "reconnect", "1", 0);
    av_dict_set(&options, "reconnect_streamed", "1", 0);
    av_dict_set(&options, "reconnect_on_network_error", "1", 0);
    av_dict_set(&options, "reconnect_delay_max", std::to_string(STREAM_RECONNECT_DELAY_MAX_S).c_str(), 0);
    av_dict_set(&options, "rw_timeout", microseconds_text(timeouts.read).c_str(), 0);
    av_dict_set(&options, "user_agent", "Tolvex", 0);
    return options;
}

const char* tag(const AVDictionary* metadata, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    return entry && entry->value && entry->value[0] ? entry->value : nullptr;
}

// "Artist - Title", or the title alone, from a set of tags; none when there is no title.
std::optional<std::string> title_of(const AVDictionary* metadata) {
    const char* title = tag(metadata, "StreamTitle");
    if (!title)
        title = tag(metadata, "title");
    if (!title)
        return std::nullopt;
    const char* artist = tag(metadata, "artist");
    std::string text = artist ? std::string(artist) + " - " + title : std::string(title);
    return plain_text(text, ICY_MAX_TITLE_BYTES);
}

}  // namespace

StreamInput::~StreamInput() {
    avformat_close_input(&m_format);
}

int StreamInput::interrupted(void* opaque) {
    auto* self = static_cast<StreamInput*>(opaque);
    if (self->m_shared.is_stopped() || went_down_to_http)
        return 1;
    if (std::chrono::steady_clock::now() >= self->m_deadline) {
        self->m_timed_out = true;
        return 1;
    }
    return 0;
}

// Every address FFmpeg opens for the stream, the station's first, then a playlist's and its segments'.
int StreamInput::open_address(AVFormatContext* format, AVIOContext** io, const char* address, int flags,
                              AVDictionary** options) {
    auto* self = static_cast<StreamInput*>(format->opaque);
    if (!is_web_address(address)) {
        self->m_refusal = StreamError{StreamErrorKind::Address, ADDRESS_SCHEME_TEXT};
        return AVERROR(EPERM);
    }
    const StreamError down{StreamErrorKind::Insecure, std::string(STREAM_DOWN_TO_HTTP_ERROR)};
    if (self->m_is_secure && is_plain_http(address)) {
        self->m_refusal = down;
        return AVERROR(EPERM);
    }
    const int opened = self->m_default_open(format, io, address, flags, options);
    // The request of a redirect down to http is stopped before it is sent (note_stream_log); this holds
    // should FFmpeg ever stop telling its requests.
    if (opened >= 0 && self->m_is_secure && lands_on_plain_http(*io)) {
        avio_closep(io);
        self->m_refusal = down;
        return AVERROR(EPERM);
    }
    return opened;
}

void StreamInput::arm(std::chrono::milliseconds limit) {
    m_deadline = std::chrono::steady_clock::now() + limit;
    m_timed_out = false;
    tls_failed = false;
    went_down_to_http = false;
}

std::expected<std::unique_ptr<StreamInput>, StreamError> StreamInput::open(const std::string& address,
                                                                           const StreamShared& shared,
                                                                           StreamTimeouts timeouts) {
    start_network_once();
    framework::media::cap_ffmpeg_allocations();
    std::unique_ptr<StreamInput> input(new StreamInput(shared, timeouts));

    const auto out_of_memory = [] { return std::unexpected(failure(AVERROR(ENOMEM), StreamPhase::Opening)); };
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return out_of_memory();
    format->interrupt_callback.callback = &StreamInput::interrupted;
    format->interrupt_callback.opaque = input.get();
    format->opaque = input.get();
    input->m_default_open = format->io_open;
    format->io_open = &StreamInput::open_address;
    input->m_is_secure = av_strncasecmp(address.c_str(), "https:", 6) == 0;
    format->protocol_whitelist = av_strdup(STREAM_PROTOCOL_ALLOW_LIST);
    format->format_whitelist = av_strdup(STREAM_FORMAT_ALLOW_LIST);
    format->probesize = STREAM_MAX_PROBE_BYTES;
    format->max_analyze_duration = STREAM_MAX_ANALYZE_US;
    format->max_streams = static_cast<int>(STREAM_MAX_STREAMS);
    if (!format->protocol_whitelist || !format->format_whitelist) {
        avformat_free_context(format);
        return out_of_memory();
    }

    AVDictionary* options = protocol_options(timeouts);
    input->arm(timeouts.connect);
    int result = avformat_open_input(&format, address.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {  // avformat_open_input has freed the context
        if (shared.is_stopped())
            return std::unexpected(StreamError{StreamErrorKind::Internal, "stopped"});
        if (input->m_refusal)
            return std::unexpected(*input->m_refusal);
        if (input->m_timed_out && !went_down_to_http)
            return no_answer(timeouts.connect);
        return std::unexpected(failure(result, StreamPhase::Opening));
    }
    input->m_format = format;

    result = avformat_find_stream_info(format, nullptr);
    if (result < 0) {
        if (input->m_refusal)
            return std::unexpected(*input->m_refusal);
        if (input->m_timed_out && !went_down_to_http)
            return no_answer(timeouts.connect);
        return std::unexpected(StreamError{stream_error_kind_of(result, StreamPhase::Opening), av_error_text(result)});
    }
    if (format->nb_streams > STREAM_MAX_STREAMS)
        return std::unexpected(StreamError{StreamErrorKind::NotAudio,
                                           "the stream declares " + std::to_string(format->nb_streams) + " tracks"});
    return input;
}

int StreamInput::read_packet(AVPacket* packet) {
    arm(m_timeouts.read);
    return av_read_frame(m_format, packet);
}

StreamError StreamInput::read_error(int code) const {
    if (m_refusal)
        return *m_refusal;
    if (m_timed_out && !went_down_to_http)
        return {StreamErrorKind::TimedOut, "no data from the stream for " + seconds_text(m_timeouts.read) + " s"};
    return failure(code, StreamPhase::Reading);
}

std::uint64_t StreamInput::duration_ms() const {
    if (m_format->duration == AV_NOPTS_VALUE || m_format->duration <= 0)
        return 0;
    return static_cast<std::uint64_t>(m_format->duration / (AV_TIME_BASE / 1000));
}

bool StreamInput::is_seekable() const {
    if (duration_ms() == 0)
        return false;  // a live stream: there is nowhere to go
    return !m_format->pb || (m_format->pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
}

std::expected<void, StreamError> StreamInput::seek(std::uint64_t position_ms, int stream_index) {
    (void)stream_index;
    constexpr std::uint64_t LIMIT = std::numeric_limits<std::int64_t>::max() / 2000;
    std::int64_t timestamp = static_cast<std::int64_t>(std::min(position_ms, LIMIT)) * (AV_TIME_BASE / 1000);
    if (m_format->start_time != AV_NOPTS_VALUE && m_format->start_time > 0)
        timestamp += m_format->start_time;
    arm(m_timeouts.read);
    int result = avformat_seek_file(m_format, -1, std::numeric_limits<std::int64_t>::min(), timestamp, timestamp, 0);
    if (result < 0)
        result = av_seek_frame(m_format, -1, timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        return std::unexpected(read_error(result));
    return {};
}

std::optional<std::string> StreamInput::tag_title() {
    bool updated = (m_format->event_flags & AVFMT_EVENT_FLAG_METADATA_UPDATED) != 0;
    m_format->event_flags &= ~AVFMT_EVENT_FLAG_METADATA_UPDATED;
    std::optional<std::string> title = title_of(m_format->metadata);
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream* stream = m_format->streams[i];
        updated = updated || (stream->event_flags & AVSTREAM_EVENT_FLAG_METADATA_UPDATED) != 0;
        stream->event_flags &= ~AVSTREAM_EVENT_FLAG_METADATA_UPDATED;
        if (!title && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            title = title_of(stream->metadata);
    }
    if (!updated && m_last_title)
        return std::nullopt;
    return title;
}

std::optional<std::string> StreamInput::take_new_title() {
    std::optional<std::string> title;
    std::uint8_t* block = nullptr;
    if (m_format->pb && av_opt_get(m_format->pb, "icy_metadata_packet", AV_OPT_SEARCH_CHILDREN, &block) >= 0 && block) {
        const std::string text(reinterpret_cast<const char*>(block));
        av_free(block);
        if (!text.empty() && text != m_last_icy_block) {
            m_last_icy_block = text;
            title = icy_stream_title(text);
        }
    }
    if (!title && m_last_icy_block.empty())
        title = tag_title();
    if (!title || title == m_last_title)
        return std::nullopt;
    m_last_title = title;
    return title;
}

}  // namespace tolvex::audio
