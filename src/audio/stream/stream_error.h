#pragma once
// StreamError: why the stream player cannot play an address, or play it on, as a kind its callers
// decide on (whether opening again may help, the sentence the listener reads) and a message for the log
// in FFmpeg's, the TLS layer's or the program's own words. Each area that plays a stream turns the kind
// into its own words; the message is never shown as it is.
// Plain value; any thread.

#include "framework/core/error.h"

#include <cstdint>
#include <string_view>

namespace tolvex::audio {

enum class StreamErrorKind : std::uint8_t {
    Address,      // refused before the network: no http or https address with a host, spaces, too long
    NotFound,     // the server has nothing at the address (404)
    Refused,      // the server refused it: forbidden, a sign-in needed, a bad request (another 4xx)
    ServerFault,  // the server failed (5xx)                                               passing
    Unreachable,  // no connection: a name that does not resolve, a closed port, no network  passing
    TimedOut,     // no answer or no data in time                                          passing
    Lost,         // the connection dropped, or the server ended a live stream              passing
    Certificate,  // an https server whose certificate could not be checked
    Insecure,     // an https station that would go on in the clear (a redirect down to http)
    NotAudio,     // nothing the player can play: unknown or damaged data, no audio track, no decoder
    Output,       // no output device, or one that would not open
    Internal,     // the program's own means: a thread that cannot start, memory
};

std::string_view stream_error_kind_name(StreamErrorKind kind);

// A failure that may be gone a moment later (the server, the network); the others stay until
// something changes at the station or on this machine.
[[nodiscard]] bool is_passing(StreamErrorKind kind);

using StreamError = framework::core::Error<StreamErrorKind>;

enum class StreamPhase : std::uint8_t { Opening, Reading };

// The kind of an FFmpeg result code met while opening the stream or reading it on: a bare
// input/output error is no connection while opening and a lost one while reading.
[[nodiscard]] StreamErrorKind stream_error_kind_of(int av_code, StreamPhase phase);

}  // namespace tolvex::audio
