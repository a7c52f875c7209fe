#pragma once
// SkinWindow: one visible container of a modern skin as the desktop shows it: its title (the display name,
// else the id), its lower-cased id (the window's key and id "wal-<id>"), the container and current layout
// object indices, whether it is the skin's main window (id "main" in any case), and where the skin opens it
// ("default_x", "default_y"). The list follows the engine's container order; two lists are equal when
// every entry agrees in every field.
// Plain data; built on the engine thread from the engine's containers.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::wal::engine {
struct SkinEngine;
}  // namespace tolvex::wal::engine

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

}  // namespace tolvex::pages::modern
