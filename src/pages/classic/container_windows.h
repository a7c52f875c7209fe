#pragma once
// A modern skin's desktop windows: one frameless, transparent, unshadowed window per visible container,
// kept by a keyed list over the host's list of visible containers (key: the lower-cased container id and
// the layout number; a key that stays keeps its window, a key that leaves disposes it with everything it
// holds). The window id is "wal-" and the lower-cased container id, so the key, the id and the kept
// placement never disagree on case. A window copies its entry when built (a later title stays unseen),
// floats while "always on top" is set, closes back to the modern player or quits for the main
// container and hides its layout for any other, and comes to the front after skin choices (main) or
// once, 60 ms after it is built (the others). What a window draws is the host's.
// Engine thread only.

#include "framework/desktop/desktop_window.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvex::pages::classic {

struct ContainerWindowItem {
    std::string title;
    std::string container_id;
    std::uint32_t layout = 0;
    std::uint32_t view = 0;
    bool is_main = false;

    bool operator==(const ContainerWindowItem&) const = default;
};

// What the modern skin's host answers for its windows.
struct ContainerHost {
    // The container's body, given the view number and the window's active flag.
    std::function<framework::ui::Element(std::uint32_t view, framework::reactive::Signal<bool> active)> body;
    // Hides a secondary container's layout in the skin engine.
    std::function<void(std::uint32_t layout)> hide_layout;
    // The window's focus request (the desktop's bring-to-front unless a test watches it).
    std::function<void(const framework::desktop::WindowHandle&)> focus;
};

[[nodiscard]] std::string container_window_id(const std::string& container_id);
[[nodiscard]] std::string container_key(const ContainerWindowItem& item);

[[nodiscard]] framework::desktop::WindowDeclaration container_window_declaration(
    const ContainerWindowItem& item, framework::reactive::Signal<bool> active,
    framework::reactive::Memo<bool> always_on_top, const ContainerHost& host);

// An element holding the keyed list; it takes no room.
[[nodiscard]] framework::ui::Element container_windows(std::function<std::vector<ContainerWindowItem>()> items,
                                                       ContainerHost host);

}  // namespace tolvex::pages::classic
