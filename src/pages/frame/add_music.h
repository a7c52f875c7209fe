#pragma once
// The "Add music" button and the import behind it: each press starts one import task on the engine
// thread (the file picker, then the reading and adding of the chosen files and folders) and reports the
// outcome as a toast: "Added N tracks" when tracks were new to the library, followed by how many files
// could not be read when some could not; that count alone as an error when nothing new came in; the
// failure text as an error; nothing when the picker was cancelled or nothing new was found and every
// file was read. The button is never disabled:
// presses while an import runs start further imports.
// Engine thread only; the task belongs to the root component (the page's owner where there is none), so
// leaving the page does not stop an import.

#include "framework/ui/element/element.h"
#include "kit/controls/button_style.h"
#include "library/import.h"

#include <expected>
#include <string>

namespace tolvex::pages {

inline constexpr const char* ADD_MUSIC_TEST_ID = "add-music";

[[nodiscard]] framework::ui::Element add_music_button(std::string label, kit::ButtonVariant look,
                                                      kit::ControlSize size);

// Starts one import as a local task and returns at once.
void start_library_import();

// The toast of a finished import (nothing when no track was added and every file was read).
void report_import(const std::expected<library::ImportResult, library::ImportError>& outcome);

}  // namespace tolvex::pages
