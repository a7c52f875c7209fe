#pragma once
// What tolvex-skin says about a skin file: one line naming the kind, the skin's name, what the reader
// found (sheets, sprites, regions, colours, font) and what it fell back on; and the picture of its
// classic windows as the player paints them (classic_render.h) for --render. An archive with a
// "skin.xml" is a modern skin, as the installer takes it, even when it also holds "main.bmp": it is read
// by the modern skin loader, built and run (modern_skin_run.h).
// Pure functions of the bytes; main thread of the tool.

#include <QImage>

#include <expected>
#include <string>
#include <string_view>

namespace tolvex::tools {

// The report line, or the reader's error. A modern skin is reported after `ticks` engine ticks, with its
// script errors listed when `list_errors` is set.
[[nodiscard]] std::expected<std::string, std::string> skin_report(std::string_view file_name, std::string_view bytes,
                                                                  int ticks = 0, bool list_errors = false);

// A classic skin: the main window, equalizer and playlist editor one under the other, 275 × 464 skin
// pixels, at `scale` (1 to 8); a modern skin: its main layout after `ticks` engine ticks, enlarged
// `scale` times.
[[nodiscard]] std::expected<QImage, std::string> render_skin(std::string_view bytes, int scale, int ticks);

}  // namespace tolvex::tools
