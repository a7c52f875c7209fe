#pragma once
// Skin variables: attribute values percent-decoded and the few skin variables ("@HAVE_ML@",
// "@CONTAINERID@", ":componentname" ...) replaced before they become an object's parameters or a script's
// param text; "_dir" never reaches an object. The container context is read from the object table.
// Engine thread (pure over the table).

#include "wal/engine/core/skin_engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::wal::engine::builder {

using ContainerContext = std::optional<std::uint32_t>;

[[nodiscard]] std::string substitute_skin_vars(const SkinEngine& engine, ContainerContext context,
                                               std::string_view text);

[[nodiscard]] ParamList object_script_params(const SkinEngine& engine, ContainerContext context,
                                             const std::vector<std::pair<std::string, std::string>>& attributes);

// The container a new child of `parent` belongs to: the parent's container when it is a live GUI object.
[[nodiscard]] ContainerContext context_of(const SkinEngine& engine, std::uint32_t parent);

}  // namespace tolvex::wal::engine::builder
