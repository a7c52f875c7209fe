#pragma once
// Stable dumps of an element tree for tests to compare with expected files: text (one element per line,
// indented by depth) and JSON. Each element shows its kind, test id and classes, its box relative to its
// parent (rounded to 0.01 px), the visible parts of its computed style that differ from the defaults,
// its accessibility data and its content (text, image state). Nothing that changes from run to run
// (element ids, addresses) is printed.
// Engine thread only.

#include "framework/ui/element/element_id.h"

#include <string>

namespace framework::ui {
class ElementStore;
}  // namespace framework::ui

namespace framework::testing {

std::string dump_tree_text(ui::ElementStore& store, ui::ElementId root);
std::string dump_tree_json(ui::ElementStore& store, ui::ElementId root);

}  // namespace framework::testing
