/*
 * Works out a skin's kind and its readable label from the file name alone, without opening the
 * file.
 */
#include "skins/classic/skin_names.h"

#include <algorithm>
#include <cctype>

namespace tolvex::skins {

namespace {

bool is_skin_ending(std::string_view ending) {
    std::string lower(ending);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower == "wal" || lower == "wsz" || lower == "zip";
}

}  // namespace

SkinKind skin_kind_by_extension(std::string_view name) {
    if (name.size() < 4)
        return SkinKind::Classic;
    const std::string_view last = name.substr(name.size() - 4);
    // The casts are needed because std::tolower is undefined for a negative char.
    return last[0] == '.' && std::tolower(static_cast<unsigned char>(last[1])) == 'w' &&
                   std::tolower(static_cast<unsigned char>(last[2])) == 'a' &&
                   std::tolower(static_cast<unsigned char>(last[3])) == 'l'
               ? SkinKind::Modern
               : SkinKind::Classic;
}

// Strips endings until none is left: "a.wsz.zip" becomes "a.wsz", then "a". A leading dot stops
// it, so ".wsz" stays whole. The result is a view into the caller's text and must not outlive it.
std::string_view skin_display_name(std::string_view name) {
    for (;;) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 != 3 ||
            !is_skin_ending(name.substr(dot + 1)))
            return name;
        name = name.substr(0, dot);
    }
}

std::string skin_label(std::string_view name) {
    std::string label(skin_display_name(name));
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

}  // namespace tolvex::skins
