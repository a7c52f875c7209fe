#pragma once
// The skin's windows (containers): finding one by id or by a component it holds, showing and hiding it
// (built on its first show), switching its current layout (remembered in the script store), and keeping
// buttons that toggle a window, the equalizer, repeat or shuffle in step with what they toggle.
// Engine thread; the show, hide and switch events run scripts.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::wal::engine {

// A component reference ("pl", "library", "guid:ml", a GUID text) as the lower-case GUID text of the
// component; empty when the reference names none.
[[nodiscard]] std::string container_component_guid(std::string_view reference);

// The first live container whose id matches (trimmed, any case), else the last that holds the component.
[[nodiscard]] std::optional<std::uint32_t> find_container(const SkinEngine& engine, std::string_view name);

// Shows (realising it first) or hides a container; a change sets `windows_changed` and raises
// onShowLayout or onHideLayout on the container and then on every script, the last loaded first.
void set_container_visible(SkinEngine& engine, std::uint32_t container, bool visible);

// Makes the layout with this id (any case) current, stores the choice under "layout_<container id>" and
// raises the switch events.
void switch_container_layout(SkinEngine& engine, std::uint32_t container, std::string_view layout_id);

// For every visible live container, in the engine's container order, whose current layout is a valid
// position and not hidden: (container id, current layout id). The page host's windows follow this list.
[[nodiscard]] std::vector<std::pair<std::uint32_t, std::uint32_t>> visible_container_layouts(const SkinEngine& engine);

// Buttons and toggle buttons whose action toggles a window, the equalizer, repeat or shuffle take its state.
void sync_toggle_buttons(SkinEngine& engine);

}  // namespace tolvex::wal::engine
