#pragma once
// The left end of the player bar: what is playing, as one pressable area that opens the now-playing
// view. It shows a square artwork tile (the cover, or a music note on the brand gradient) and two lines:
// the title, and the artist or the player's message (a playback failure, in the destructive colour).
// With nothing current it reads "Nothing playing" / "Pick something to play" and cannot be pressed.
// Cover addresses are checked before the image loader sees them: a local track's cover only from the
// program's own "Covers" folder, any other source's only over http or https with a host.
// Engine thread only; the texts are tracked reads of the player store ("player::init runs in the root").

#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/theme/colour.h"
#include "pages/player_bar/window_size.h"

#include <string>

namespace tolvex::pages {

inline constexpr const char* TRACK_BUTTON_ID = "track-button";
inline constexpr const char* BAR_TITLE_ID = "bar-title";
inline constexpr const char* BAR_SUBTITLE_ID = "bar-subtitle";
inline constexpr const char* ARTWORK_HOLDER_ID = "bar-artwork-holder";
inline constexpr const char* ARTWORK_TILE_ID = "bar-artwork-tile";
inline constexpr const char* ARTWORK_IMAGE_ID = "bar-artwork-image";

// An em dash: the second line of a track whose artist is empty.
inline constexpr const char* NO_ARTIST_TEXT = "\u2014";

// The first line: the current title, or "player.nothing". The now-playing page names the track with it.
[[nodiscard]] std::string track_title_text();
// The second line: the player's message when it has one; else "player.pick_something" with nothing
// current; else the artist, or an em dash for an empty artist.
[[nodiscard]] std::string track_subtitle_text();
// "destructive" while a message is shown, "muted-foreground" otherwise.
[[nodiscard]] framework::ui::ThemeColor subtitle_color();
[[nodiscard]] bool bar_has_no_track();

// The tile of `size` px: the brand gradient with a music note, covered by the current cover when there is
// one. It follows the current artwork by itself.
[[nodiscard]] framework::ui::Element bar_artwork_tile(float size);

// Shared once per engine thread with the now-playing view, which measures the bar's artwork through the
// reference and hides it (opacity 0) while its own artwork has taken over. Made in the root owner.
[[nodiscard]] framework::ui::animation::AnimatedValue bar_artwork_opacity();
[[nodiscard]] framework::ui::ElementRef bar_artwork_ref();

// The pressable area: artwork holder and the two lines. Declared 280 px wide in a wide window.
[[nodiscard]] framework::ui::Element track_button(const WindowSizeFlags& flags);

}  // namespace tolvex::pages
