/*
 * Takes raw archive bytes two independent ways: a quick look through the entry table, and the full
 * load, whose failures all become NotASkin with the loader's message kept.
 */
#include "skins/library/modern_skin.h"

#include "framework/archive/zip_reader.h"
#include "skins/wsz/skin_archive.h"
#include "wal/archive/skin_loader.h"

#include <algorithm>

namespace tolvex::skins {

bool has_modern_skin_xml(std::string_view bytes) {
    auto reader = framework::archive::ZipReader::open_bytes(bytes, SKIN_ARCHIVE_LIMITS);
    if (!reader)
        return false;
    return std::ranges::any_of(reader->entries(), [](const framework::archive::EntryInfo& entry) {
        if (entry.kind != framework::archive::EntryKind::File)
            return false;
        std::string name = ascii_lower(entry.name);
        // Entry names may use backslashes as separators, so they are unified before the root and
        // folder tests below.
        std::ranges::replace(name, '\\', '/');
        if (name == "skin.xml")
            return true;
        constexpr std::string_view IN_FOLDER = "/skin.xml";
        if (!name.ends_with(IN_FOLDER))
            return false;
        // Exactly one folder may precede the ending: "cool/skin.xml" leaves "cool" and passes,
        // while "a/b/skin.xml" leaves "a/b" and "/skin.xml" leaves nothing, so both fail.
        const std::string_view folder = std::string_view(name).substr(0, name.size() - IN_FOLDER.size());
        return !folder.empty() && folder.find('/') == std::string_view::npos;
    });
}

std::expected<LoadedSkinRef, SkinError> load_wal_skin(std::string_view bytes) {
    auto loaded = wal::archive::load_wal_skin(bytes);
    if (!loaded)
        return std::unexpected(SkinError{SkinErrorKind::NotASkin, std::move(loaded.error())});
    return std::make_shared<const wal::model::SkinModel>(std::move(*loaded));
}

}  // namespace tolvex::skins
