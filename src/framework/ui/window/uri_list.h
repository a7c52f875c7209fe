#pragma once
// The "text/uri-list" form that drags carry: one address a line, lines separated by CR LF (a bare LF is
// taken too), lines beginning with "#" are comments, blank lines are skipped. At most
// MAX_URI_LIST_ITEMS addresses are kept, so a hostile drag cannot make a long list.
// Pure function; any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ui {

inline constexpr const char* URI_LIST_FORMAT = "text/uri-list";
inline constexpr std::size_t MAX_URI_LIST_ITEMS = 10000;

[[nodiscard]] std::vector<std::string> parse_uri_list(std::string_view text);

}  // namespace framework::ui
