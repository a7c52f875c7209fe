#pragma once
// The picture of a classic skin's windows as the player paints them: the real window content (main
// window, equalizer, playlist editor) built over the program's own stores in an offscreen window, with
// a sample track playing at 0:00 (so the digits, the bit rate and the marquee show), every button and
// slider at rest, and the column cut to the skin's outline. The stores live only for the one picture.
// Main thread of the tool, which has made the QApplication.

#include <QImage>

#include <expected>
#include <string>
#include <string_view>

namespace tolvex::tools {

// `scale` 1 to 8; an error when the bytes are no classic skin.
[[nodiscard]] std::expected<QImage, std::string> render_classic_windows(std::string_view bytes, int scale);

}  // namespace tolvex::tools
