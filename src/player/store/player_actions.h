#pragma once
// The player actions: what every page, skin window, shortcut and the media controls call to change what
// plays. No action opens an item itself: making an item current resets the store for it, sets the status
// to loading and raises `generation`, and the playback host opens the current item when it sees that.
// Transport requests reach the running session through the command queue. Each action reads what it
// decides on untracked and changes several values in one batch, so readers see each change whole.
// Engine thread only; each stops with "player::init runs in the root" before the store exists.

#include "persist/track.h"
#include "player/store/player_types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex::player {

// Replaces the queue with `tracks` and starts the item at `start` (clamped to the last); an empty list
// changes nothing.
void play_tracks(std::vector<Track> tracks, std::uint64_t start, std::optional<PlayedFrom> origin);
// Makes the item at `index` current and starts it; an index past the end does nothing.
void play_index(std::uint64_t index);
// Prepares the store for the current item (reset_for_item) and keeps its pending play.
void begin_play_record();
// Resets position, duration, message, stream format and status for a newly current item, empties the
// command queue, raises `generation`, and applies the item's remembered equalizer when the auto switch
// of the equalizer is on.
void reset_for_item();

// NextCause::ItemEnded only from the playback side when the item ended; every user's call is a UserSkip.
void next_track(NextCause cause);
// Restarts the item after 3 s of play (never a radio station), else goes to the previous item.
void previous_track();
void toggle_play();
// Starts, resumes or restarts the current item (a paused radio station is opened afresh).
void play();
void pause();
// Stops playback; the queue, the current index and the origin stay.
void stop();
// The shortcut's name for stop.
inline void stop_playback() {
    stop();
}
// Moves to a position (never within a radio station), clamped to a known duration; while stopped the
// position is kept and applied when the item next plays.
void seek_to(std::uint64_t position_ms);
// Seeks to a fraction (0 to 1; NaN and below count as 0) of the known duration.
void fraction_to_position_ms(float fraction);
// Appends to the queue; starts the first item when the queue was empty.
void enqueue_tracks(std::vector<Track> tracks);
// Sets the queue and the current index together; when the current item goes, playback stops.
void replace_queue(std::vector<Track> tracks, std::optional<std::uint64_t> index);
// Empties the queue and forgets its origin.
void clear_queue();

// The web playback page on the stage (the radio page clears it).
void set_video(std::optional<WebVideo> video);

}  // namespace tolvex::player
