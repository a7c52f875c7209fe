#pragma once
// What tolvex-skin says about a skin file: one line naming the kind, the skin's name, what the reader
// found (sheets, sprites, regions, colours, font) and what it fell back on; and the picture of its
// classic windows (main window, equalizer, playlist background) for --render. A modern skin is read by
// the modern skin loader, built and run (modern_skin_run.h).
// Pure functions of the bytes; main thread of the tool.

#include <QImage>

#include <expected>
#include <string>
#include <string_view>

namespace tolvex::tools {

// The report line, or the reader's error.
[[nodiscard]] std::expected<std::string, std::string> skin_report(std::string_view file_name, std::string_view bytes);

// A classic skin: the three windows one under the other, each 275 × 116 skin pixels; a modern skin: its main
// layout after `ticks` engine ticks. Enlarged `scale` times (1 to 8).
[[nodiscard]] std::expected<QImage, std::string> render_skin(std::string_view bytes, int scale, int ticks);

}  // namespace tolvex::tools
