#pragma once
// A section of a stacked page (home, playlists): a header row with the section's title at the start and,
// when the section has one, a small action button at its end ("See all", "New playlist", "Manage"), over
// the section's content, 12 px apart. The action button is the quiet look, 28 px high, with an optional
// 14 px icon before its 13 px label; pressing it runs the section's action.
// Engine thread only; the section belongs to the owner current at the call.

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "kit/controls/icon_set.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* SECTION_TITLE_CLASS = "section-title";
inline constexpr const char* SECTION_ACTION_CLASS = "section-action";

struct SectionAction {
    std::string label;  // already translated
    std::optional<kit::Icon> icon;
    std::shared_ptr<const std::function<void()>> action;
};

// A section action from a plain closure.
[[nodiscard]] SectionAction section_action(std::string label, std::optional<kit::Icon> icon,
                                           std::function<void()> action);

[[nodiscard]] framework::ui::Element section_action_button(const SectionAction& action);

// `title` already translated; `content` is an element or a dynamic child (a reactive body).
[[nodiscard]] framework::ui::Element titled_section(std::string title, std::optional<SectionAction> action,
                                                    framework::ui::Child content);

}  // namespace tolvex::pages
