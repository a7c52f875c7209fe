// The engine against Chromium on generated trees: a fixed range of seeds, every tree laid out by headless
// Chromium in one run and by the engine, box by box within half a pixel. A disagreement is reduced to a small
// tree (more browser runs) and printed as fixture HTML, ready to become a row of the fixture tables.
// Skipped with a message where Chromium is not installed.
//
// Longer runs from fresh seeds (scripts/layout_long_run sets these):
//   TOLVEX_LAYOUT_TREES=20000 TOLVEX_LAYOUT_SEED=1000000 framework_ui_layout_differential_tests
// TOLVEX_LAYOUT_REDUCE caps how many disagreements are reduced (3 by default; reduction costs browser runs);
// TOLVEX_LAYOUT_REQUIRED_SHARE is the share of trees in percent that must agree (100 by default: all of them).

#include "framework/ui/layout/chromium_batch.h"
#include "framework/ui/layout/random_tree.h"
#include "framework/ui/layout/tree_comparison.h"
#include "framework/ui/layout/tree_reducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace tolvex::testing;

// The seeds CI runs: enough trees to meet every property and interaction many times, laid out in one browser
// run well within a minute.
constexpr std::uint64_t CI_FIRST_SEED = 1;
constexpr std::size_t CI_TREE_COUNT = 400;
constexpr std::size_t CI_REDUCTIONS = 3;

// Trees per browser run on long runs: one page of this many trees stays a few megabytes.
constexpr std::size_t BATCH_SIZE = 1000;

std::uint64_t environment_number(const char* name, std::uint64_t fallback) {
    const auto* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

double environment_share(const char* name, double fallback) {
    const auto* value = std::getenv(name);
    return value && *value ? std::strtod(value, nullptr) : fallback;
}

std::vector<bool> disagreements_of(const std::vector<GeneratedTree>& trees) {
    const auto chromium = chromium_boxes(trees);
    std::vector<bool> result(trees.size(), false);
    if (!chromium)
        return result;
    for (std::size_t index = 0; index < trees.size(); ++index)
        result[index] = describe_disagreement((*chromium)[index], engine_boxes(trees[index])).has_value();
    return result;
}

TEST(DifferentialLayout, engine_agrees_with_chromium_on_generated_trees) {
    const auto first_seed = environment_number("TOLVEX_LAYOUT_SEED", CI_FIRST_SEED);
    const auto count = environment_number("TOLVEX_LAYOUT_TREES", CI_TREE_COUNT);
    const auto reductions = environment_number("TOLVEX_LAYOUT_REDUCE", CI_REDUCTIONS);
    const auto required_share = environment_share("TOLVEX_LAYOUT_REQUIRED_SHARE", 100.0);

    std::vector<GeneratedTree> disagreeing;
    std::size_t elements = 0;
    for (std::uint64_t start = 0; start < count; start += BATCH_SIZE) {
        std::vector<GeneratedTree> trees;
        for (auto seed = first_seed + start; seed < first_seed + std::min<std::uint64_t>(count, start + BATCH_SIZE);
             ++seed)
            trees.push_back(RandomTreeGenerator::generate(seed));
        const auto chromium = chromium_boxes(trees);
        if (!chromium && chromium.error().kind == ChromiumFailure::Kind::NotInstalled)
            GTEST_SKIP() << "chromium is not installed, so the engine cannot be compared with it "
                            "(scripts/setup.sh installs it)";
        ASSERT_TRUE(chromium) << chromium.error().message;
        for (std::size_t index = 0; index < trees.size(); ++index) {
            elements += (*chromium)[index].size();
            if (describe_disagreement((*chromium)[index], engine_boxes(trees[index])))
                disagreeing.push_back(trees[index]);
        }
    }

    const auto agreeing = count - disagreeing.size();
    const auto share = 100.0 * static_cast<double>(agreeing) / static_cast<double>(count);
    std::cout << "differential layout: seeds " << first_seed << " to " << first_seed + count - 1 << ", " << elements
              << " elements: the engine agrees with chromium on " << agreeing << " of " << count << " trees ("
              << std::setprecision(6) << share << " %)\n";
    for (const auto& tree : disagreeing)
        std::cout << "disagrees: seed " << tree.seed << "\n";

    // Each reduced tree is printed whether or not the run fails on it: a long run that meets its share still
    // says what its disagreements have in common.
    for (std::size_t index = 0; index < std::min<std::size_t>(disagreeing.size(), reductions); ++index) {
        const auto& tree = disagreeing[index];
        const auto reduction = reduce_disagreement(tree, disagreements_of);
        const auto chromium = chromium_boxes({reduction.tree});
        ASSERT_TRUE(chromium) << chromium.error().message;
        const auto report = describe_disagreement(chromium->front(), engine_boxes(reduction.tree));
        std::cout << "\nseed " << tree.seed << " disagrees; reduced in " << reduction.rounds << " rounds to\n"
                  << "  tolvex-layout --viewport " << viewport_argument(reduction.tree) << " <<< '"
                  << reduction.tree.tree.dump() << "'\n"
                  << fixture_html(reduction.tree.tree, "reduced_seed_" + std::to_string(tree.seed))
                  << report.value_or("(the reduced tree agrees: the disagreement depends on the browser run)\n");
    }
    EXPECT_GE(share, required_share) << disagreeing.size() << " of " << count
                                     << " trees disagree (reduced trees above), and at least " << required_share
                                     << " % must agree";
}

}  // namespace
