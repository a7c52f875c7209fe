#pragma once
// What tolvex-skin says about a modern skin: the loader's counts, then the skin built in an engine of its
// own and run for N engine ticks against a fixed stopped player (containers, layouts, objects, scripts
// loaded, script errors with the first of them, and on request every error kept), and the picture of its
// main container's layout after those ticks. The engine's guards bound every script run; the tick loop
// also stops at a whole-run time limit.
// Pure functions of the bytes; main thread of the tool.

#include <QImage>

#include <expected>
#include <string>
#include <string_view>

namespace tolvex::tools {

inline constexpr int MAX_MODERN_TICKS = 100'000;

// The report line after `ticks` ticks, followed with `list_errors` by one line per script error kept
// ("script error: " and its text); or the loader's error.
[[nodiscard]] std::expected<std::string, std::string> modern_skin_report(const std::string& name,
                                                                         std::string_view bytes, int ticks,
                                                                         bool list_errors);

// The main layout at its own size after `ticks` ticks of 20 ms, or why there is none.
[[nodiscard]] std::expected<QImage, std::string> render_modern_skin(std::string_view bytes, int ticks);

}  // namespace tolvex::tools
