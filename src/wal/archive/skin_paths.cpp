/*
 * Puts file references from a skin into one comparable form, lower case with single forward
 * slashes, and splits such keys at the last slash. The splitters look for '/' alone, so a path
 * with backslashes has to be normalised first.
 */
#include "wal/archive/skin_paths.h"

#include <vector>

namespace tolvex::wal::archive {

std::string skin_ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// For example "..\Art/./Main.PNG" becomes "art/main.png": a ".." with nothing before it is
// dropped, so the result never climbs above the root.
std::string normalize_skin_path(std::string_view reference) {
    const std::string lower = skin_ascii_lower(reference);
    // Views into lower, which must stay unchanged until the segments are joined.
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= lower.size()) {
        std::size_t end = lower.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = lower.size();
        const std::string_view segment = std::string_view(lower).substr(start, end - start);
        if (segment == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    out.reserve(lower.size());
    for (const std::string_view segment : kept) {
        if (!out.empty())
            out += '/';
        out += segment;
    }
    return out;
}

std::string_view skin_path_folder(std::string_view key) {
    const std::size_t slash = key.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : key.substr(0, slash);
}

std::string_view skin_path_file_name(std::string_view key) {
    const std::size_t slash = key.rfind('/');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

}  // namespace tolvex::wal::archive
