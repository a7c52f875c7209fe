#pragma once
// The Custom tab of the theme section: the status bar (editing a saved theme or not) with Save, Save
// changes and the naming popover, and the editor over the working palette: colour pickers for the accent,
// the three gradient colours (on a bar showing the gradient) and the surface, the tint, corners, glow, the
// background image with its opacity, and light and dark previews. Every control edits the working palette; a live
// change (a drag) sets the settings signal without saving, a final one saves the custom palette. Engine thread only;
// the working palette belongs to the theme section.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "framework/ui/theme/colour.h"
#include "pages/themes/theme_actions.h"
#include "themes/palette.h"

#include <functional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* THEME_STATUS_TEST_ID = "theme-status";
inline constexpr const char* THEME_SAVE_TEST_ID = "theme-save";
inline constexpr const char* THEME_SAVE_CHANGES_TEST_ID = "theme-save-changes";
inline constexpr const char* THEME_SAVE_NAME_TEST_ID = "theme-save-name";
inline constexpr const char* THEME_SAVE_CONFIRM_TEST_ID = "theme-save-confirm";
inline constexpr const char* THEME_TINT_LABEL_TEST_ID = "theme-tint-label";
inline constexpr const char* THEME_TINT_SLIDER_TEST_ID = "theme-tint-slider";
inline constexpr const char* THEME_IMAGE_CHOOSE_TEST_ID = "theme-image-choose";
inline constexpr const char* THEME_IMAGE_REMOVE_TEST_ID = "theme-image-remove";
inline constexpr const char* THEME_THUMBNAIL_TEST_ID = "theme-thumbnail";
inline constexpr const char* THEME_GLOW_TEST_ID = "theme-glow";
inline constexpr const char* THEME_GRADIENT_BAR_TEST_ID = "theme-gradient-bar";
inline constexpr const char* THEME_PREVIEWS_TEST_ID = "theme-previews";

// Whether an edit is still moving (a drag) or done.
enum class EditPhase : std::uint8_t { Live, Final };

// The colour's text on its picker's trigger: "accent", "gradient-0" to "gradient-2", "surface".
[[nodiscard]] std::string colour_text_test_id(std::string_view field);
// The picker's trigger of one colour.
[[nodiscard]] std::string colour_trigger_test_id(std::string_view field);

// Changes the working palette; Live sets the settings signal only, Final also saves.
void edit_working_palette(const framework::reactive::Signal<themes::Palette>& working,
                          const std::function<void(themes::Palette&)>& change, EditPhase phase);

// The tint slider's track, left to right, and its thumb (the right end's colour): a wash of the surface
// colour at 12 % over the card, then the colour itself, each moved in lightness until it looks clearly
// apart from the card, so the track shows on a card as dark or as light as the surface.
inline constexpr float TINT_WASH_ALPHA = 0.12f;
struct TintTrackColours {
    framework::ui::Rgba start;
    framework::ui::Rgba end;
};
[[nodiscard]] TintTrackColours tint_track_colours(const std::string& surface, framework::ui::Rgba card);

// The tint as the label shows it: "30%".
[[nodiscard]] std::string tint_percent_label(float tint);

[[nodiscard]] framework::ui::Element custom_tab_body(framework::reactive::Signal<themes::Palette> working,
                                                     RandomSource random);

}  // namespace tolvex::pages
