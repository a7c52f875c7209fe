#pragma once
// The skins page's controls that belong to no single card: the player choice (modern or the skinned
// player) and the skinned windows' size choice, both bound to the settings and saved on every press;
// "Show folder"; the install button's action (the skin picker); the busy indicator beside it.
// Engine thread only; what they make belongs to the page.

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"

#include <cstdint>

namespace tolvex::pages {

inline constexpr const char* SKINS_PLAYER_CHOICE_TEST_ID = "skins-player-choice";
inline constexpr const char* SKINS_SCALE_CHOICE_TEST_ID = "skins-scale-choice";
inline constexpr const char* SKINS_BUSY_TEST_ID = "skins-busy";

// The size choice's options in tenths of the factor: 1×, 1.5×, 2×, 3×.
inline constexpr std::uint32_t SKIN_SCALE_TENTHS[] = {10, 15, 20, 30};

// A stored factor as whole tenths, truncated toward zero: 1.25 gives 12 (no option), NaN or a negative
// factor 0, a factor past the range the largest number.
[[nodiscard]] std::uint32_t scale_tenths(float factor);
// An option's label: the factor in its shortest form and "×" ("1×", "1.5×").
[[nodiscard]] std::string scale_label(std::uint32_t tenths);

[[nodiscard]] framework::ui::Element player_choice();
[[nodiscard]] framework::ui::Element window_scale_choice();

// Opens the "Skins" folder in the file manager; without a data folder it does nothing. No reply is shown.
void show_skins_folder();
// The picker and installation of the chosen files; returns at once.
void install_skins_on_press();
// An 18 px loading indicator while the skins store is busy, nothing otherwise.
[[nodiscard]] framework::ui::Child skins_busy_indicator();

}  // namespace tolvex::pages
