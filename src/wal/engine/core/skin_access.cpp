/*
 * Gives the answers of an engine with no skin behind it: the lookups find nothing, and the
 * requests for groups and custom content leave the engine untouched.
 */
#include "wal/engine/core/skin_access.h"

#include "wal/engine/core/skin_engine.h"

namespace tolvex::wal::engine {

std::optional<BitmapSize> SkinAccess::bitmap_size(std::string_view) const {
    return std::nullopt;
}

std::optional<BitmapFontMetrics> SkinAccess::bitmap_font(std::string_view) const {
    return std::nullopt;
}

bool SkinAccess::has_group_definition(std::string_view) const {
    return false;
}

std::optional<std::uint32_t> SkinAccess::instantiate_group(SkinEngine&, std::uint32_t, std::string_view) const {
    return std::nullopt;
}

void SkinAccess::fill_custom_object(SkinEngine&, std::uint32_t, std::string_view) const {}

void SkinAccess::realize_container(SkinEngine& engine, std::uint32_t container) const {
    // Only the flag is set, as there are no layouts to build; an id that is no live container is
    // ignored.
    if (ContainerRecord* record = container_record(engine, container))
        record->realized = true;
}

}  // namespace tolvex::wal::engine
