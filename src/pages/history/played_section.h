#pragma once
// The history page's "Playlists played" row: a heading over one scrolling row of cards, one per playlist
// that plays were started from (newest first, at most 12), entering one after another. A card goes to the
// playlist's page when pressed; it shows the cover (or a music note), the name, and a line with a speaker
// while that playlist is playing, then "Tolvex" or the source's name and the date of its newest play. Its
// play button plays the playlist from its first track (from a clock-picked track while shuffle is on); a
// web playlist plays from the remote store's copy, or is fetched first.
// Engine thread only; the section belongs to the history page's owner.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "pages/history/played_playlists.h"

namespace tolvex::pages {

inline constexpr const char* PLAYED_PLAYLISTS_TEST_ID = "played-playlists";
inline constexpr const char* PLAYED_CARD_CLASS = "played-playlist-card";

// Plays the playlist of a card (see above).
void play_played_playlist(const PlayedFrom& origin);

[[nodiscard]] framework::ui::Element played_playlists_section(
    framework::reactive::Memo<std::vector<PlaylistPlayed>> entries);

}  // namespace tolvex::pages
