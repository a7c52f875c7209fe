#pragma once
// What a skin card shows and does beyond its layout: the preview thumbnail (a small loading indicator
// while the preview is being made, a palette icon when none could be made, else the picture fitted into
// 270×114), whether its skin is the loaded one, the "Active" badge, and the press that chooses the skin.
// Engine thread only; everything reads the skins store reactively.

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"

#include <string>

namespace tolvex::pages {

inline constexpr float SKIN_PREVIEW_WIDTH_PX = 270.0f;
inline constexpr float SKIN_PREVIEW_HEIGHT_PX = 114.0f;
inline constexpr const char* SKIN_ACTIVE_BADGE_TEST_ID = "skin-active-badge";
inline constexpr const char* SKIN_PREVIEW_IMAGE_CLASS = "skin-preview-image";
inline constexpr const char* SKIN_PREVIEW_NONE_CLASS = "skin-preview-none";

[[nodiscard]] framework::ui::Child skin_preview_thumb(std::string file);
// Tracked: whether the loaded skin (modern first, else classic) is stored under `file`.
[[nodiscard]] bool is_active_skin(const std::string& file);
[[nodiscard]] framework::ui::Element active_badge();
// Starts choosing the skin under the page's owner (leaving the page drops it) and returns at once.
void use_skin_on_press(const std::string& file);

}  // namespace tolvex::pages
