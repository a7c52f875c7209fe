#pragma once
// Reading one audio file's tags and properties with TagLib: title, artist, album, duration and the first
// embedded picture, from the tag of the format's primary kind (ID3v2 for MP3, AAC, AIFF and WAV; APE
// for Monkey's Audio, Musepack and WavPack; Vorbis comments for FLAC, Ogg Vorbis, Opus and Speex; the
// item list for MP4), else the file's first tag. The container is chosen by the extension alone. An Ogg
// file's duration is held to what its bytes can hold, as the player holds it.
// Audio files are untrusted: the caps below bound what TagLib is given and what is kept. Any thread.

#include "framework/core/error.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::library {

// TagLib 1.x keeps file offsets in a `long`, 32 bits on Windows: larger files are not handed to it and
// read as files without tags (they are mostly long videos, which still play).
inline constexpr std::uint64_t MAX_TAGGED_FILE_BYTES = 2'147'483'647;
// A cover beyond this is not kept: real covers are a few hundred KiB, and every list row may draw one.
inline constexpr std::size_t MAX_COVER_BYTES = 16 * 1024 * 1024;
// Longer tag texts are cut (at a character boundary): they would only bloat the stored library.
inline constexpr std::size_t MAX_TAG_TEXT_BYTES = 4096;

// What a file gives; an absent text is a missing or non-text item (a blank title counts as absent).
struct TagData {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<std::uint64_t> duration_ms;  // none when unknown, 0, or more than an Ogg file's bytes hold
    bool has_picture = false;                  // a picture that can be kept (not empty, within its cap)
    std::optional<std::string> picture;        // its bytes as the tag stores them, when they were asked for

    bool operator==(const TagData&) const = default;
};

// How much of the first embedded picture a read takes.
enum class PictureRead : std::uint8_t {
    None,      // nothing
    Presence,  // whether there is one (a cover file that exists already needs no bytes)
    Bytes,     // whether there is one, and its bytes
};

// True when TagLib reads files with this (lower-case) extension: "aac"; "ape"; "aiff", "aif", "aifc",
// "afc"; "mp3", "mp2", "mp1"; "wav", "wave"; "ogg"; "opus"; "flac"; "spx"; "mp4", "m4a", "m4b",
// "m4p", "m4r", "m4v", "3gp"; "mpc", "mp+", "mpp"; "wv".
[[nodiscard]] bool has_tag_reader(std::string_view extension);

// Why a file cannot be used at all; the message ("it cannot be opened", ...) goes to the import's log.
enum class TagReadErrorKind {
    PathNotText,  // its path is not UTF-8 text
    Unopenable,   // it cannot be opened, or its status read
    NotAFile,     // a folder, a device, a pipe or a socket
    Empty,        // it holds no bytes
    Unparsable,   // its format's reader cannot parse it
};

using TagReadError = framework::core::Error<TagReadErrorKind>;

// Reads the file at `path`, opened once: its kind and size come from the open file. A file whose
// extension has no reader, or that is larger than MAX_TAGGED_FILE_BYTES, gives an empty TagData.
[[nodiscard]] std::expected<TagData, TagReadError> read_tag_data(const std::string& path, PictureRead picture);

}  // namespace tolvex::library
