/*
 * Turns an Icon value into its name, its SVG text or a sized element. Names and fragments are
 * looked up in two tables that share one numbering, and both lookups go through index_of, so an
 * out-of-range value ends up at Close in either. An element is built in layers: the fragment is
 * fetched, wrapped in the shared start and closing tags, and the finished document is handed to
 * the framework's svg element. Numbers from outside enter through icon_from_number, which refuses
 * what it doesn't know instead of substituting Close.
 */
#include "kit/controls/icon.h"

#include "framework/ui/element/element_kinds.h"
#include "kit/controls/icon_paths.h"

#include <array>

namespace tolvex::kit {

namespace {

// Ties the last enumerator to the table size: Radio is 65, and 65 + 1 = 66. An icon added after
// Radio needs ICON_COUNT raised and this line changed to name the new last one, since the check
// looks at Radio alone.
static_assert(static_cast<std::size_t>(Icon::Radio) + 1 == ICON_COUNT, "the icon numbers run from 0 to 65");

// An entry's position is its icon's number: "Close" is the 25th string, so it sits at index 24,
// the value of Icon::Close. Keep the order of the enum. Too many strings fail to compile, but too
// few do not: the remaining entries would be empty views.
constexpr std::array<std::string_view, ICON_COUNT> ICON_NAMES = {
    "Play",        "Pause",     "SkipBack",     "SkipForward", "Stop",        "Shuffle",     "Repeat",
    "RepeatOne",   "Volume",    "VolumeMute",   "Home",        "Library",     "Search",      "ListMusic",
    "Plus",        "Puzzle",    "Palette",      "Settings",    "Sun",         "Moon",        "Monitor",
    "Trash",       "Pencil",    "Check",        "Close",       "ChevronUp",   "ChevronDown", "ChevronRight",
    "ChevronLeft", "PanelLeft", "Folder",       "Music",       "Upload",      "More",        "LogIn",
    "LogOut",      "Key",       "ExternalLink", "Sparkle",     "Disc",        "Zap",         "Expand",
    "Globe",       "Info",      "Warning",      "Heart",       "HeartFilled", "Playlists",   "NoteLines",
    "Refresh",     "Download",  "ListPlus",     "Queue",       "Spotify",     "YouTube",     "SoundCloud",
    "AppleMusic",  "Grip",      "Minus",        "Film",        "Waveform",    "SquareCheck", "History",
    "Share",       "Image",     "Radio",
};

// Gives an index that is valid in both tables: 65 stays 65, while a cast from 200 becomes 24, the
// number of Close. The enum's underlying type is unsigned, so a single upper bound is enough.
std::size_t index_of(Icon icon) {
    const auto index = static_cast<std::size_t>(icon);
    // Only the tabled values exist; a cast from a larger number is a programming error, drawn as Close
    // rather than read past the table.
    return index < ICON_COUNT ? index : static_cast<std::size_t>(Icon::Close);
}

}  // namespace

// The checked way from a raw number to an Icon: 65 gives Radio, 66 gives nothing. There is no
// fallback to Close here, so a caller can tell an unknown number from a real request for that
// icon.
std::optional<Icon> icon_from_number(std::uint8_t number) {
    if (number >= ICON_COUNT)
        return std::nullopt;
    return static_cast<Icon>(number);
}

std::string_view icon_name(Icon icon) {
    return ICON_NAMES[index_of(icon)];
}

// The view refers to a string literal in the table, so it stays valid for the whole run and needs
// no copy.
std::string_view icon_fragment(Icon icon) {
    return ICON_PATHS[index_of(icon)];
}

// Builds a new string on each call; nothing is cached.
std::string icon_svg(Icon icon) {
    const std::string_view fragment = icon_fragment(icon);
    std::string document;
    // The three lengths add up to the exact final size, so the appends below need no further
    // allocation.
    document.reserve(ICON_SVG_OPEN.size() + fragment.size() + ICON_SVG_CLOSE.size());
    document.append(ICON_SVG_OPEN).append(fragment).append(ICON_SVG_CLOSE);
    return document;
}

framework::ui::Element icon_element(Icon icon, float size) {
    using namespace framework::ui;
    // The document is the same for every size and always states 24 × 24; the style's width and
    // height set the size shown. The zero shrink factor keeps a crowded row from squeezing the
    // icon.
    return svg(icon_svg(icon)).style(style().width(size).height(size).shrink(0.0f));
}

}  // namespace tolvex::kit
