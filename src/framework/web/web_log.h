#pragma once
// The log target of the web views, their pages and profiles.

#include <string_view>

namespace framework::web {

inline constexpr std::string_view WEB_LOG_TARGET = "framework::web";

}  // namespace framework::web
