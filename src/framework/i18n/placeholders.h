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

std::string fill_placeholders(std::string_view text, std::span<const Arg> args);

}  // namespace framework::i18n
