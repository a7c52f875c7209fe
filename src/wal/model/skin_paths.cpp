#include "wal/model/skin_paths.h"

#include <vector>

namespace tolvex::wal::model {

std::string skin_ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

namespace {

// The skin's own folder as skins name it through a skin variable: "@SKINPATH@" (the skin's folder) or
// "@SKINSPATH@" and a folder name (the folder of all skins, then the skin's own: no other skin is there to
// reach from inside an archive). Both stand for the archive's root.
std::string_view without_own_folder(std::string_view lower) {
    constexpr std::string_view SKIN_FOLDER = "@skinpath@";
    constexpr std::string_view SKINS_FOLDER = "@skinspath@";
    if (lower.starts_with(SKIN_FOLDER))
        return lower.substr(SKIN_FOLDER.size());
    if (lower.starts_with(SKINS_FOLDER)) {
        const std::string_view rest = lower.substr(SKINS_FOLDER.size());
        const std::size_t separator = rest.find_first_of("/\\");
        if (separator != std::string_view::npos)
            return rest.substr(separator + 1);
    }
    return lower;
}

}  // namespace

std::string normalize_skin_path(std::string_view reference) {
    const std::string lowered = skin_ascii_lower(reference);
    const std::string_view lower = without_own_folder(lowered);
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= lower.size()) {
        std::size_t end = lower.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = lower.size();
        const std::string_view segment = lower.substr(start, end - start);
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

}  // namespace tolvex::wal::model
