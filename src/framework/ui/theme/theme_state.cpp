/*
 * Keeps the thread's theme and appearance in one set of reactive values, made on first use, and
 * answers lookups from them. Each writer puts its signal writes and the revision bump into one
 * batch, so that dependents see them as a single change. Tracked readers use get() and subscribe
 * the running effect or memo, while the untracked ones leave no subscription. The name lookups are
 * tracked because they go through current_theme().
 */
#include "framework/ui/theme/theme_state.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"

namespace framework::ui {

namespace {

struct ThemeState {
    // Compared by pointer (see state()), so an install counts as a change even when the new theme
    // equals the old one.
    reactive::Signal<std::shared_ptr<const Theme>> theme;
    reactive::Signal<AppearanceSetting> setting;
    reactive::Signal<bool> system_dark;
    // Derived from setting and system_dark, so it is never written directly.
    reactive::Memo<bool> dark;
    reactive::Signal<std::uint64_t> revision;
};

void bump_revision(ThemeState& s) {
    // Read untracked, so an effect that installs a theme does not subscribe to the revision it is
    // about to change.
    s.revision.set(s.revision.get_untracked() + 1);
}

bool shows_dark(AppearanceSetting setting, bool system_dark) {
    switch (setting) {
        case AppearanceSetting::Light:
            return false;
        case AppearanceSetting::Dark:
            return true;
        case AppearanceSetting::System:
            break;
    }
    return system_dark;
}

// Writes the appearance inputs and bumps the revision when the shown appearance changed. The memo is not
// read here: inside a batch it would still hold the value from before the write.
void change_appearance(ThemeState& s, AppearanceSetting setting, bool system_dark) {
    // Must be worked out before the writes. Going from System on a light desktop to Light gives
    // false both times, so the revision stays; going to Dark gives false, then true, and bumps it.
    const bool before = shows_dark(s.setting.get_untracked(), s.system_dark.get_untracked());
    reactive::batch([&] {
        s.setting.set(setting);
        s.system_dark.set(system_dark);
        if (shows_dark(setting, system_dark) != before)
            bump_revision(s);
    });
}

const reactive::ThreadSlot<ThemeState> THEME_STATE("the theme state is made on first use");

ThemeState& state() {
    if (auto* existing = THEME_STATE.try_get())
        return *existing;
    // Made under the root owner so it outlives every component; released with the runtime.
    reactive::with_owner(reactive::root_owner(), [] {
        ThemeState made;
        made.theme = reactive::create_signal(std::shared_ptr<const Theme>(std::make_shared<Theme>()),
                                             reactive::Compare::Identity);
        made.setting = reactive::create_signal(AppearanceSetting::System);
        made.system_dark = reactive::create_signal(false);
        // The memo captures copies of the signal handles, because made is a local that is gone
        // once this lambda returns.
        auto setting = made.setting;
        auto system_dark = made.system_dark;
        made.dark =
            reactive::create_memo([setting, system_dark] { return shows_dark(setting.get(), system_dark.get()); });
        made.revision = reactive::create_signal(std::uint64_t{0});
        THEME_STATE.set(made);
    });
    return THEME_STATE.get();
}

}  // namespace

void install_theme(Theme theme) {
    auto& s = state();
    reactive::batch([&] {
        s.theme.set(std::make_shared<const Theme>(std::move(theme)));
        bump_revision(s);
    });
}

std::shared_ptr<const Theme> current_theme() {
    return state().theme.get();
}
std::shared_ptr<const Theme> current_theme_untracked() {
    return state().theme.get_untracked();
}

void set_appearance(AppearanceSetting setting) {
    auto& s = state();
    change_appearance(s, setting, s.system_dark.get_untracked());
}

AppearanceSetting appearance_setting() {
    return state().setting.get_untracked();
}

void set_system_dark(bool dark) {
    auto& s = state();
    change_appearance(s, s.setting.get_untracked(), dark);
}

bool is_dark() {
    return state().dark.get();
}
bool is_dark_untracked() {
    return state().dark.get_untracked();
}

std::optional<ThemeColor> theme_colour(std::string_view name) {
    return current_theme()->colour(name);
}
std::optional<float> theme_number(std::string_view name) {
    return current_theme()->number(name);
}

std::optional<Rgba> theme_rgba(std::string_view name) {
    const auto colour = theme_colour(name);
    // On a miss the appearance is not read, so the caller then depends on the theme alone.
    if (!colour)
        return std::nullopt;
    return colour->pick(is_dark());
}

std::uint64_t theme_revision() {
    return state().revision.get();
}

}  // namespace framework::ui
