#include "settings/theme_writers.h"

#include "settings/finite_guard.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "themes/presets.h"
#include "themes/theme_resolution.h"

namespace tolvex::settings {

namespace {

// The palette in use: a custom theme kept from earlier stays out of it while a preset or a saved theme
// is chosen, so the first edit after picking one starts from what the user sees.
themes::Palette palette_of(const Settings& s) {
    return themes::palette_for_theme(s.color_theme, s.custom_theme, s.saved_themes);
}

void make_custom(Settings& s, themes::Palette palette) {
    s.custom_theme = std::move(palette);
    s.color_theme = std::string(themes::CUSTOM_THEME_ID);
}

}  // namespace

void select_theme(std::string_view id) {
    update_settings([id = std::string(id)](Settings& s) { s.color_theme = id; });
}

bool is_active_theme(std::string_view id) {
    return use_settings_ctx().with([id](const Settings& s) { return s.color_theme == id; });
}

void apply_custom_theme(themes::Palette palette, std::optional<std::string> origin) {
    update_settings([&](Settings& s) {
        make_custom(s, std::move(palette));
        s.custom_origin = std::move(origin);
    });
}

void save_custom_palette(themes::Palette palette) {
    update_settings([&](Settings& s) { make_custom(s, std::move(palette)); });
}

void set_live_custom_palette(themes::Palette palette) {
    auto signal = use_settings_ctx();
    Settings next = signal.get_untracked();
    make_custom(next, std::move(palette));
    signal.with_untracked([&next](const Settings& previous) { keep_finite_floats(next, previous); });
    signal.set(std::move(next));
}

themes::Palette effective_palette() {
    return use_settings_ctx().with([](const Settings& s) { return palette_of(s); });
}

themes::Palette effective_palette_untracked() {
    return use_settings_ctx().with_untracked([](const Settings& s) { return palette_of(s); });
}

}  // namespace tolvex::settings
