#pragma once
// AudioError: why the native engine cannot play a local file, as a kind its callers decide on (the
// sentence the listener reads, whether the next link of a chain is worth opening) and a message for
// the log in the system's, FFmpeg's or SDL's own words. Each area of the program that plays a file
// turns the kind into its own words; the message is never shown as it is.
// Plain value; any thread.

#include "framework/core/error.h"

#include <cstdint>
#include <string_view>

namespace tolvex::audio {

enum class AudioErrorKind : std::uint8_t {
    Missing,      // nothing at the path
    Unreadable,   // the file cannot be opened or read: no permission, not a plain file, a read that fails or stalls
    NotAudio,     // no sound the player knows: an unknown or refused container, damaged data
    NoSound,      // a container the player knows that holds no audio track
    Unsupported,  // sound the decoder does not take: no decoder for its codec, a sample rate out of range
    Output,       // no output device, or one that would not open or play
    Internal,     // the program's own means: a thread that cannot start, memory
};

std::string_view audio_error_kind_name(AudioErrorKind kind);

using AudioError = framework::core::Error<AudioErrorKind>;

// The kind of an FFmpeg result code met while opening, reading or decoding a file.
[[nodiscard]] AudioErrorKind audio_error_kind_of(int av_code);
// FFmpeg's text for `av_code`, with its kind.
[[nodiscard]] AudioError av_audio_error(int av_code);

}  // namespace tolvex::audio
