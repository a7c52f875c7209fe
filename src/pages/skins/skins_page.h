#pragma once
// The skins page: the header with the install button, the player and window-size choices, the drop hint
// with "Show folder", and one card per installed skin (a preview, the name, the "Active" badge, a delete
// button behind a confirmation). Pressing a card makes its skin the player's. The cards are built again
// only when the installed list really changed.
// Engine thread only; everything comes from the skins and settings stores.

#include "framework/ui/element/element.h"
#include "skins/library/skins_store.h"

#include <string>
#include <vector>

namespace tolvex::pages {

inline constexpr const char* SKINS_PAGE_TEST_ID = "skins-page";
inline constexpr const char* SKINS_INSTALL_TEST_ID = "skins-install";
inline constexpr const char* SKINS_SHOW_FOLDER_TEST_ID = "skins-show-folder";
inline constexpr const char* SKIN_CARD_CLASS = "skin-card";
inline constexpr const char* SKIN_DELETE_CLASS = "skin-delete";
inline constexpr float SKIN_CARD_WIDTH_PX = 296.0f;

[[nodiscard]] framework::ui::Element skins_page();
// One card per entry, in list order.
[[nodiscard]] std::vector<framework::ui::Element> skins_page_body(const std::vector<skins::SkinEntry>& entries);
// The delete button's action: the confirmation whose confirm deletes the skin.
void confirm_delete_skin(const std::string& file, const std::string& name);

}  // namespace tolvex::pages
