#pragma once
// The engine's side of the differential test: a generated tree laid out by LayoutTree with the square text
// measurer, and its boxes compared with Chromium's element by element, within half a pixel.
// Test thread only.

#include "framework/ui/layout/chromium_batch.h"
#include "framework/ui/layout/random_tree.h"

#include <optional>
#include <string>

namespace tolvex::testing {

// Browsers place boxes in 1/64 px units and the engine in floats; half a pixel is what a user could see.
inline constexpr float BOX_TOLERANCE = 0.5f;

// Every element's box, relative to its parent's, in document order.
TreeBoxes engine_boxes(const GeneratedTree& tree);

// A report of every element (a mark on those that differ) when the engine's boxes are not Chromium's;
// nothing when they agree.
std::optional<std::string> describe_disagreement(const TreeBoxes& chromium, const TreeBoxes& engine);

// The tree as fixture HTML: one element with the given id, style attributes and text, ready to paste into
// tests/framework/ui/layout/fixtures.
std::string fixture_html(const nlohmann::json& tree, const std::string& id);

}  // namespace tolvex::testing
