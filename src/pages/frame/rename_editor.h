#pragma once
// The rename editor that replaces a playlist page's title: a 320 px field bound to the typed name, a
// save and a cancel button. The field takes the keyboard focus as it opens, so typing goes into it (a
// space types a space instead of pausing the music); Enter saves and Escape cancels, as the buttons do.
// Engine thread only; the caller's signals outlive the editor, and its actions close it.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"

#include <functional>
#include <string>

namespace tolvex::pages {

struct RenameEditorActions {
    std::function<void()> save;
    std::function<void()> cancel;
    const char* save_test_id = "";
    const char* cancel_test_id = "";
};

[[nodiscard]] framework::ui::Element rename_editor_row(framework::reactive::Signal<std::string> rename_text,
                                                       RenameEditorActions actions);

}  // namespace tolvex::pages
