#pragma once
// What the skin library needs of modern (".wal") skins before their loader exists: the loaded skin as
// an opaque shared record, the kind check (an archive with "skin.xml" at its root or in one folder), and
// a loader that answers that modern skins cannot be loaded yet, so nothing modern is ever stored.
// Pure functions; any thread (the blocking executor).

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace tolvex::skins {

// The loaded modern skin; its loader fills it in.
struct LoadedSkin {};
using LoadedSkinRef = std::shared_ptr<const LoadedSkin>;

inline constexpr const char* MODERN_SKINS_UNSUPPORTED_MESSAGE = "modern skins cannot be loaded yet";

// Whether the bytes open as an archive (under the skin caps) holding "skin.xml" at the root or in one
// folder, names compared in ASCII lower case; an archive that does not open holds none.
[[nodiscard]] bool has_modern_skin_xml(std::string_view bytes);

// The modern skin of an archive's bytes. For now always the error text above.
[[nodiscard]] std::expected<LoadedSkinRef, std::string> load_wal_skin(std::string_view bytes);

}  // namespace tolvex::skins
