#pragma once
// The settings form on a source's card: one section per field the source declares (title, a text field
// with a Save button, a help line that may name the browser sign-in's loopback address). Saving stores
// the trimmed text (a secret in the credential store, anything else in storage; an empty text removes
// it), puts it into the plug-in store and confirms with a toast; a failed credential write shows its
// error and changes nothing, so Save stays enabled. What the user types survives other store changes;
// the field is reset to the stored value when the source's start-up load ends, and shows a stored value
// that comes later (one the store could not read at first) unless the user has typed in it.
// Engine thread only; a section's elements and its save tasks belong to the owner current at the call.

#include "framework/tasks/task.h"
#include "framework/ui/element/element.h"
#include "plugins/source/source_plugin.h"

#include <string>
#include <string_view>

namespace tolvex::pages {

// The text with Unicode white space removed from both ends.
[[nodiscard]] std::string trim_white_space(std::string_view text);

// The stored value of a source's setting: its text in the plug-in store, empty when there is none.
[[nodiscard]] std::string stored_setting(std::string_view source_id, std::string_view key);

[[nodiscard]] framework::ui::Element setting_section(const plugins::SourcePlugin* plugin,
                                                     const plugins::ConfigField& field);

// What the Save button starts.
[[nodiscard]] framework::tasks::Task<void> save_setting_task(std::string source_id, std::string key, bool secret,
                                                             std::string text);

}  // namespace tolvex::pages
