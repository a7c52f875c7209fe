#pragma once
// The settings page: a header, then four cards in one column: general (appearance, language, player
// kind, open at login), theme, keyboard shortcuts, and about (name and version, Website, Check for
// updates, a short description). It keeps no state of its own: every setting is read from and written
// to the settings store; open at login is the desktop's.
// Engine thread only; what it makes belongs to the router's scope for the route.

#include "framework/ui/element/element.h"
#include "settings/language_readers.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::desktop {
struct AppInfo;
}  // namespace framework::desktop

namespace tolvex::pages {

inline constexpr const char* SETTINGS_LANGUAGE_TRIGGER_TEST_ID = "settings-language";
inline constexpr const char* SETTINGS_LANGUAGE_NAME_TEST_ID = "settings-language-name";
inline constexpr const char* SETTINGS_LANGUAGE_CHECK_CLASS = "settings-language-check";
inline constexpr const char* SETTINGS_APPEARANCE_TEST_ID = "settings-appearance";
inline constexpr const char* SETTINGS_PLAYER_TEST_ID = "settings-player";
inline constexpr const char* SETTINGS_SHORTCUT_CHIP_CLASS = "settings-shortcut-chip";
inline constexpr const char* SETTINGS_ABOUT_LINE_TEST_ID = "settings-about-line";
inline constexpr const char* SETTINGS_WEBSITE_TEST_ID = "settings-website";
inline constexpr const char* SETTINGS_CHECK_UPDATES_TEST_ID = "settings-check-updates";

struct ShortcutRow {
    std::string_view chord;
    std::string_view label_key;
};

inline constexpr ShortcutRow SHORTCUT_ROWS[] = {
    {"mod+shift+w", "settings.shortcut_player"}, {"mod+k", "settings.shortcut_search"},
    {"mod+right", "settings.shortcut_next"},     {"mod+left", "settings.shortcut_previous"},
    {"mod+,", "settings.shortcut_settings"},
};

// The languages offered, in order: the system's (empty code, "settings.system" translated now), then
// each language named in itself.
[[nodiscard]] std::vector<settings::LanguageChoice> language_choices();

// The about line: the record's name ("Tolvex" without one), then a space and its version when it has one.
[[nodiscard]] std::string about_line(const std::optional<framework::desktop::AppInfo>& info);

[[nodiscard]] framework::ui::Element settings_page_view();

}  // namespace tolvex::pages
