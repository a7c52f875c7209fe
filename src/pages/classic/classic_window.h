#pragma once
// The classic player's desktop window "winamp": frameless, transparent, not resizable, sized by its
// content, shaped by the skin's region.txt (or, without a skin, by its card's rounded corners), kept where the user
// left it, drawn at a smaller scale when the column would not fit its screen, floating above other windows while
// "always on top" is set, titled after the loaded skin. The mount opens it while the player kind is "winamp" and no
// modern skin is loaded (the skinned player's host opens it), and closes it with everything it holds when either
// changes. Engine thread only; the window lives under the owner of the mount's child that opened it.

#include "framework/desktop/window_declaration.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"

#include <QRegion>
#include <QSize>
#include <QSizeF>

#include <optional>
#include <string>

namespace tolvex::pages::classic {

inline constexpr const char* CLASSIC_WINDOW_ID = "winamp";

// "Winamp — " and the loaded skin's title, or "Winamp" without one (tracked).
[[nodiscard]] std::string classic_window_title();

// What every skinned player window shares: no platform frame or title bar, transparent, not resizable or
// maximisable, sized by its content, kept where the user left it, floating while `always_on_top` holds.
[[nodiscard]] framework::desktop::WindowDeclaration skinned_window_base(std::string id,
                                                                        framework::reactive::Memo<bool> always_on_top);

// The available size of the screen the window stood on last (the primary screen the first time).
[[nodiscard]] QSize classic_work_area();
// The loaded skin's outline of the column as the settings show it (tracked); without a skin, the rounded
// outline of the card that asks for one, once it has a size (empty before).
[[nodiscard]] QRegion classic_window_shape(float scale, std::optional<QSizeF> card = std::nullopt);

// The window's declaration around the content, with the values the host made for it.
[[nodiscard]] framework::desktop::WindowDeclaration classic_window_declaration(
    framework::reactive::Signal<bool> active, framework::reactive::Memo<float> scale,
    framework::reactive::Memo<bool> always_on_top);

// The close request: a handled one is left alone; otherwise the close rule of close_classic_player.
void close_skinned_player(framework::desktop::CloseRequest& request);

// Makes the window's values (active flag true, the scale memo, the always-on-top memo) and opens the
// window under the current owner; the element it gives takes no room.
[[nodiscard]] framework::ui::Element skinned_player_host();

}  // namespace tolvex::pages::classic
