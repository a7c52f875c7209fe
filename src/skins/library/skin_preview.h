#pragma once
// The preview picture of an installed skin. A classic skin shows its main window: "main.bmp" with the
// active title bar of "titlebar.bmp" over its top left, cut to at most 275 × 116, clipped by the
// "[normal]" region, doubled in size. A modern skin shows the screenshot it carries, as it is, else its
// main layout built, run and painted off screen. Never fails:
// what cannot be pictured gives none.
// Pure function of the bytes; any thread (the blocking executor).

#include "skins/classic/skin_names.h"
#include "skins/wsz/skin_bitmap.h"

#include <optional>
#include <string_view>

namespace tolvex::skins {

inline constexpr std::uint32_t PREVIEW_WIDTH = 275;
inline constexpr std::uint32_t PREVIEW_HEIGHT = 116;

[[nodiscard]] std::optional<SpriteImage> load_skin_task(std::string_view bytes, SkinKind kind);

// The classic half, before doubling (tests read the pixels).
[[nodiscard]] std::optional<SkinBitmap> classic_preview_bitmap(std::string_view bytes);

}  // namespace tolvex::skins
