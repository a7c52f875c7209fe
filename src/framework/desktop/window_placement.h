#pragma once
// Window placement: where a window stood and how large it was, kept in the key-value storage under
// "kyv.window:" + the window's identifier as {"x":..,"y":..,"width":..,"height":..,"maximized":..}, and
// put back at the next start inside a screen that is there now: after a monitor was unplugged a
// frameless window restored off-screen could never be reached again.
// Pure functions, except read_kept_placement, load_placement and save_placement, which use the storage
// (engine thread).

#include <QRect>
#include <QSize>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace framework::desktop {

inline constexpr std::string_view PLACEMENT_KEY_PREFIX = "kyv.window:";
// A stored side or coordinate beyond this is not a window's (the stored text is left unused).
inline constexpr int MAX_PLACEMENT_COORDINATE = 1'000'000;

struct Placement {
    QRect bounds;  // the window's content rectangle when it is not maximised
    bool is_maximized = false;

    bool operator==(const Placement&) const = default;
};

[[nodiscard]] std::string placement_key(std::string_view window_id);
[[nodiscard]] std::string placement_text(const Placement& placement);
// Nothing for a text that is not exactly such an object with integer members (unknown members are
// skipped), an empty or negative size, or coordinates beyond MAX_PLACEMENT_COORDINATE.
[[nodiscard]] std::optional<Placement> read_placement(std::string_view text);

// `wanted` moved, and shrunk when it is larger, into the screen it overlaps most (the first screen when
// it overlaps none), but never below `minimum`. Without screens it comes back unchanged.
[[nodiscard]] QRect clamp_to_screens(QRect wanted, std::span<const QRect> screens, QSize minimum);

// `size` (at least `minimum`, at most the screen) centred on the first screen.
[[nodiscard]] QRect centred_on_screen(QSize size, std::span<const QRect> screens, QSize minimum);

// The available rectangles of the screens there are now, the primary one first.
[[nodiscard]] std::vector<QRect> available_screens();

// What the storage holds of a window's placement: the placement, or none (nothing kept, or a text that is
// no placement, logged); `is_unread` when the store could not read the kept text this time (it stays
// kept, and the store refuses to write the key until a read finds it).
struct KeptPlacement {
    std::optional<Placement> placement;
    bool is_unread = false;
};
[[nodiscard]] KeptPlacement read_kept_placement(std::string_view window_id);

// The stored placement of a window; an unreadable text is logged once and counts as none.
[[nodiscard]] std::optional<Placement> load_placement(std::string_view window_id);
void save_placement(std::string_view window_id, const Placement& placement);

}  // namespace framework::desktop
