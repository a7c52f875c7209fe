#pragma once
// Pasted links: whether a text typed or pasted into the search field is a link to one YouTube video, one
// Spotify track or episode, or one SoundCloud track, reduced to the service, the kind, the id where the
// link carries one, and the item's canonical web address. Recognition is narrow (fixed hosts and path
// shapes, exact ids, case-sensitive path words, no decoding); any other text is search words.
// Pure functions, linear in the text, no regular expressions; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::plugins::links {

// The public hosts the parser recognises, after "www." and "m." are removed from the front.
inline constexpr std::string_view YOUTUBE_HOST = "youtube.com";
inline constexpr std::string_view YOUTUBE_SHORT_HOST = "youtu.be";
inline constexpr std::string_view YOUTUBE_MUSIC_HOST = "music.youtube.com";
inline constexpr std::string_view YOUTUBE_NOCOOKIE_HOST = "youtube-nocookie.com";
inline constexpr std::string_view SPOTIFY_HOST = "open.spotify.com";
inline constexpr std::string_view SPOTIFY_PLAY_HOST = "play.spotify.com";
inline constexpr std::string_view SOUNDCLOUD_HOST = "soundcloud.com";
inline constexpr std::string_view SOUNDCLOUD_SHORT_HOST = "on.soundcloud.com";

struct PastedLink {
    std::string url;                // the canonical web address of the item
    std::optional<std::string> id;  // YouTube: the 11-character video id; Spotify: the 22-character id
    std::string_view source;        // "youtube", "spotify" or "soundcloud"
    std::string_view kind;          // "track", or "episode" for a Spotify episode

    bool operator==(const PastedLink&) const = default;
};

// The link the text names, or nothing when it is not a recognised link. White space around the text is
// allowed; white space inside it makes it search words.
[[nodiscard]] std::optional<PastedLink> parse_pasted_link(std::string_view text);

// Exactly 11 ASCII letters, digits, "-" or "_".
[[nodiscard]] bool is_youtube_video_id(std::string_view text);
// Exactly 22 ASCII letters or digits.
[[nodiscard]] bool is_spotify_id(std::string_view text);

// True for the Unicode White_Space characters.
[[nodiscard]] bool is_link_white_space(char32_t code_point);
// The text without White_Space at either end (bytes that are not valid UTF-8 are kept).
[[nodiscard]] std::string_view trim_link_text(std::string_view text);

}  // namespace tolvex::plugins::links
