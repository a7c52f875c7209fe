/*
 * Splits the text at each line feed, trims every line and keeps those that are neither blank nor
 * comments, in their order and with duplicates.
 */
#include "framework/ui/window/uri_list.h"

namespace framework::ui {

std::vector<std::string> parse_uri_list(std::string_view text) {
    std::vector<std::string> addresses;
    while (!text.empty() && addresses.size() < MAX_URI_LIST_ITEMS) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed; the rest then becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Spaces around an address are no part of it (an address holds none unescaped).
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        // Checked after trimming, so an indented "#" line counts as a comment too.
        if (line.empty() || line.front() == '#')
            continue;
        addresses.emplace_back(line);
    }
    return addresses;
}

}  // namespace framework::ui
