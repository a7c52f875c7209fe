#pragma once
// TreeReducer: shrinks a generated tree on which the engine and Chromium disagree to a small one on which
// they still do, by deleting subtrees, lifting children into their parent's place, and deleting style
// declarations, text and words. Each round asks about all single deletions at once (one browser run), then
// about growing unions of the ones that kept the disagreement, and keeps the largest that still does.
// Test thread only.

#include "framework/ui/layout/random_tree.h"

#include <functional>
#include <vector>

namespace tolvex::testing {

// Whether each tree of a batch still shows the disagreement.
using DisagreementCheck = std::function<std::vector<bool>(const std::vector<GeneratedTree>&)>;

struct Reduction {
    GeneratedTree tree;
    int rounds = 0;
    int checks = 0;  // calls of the check (browser runs)
};

// `tree` must disagree. Declarations the tree cannot lose without leaving the vocabulary the generator
// speaks stay: every flex-direction, the root's width and height, the font size of an element with text.
Reduction reduce_disagreement(const GeneratedTree& tree, const DisagreementCheck& disagrees);

}  // namespace tolvex::testing
