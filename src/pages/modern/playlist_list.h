#pragma once
// The playlist editor a modern skin places in a layout: the play queue as numbered rows in the skin's list
// colours ("wasabi.list.*", with fixed defaults), the current queue position's row highlighted, a double
// click playing its row. Rows are keyed by queue position and track id, so a track queued twice is two
// rows, and a row whose key stays keeps its element. The colours are read once per build.
// Engine thread only; reads the host state (shared, while the colours are resolved) and the player.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "framework/ui/input/events.h"
#include "persist/track.h"
#include "wal/raster/skin_colors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvex::pages::modern {

using wal::raster::SkinColor;

inline constexpr SkinColor LIST_BACKGROUND_DEFAULT{22, 24, 30, 255};
inline constexpr SkinColor LIST_TEXT_DEFAULT{214, 218, 226, 255};
inline constexpr SkinColor LIST_TEXT_CURRENT_DEFAULT{120, 200, 255, 255};

// One row: a queue position (0-based) and the track there.
struct PlaylistRow {
    std::uint64_t position = 0;
    Track track;

    bool operator==(const PlaylistRow&) const = default;
};

struct PlaylistRowKey {
    std::uint64_t position = 0;
    std::string track_id;

    bool operator==(const PlaylistRowKey&) const = default;
};

// The row text colours, the current row's first.
struct PlaylistRowColors {
    SkinColor current;
    SkinColor normal;
};

struct PlaylistEditorColors {
    SkinColor background = LIST_BACKGROUND_DEFAULT;
    PlaylistRowColors rows{LIST_TEXT_CURRENT_DEFAULT, LIST_TEXT_DEFAULT};
};

// The element the object content view shows for a playlist editor object (its visual `PlaylistEditor`).
[[nodiscard]] framework::ui::Element skin_playlist_editor();

// The skin's list colours, or the defaults without a host state or where a colour does not resolve.
[[nodiscard]] PlaylistEditorColors playlist_editor_colors();

// The player's queue as rows (subscribing to it).
[[nodiscard]] std::vector<PlaylistRow> playlist_editor_items();

[[nodiscard]] PlaylistRowKey playlist_row_key(const PlaylistRow& row);

// "n. Artist — Title", or "n. Title" without an artist; n counts from 1.
[[nodiscard]] std::string playlist_row_text(const PlaylistRow& row);

[[nodiscard]] framework::ui::Element playlist_editor_row(framework::reactive::Signal<PlaylistRow> item,
                                                         framework::reactive::Signal<std::size_t> index,
                                                         PlaylistRowColors colors);

// The row's value without subscribing, with a copy of its track.
[[nodiscard]] PlaylistRow read_playlist_row(framework::reactive::Signal<PlaylistRow> item);

// The current row's colour when the player's current queue position is this row's (subscribing to it).
[[nodiscard]] SkinColor playlist_row_text_color(std::uint64_t position, PlaylistRowColors colors);

// A double (or longer) press plays the row; a single press does nothing.
void play_row_on_double_click(std::uint64_t position, const framework::ui::PressEvent& event);

}  // namespace tolvex::pages::modern

template <>
struct std::hash<tolvex::pages::modern::PlaylistRowKey> {
    std::size_t operator()(const tolvex::pages::modern::PlaylistRowKey& key) const noexcept {
        const std::size_t id = std::hash<std::string>{}(key.track_id);
        return id ^ (std::hash<std::uint64_t>{}(key.position) + 0x9e3779b97f4a7c15ULL + (id << 6) + (id >> 2));
    }
};
