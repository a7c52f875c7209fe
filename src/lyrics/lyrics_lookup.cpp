#include "lyrics/lyrics_lookup.h"

#include "framework/reactive/owner.h"
#include "framework/tasks/spawn.h"
#include "lyrics/lyrics_cache.h"
#include "lyrics/lyrics_client.h"

#include <utility>

namespace tolvex::lyrics {

namespace reactive = framework::reactive;

std::optional<LyricsState> lyrics_fetch_effect(const CurrentTrackMemo& current_track) {
    const std::optional<tolvex::Track> track = current_track.get();
    if (!track)
        return std::nullopt;
    set_current_lyrics_key(track->id);
    const auto cache = lyrics_cache();
    std::optional<LyricsState> found = cache.with([&](const LyricsCacheMap& map) -> std::optional<LyricsState> {
        if (const LyricsState* state = map.find(track->id))
            return *state;
        return std::nullopt;
    });
    if (found)
        return found;
    store_lyrics_state(track->id, LyricsState::loading());
    spawn_lyrics_task(*track, track->id);
    return LyricsState::loading();
}

void spawn_lyrics_task(tolvex::Track track, std::string key) {
    (void)framework::tasks::spawn_local(fetch_lyrics_task(std::move(track), std::move(key)), reactive::root_owner());
}

void retry_lyrics(const CurrentTrackMemo& current_track) {
    const std::optional<tolvex::Track> track = current_track.get_untracked();
    if (!track)
        return;
    remove_lyrics_state(track->id);
}

reactive::Memo<std::optional<LyricsState>> create_lyrics_lookup_memo(const CurrentTrackMemo& current_track) {
    return reactive::create_memo([current_track] { return lyrics_fetch_effect(current_track); });
}

}  // namespace tolvex::lyrics
