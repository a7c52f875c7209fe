#pragma once
// JSON string text as the whole program writes it: quotation mark and backslash with a backslash, backspace,
// tab, line feed, form feed and carriage return as their letter escapes, every other byte below 0x20 as
// \u00xx in lower case, and everything else (also non-ASCII) raw. Any thread.

#include <string>
#include <string_view>

namespace framework::json {

// Appends `text` in quotation marks. Each malformed UTF-8 sequence is written as one U+FFFD: a JSON text
// must be UTF-8, and one bad byte must not make a whole stored record unreadable.
void append_quoted(std::string& out, std::string_view text);

// The quoted form of `text`, as append_quoted writes it.
std::string quoted(std::string_view text);

}  // namespace framework::json
