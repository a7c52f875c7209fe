#include "framework/i18n/placeholders.h"

namespace framework::i18n {

namespace {

bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const Arg* find_arg(std::span<const Arg> args, std::string_view name) {
    for (const auto& arg : args)
        if (arg.name == name)
            return &arg;
    return nullptr;
}

}  // namespace

std::string fill_placeholders(std::string_view text, std::span<const Arg> args) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        auto open = text.find("%{", at);
        if (open == std::string_view::npos)
            break;
        auto close = text.find('}', open + 2);
        if (close == std::string_view::npos)
            break;
        auto name = text.substr(open + 2, close - open - 2);
        bool is_name = !name.empty();
        for (char c : name)
            is_name = is_name && is_name_character(c);
        const Arg* arg = is_name ? find_arg(args, name) : nullptr;
        if (!arg) {
            // Not a placeholder we can fill: keep "%{" and look again after it.
            out.append(text.substr(at, open + 2 - at));
            at = open + 2;
            continue;
        }
        out.append(text.substr(at, open - at));
        out += arg->value;
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace framework::i18n
