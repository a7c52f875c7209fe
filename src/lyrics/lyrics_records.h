#pragma once
// The lyrics of a track and the state of looking them up: timed lines, plain lines and the
// instrumental flag; a lookup is loading, ready (with lyrics or with none) or failed with a message.
// Plain values; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::lyrics {

struct LyricLine {
    std::uint64_t time_ms = 0;  // from the start of the track
    std::string text;           // trimmed; empty for a timed pause

    bool operator==(const LyricLine&) const = default;
};

struct Lyrics {
    std::vector<LyricLine> synced;   // ascending by time; equal times keep the reply's order
    std::vector<std::string> plain;  // one per line, trimmed, empty lines kept
    bool instrumental = false;

    bool operator==(const Lyrics&) const = default;
};

enum class LyricsStateKind { Loading, Ready, Failed };

struct LyricsState {
    LyricsStateKind kind = LyricsStateKind::Loading;
    std::optional<Lyrics> lyrics;  // Ready: none means the service has no lyrics for the track
    std::string message;           // Failed: the reason

    static LyricsState loading() { return {}; }
    static LyricsState ready(std::optional<Lyrics> found) { return {LyricsStateKind::Ready, std::move(found), {}}; }
    static LyricsState failed(std::string text) { return {LyricsStateKind::Failed, std::nullopt, std::move(text)}; }

    bool operator==(const LyricsState&) const = default;
};

// Same form and the same content (a loading state always equals another).
[[nodiscard]] inline bool lyrics_state_eq(const LyricsState& a, const LyricsState& b) {
    return a == b;
}

}  // namespace tolvex::lyrics
