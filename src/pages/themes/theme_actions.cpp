/*
 * Carries out theme choices by writing them to the settings and then telling the user, with a
 * toast or by moving to the Custom tab. Actions that replace the custom palette go through
 * apply_custom_theme with either a saved theme's id as origin or none, and update_saved_theme
 * later uses that origin to find the entry to overwrite. Deleting and updating a saved theme also
 * start the backdrop sync, after the settings have changed. Random ids and palettes draw their
 * bytes from the RandomSource passed in.
 */
#include "pages/themes/theme_actions.h"

#include "backdrops/backdrops_sync.h"
#include "framework/core/random_bytes.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/desktop_services.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "kit/dialog/dialog_host.h"
#include "kit/toast/toast_host.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "settings/theme_writers.h"
#include "themes/surprise_palette.h"
#include "themes/theme_resolution.h"
#include "themes/theme_share.h"

#include <QString>

#include <algorithm>
#include <array>

namespace tolvex::pages {

namespace {

namespace fw = framework;

// Goes through QString because its trimmed() knows Unicode white space: a name made only of
// no-break spaces comes out empty and so gets the default name.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

RandomSource system_random_source() {
    return [](std::span<std::uint8_t> bytes) { fw::core::fill_random_bytes(bytes); };
}

void customize_preset(const themes::ThemePreset& preset, const fw::reactive::Signal<bool>& custom_tab) {
    // No origin is passed, so update_saved_theme finds nothing to overwrite and the edited preset
    // can only be saved as a new theme.
    settings::apply_custom_theme(themes::preset_palette(preset), std::nullopt);
    custom_tab.set(true);
}

void edit_saved_theme(const themes::Saved& saved, const fw::reactive::Signal<bool>& custom_tab) {
    settings::apply_custom_theme(saved.palette, saved.id);
    custom_tab.set(true);
}

// Takes its own copy because the answer comes later, when the caller's entry may have changed or
// gone.
void ask_delete_saved_theme(themes::Saved saved) {
    // Made before the callback's capture moves saved away, after which its name could not be
    // relied on.
    const std::string title = fw::i18n::tr("themes.delete_title", {{"name", saved.name}});
    kit::open_dialog(kit::dialog_request(title, fw::i18n::tr("themes.delete_body"), fw::i18n::tr("common.delete"),
                                         kit::ConfirmLook::Destructive,
                                         [saved = std::move(saved)] { delete_saved_theme(saved); }));
}

void delete_saved_theme(const themes::Saved& saved) {
    // List, active theme and origin change in one update, so no reader sees a theme id whose entry
    // is already gone.
    settings::update_settings([&saved](settings::Settings& s) {
        std::erase_if(s.saved_themes, [&saved](const themes::Saved& entry) { return entry.id == saved.id; });
        // The palette moves into the custom theme, so the look on screen stays the same when the
        // active theme is deleted.
        if (s.color_theme == saved.id) {
            s.color_theme = std::string(themes::CUSTOM_THEME_ID);
            s.custom_theme = saved.palette;
        }
        // Tested apart from the active theme: while a saved theme is being edited, it is the
        // origin but the custom theme is the active one.
        if (s.custom_origin == saved.id)
            s.custom_origin.reset();
    });
    backdrops::spawn_backdrops_sync();
    kit::push_toast(kit::ToastKind::Info, fw::i18n::tr("themes.deleted", {{"name", saved.name}}));
}

std::optional<themes::Saved> origin_saved_theme() {
    // Read tracked, so a memo around this call follows the settings. The entry is returned as a
    // copy, and an origin whose entry no longer exists gives the same empty result as no origin.
    return settings::use_settings_ctx().with([](const settings::Settings& s) -> std::optional<themes::Saved> {
        if (!s.custom_origin)
            return std::nullopt;
        for (const themes::Saved& saved : s.saved_themes) {
            if (saved.id == *s.custom_origin)
                return saved;
        }
        return std::nullopt;
    });
}

std::string new_saved_theme_id(const RandomSource& random) {
    std::array<std::uint8_t, 6> bytes{};
    random(bytes);
    // Two digits per byte: 1, 16, 32, 3, 4, 5 gives "saved-011020030405".
    return "saved-" + fw::core::hex_digits(bytes);
}

void save_theme_as_new(const std::string& typed_name, const themes::Palette& palette, const RandomSource& random) {
    const std::size_t count =
        settings::use_settings_ctx().with_untracked([](const settings::Settings& s) { return s.saved_themes.size(); });
    std::string name = trimmed(typed_name);
    // Two saved themes make the default number 3. Names may repeat, because entries are matched by
    // id.
    if (name.empty())
        name = fw::i18n::tr("themes.default_name", {{"count", std::to_string(count + 1)}});
    const std::string id = new_saved_theme_id(random);
    settings::update_settings([&](settings::Settings& s) {
        s.color_theme = id;
        s.custom_origin = id;
        s.saved_themes.push_back(themes::Saved{id, name, palette});
    });
    kit::push_toast(kit::ToastKind::Success, fw::i18n::tr("themes.saved", {{"name", name}}));
}

void update_saved_theme(const themes::Palette& palette) {
    // Untracked, so a caller inside an effect does not come to depend on the settings it is about
    // to write.
    const auto origin = fw::reactive::untrack([] { return origin_saved_theme(); });
    if (!origin)
        return;
    settings::update_settings([&](settings::Settings& s) {
        // The origin is a copy, so the entry itself is looked up again by id; writing to the copy
        // would change nothing.
        const auto found = std::find_if(s.saved_themes.begin(), s.saved_themes.end(),
                                        [&](const themes::Saved& entry) { return entry.id == origin->id; });
        if (found != s.saved_themes.end())
            found->palette = palette;
        s.color_theme = origin->id;
    });
    backdrops::spawn_backdrops_sync();
    kit::push_toast(kit::ToastKind::Success, fw::i18n::tr("themes.updated", {{"name", origin->name}}));
}

void copy_theme_text() {
    const themes::Palette palette = settings::use_settings_ctx().with_untracked([](const settings::Settings& s) {
        return themes::palette_for_theme(s.color_theme, s.custom_theme, s.saved_themes);
    });
    const std::string text = themes::theme_share_text(palette);
    // Kept for the toast, which has its own wording when the palette has an image.
    const bool has_image = palette.backdrop.has_value();
    // The core is tested first, so the desktop services are not asked for without one. A missing
    // core and a refused copy end in the same error.
    if (!fw::desktop::is_core_installed() || !fw::desktop::desktop_services().set_clipboard_text(text)) {
        // toast_error also logs it as a warning.
        kit::toast_error(fw::i18n::tr("themes.copy_failed"));
        return;
    }
    kit::push_toast(kit::ToastKind::Success, fw::i18n::tr(has_image ? "themes.copied_without_image" : "themes.copied"));
}

void import_theme_text(const fw::reactive::Signal<bool>& custom_tab) {
    const std::string text =
        fw::desktop::is_core_installed() ? fw::desktop::desktop_services().clipboard_text() : std::string();
    auto palette = themes::read_shared_palette(text);
    // The settings and the tab are touched only after the text was read as a palette, so a failed
    // import leaves the current theme as it was.
    if (!palette) {
        kit::toast_error(fw::i18n::tr("themes.import_none"));
        return;
    }
    settings::apply_custom_theme(std::move(*palette), std::nullopt);
    custom_tab.set(true);
    kit::push_toast(kit::ToastKind::Success, fw::i18n::tr("themes.imported"));
}

void surprise_theme(const fw::reactive::Signal<bool>& custom_tab, const RandomSource& random) {
    std::array<std::uint8_t, 8> bytes{};
    random(bytes);
    settings::apply_custom_theme(themes::surprise_palette(bytes), std::nullopt);
    custom_tab.set(true);
}

}  // namespace tolvex::pages
