#pragma once
// The interface locale of the environment, as a language tag: the first of LC_ALL, LC_MESSAGES and LANG
// that names a language ("C" and "POSIX" name none), with its codeset and modifier dropped and "_" turned
// into "-" ("pt_BR.UTF-8" gives "pt-BR"), at most 15 bytes; "en-US" when no variable names one.
// Any thread; reads the environment at each call.

#include <optional>
#include <string>
#include <string_view>

namespace framework::i18n {

inline constexpr std::string_view DEFAULT_LOCALE = "en-US";
// Locale texts handed on (to the updater, to the settings) are cut to this many bytes.
inline constexpr std::size_t MAX_LOCALE_BYTES = 15;

std::string interface_locale();

// The tag of one POSIX locale name, or nothing for "C", "POSIX", an empty name, or a name with characters
// that no language tag holds.
std::optional<std::string> locale_tag(std::string_view posix_locale);

// `text` cut to MAX_LOCALE_BYTES bytes, or DEFAULT_LOCALE when those bytes are not valid UTF-8.
std::string bounded_locale(std::string_view text);

}  // namespace framework::i18n
