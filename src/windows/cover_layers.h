#pragma once
// Pieces of view that many pages share: the cover image layer (a track's picture laid over the page's
// own placeholder box, cropped to cover it), its translucent now-playing variant, and the card panel (a
// framed box in the theme's card colours and large radius, which the caller fills).
// Picture addresses come from tags, web services and the radio directory, so the layer shows only
// http(s) addresses that name a host and files inside the program's own "Covers" folder; any other
// address leaves the placeholder showing.
// Engine thread only; each piece belongs to the page that builds it.

#include "framework/reactive/memo.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "kit/controls/picture_address.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::windows {

// The picture's intended decode size on cover layers, and the blur of the now-playing backdrop; kept
// beside the style (the image element takes neither yet).
inline constexpr float COVER_LAYER_IMAGE_PX = 240.0f;
inline constexpr float NOW_PLAYING_BACKDROP_IMAGE_SETTING = 60.0f;
inline constexpr float NOW_PLAYING_BACKDROP_OPACITY = 0.45f;
inline constexpr float CARD_PANEL_DEFAULT_RADIUS_PX = 18.0f;

using PictureAddress = framework::reactive::Memo<std::optional<std::string>>;

// Whether the layer may load `address` (the kit's rule, shared with the visualiser's canvas).
using kit::is_allowed_picture_address;

// The cover image layer over `address`: absolute, all insets 0, object fit cover. The page wraps it in a
// conditional child that holds while the memo has a value (artwork_layer_child does both).
[[nodiscard]] framework::ui::Built artwork_layer(PictureAddress address);
[[nodiscard]] framework::ui::Child artwork_layer_child(PictureAddress address);

// The now-playing page's backdrop: the current track's picture at 0.45 opacity, while it has one.
[[nodiscard]] framework::ui::Built now_playing_backdrop_layer();
[[nodiscard]] framework::ui::Child now_playing_backdrop_child();

// A box with a 1 px border in "border", the "card" background and the theme's "radius-lg" corners (18 px
// without it); the caller adds children and styles.
[[nodiscard]] framework::ui::Element card_panel();

}  // namespace tolvex::windows
