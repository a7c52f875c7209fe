#pragma once
// Chromium as the layout oracle for generated trees: one headless run of scripts/gen_layout_tests lays out a
// whole batch, since starting the browser costs far more than laying out a few hundred small trees.
// Test thread only; each call starts and waits for one browser process.

#include "framework/ui/layout/random_tree.h"

#include <expected>
#include <string>
#include <vector>

namespace tolvex::testing {

// A border box relative to the parent's, as Chromium and the engine report it.
struct ElementBox {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

using TreeBoxes = std::vector<ElementBox>;

struct ChromiumFailure {
    enum class Kind { NotInstalled, Failed };
    Kind kind = Kind::Failed;
    std::string message;
};

// Every element's box of every tree, in document order, from one Chromium run.
[[nodiscard]] std::expected<std::vector<TreeBoxes>, ChromiumFailure> chromium_boxes(
    const std::vector<GeneratedTree>& trees);

}  // namespace tolvex::testing
