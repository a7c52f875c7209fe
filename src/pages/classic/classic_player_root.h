#pragma once
// The classic player root: without a skin, the card that asks for one (install, or back to the modern
// player), whose laid-out size it reports for the window's outline; with one, the visualiser's state and its 33 ms
// timer, and the classic windows in one column: the main window, then the equalizer and playlist editor places while
// they are shown. It is built once per skin and scale; the caller rebuilds it on either change, and nothing it reads
// rebuilds it. Engine thread only; the timer and the state end with the owner it is built under.

#include "framework/reactive/signal.h"
#include "framework/ui/animation/forward.h"
#include "framework/ui/element/element.h"
#include "skins/classic/classic_skin.h"
#include "skins/classic/classic_vis.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tolvex::pages::classic {

// How the windows' title strips move the window: as drag areas of the desktop window that holds them,
// or by a pan that drives two animated values.
enum class DragForm : std::uint8_t { Native, Handles };

struct DragRecord {
    DragForm form = DragForm::Native;
    std::optional<framework::ui::animation::AnimatedValue> horizontal;
    std::optional<framework::ui::animation::AnimatedValue> vertical;
};

// Told the size the card that asks for a skin was laid out at, each time it changes.
using CardSizeSink = std::function<void(framework::ui::layout::Size)>;

// The card's corner radius: the theme's "radius-lg", else 18 px.
inline constexpr const char* NO_SKIN_CARD_RADIUS = "radius-lg";
inline constexpr float NO_SKIN_CARD_RADIUS_PX = 18;

// The drag-handle step: the element moves the window as the record says.
framework::ui::Element drag_handle(framework::ui::Element element, const DragRecord& drag);

[[nodiscard]] framework::ui::Element classic_player_root(skins::ClassicSkinRef skin,
                                                         framework::reactive::Signal<bool> active, DragRecord drag,
                                                         float scale, CardSizeSink on_card_size = {});

// The card shown while no classic skin is loaded.
[[nodiscard]] framework::ui::Element no_skin_card(const DragRecord& drag, CardSizeSink on_size = {});

// One tick of the visualiser timer: a frame when something moves (the peaks are scanned, not the bars,
// so the peak marks fall to the floor after a pause and then the ticks cost nothing).
void classic_vis_tick(skins::ClassicVisState& state);

}  // namespace tolvex::pages::classic
