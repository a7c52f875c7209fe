/*
 * Turns the classic windows' item lists into native menu entries and opens them at the pointer's
 * current position.
 */
#include "pages/classic/popup_menu.h"

#include "framework/ui/controls/native_menu.h"

#include <QCursor>

#include <optional>

namespace tolvex::pages::classic {

void build_menu(const std::vector<MenuItem>& items) {
    std::vector<framework::ui::NativeMenuItem> entries;
    entries.reserve(items.size());
    // An unchecked item passes nullopt and not false, so its entry carries no check state at all.
    for (const MenuItem& item : items)
        entries.push_back(framework::ui::NativeMenuItem{.label = item.label,
                                                        .checked = item.checked ? std::optional(true) : std::nullopt,
                                                        .enabled = true,
                                                        .action = item.action});
    framework::ui::show_native_menu(entries, QCursor::pos());
}

}  // namespace tolvex::pages::classic
