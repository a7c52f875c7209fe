#pragma once
// check_stream_address: the one gate in front of the stream player's network layer. Station and
// stream addresses come from outside data (a public directory, pasted links, playlists), and FFmpeg
// would open any protocol it knows from them ("file:", "concat:", "subfile:", a bare path), so only
// an http or https address that names a host gets through; everything else is refused, as an address
// error with a text for the log, before FFmpeg sees it. Beside it, the test of a redirect's target that
// keeps an https station from going on in the clear.
// Pure; any thread.

#include "audio/stream/stream_error.h"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace tolvex::audio {

inline constexpr std::size_t MAX_STREAM_ADDRESS_BYTES = 8192;

inline constexpr const char* ADDRESS_EMPTY_TEXT = "the stream address is empty";
inline constexpr const char* ADDRESS_TOO_LONG_TEXT = "the stream address is too long";
inline constexpr const char* ADDRESS_BAD_CHARACTERS_TEXT = "the stream address holds spaces or control characters";
inline constexpr const char* ADDRESS_SCHEME_TEXT = "only http and https addresses are played";
inline constexpr const char* ADDRESS_NO_HOST_TEXT = "the stream address names no host";
inline constexpr const char* ADDRESS_BAD_HOST_TEXT = "the stream address has an invalid host";
inline constexpr const char* ADDRESS_BAD_PORT_TEXT = "the stream address has an invalid port";

// The address as FFmpeg gets it (the scheme in lower case, the rest unchanged), or why it is refused.
[[nodiscard]] std::expected<std::string, StreamError> check_stream_address(std::string_view address);

// Whether a redirect's target (a "Location" header's value, as a server sent it) leaves https: after
// leading blanks, a scheme ("http:", "HTTP:", "ftp:", any but "https:" in any case). A relative target,
// or one that starts "//", stays on the scheme of the address it came from.
[[nodiscard]] bool location_leaves_https(std::string_view location);

}  // namespace tolvex::audio
