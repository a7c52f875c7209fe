#pragma once
// StreamInput: one stream address opened with FFmpeg under the rules for outside input. Only http and
// https addresses reach the network, the station's and those its playlists name (tcp and tls serve only
// beneath them), and an https station never goes on in the clear: a redirect down to plain http is
// refused before its request is sent, and a playlist's http address under it is not opened. Only the
// stream containers listed below may be demuxed, the probe and the analysis are capped, ICY metadata is
// asked for and read, dropped connections of live streams are retried a few times, an https server must
// show a certificate for its name from an authority the system trusts (a failure says so, in place of
// FFmpeg's bare input/output error), and every blocking call ends at a deadline or as soon as the
// stream is stopped (FFmpeg's interrupt callback).
// Made and used by the stream thread only; the stop flag is the one thing read from elsewhere.

#include "audio/stream/stream_error.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tolvex::audio {

struct StreamShared;

// Caps on what a hostile server can make the demuxer read, keep or open before playback starts.
inline constexpr std::int64_t STREAM_MAX_PROBE_BYTES = 1024 * 1024;     // format probe and analysis
inline constexpr std::int64_t STREAM_MAX_ANALYZE_US = 5 * 1000 * 1000;  // stream analysis
inline constexpr unsigned STREAM_MAX_STREAMS = 16;                      // streams a container declares
inline constexpr int STREAM_RECONNECT_DELAY_MAX_S = 2;  // a dropped live stream is retried for about this long

inline constexpr const char* STREAM_PROTOCOL_ALLOW_LIST = "http,https,tcp,tls";
// The error of a stream whose TLS connection failed: the certificate is wrong or the handshake did not
// go through (FFmpeg itself says only "Input/output error").
inline constexpr std::string_view STREAM_CERTIFICATE_ERROR = "the station's certificate could not be checked";
// The error of an https stream that a redirect would take to plain http, in the HTTP client's words.
inline constexpr std::string_view STREAM_DOWN_TO_HTTP_ERROR = "redirect refused: from https down to http";
// The demuxers of what radio stations and web servers send: MP3, AAC (ADTS, LATM), Ogg (Vorbis,
// Opus, FLAC), FLAC, WAV, MP4/M4A, Matroska/WebM, ASF (WMA), HLS with its MPEG-TS segments.
inline constexpr const char* STREAM_FORMAT_ALLOW_LIST = "mp3,aac,loas,ogg,flac,wav,mov,matroska,webm,asf,hls,mpegts";

struct StreamTimeouts {
    std::chrono::milliseconds connect{15'000};     // opening: connect, answer and probe together
    std::chrono::milliseconds read{20'000};        // the longest wait for one packet (reconnects included)
    std::chrono::milliseconds retry_pause{1'000};  // before an address is opened again (run_stream_worker)
};

class StreamInput {
public:
    ~StreamInput();
    StreamInput(const StreamInput&) = delete;
    StreamInput& operator=(const StreamInput&) = delete;

    // Opens `address` (already checked by check_stream_address) and analyses it. Errors: FFmpeg's
    // text ("Server returned 404 Not Found") with its kind, the connect time-out's, the certificate's.
    // `shared` must outlive it.
    [[nodiscard]] static std::expected<std::unique_ptr<StreamInput>, StreamError> open(const std::string& address,
                                                                                       const StreamShared& shared,
                                                                                       StreamTimeouts timeouts);

    AVFormatContext* format() const { return m_format; }

    // The next packet, within the read time-out. FFmpeg's result code; see read_error().
    int read_packet(AVPacket* packet);
    // A failed read: the time-out when the deadline passed, else FFmpeg's code with its kind.
    StreamError read_error(int code) const;

    // Duration in ms (0: unknown, as for a live stream) and whether seeking is possible.
    std::uint64_t duration_ms() const;
    bool is_seekable() const;
    // Seeks the demuxer to `position_ms`; the read's error on failure.
    [[nodiscard]] std::expected<void, StreamError> seek(std::uint64_t position_ms, int stream_index);

    // The stream's title when it changed since the last call (ICY StreamTitle first, else the
    // container's tags), as plain text.
    [[nodiscard]] std::optional<std::string> take_new_title();

private:
    StreamInput(const StreamShared& shared, StreamTimeouts timeouts) : m_shared(shared), m_timeouts(timeouts) {}
    static int interrupted(void* opaque);
    static int open_address(AVFormatContext* format, AVIOContext** io, const char* address, int flags,
                            AVDictionary** options);
    void arm(std::chrono::milliseconds limit);
    std::optional<std::string> tag_title();

    const StreamShared& m_shared;
    StreamTimeouts m_timeouts;
    AVFormatContext* m_format = nullptr;
    std::chrono::steady_clock::time_point m_deadline{};
    bool m_timed_out = false;
    std::string m_last_icy_block;
    std::optional<std::string> m_last_title;
    bool m_is_secure = false;  // the station's address is https
    int (*m_default_open)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;
    std::optional<StreamError> m_refusal;  // why open_address() refused an address
};

}  // namespace tolvex::audio
