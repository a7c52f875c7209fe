#pragma once
// The top bar of the sidebar layout: in the window's top left corner, over the sidebar's header strip,
// three 28 px round ghost buttons: show or hide the sidebar (shown as selected while it is expanded),
// back and forward. Back and forward are disabled, at 40 % opacity, while their history list is empty.
// The bar itself drags the window; its buttons do not.
// Engine thread only; built by the shell each time the window becomes 640 px wide or more.

#include "framework/ui/element/element.h"
#include "kit/controls/icon.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tolvex::shell {

inline constexpr const char* TOP_BAR_TEST_ID = "top-bar";
inline constexpr float TOP_BAR_HEIGHT_PX = 52.0f;
inline constexpr float NAV_BUTTON_DISABLED_OPACITY = 0.4f;

[[nodiscard]] framework::ui::Element top_bar();
// A back or forward button: enabled while `enabled` holds (tracked), `action` on press.
[[nodiscard]] framework::ui::Element top_bar_nav_button(tolvex::kit::Icon icon, std::string label,
                                                        std::function<bool()> enabled, std::function<void()> action);
void toggle_sidebar_handler();

}  // namespace tolvex::shell
