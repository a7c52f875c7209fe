#pragma once
// The chosen visualiser effect: the nine effects in picker order with their stored names and label keys,
// the picker's options (the shader effects only where shader views can draw), and the writer that saves
// a choice. Names are matched exactly; the older stored names are read by the settings reader only.
// Engine thread for set_visual_effect; the table is plain data.

#include "framework/ui/controls/select.h"
#include "settings/settings.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::pages::video {

using settings::VisualEffect;

struct EffectEntry {
    VisualEffect effect;
    std::string_view name;
    std::string_view label_key;
};

inline constexpr std::array<EffectEntry, 9> VISUAL_EFFECTS{{
    {VisualEffect::Bars, "bars", "video.bars"},
    {VisualEffect::Scope, "scope", "video.scope"},
    {VisualEffect::Radial, "radial", "video.radial"},
    {VisualEffect::Nebula, "nebula", "video.nebula"},
    {VisualEffect::Waterfall, "waterfall", "video.waterfall"},
    {VisualEffect::Aurora, "aurora", "video.aurora"},
    {VisualEffect::Warp, "warp", "video.warp"},
    {VisualEffect::Ribbons, "ribbons", "video.ribbons"},
    {VisualEffect::Horizon, "horizon", "video.horizon"},
}};

[[nodiscard]] constexpr bool is_shader_effect(VisualEffect effect) {
    return effect >= VisualEffect::Aurora && effect <= VisualEffect::Horizon;
}

[[nodiscard]] std::optional<VisualEffect> visual_effect_from_name(std::string_view name);
[[nodiscard]] std::string_view visual_effect_name(VisualEffect effect);

// The picker's options: the canvas effects, then the shader effects when `shaders` is Available.
enum class ShaderOptions : std::uint8_t { Hidden, Available };
[[nodiscard]] std::vector<framework::ui::SelectItem> effect_picker_items(ShaderOptions shaders);

// The effect the picker names and ticks for the stored one: while the shader effects are hidden, a
// stored shader effect draws the nebula on the canvas, so the picker names the nebula too.
[[nodiscard]] VisualEffect shown_effect(VisualEffect stored, ShaderOptions shaders);

// Saves the effect of that stored name; an unknown name changes nothing.
void set_visual_effect(std::string_view name);

}  // namespace tolvex::pages::video
