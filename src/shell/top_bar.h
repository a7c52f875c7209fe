#pragma once
// The top bar of the sidebar layout: in the window's top left corner, over the sidebar's header strip,
// three 28 px round ghost buttons: show or hide the sidebar (shown as selected while it is expanded),
// back and forward. Back and forward are disabled, at 40 % opacity, while their history list is empty.
// The bar itself drags the window; its buttons do not.
// Engine thread only; built by the shell each time the window becomes 640 px wide or more.

#include "framework/ui/element/element.h"
#include "kit/controls/icon.h"
#include "shell/width_class.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tolvex::shell {

inline constexpr const char* TOP_BAR_TEST_ID = "top-bar";
inline constexpr float TOP_BAR_HEIGHT_PX = 52.0f;
inline constexpr float NAV_BUTTON_DISABLED_OPACITY = 0.4f;

// The space above the page area: the window's top inset where it reports one; else nothing while the
// window is narrow, the strip's height while the sidebar is collapsed and nothing while it is open.
[[nodiscard]] float top_spacer_height(WidthClass width, bool sidebar_collapsed);
// How far the title strip (the top bar and the window's own buttons) reaches down over the page area;
// tracked. A page that scrolls from its top keeps that band in the window's background.
[[nodiscard]] float title_strip_over_page();

[[nodiscard]] framework::ui::Element top_bar();
// A back or forward button: enabled while `enabled` holds (tracked), `action` on press.
[[nodiscard]] framework::ui::Element top_bar_nav_button(tolvex::kit::Icon icon, std::string label,
                                                        std::function<bool()> enabled, std::function<void()> action);
void toggle_sidebar_handler();

}  // namespace tolvex::shell
