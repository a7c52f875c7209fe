/*
 * Turns raw attribute text into the text an object or script sees, in two stages: percent escapes
 * are decoded first, then a fixed list of patterns is replaced one after another. Parameter lists
 * pass through the same function value by value, while attribute names stay as written. The engine
 * is only read, to find the container whose id and name fill the patterns.
 */
#include "wal/engine/builder/skin_vars.h"

#include "framework/core/percent_decode.h"
#include "framework/core/utf8_repair.h"

#include <array>

namespace tolvex::wal::engine::builder {

namespace {

// An attribute is no address: a "%" without two digits after it is text ("50%").
std::string percent_decoded(std::string_view text) {
    if (text.find('%') == std::string_view::npos)
        return std::string(text);
    std::string out = *framework::core::percent_decode(text, framework::core::BadEscape::Kept);
    // Decoding is all or nothing: "a%20%FF" would give invalid UTF-8, so the text is returned with
    // both escapes intact.
    return framework::core::is_valid_utf8(out) ? out : std::string(text);
}

void replace_all(std::string& text, std::string_view pattern, std::string_view with) {
    std::size_t at = text.find(pattern);
    while (at != std::string::npos) {
        text.replace(at, pattern.size(), with);
        // Resuming after the inserted text keeps a container named ":componentname" from being
        // matched again forever.
        at = text.find(pattern, at + with.size());
    }
}

}  // namespace

ContainerContext context_of(const SkinEngine& engine, std::uint32_t parent) {
    const GuiRecord* record = gui_record(engine, parent);
    return record ? record->container : std::nullopt;
}

std::string substitute_skin_vars(const SkinEngine& engine, ContainerContext context, std::string_view text) {
    std::string out = percent_decoded(text);
    // Every pattern starts with one of these characters. The test runs on decoded text, so
    // "%40CONTAINERID%40" is substituted too.
    if (out.find('@') == std::string::npos && out.find(':') == std::string::npos)
        return out;
    std::string id;
    std::string name;
    if (context) {
        if (const ContainerRecord* container = container_record(engine, *context)) {
            id = container->id;
            name = container->name;
        }
    }
    // Order matters: a name containing "@CONTAINERID@" is expanded by the later step, one
    // containing "@HAVE_ML@" is not. The views point into `id` and `name`, which must stay
    // unchanged until the loop ends.
    const std::array<std::pair<std::string_view, std::string_view>, 10> steps{{
        {"@HAVE_LIBRARY@", "0"},
        {"@HAVE_ML@", "0"},
        {"@HAVE_VIDEO@", "0"},
        {"@HAVE_AVS@", "0"},
        {"@COMPONENTNAME@", name},
        {":componentname", name},
        {"@CONTAINERID@", id},
        {":containerid", id},
        {"@SKINPATH@", ""},
        {"@WINAMPPATH@", ""},
    }};
    for (const auto& [pattern, with] : steps)
        replace_all(out, pattern, with);
    return out;
}

ParamList object_script_params(const SkinEngine& engine, ContainerContext context,
                               const std::vector<std::pair<std::string, std::string>>& attributes) {
    ParamList params;
    params.reserve(attributes.size());
    for (const auto& [name, value] : attributes) {
        if (name != "_dir")
            params.emplace_back(name, substitute_skin_vars(engine, context, value));
    }
    return params;
}

}  // namespace tolvex::wal::engine::builder
