#pragma once
// The world map's picture as canvas commands: background, every country filled, tinted by its station
// count and outlined (the selected one emphasised), one dot per located station in three styles
// (dimmed, plain, saved), over them the names of countries wide enough on screen, and the marked
// stations (playing, under the pointer, selected) enlarged with their names; the countries and the
// stations (with the names) each in a save and restore of their own, so a picture may keep the
// countries. Everything but the background moves
// with the live pan offsets, and the picture holds one viewport beyond each edge, so a drag only
// translates it.
// Pure function of its input; engine thread (the pan offsets are live values read when painting).

#include "framework/ui/canvas/drawing.h"
#include "framework/ui/canvas/number.h"
#include "framework/ui/theme/colour.h"
#include "radio/map_view.h"
#include "radio/radio_store.h"
#include "radio/world_map.h"

#include <optional>
#include <string>
#include <unordered_set>

namespace tolvex::radio {

struct MapPalette {
    framework::ui::Rgba map_background;
    framework::ui::Rgba land_fill;
    framework::ui::Rgba count_tint;
    framework::ui::Rgba land_border;
    framework::ui::Rgba dot_fill;
    framework::ui::Rgba dot_dim;
    framework::ui::Rgba dot_saved;
    framework::ui::Rgba dot_playing;
    framework::ui::Rgba dot_ring;
    framework::ui::Rgba country_name;
    framework::ui::Rgba name_text;
};

using UuidSet = std::unordered_set<std::string>;

struct MapPaintInput {
    MapView view;
    std::optional<std::string> country;
    std::optional<std::string> hovered;
    std::optional<std::string> selected;
    std::optional<std::string> playing;
    bool filter_active = false;
    const UuidSet* saved_uuids = nullptr;
    const UuidSet* listed_uuids = nullptr;
    const StationTable* located = nullptr;
    // Station counts by country code; none while the country list is not loaded.
    const CountryCounts* counts = nullptr;
    const WorldMap* map = nullptr;
    bool portuguese = false;
    framework::ui::canvas::Number pan_x;
    framework::ui::canvas::Number pan_y;
    MapPalette palette;
};

// Dot radius at a zoom: 1.8 px zoomed out, growing with log2 of the zoom to 4.2 px.
[[nodiscard]] float map_dot_radius(float zoom);
// A palette colour with its alpha multiplied, as the canvas takes it (8 bits, rounded half away from 0).
[[nodiscard]] framework::ui::canvas::Colour map_colour(framework::ui::Rgba colour, float alpha_factor = 1.0f);

[[nodiscard]] framework::ui::canvas::Drawing draw_world_map(const MapPaintInput& input);

// Where a map drawing's stations begin: the commands before it paint the background and the countries
// (fills, tints, outlines) and close their own state, so they do not change when only the
// stations, the pointer or the selected dot do. The drawing's size when it has no such part.
[[nodiscard]] std::size_t map_stations_start(const framework::ui::canvas::Drawing& drawing);

}  // namespace tolvex::radio
