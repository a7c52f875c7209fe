/*
 * Connects the skins page's controls to the settings, the skins folder and the skin picker. The
 * two choices work on plain 32-bit numbers: a getter turns the current setting into an option's
 * number, and a press turns the number back and writes it through the settings update. The window
 * factor travels as whole tenths, so options are matched as integers and not as floats.
 */
#include "pages/skins/skins_controls.h"

#include "blobs/blob_store.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/desktop_services.h"
#include "framework/i18n/translate.h"
#include "framework/json/number_text.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/element/ui.h"
#include "kit/choice/choice_control.h"
#include "kit/controls/loading_indicator.h"
#include "pages/frame/root_task.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_install.h"
#include "skins/library/skins_store.h"

#include <cmath>
#include <limits>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;

std::uint32_t scale_tenths(float factor) {
    const float tenths = factor * 10.0f;
    // NaN needs its own test because it compares false with everything, and casting it, or a value
    // outside the target's range, is undefined in C++.
    if (std::isnan(tenths) || tenths <= 0.0f)
        return 0;
    // The bound is 2^32, which a float holds exactly; the largest 32-bit number itself would be
    // rounded up to it.
    if (tenths >= 4294967296.0f)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(tenths);
}

std::string scale_label(std::uint32_t tenths) {
    std::string text;
    fw::json::append_f32(text, static_cast<float>(tenths) / 10.0f);
    // 10 tenths become "1.0" and then "1", while 15 stay "1.5"; only a whole factor loses its
    // ending.
    if (text.ends_with(".0"))
        text.resize(text.size() - 2);
    return text + "\u00d7";
}

Element player_choice() {
    std::vector<kit::ChoiceOption> options{
        kit::choice_option([] { return fw::i18n::tr("player.modern"); }, kit::Icon::Sparkle,
                           settings::PlayerMode::Modern),
        kit::choice_option([] { return std::string("Winamp"); }, kit::Icon::Zap, settings::PlayerMode::Winamp)};
    return kit::choice_control(
               std::move(options),
               [] { return static_cast<std::uint32_t>(settings::use_settings_ctx().get().player_mode); },
               [](std::uint32_t value) {
                   settings::update_settings(
                       [value](settings::Settings& s) { s.player_mode = static_cast<settings::PlayerMode>(value); });
               })
        .test_id(SKINS_PLAYER_CHOICE_TEST_ID);
}

Element window_scale_choice() {
    std::vector<kit::ChoiceOption> options;
    for (const std::uint32_t tenths : SKIN_SCALE_TENTHS)
        options.push_back(kit::choice_option([tenths] { return scale_label(tenths); }, std::nullopt, tenths));
    // A stored 1.5 becomes 15 and selects that option; a stored 1.25 becomes 12, which equals no
    // option. The four options divided by ten are exact floats, so each comes back as the same
    // number after saving.
    return kit::choice_control(
               std::move(options), [] { return scale_tenths(settings::use_settings_ctx().get().winamp_scale); },
               [](std::uint32_t tenths) {
                   settings::update_settings(
                       [tenths](settings::Settings& s) { s.winamp_scale = static_cast<float>(tenths) / 10.0f; });
               })
        .test_id(SKINS_SCALE_CHOICE_TEST_ID);
}

void show_skins_folder() {
    // "x" only fills the place of an entry name: the path is built for it, and its parent is the
    // folder that gets opened.
    auto folder = blobs::blob_dir_path(blobs::SKINS_COLLECTION, "x");
    if (!folder || !fw::desktop::is_core_installed())
        return;
    // The answer is dropped: the file manager says for itself whether it opened.
    fw::desktop::desktop_services().open_folder(folder->parent_path(), [](auto) {});
}

void install_skins_on_press() {
    spawn_root_task([] { return skins::pick_skin_files(); });
}

fw::ui::Child skins_busy_indicator() {
    return fw::ui::show_when([] { return skins::use_skins().busy.get(); },
                             [] { return kit::loading_indicator(18).test_id(SKINS_BUSY_TEST_ID); });
}

}  // namespace tolvex::pages
