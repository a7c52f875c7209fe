#pragma once
// The few utility-class strings the interface gives literally (scrollbar track and thumb, the focus
// ring, the focus background of menu items), read into a Style. Only these forms are understood:
// position ("absolute"), insets "top-0" "right-0" "bottom-0" "left-0" (a number n is n × 4 px), sizes
// "w-full" "h-full" "w-[10px]" "h-[10px]", padding "p-[2px]", "rounded-full", theme colours
// "bg-<name>" and "bg-<name>/<percent>", "outline-<n>", "outline-offset-<n>", "outline-<name>", and the
// variants "hover:", "active:", "focus:", "focus-visible:" before any of them. Anything else is an error
// naming the class, so a typo never styles silently.
// Plain functions; any thread.

#include "framework/ui/style/style.h"

#include <expected>
#include <string>
#include <string_view>

namespace framework::ui {

// The error is a text naming the first class not understood: the classes are the program's own, so a
// fault is a bug its callers stop on.
[[nodiscard]] std::expected<Style, std::string> parse_utility_classes(std::string_view classes);

}  // namespace framework::ui
