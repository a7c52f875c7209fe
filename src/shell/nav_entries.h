#pragma once
// The sidebar's twelve navigation entries and its two section headings. An entry is a button with an
// icon and a localised label that navigates to a fixed route and is highlighted while that route is
// current; collapsed, it keeps its icon and its accessible name and drops the visible label. Headings
// are the upper-cased labels of "nav.playlists" and "nav.app" and show only while the sidebar is
// expanded. The playlist rows (sidebar_playlists.h) share the entries' look and colours.
// Engine thread only; everything belongs to the owner current while it is built (the sidebar's).

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "framework/ui/style/style.h"
#include "kit/controls/icon.h"
#include "shell/route.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tolvex::shell {

// Where an entry stands in a narrow window: a tab of its own, or a row of the More sheet.
enum class NarrowPlace { Tab, MoreSheet };

struct NavEntry {
    std::string_view label_key;
    tolvex::kit::Icon icon;
    RouteKind route;  // always a page without text
    NarrowPlace narrow_place;
};

// The one list of the program's pages for navigation: the sidebar shows it whole; a narrow window
// splits it, in the same order, between the tab bar and the More sheet.
inline constexpr std::array<NavEntry, 12> NAV_ENTRIES = {{
    {"nav.home", tolvex::kit::Icon::Home, RouteKind::Home, NarrowPlace::Tab},
    {"nav.search", tolvex::kit::Icon::Search, RouteKind::Search, NarrowPlace::Tab},
    {"nav.library", tolvex::kit::Icon::Library, RouteKind::Library, NarrowPlace::Tab},
    {"nav.playlists", tolvex::kit::Icon::Playlists, RouteKind::Playlists, NarrowPlace::MoreSheet},
    {"nav.radio", tolvex::kit::Icon::Radio, RouteKind::Radio, NarrowPlace::Tab},
    {"nav.history", tolvex::kit::Icon::History, RouteKind::History, NarrowPlace::MoreSheet},
    {"nav.queue", tolvex::kit::Icon::Queue, RouteKind::Queue, NarrowPlace::MoreSheet},
    {"nav.video", tolvex::kit::Icon::Waveform, RouteKind::Video, NarrowPlace::MoreSheet},
    {"nav.dj", tolvex::kit::Icon::Disc, RouteKind::Dj, NarrowPlace::MoreSheet},
    {"nav.sources", tolvex::kit::Icon::Puzzle, RouteKind::Sources, NarrowPlace::MoreSheet},
    {"nav.skins", tolvex::kit::Icon::Palette, RouteKind::Skins, NarrowPlace::MoreSheet},
    {"nav.settings", tolvex::kit::Icon::Settings, RouteKind::Settings, NarrowPlace::MoreSheet},
}};
// Entries 1 to 9 come before the playlists section, 10 to 12 after the "nav.app" heading.
inline constexpr std::size_t NAV_ENTRIES_BEFORE_PLAYLISTS = 9;

// The entries that stand in `place` in a narrow window, in the sidebar's order.
template <NarrowPlace place>
constexpr auto nav_entries_in() {
    constexpr std::size_t count = std::ranges::count(NAV_ENTRIES, place, &NavEntry::narrow_place);
    std::array<NavEntry, count> entries{};
    std::size_t next = 0;
    for (const NavEntry& entry : NAV_ENTRIES)
        if (entry.narrow_place == place)
            entries[next++] = entry;
    return entries;
}

inline constexpr float NAV_ENTRY_HEIGHT_PX = 36.0f;
inline constexpr float NAV_ICON_PX = 18.0f;
// A pressed entry shrinks to this (unless motion is reduced), and its looks change over this long, in
// the sidebar and the More sheet alike.
inline constexpr float NAV_ENTRY_PRESSED_SCALE = 0.98f;
inline constexpr float NAV_ENTRY_TRANSITION_MS = 120.0f;

// The test id of an entry's button: "nav-" and the route's name in lower case ("nav-home").
std::string nav_entry_test_id(RouteKind route);

// While the sidebar is expanded: labels and headings show.
[[nodiscard]] bool show_sidebar_labels(framework::reactive::Memo<bool> collapsed);

// The look entries and playlist rows share: a centred row, gap 12, 36 px high, 10 px side padding, the
// theme's small radius, pointer, all properties transitioned over 120 ms, the hover background, the
// pressed shrink (0.98, unless motion is reduced) and the focus ring.
[[nodiscard]] framework::ui::Style nav_button_style();
// Colours by whether `route` is current: accent on accent-foreground, else muted-foreground text and no
// background of its own.
[[nodiscard]] framework::ui::Style nav_entry_colors(Route route);

// The visible label: 13.5 px, weight 500, one line, taking the rest of the row.
[[nodiscard]] framework::ui::Element nav_entry_label(std::function<std::string()> label);
[[nodiscard]] framework::ui::Element nav_entry(const NavEntry& entry, framework::reactive::Memo<bool> collapsed);
// The heading of a section: the key's text in upper case (full Unicode mapping), 11 px, weight 600,
// letter spacing 0.6 px, muted-foreground, padding 16 / 10 / 4 / 10.
[[nodiscard]] framework::ui::Element nav_section_heading(std::string_view key);

}  // namespace tolvex::shell
