#pragma once
// The theme's shadow scale: "sm", "md", "lg" and "xl", two layers each, black at alpha 0.1 unless a
// colour is given, which then colours every layer. "sm" is the common small shadow
// (0 1px 3px 0 + 0 1px 2px -1px); the others are the usual medium, large and extra-large ones.
// Plain functions; any thread.

#include "framework/ui/style/values.h"

#include <optional>
#include <string_view>

namespace framework::ui {

// The layers of a preset, or nothing for an unknown name.
std::optional<BoxShadow> shadow_preset_layers(std::string_view name, std::optional<ColourValue> colour = std::nullopt);

}  // namespace framework::ui
