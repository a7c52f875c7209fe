#pragma once
// What the skin library needs of modern (".wal") skins: the loaded skin shared by its holders, the quick
// kind check (an archive with "skin.xml" at its root or in one folder, by entry names alone), and the
// loader, which refuses a skin with its own clear error (not an archive, no skin.xml, a cap passed).
// Pure functions; any thread (the blocking executor).

#include "skins/library/skin_error.h"
#include "wal/model/skin_model.h"

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace tolvex::skins {

// The loaded modern skin, shared and never changed after loading.
using LoadedSkinRef = wal::model::LoadedSkin;

// Whether the bytes open as an archive (under the skin caps) holding "skin.xml" at the root or in one
// folder, names compared in ASCII lower case; an archive that does not open holds none.
[[nodiscard]] bool has_modern_skin_xml(std::string_view bytes);

// The modern skin of an archive's bytes, or the loader's error text (kind NotASkin).
[[nodiscard]] std::expected<LoadedSkinRef, SkinError> load_wal_skin(std::string_view bytes);

}  // namespace tolvex::skins
