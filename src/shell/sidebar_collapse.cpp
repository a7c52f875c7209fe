/*
 * Decides whether the sidebar is collapsed and changes that state. Reading and toggling are
 * separate paths over the same two sources: is_sidebar_collapsed picks one by window width and
 * hands it to the pure collapse_rule, while toggle_sidebar writes to the one for the current width
 * class. Nothing here redraws the sidebar; callers that track the readers follow the change.
 */
#include "shell/sidebar_collapse.h"

#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/ui/input/window_input.h"
#include "kit/controls/motion_helpers.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "shell/shell_flags.h"
#include "shell/width_class.h"

#include <chrono>

namespace tolvex::shell {

namespace reactive = framework::reactive;
namespace animation = framework::ui::animation;
using namespace std::chrono_literals;

// An empty `opened` counts as not opened: at 979 px it gives collapsed, and so does false, while
// true gives expanded. At exactly 980 px `opened` is ignored and the setting is returned as is.
bool collapse_rule(float window_width, std::optional<bool> opened, bool setting_collapsed) {
    if (window_width < WIDE_FROM_PX)
        return !opened.value_or(false);
    return setting_collapsed;
}

bool is_sidebar_collapsed() {
    const float width = window_width();
    // Only the source in force is read, so below the limit a tracked caller does not subscribe to
    // the settings through this function. The false passed for the setting is never looked at on
    // that path.
    if (width < WIDE_FROM_PX) {
        const auto flag = sidebar_opened_flag();
        return collapse_rule(width, flag ? std::optional<bool>(flag->get()) : std::nullopt, false);
    }
    const bool setting =
        settings::use_settings_ctx().with([](const settings::Settings& s) { return s.sidebar_collapsed; });
    return collapse_rule(width, std::nullopt, setting);
}

bool sidebar_expanded() {
    return !is_sidebar_collapsed();
}

framework::ui::Length sidebar_width(bool collapsed) {
    return framework::ui::px(collapsed ? SIDEBAR_COLLAPSED_PX : SIDEBAR_EXPANDED_PX);
}

animation::LayoutAnimationRequest sidebar_layout_animation() {
    animation::LayoutAnimationRequest request;
    request.appear = {animation::Easing::ease_out(), animation::LayoutAnimatedProperty::Opacity, 180ms, 120ms};
    request.update = {animation::Easing::ease_in_out(), animation::LayoutAnimatedProperty::Opacity, 240ms, 0ms};
    request.disappear = {animation::Easing::ease_out(), animation::LayoutAnimatedProperty::Opacity, 120ms, 0ms};
    return request;
}

void toggle_sidebar() {
    if (!kit::reduced_motion())
        framework::ui::request_layout_animation(sidebar_layout_animation());
    // This choice must agree with the WIDE_FROM_PX comparison in is_sidebar_collapsed; otherwise a
    // press would flip a source the reader ignores.
    const WidthClass width = width_class_for(window_width_untracked());
    if (width == WidthClass::Wide) {
        // The update procedure copies, sets the signal, then saves the record the signal holds.
        settings::update_settings([](settings::Settings& s) { s.sidebar_collapsed = !s.sidebar_collapsed; });
        framework::log::debug(SHELL_LOG_TARGET, "sidebar: setting toggled");
        return;
    }
    const auto flag = sidebar_opened_flag();
    if (!flag)
        return;
    flag->set(!flag->get_untracked());
    framework::log::debug(SHELL_LOG_TARGET, "sidebar: opened by hand toggled");
}

}  // namespace tolvex::shell
