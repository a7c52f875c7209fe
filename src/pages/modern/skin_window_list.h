#pragma once
// SkinWindow: one visible container of a modern skin as the desktop shows it: its title (the display name,
// else the id), its lower-cased id (the window's key and id "wal-<id>"), the container and current layout
// object indices, whether it is the skin's main window (id "main" in any case), and where the skin opens it
// ("default_x", "default_y"). The list follows the engine's container order; two lists are equal when
// every entry agrees in every field. The windows of one skin share one total of bytes with the pictures it
// decoded (the loader's total for its pictures): a window that would take them past it is not made.
// Plain data; built on the engine thread from the engine's containers.

#include "wal/engine/skin_objects/object_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::wal::engine {
struct SkinEngine;
}  // namespace tolvex::wal::engine

namespace tolvex::wal::model {
struct SkinModel;
}  // namespace tolvex::wal::model

namespace tolvex::pages::modern {

struct SkinWindow {
    std::string title;
    std::string id_lower;
    std::uint32_t container = 0;
    std::uint32_t layout = 0;
    bool is_main = false;
    // The container's "default_x" and "default_y" when it gives both.
    std::optional<std::pair<std::int32_t, std::int32_t>> default_position;

    bool operator==(const SkinWindow&) const = default;
};

// The visible containers with a current layout, in the engine's container order.
[[nodiscard]] std::vector<SkinWindow> visible_skin_windows(const wal::engine::SkinEngine& engine);

// The keyed list's key: the lower-cased id and the layout, so a container switching layouts gets a new window.
[[nodiscard]] std::string skin_window_key(const SkinWindow& window);

// The desktop window's id: "wal-" and the lower-cased container id.
[[nodiscard]] std::string skin_window_id(const SkinWindow& window);

inline constexpr const char* SKIN_WINDOW_ID_PREFIX = "wal-";

// The largest side a skin window is given, whatever its layout says (the engine holds a layout to it too).
inline constexpr std::int32_t MAX_WINDOW_SIDE = wal::engine::MAX_LAYOUT_SIDE;

// The bytes the windows of a skin may take together: the skin's total for decoded pictures less what its
// own pictures took (the drawn "sys:" ones are the program's and count for nothing, as in the loader).
[[nodiscard]] std::uint64_t window_bytes_room(const wal::model::SkinModel& skin);

// The bytes a window's pixels take at its layout's size, each side held to MAX_WINDOW_SIDE: four a pixel,
// as a decoded picture's.
[[nodiscard]] std::uint64_t window_bytes(const wal::engine::SkinEngine& engine, const SkinWindow& window);

struct FittedWindows {
    std::vector<SkinWindow> made;      // in the given order, within the room together
    std::vector<SkinWindow> left_out;  // each would have taken the ones made past the room
};

// Each window in order is made when it fits in the room the ones made before it left.
[[nodiscard]] FittedWindows windows_within_room(const wal::engine::SkinEngine& engine, std::vector<SkinWindow> windows,
                                                std::uint64_t room);

}  // namespace tolvex::pages::modern
