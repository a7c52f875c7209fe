// The differential test's own parts, without a browser: the generator is reproducible, speaks only the
// engine's vocabulary and meets every property and inset combination; the reducer keeps what a check needs.

#include "framework/ui/layout/random_tree.h"

#include "framework/ui/layout/layout_document.h"
#include "framework/ui/layout/layout_tree.h"
#include "framework/ui/layout/tree_comparison.h"
#include "framework/ui/layout/tree_reducer.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using namespace tolvex::testing;
using Json = nlohmann::json;

// Seeds 1 to 600 are used. Generation is deterministic, so a coverage count that misses its bound
// means the generator or its proportions changed, not that a run was unlucky.
constexpr std::uint64_t SEEDS = 600;

// Walks the tree depth first, handing each element to the action before its children; only the
// outermost element arrives with the flag true. The generator writes no "children" key on a leaf,
// and operator[] on a const Json requires the key to exist, hence the contains check.
void visit(const Json& element, bool is_root, const std::function<void(const Json&, bool)>& action) {
    action(element, is_root);
    if (element.contains("children")) {
        for (const auto& child : element["children"])
            visit(child, false, action);
    }
}

TEST(RandomTreeGenerator, a_seed_always_gives_the_same_tree) {
    // Each generate call builds its own TreeBuilder, so the first call cannot advance the random
    // state of the second.
    EXPECT_EQ(RandomTreeGenerator::generate(7).tree, RandomTreeGenerator::generate(7).tree);
    EXPECT_NE(RandomTreeGenerator::generate(7).tree, RandomTreeGenerator::generate(8).tree);
    // The generator is its own: a seed names the same tree on every machine.
    SeededRandom random(1);
    // Pins the first output for state 1. Changing a constant or shift in next() would silently
    // give every recorded seed a different tree; this line catches that.
    EXPECT_EQ(random.next(), 0x910A2DEC89025CC1ull);
}

TEST(RandomTreeGenerator, trees_are_documents_the_engine_reads_and_root_fills_the_viewport) {
    for (std::uint64_t seed = 1; seed <= SEEDS; ++seed) {
        const auto generated = RandomTreeGenerator::generate(seed);
        framework::ui::layout::LayoutTree tree;
        // The reader takes JSON text, so the tree is dumped first, which also checks that the
        // generated values survive being written out.
        const auto document = framework::ui::layout::read_layout_document(generated.tree.dump(), tree);
        ASSERT_TRUE(document) << "seed " << seed << ": " << document.error().message;
        EXPECT_LE(document->elements.size(), static_cast<std::size_t>(RandomTreeGenerator::MAX_ELEMENTS));
        const auto boxes = engine_boxes(generated);
        ASSERT_FALSE(boxes.empty());
        // Exact comparison works because the viewport sizes are small whole numbers, which float
        // holds exactly. The root gets container properties and perhaps padding but never
        // set_item_style, so no margin, minimum or maximum size competes with its width and
        // height.
        EXPECT_EQ(boxes.front().width, static_cast<float>(generated.viewport_width)) << "seed " << seed;
        EXPECT_EQ(boxes.front().height, static_cast<float>(generated.viewport_height)) << "seed " << seed;
        visit(generated.tree, true, [&](const Json& element, bool) {
            EXPECT_TRUE(element["style"].contains("flex-direction")) << "seed " << seed;
            // Reads as an implication: an element with text must also carry its own font-size.
            EXPECT_TRUE(!element.contains("text") || element["style"].contains("font-size")) << "seed " << seed;
        });
    }
}

TEST(RandomTreeGenerator, meets_every_property_and_interaction) {
    std::set<std::string> properties;
    std::set<int> absolute_inset_combinations;
    std::set<std::string> wrapping_directions;
    int percentages = 0;
    int text_leaves = 0;
    int texts_beside_children = 0;
    for (std::uint64_t seed = 1; seed <= SEEDS; ++seed) {
        visit(RandomTreeGenerator::generate(seed).tree, true, [&](const Json& element, bool) {
            const auto& style = element["style"];
            for (const auto& [name, value] : style.items()) {
                properties.insert(name);
                // Adds one for a percentage, zero otherwise. The get requires every style value to
                // be a JSON string and throws on a bare number.
                percentages += value.get<std::string>().ends_with("%");
            }
            if (style.value("position", "") == "absolute") {
                // Builds the same mask as set_insets: top is 1, right 2, bottom 4, left 8. The bit
                // advances whether or not the side is present, so top and left alone give 1 + 8 =
                // 9.
                int mask = 0;
                int bit = 0;
                for (const auto* side : {"top", "right", "bottom", "left"})
                    mask |= style.contains(side) ? 1 << bit++ : (bit++, 0);
                absolute_inset_combinations.insert(mask);
            }
            if (style.value("flex-wrap", "") == "wrap")
                wrapping_directions.insert(style["flex-direction"].get<std::string>());
            // An element meant to have children can end up with an empty array once MAX_ELEMENTS
            // is reached; its text then counts as a leaf's.
            const bool has_children = element.contains("children") && !element["children"].empty();
            if (element.contains("text"))
                ++(has_children ? texts_beside_children : text_leaves);
        });
    }
    // One side each of padding, margin and border stands for the per-side form, next to the
    // shorthand for all sides.
    for (const auto* name :
         {"flex-direction", "flex-wrap",  "justify-content", "align-items",        "align-self", "align-content",
          "width",          "height",     "min-width",       "max-width",          "min-height", "max-height",
          "flex",           "flex-grow",  "flex-shrink",     "flex-basis",         "padding",    "padding-left",
          "margin",         "margin-top", "border-width",    "border-right-width", "gap",        "row-gap",
          "column-gap",     "overflow",   "display",         "position",           "top",        "right",
          "bottom",         "left",       "font-size"})
        EXPECT_TRUE(properties.contains(name)) << name;
    // Four independent sides give 2^4 = 16 masks, including 0, an absolute element with no inset
    // at all.
    EXPECT_EQ(absolute_inset_combinations.size(), 16u);
    EXPECT_EQ(wrapping_directions, (std::set<std::string>{"column", "row"}));
    EXPECT_GT(percentages, 100);
    EXPECT_GT(text_leaves, 100);
    EXPECT_GT(texts_beside_children, 5);
}

// Chromium stretches below a wrapping column's items with percentage margins resolved at a stale width, which
// the engine deliberately does not copy: the generator keeps exactly those margins out, and no others.
void visit_placed(const Json& element, bool below_wrapping_column_item, bool item_of_wrapping_column,
                  const std::function<void(const Json&, bool)>& action) {
    action(element, below_wrapping_column_item);
    const auto& style = element["style"];
    // Must stay the same condition as in the generator's add_children, or the two would disagree
    // on which elements are below an item.
    const bool wrapping_column =
        style.value("flex-direction", "") == "column" && style.value("flex-wrap", "") == "wrap";
    for (const auto& child : element.value("children", Json::array()))
        visit_placed(child, below_wrapping_column_item || item_of_wrapping_column, wrapping_column, action);
}

TEST(RandomTreeGenerator, keeps_percentage_margins_out_only_below_wrapping_column_items) {
    int margins_below = 0;
    int percent_margins_below = 0;
    int percent_margins_elsewhere = 0;
    int percent_paddings_below = 0;
    // Descendants of wrapping-column items are rare, so four times as many seeds are walked to
    // find enough margins there.
    for (std::uint64_t seed = 1; seed <= 4 * SEEDS; ++seed) {
        visit_placed(RandomTreeGenerator::generate(seed).tree, false, false, [&](const Json& element, bool below) {
            for (const auto& [name, value] : element["style"].items()) {
                const bool percent = value.get<std::string>().ends_with("%");
                if (name.starts_with("margin")) {
                    // Counts margin properties, not elements: margin-top and margin-left on one
                    // element add two.
                    margins_below += below;
                    (below ? percent_margins_below : percent_margins_elsewhere) += percent;
                } else if (name.starts_with("padding")) {
                    percent_paddings_below += below && percent;
                }
            }
        });
    }
    EXPECT_EQ(percent_margins_below, 0);
    // Keeps the zero above from passing vacuously: margins do occur below such items, just in px.
    EXPECT_GT(margins_below, 20);
    EXPECT_GT(percent_margins_elsewhere, 20);
    // Padding shares set_edges with margins, so this shows that the px substitution is limited to
    // margins.
    EXPECT_GT(percent_paddings_below, 0);
}

// A stand-in for the browser: the "disagreement" is an element 51 px wide under an element with a flex-basis.
bool has_basis_above_width_51(const Json& element, bool under_basis) {
    const auto& style = element["style"];
    // Tested before this element's own flex-basis is taken into account, so the basis has to come
    // from an ancestor, at any distance.
    if (under_basis && style.value("width", "") == "51px")
        return true;
    under_basis = under_basis || style.contains("flex-basis");
    if (element.contains("children")) {
        for (const auto& child : element["children"]) {
            if (has_basis_above_width_51(child, under_basis))
                return true;
        }
    }
    return false;
}

TEST(TreeReducer, deletes_everything_the_disagreement_does_not_need) {
    GeneratedTree tree;
    tree.viewport_width = 320;
    tree.viewport_height = 480;
    tree.tree = Json::parse(R"({"style":{"flex-direction":"row","width":"320px","height":"480px","gap":"3px"},
        "children":[
          {"style":{"flex-direction":"column","padding":"4px"},"text":"aa bb","children":[]},
          {"style":{"flex-direction":"row","flex-grow":"1"},"children":[
            {"style":{"flex-direction":"column","flex-basis":"0px","margin":"2px"},"children":[
              {"style":{"flex-direction":"row","height":"5px"},"children":[
                {"style":{"flex-direction":"column","width":"51px","font-size":"10px"},"text":"xyz q","children":[]}]}]},
            {"style":{"flex-direction":"column","width":"20px"},"children":[]}]}]})");
    int checks = 0;
    // The reducer hands over a batch of candidates and reads one result per candidate, in the same
    // order.
    const auto reduction = reduce_disagreement(tree, [&](const std::vector<GeneratedTree>& trees) {
        ++checks;
        std::vector<bool> results;
        for (const auto& candidate : trees)
            results.push_back(has_basis_above_width_51(candidate.tree, false));
        return results;
    });
    // The flex-grow and height wrappers are gone and their children moved up, leaving the basis
    // element directly under the root and the 51px element directly under that. Each
    // flex-direction and the root's size remain although the predicate ignores them.
    EXPECT_EQ(reduction.tree.tree, Json::parse(R"({"style":{"flex-direction":"row","width":"320px","height":"480px"},
        "children":[{"style":{"flex-direction":"column","flex-basis":"0px"},"children":[
          {"style":{"flex-direction":"column","width":"51px"},"children":[]}]}]})"));
    EXPECT_EQ(reduction.checks, checks);
    // Bounds calls, not candidates: a reducer that tried one deletion per call would soon exceed
    // eight.
    EXPECT_LE(reduction.checks, 8);
}

TEST(TreeReducer, prints_a_fixture_with_styles_text_and_children) {
    const auto tree = Json::parse(R"({"style":{"flex-direction":"row","width":"20px"},"children":[
        {"style":{"flex-direction":"column","font-size":"10px"},"text":"ab c","children":[]}]})");
    // The id belongs to the outermost div only, and an element with text but no children closes on
    // its own line. Properties are expected in name order, which is how nlohmann::json stores
    // object keys.
    EXPECT_EQ(fixture_html(tree, "case_one"),
              "<div id=\"case_one\" style=\"flex-direction: row; width: 20px\">\n"
              "  <div style=\"flex-direction: column; font-size: 10px\">ab c</div>\n"
              "</div>\n");
}

}  // namespace
