#pragma once
// The text of a modern skin's stored values: the storage key "wal-store-" and the skin's id, the lenient
// reader (white space anywhere, any JSON escape, a name given twice keeps its later value; nothing but an
// object of texts; at most 64 KiB, since skins are outside input) and the compact writer.
// Pure functions; any thread.

#include <cstddef>
#include <expected>
#include <map>
#include <string>
#include <string_view>

namespace tolvex::pages::modern {

inline constexpr std::size_t MAX_SCRIPT_STORE_BYTES = 64 * 1024;

using ScriptStore = std::map<std::string, std::string>;

[[nodiscard]] std::string script_store_key(std::string_view skin_id);

// The stored text's map, or the reason it cannot be read: a text, since its one reader logs it and starts
// from no values whatever the fault.
[[nodiscard]] std::expected<ScriptStore, std::string> read_script_store(std::string_view text);
// {"key":"value",...} in the map's order, compact; an empty map is "{}".
[[nodiscard]] std::string script_store_text(const ScriptStore& store);

// "<n> bytes is more than the 65536 a skin may keep".
[[nodiscard]] std::string script_store_too_large(std::size_t bytes);

}  // namespace tolvex::pages::modern
