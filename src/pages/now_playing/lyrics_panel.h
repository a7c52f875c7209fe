#pragma once
// The lyrics tab of the now-playing side panel: one of seven views chosen from the lookup's state
// (nothing playing, loading, failed with "Try again", none found, instrumental, plain text, synced
// lines). In the synced view the line being sung is lit and scrolled into view; a 150 ms ticker and
// the player's position reports move the highlight, and pressing a line seeks to it. The panel is
// rebuilt (by the side panel) whenever the view or the current track changes; it keeps nothing itself.
// Engine thread only; everything it makes belongs to the owner it is built under.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics/lyrics_records.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace tolvex::pages {

inline constexpr const char* LYRICS_MESSAGE_ID = "lyrics-message";
inline constexpr const char* LYRICS_LOADING_ID = "lyrics-loading";
inline constexpr const char* LYRICS_RETRY_ID = "lyrics-retry";
inline constexpr const char* LYRICS_PLAIN_ID = "lyrics-plain";
inline constexpr const char* LYRICS_SYNCED_ID = "lyrics-synced";
inline constexpr const char* LYRIC_LINE_CLASS = "lyric-line";
inline constexpr const char* LYRICS_CREDIT_ID = "lyrics-credit";
inline constexpr std::chrono::milliseconds LYRICS_TICK{150};
inline constexpr float LOADING_VIEW_HEIGHT_PX = 200.0f;

enum class LyricsViewKind : std::uint8_t { Nothing, Loading, Failed, None, Instrumental, Synced, Plain };

using LyricsLookupMemo = framework::reactive::Memo<std::optional<lyrics::LyricsState>>;

// The view a lookup state asks for (the reply's instrumental flag is not consulted: lines win).
[[nodiscard]] LyricsViewKind lyrics_view_kind(const std::optional<lyrics::LyricsState>& state);

// The test id of synced line `index` ("lyric-line-<index>").
[[nodiscard]] std::string lyric_line_test_id(std::size_t index);
// The test id of the text inside it ("lyric-words-<index>").
[[nodiscard]] std::string lyric_words_test_id(std::size_t index);

[[nodiscard]] framework::ui::Element lyrics_panel(const lyrics::CurrentTrackMemo& current_track,
                                                  const LyricsLookupMemo& lookup, LyricsViewKind kind);

}  // namespace tolvex::pages
