/*
 * Turns a skin's script values into JSON text and back, and forms the storage key and the size
 * message that reading and writing share. The size is checked before parsing, so an oversized text
 * never reaches the parser.
 */
#include "pages/modern/script_store_text.h"

#include "framework/json/json.h"
#include "skins/library/skin_delete.h"

#include <utility>

namespace tolvex::pages::modern {

namespace fw = framework;

std::string script_store_too_large(std::size_t bytes) {
    return std::to_string(bytes) + " bytes is more than the " + std::to_string(MAX_SCRIPT_STORE_BYTES) +
           " a skin may keep";
}

std::string script_store_key(std::string_view skin_id) {
    return std::string(skins::SCRIPT_STORE_KEY_PREFIX) + std::string(skin_id);
}

std::expected<ScriptStore, std::string> read_script_store(std::string_view text) {
    if (text.size() > MAX_SCRIPT_STORE_BYTES)
        return std::unexpected(script_store_too_large(text.size()));
    fw::json::ParseOptions options;
    options.reject_duplicates = false;
    auto parsed = fw::json::parse(text, options);
    if (!parsed)
        return std::unexpected(std::move(parsed.error().text));
    if (!parsed->is_object())
        return std::unexpected(std::string("invalid type: expected an object of texts"));
    ScriptStore store;
    for (const auto& [name, value] : parsed->items()) {
        // One member of another type rejects the whole text: {"a":"1","b":2} gives an error, not a
        // store with only a.
        if (!value.is_string())
            return std::unexpected("invalid type: member `" + name + "` is not a text");
        store.emplace(name, value.get<std::string>());
    }
    return store;
}

// Names and values are both quoted by the JSON helper. An empty store gives {}, and a alone with
// value 1 gives {"a":"1"}.
std::string script_store_text(const ScriptStore& store) {
    std::string text = "{";
    bool first = true;
    for (const auto& [name, value] : store) {
        if (!first)
            text += ',';
        first = false;
        fw::json::append_quoted(text, name);
        text += ':';
        fw::json::append_quoted(text, value);
    }
    text += '}';
    return text;
}

}  // namespace tolvex::pages::modern
