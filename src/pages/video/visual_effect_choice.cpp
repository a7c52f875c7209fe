/*
 * Turns effects into names and picker options, and names back into effects, by scanning the
 * VISUAL_EFFECTS table. An effect left out of that table would have an empty name and no option,
 * and could not be chosen by name.
 */
#include "pages/video/visual_effect_choice.h"

#include "framework/i18n/translate.h"
#include "settings/settings_writers.h"

#include <string>

namespace tolvex::pages::video {

std::optional<VisualEffect> visual_effect_from_name(std::string_view name) {
    for (const EffectEntry& entry : VISUAL_EFFECTS)
        if (entry.name == name)
            return entry.effect;
    return std::nullopt;
}

std::string_view visual_effect_name(VisualEffect effect) {
    for (const EffectEntry& entry : VISUAL_EFFECTS)
        if (entry.effect == effect)
            return entry.name;
    return {};
}

std::vector<framework::ui::SelectItem> effect_picker_items(ShaderOptions shaders) {
    std::vector<framework::ui::SelectItem> items;
    for (const EffectEntry& entry : VISUAL_EFFECTS) {
        // Skipping keeps the table's order: Hidden leaves the five canvas effects, Available gives
        // all nine.
        if (is_shader_effect(entry.effect) && shaders == ShaderOptions::Hidden)
            continue;
        items.push_back({std::string(entry.name), framework::i18n::tr(std::string(entry.label_key))});
    }
    return items;
}

VisualEffect shown_effect(VisualEffect stored, ShaderOptions shaders) {
    return is_shader_effect(stored) && shaders == ShaderOptions::Hidden ? VisualEffect::Nebula : stored;
}

void set_visual_effect(std::string_view name) {
    const auto effect = visual_effect_from_name(name);
    if (!effect)
        return;
    // The lambda holds its own copy of the optional, and the return above guarantees that it has a
    // value to dereference.
    settings::update_settings([effect](settings::Settings& s) { s.video_effect = *effect; });
}

}  // namespace tolvex::pages::video
