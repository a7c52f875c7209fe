#pragma once
// The lookup memo of the lyrics panel: for the current track it gives the cached state of its lyrics,
// and when the track has no entry yet it puts loading in and starts one lookup under the root owner, so
// the lookup outlives the panel and the page and stores its outcome whatever plays by then. One lookup
// per track id per run; "Try again" (retry_lyrics) removes the entry so the memo starts a new one.
// Engine thread only.

#include "framework/reactive/memo.h"
#include "lyrics/lyrics_records.h"
#include "persist/track.h"

#include <optional>
#include <string>

namespace tolvex::lyrics {

using CurrentTrackMemo = framework::reactive::Memo<std::optional<tolvex::Track>>;

// The memo body: none when nothing plays; otherwise the track's entry, made loading (and its lookup
// started) when there is none.
[[nodiscard]] std::optional<LyricsState> lyrics_fetch_effect(const CurrentTrackMemo& current_track);

// Starts fetch_lyrics_task for the track under the root owner.
void spawn_lyrics_task(tolvex::Track track, std::string key);

// Removes the current track's entry; the memo then starts a new lookup.
void retry_lyrics(const CurrentTrackMemo& current_track);

// The memo itself, compared by value.
[[nodiscard]] framework::reactive::Memo<std::optional<LyricsState>> create_lyrics_lookup_memo(
    const CurrentTrackMemo& current_track);

}  // namespace tolvex::lyrics
