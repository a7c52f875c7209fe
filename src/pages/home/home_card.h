#pragma once
// The home page's shelves: a card with a square cover (the artwork over a gradient and a music note), a
// play badge that rises into view while the card is hovered, and two lines of text; a card either plays
// its shelf from its place or opens a playlist's page. Every card plays its entrance once, when it is
// built: those built with their shelf one after another, 40 ms apart, the 13th and later together; one
// built later (scrolled or tabbed to) at once. A track shelf is one horizontally scrolling row of cards.
// Engine thread only; the elements belong to the owner current at the call.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvex::pages {

inline constexpr const char* HOME_CARD_CLASS = "home-card";
inline constexpr const char* HOME_CARD_IMAGE_CLASS = "home-card-image";
inline constexpr const char* HOME_CARD_BADGE_CLASS = "home-card-badge";

// Plays the shelf's list from `index`.
struct PlayShelf {
    std::shared_ptr<const std::vector<Track>> tracks;
};
// Opens the page of the playlist.
struct OpenPlaylist {
    std::string playlist_id;
};
// Opens the page of a playlist at a web source.
struct OpenRemotePlaylist {
    std::string source;
    std::string playlist_id;
};
using CardAction = std::variant<PlayShelf, OpenPlaylist, OpenRemotePlaylist>;

// The playlists page's cards have no play badge.
enum class CardBadge : std::uint8_t { Play, None };
// How a card's entrance starts: after its place's share of the shelf's stagger, or (a card built after
// its shelf, scrolled or tabbed to, whose neighbours stand still by then) as it is built.
enum class CardEntrance : std::uint8_t { Staggered, Undelayed };

[[nodiscard]] framework::ui::Element home_card(std::string title, std::string subtitle,
                                               std::optional<std::string> artwork, std::size_t index, CardAction action,
                                               CardBadge badge = CardBadge::Play,
                                               CardEntrance entrance = CardEntrance::Staggered);

// The cover of a playlist's card: the artwork of its first track that has one.
[[nodiscard]] std::optional<std::string> playlist_cover(const Playlist& playlist);

// Every card is this wide (a shelf of many builds only those in view by it), and about this tall (a grid of
// them measures the first; until then, a little short of it builds a little more).
inline constexpr float HOME_CARD_WIDTH_PX = 168.0f;
inline constexpr float HOME_CARD_HEIGHT_PX = 210.0f;

// One row of cards, one per track: title, artist (or "—"), artwork; a press plays the list from it.
[[nodiscard]] framework::ui::Element track_shelf(std::vector<Track> tracks);

// Replaces the queue with `tracks` from `index`, with no origin.
void play_row_from(const std::vector<Track>& tracks, std::size_t index);

// "Recently played" with "See all" (the history page) over a shelf of the list, rebuilt on each change.
[[nodiscard]] framework::ui::Element recently_played_section(framework::reactive::Memo<std::vector<Track>> tracks);

}  // namespace tolvex::pages
