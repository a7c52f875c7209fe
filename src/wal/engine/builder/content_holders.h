#pragma once
// The objects that hold another group: the custom object (a group filled with an instance of the group
// its "groupid" names, as the skins' own controls use it for a content that a script picks) and the
// Wasabi title box (a frame with a title over a content group: "title" and "content"), built from the
// title box groups ("wasabi.titlebox.main.group" with its custom object "titlebox.content", and the
// left, centre and right groups of the title row), which a skin may define itself over the built-in ones;
// the tab sheet's pages, and the list of the skin's colour themes.
// Engine thread; part of building a skin's objects.

#include "wal/engine/core/skin_engine.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/xml/xml_element.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvex::wal::engine::builder {

// A custom object under `parent` with the element's parameters, filled with its "groupid" when given.
std::optional<std::uint32_t> instantiate_custom_object(SkinEngine& engine, std::uint32_t parent, ParamList params,
                                                       std::uint32_t depth);

// Replaces the custom object's content with an instance of `group_id` that fills it (nothing for the
// empty id).
void fill_custom_object(SkinEngine& engine, std::uint32_t holder, std::string_view group_id, std::uint32_t depth);

void instantiate_titlebox(SkinEngine& engine, std::uint32_t parent, const xml::XmlElement& element,
                          std::uint32_t depth);

// A Wasabi tab sheet: one page for each group its "children" names (";" between them), each filling the
// sheet, the first one shown. The tab buttons are not drawn: the first page is the one a user sees.
// The colour themes list: the skin's colour themes one a row, the first (the one in use) marked.
void instantiate_color_themes_list(SkinEngine& engine, std::uint32_t parent, const xml::XmlElement& element);

void instantiate_tabsheet(SkinEngine& engine, std::uint32_t parent, const xml::XmlElement& element,
                          std::uint32_t depth);

}  // namespace tolvex::wal::engine::builder
