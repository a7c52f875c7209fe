#pragma once
// Native pop-up menu: the system's own menu at a point on the screen, for windows that draw everything
// themselves (skinned windows have no room for an overlay panel outside their bitmap). Items are
// labelled, optionally checked; there are no separators or submenus. Showing does not block: the call
// returns at once, the chosen item's action runs later on the engine thread (after the menu has gone,
// so an action may open another menu), and dismissing runs nothing.
// Labels are shown as plain text ("&" is not a mnemonic); item counts and label lengths are capped,
// since labels may come from loaded skins and scripts.
// Engine thread only (Qt's GUI thread).

#include <QPoint>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace framework::ui {

inline constexpr std::size_t NATIVE_MENU_MAX_ITEMS = 200;
inline constexpr std::size_t NATIVE_MENU_MAX_LABEL_BYTES = 256;

struct NativeMenuItem {
    std::string label;
    std::optional<bool> checked;  // none: not a check item
    bool enabled = true;
    std::function<void()> action;
};

// The QMenu for items, not shown: one action per item (up to the cap), in order. Choosing an action
// runs the item's action on the next turn of the engine thread.
std::unique_ptr<QMenu> build_native_menu(const std::vector<NativeMenuItem>& items);

// Shows the menu at a point in screen coordinates and returns at once; the menu deletes itself when it
// closes. Nothing shows for an empty list.
void show_native_menu(const std::vector<NativeMenuItem>& items, QPoint screen_point);

}  // namespace framework::ui
