#pragma once
// Placeholders: "%{name}" in a localised text, filled by name. A placeholder without a value stays as it is,
// so a missing argument shows up on screen instead of silently vanishing; values are inserted as they are and
// never expanded again. Any thread.

#include <span>
#include <string>
#include <string_view>

namespace framework::i18n {

struct Arg {
    std::string_view name;
    std::string value;
};

// How a value meets the Chinese text around it. Chinese texts keep a space between Han characters and a
// Latin word; a table can write that space only where it knows the value's script, so a value that may be
// either (a source's name, a list of them) gets the space from here.
enum class PlaceholderSpacing { as_written, latin_beside_han };

std::string fill_placeholders(std::string_view text, std::span<const Arg> args,
                              PlaceholderSpacing spacing = PlaceholderSpacing::as_written);

}  // namespace framework::i18n
