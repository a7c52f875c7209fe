#pragma once
// Environment values read from the process environment: the interface locale (LANGUAGE's first
// entry, else LC_ALL, LC_MESSAGES, LANG, as gettext orders them; "C" and "POSIX" mean unset) turned
// into a language tag, the reduced-motion override TOLVEX_REDUCED_MOTION ("1" or "0") and the appearance
// override TOLVEX_APPEARANCE ("dark" or "light"), which win over the desktop's settings so that tests and
// users of desktops without such settings can choose.
// Pure functions over getenv; any thread.

#include "framework/desktop/environment_values.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace framework::desktop {

inline constexpr const char* REDUCED_MOTION_VARIABLE = "TOLVEX_REDUCED_MOTION";
inline constexpr const char* APPEARANCE_VARIABLE = "TOLVEX_APPEARANCE";
// Language tags longer than this are not tags.
inline constexpr std::size_t MAX_LANGUAGE_TAG_BYTES = 35;

// "pt_BR.UTF-8@euro" gives "pt-BR"; "C", "POSIX", "C.UTF-8", an empty text or anything that is not
// letters, digits and separators gives nothing.
std::optional<std::string> language_tag_from_locale_name(std::string_view name);

std::optional<std::string> locale_from_environment();

// true for "1", false for "0", nothing when unset or any other text.
std::optional<bool> reduced_motion_override();

// Dark for "dark", light for "light", nothing when unset or any other text.
std::optional<Appearance> appearance_override();

}  // namespace framework::desktop
