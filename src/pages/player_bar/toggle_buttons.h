#pragma once
// The bar's round icon buttons that show and change a player setting: shuffle, repeat (off, all, one)
// and the switch to the classic skinned player. Each is a 34 px circle in the transport look whose icon is
// drawn in "primary" while its setting is on and "muted-foreground" while off, with a 4 px dot under the
// icon that grows and fades in when the setting turns on. They keep no state: everything follows the
// settings signal, so a change made elsewhere (a shortcut, a skin's button, the now-playing page) shows at
// once, and every press goes through a settings writer, which saves the whole record.
// Engine thread only; each stops with "settings::init runs in the root" before the settings exist.

#include "framework/ui/element/element.h"
#include "kit/controls/icon.h"

#include <functional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* SHUFFLE_BUTTON_ID = "shuffle-button";
inline constexpr const char* REPEAT_BUTTON_ID = "repeat-button";
inline constexpr const char* CLASSIC_SWITCH_ID = "classic-player-switch";
// Inside each toggle button: its icon and its dot.
inline constexpr const char* TOGGLE_ICON_CLASS = "toggle-icon";
inline constexpr const char* ACTIVE_DOT_CLASS = "active-dot";

// The one definition behind the three buttons.
struct ToggleIconButton {
    const char* label_key;            // translated once, when the button is built
    std::function<bool()> is_on;      // a tracked read of the settings
    std::function<void()> press;      // a settings writer
    std::function<kit::Icon()> icon;  // a tracked read: repeat switches its icon with the mode
    const char* test_id;
};

[[nodiscard]] framework::ui::Element toggle_icon_button(const ToggleIconButton& member);

// Repeat moves off -> all -> one -> off; its icon is repeat-one while the mode is "one".
[[nodiscard]] framework::ui::Element repeat_button();
[[nodiscard]] framework::ui::Element shuffle_button();
// The shell's name for the same button.
[[nodiscard]] inline framework::ui::Element shuffle_toggle() {
    return shuffle_button();
}
// On while the player face is the classic (winamp) one; a press flips the face.
[[nodiscard]] framework::ui::Element classic_player_switch();

}  // namespace tolvex::pages
