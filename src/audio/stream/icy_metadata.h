#pragma once
// ICY metadata: the "StreamTitle='...';" blocks that Icecast and Shoutcast servers put into a stream
// every icy-metaint bytes (FFmpeg takes them out of the audio and keeps the newest block). The title
// comes from a third party, so it is taken as plain text only: UTF-8 when it is valid UTF-8, else
// Latin-1 (what older servers send), control characters dropped, cut to a named cap on a character
// boundary.
// Pure; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::audio {

// A block is at most 255 x 16 bytes by the protocol; anything longer is not read at all.
inline constexpr std::size_t ICY_MAX_BLOCK_BYTES = 255 * 16;
// The longest title handed on, in bytes of UTF-8.
inline constexpr std::size_t ICY_MAX_TITLE_BYTES = 256;

// The StreamTitle of a metadata block, cleaned; none when the block has no StreamTitle field.
[[nodiscard]] std::optional<std::string> icy_stream_title(std::string_view block);

// Text from outside as plain UTF-8 of at most `max_bytes`: valid UTF-8 kept (else read as Latin-1),
// control characters removed, white space at both ends trimmed, cut at a character boundary.
[[nodiscard]] std::string plain_text(std::string_view raw, std::size_t max_bytes);

}  // namespace tolvex::audio
