#pragma once
// Localisation for the program: the installed locale tables, the current language and the lookups that views
// call. A key that no table holds gives the key itself ("player.failed"): the user sees which text is
// missing instead of an empty label, and nothing breaks. The current language is a plain value with change
// listeners, so a reactive value can follow it.
// Any thread: the state is guarded; listeners run on the thread that changes the language.

#include "framework/i18n/placeholders.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace framework::i18n {

// Log target of the "locales: ..." warning.
inline constexpr std::string_view LOG_TARGET = "framework::i18n";

// Reads and installs the locale tables (one JSON object keyed by language tag, each a flat object of
// key -> text). Tables that cannot be read are logged as the warning "locales: " followed by the error and
// none are installed, so every lookup then misses. Returns whether the tables were read.
bool install_locale_tables(std::string_view json_text);

// The language tag lookups use. Until set_language() is called it is the interface locale of the
// environment.
std::string language();
// Changes the language; the listeners are told when the tag differs from the current one.
void set_language(std::string_view tag);

using ListenerId = std::uint64_t;
// Calls `listener` with the new tag after every change of the language, until it is removed.
ListenerId on_language_change(std::function<void(const std::string&)> listener);
void remove_language_listener(ListenerId id);

// The text of `key` in the current language with its placeholders filled by name; the key itself when no
// table holds it.
std::string tr(std::string_view key, std::initializer_list<Arg> args = {});
// The same, taking the "<key>_one" variant when `count` is 1, with "%{count}" filled by the count.
std::string tr_count(std::string_view key, std::int64_t count, std::initializer_list<Arg> args = {});

// Test hook: drops the tables, the language and the listeners.
void reset_for_tests();

}  // namespace framework::i18n
