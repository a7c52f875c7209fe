#pragma once
// The log target of the desktop integration (instance, quit hooks, media controls, window places).

#include <string_view>

namespace framework::desktop {

inline constexpr std::string_view DESKTOP_LOG_TARGET = "framework::desktop";

}  // namespace framework::desktop
