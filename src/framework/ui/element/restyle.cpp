/*
 * Runs one pass down the tree in which a dirty element gets a new computed style from its own
 * style, its parent's computed style and the group states handed down. The difference from the old
 * style decides which layout, text and paint marks follow. A parent is finished before its
 * children are visited, so they read its fresh values and are recomputed in the same pass when it
 * marks them dirty. Branches with nothing dirty are skipped.
 */
#include "framework/ui/element/restyle.h"

#include "framework/ui/element/element_store.h"
#include "framework/ui/element/style_transitions.h"
#include "framework/ui/theme/theme_state.h"

namespace framework::ui {

namespace {

struct Pass {
    ElementStore& store;
    const Theme& theme;
    bool dark;
    std::size_t recomputed = 0;
    // Set by visit just before recompute, which receives the node but not its id.
    ElementId current;
};

// Opacity going from 1 to 0.5 gives true; a change of background alone gives false, and only the
// element itself is marked.
bool changes_subtree_paint(const ComputedStyle& before, const ComputedStyle& after) {
    return before.opacity != after.opacity || before.translate_x != after.translate_x ||
           before.translate_y != after.translate_y || before.scale != after.scale || before.rotate != after.rotate ||
           before.layout.overflow != after.layout.overflow || before.radii != after.radii ||
           before.layout.display != after.layout.display || before.z_index != after.z_index;
}

void recompute(Pass& pass, ElementNode& node, const ComputedStyle* parent, StateMask group_states) {
    StyleComputation computation(parent);
    node.style.apply(computation, StateMask(node.states | group_states));
    ComputedStyle next = computation.finish(pass.theme, pass.dark);
    ++pass.recomputed;
    const bool first = !node.has_computed;
    const StyleDifference difference =
        first ? StyleDifference{true, true, true, true} : compare_styles(node.computed, next);
    auto& layout = pass.store.layout();
    if (difference.layout)
        layout.set_style(node.layout_node, next.layout);
    if (node.text && node.text->set_style(next.text))
        layout.mark_dirty(node.layout_node);
    const bool subtree = first || changes_subtree_paint(node.computed, next);
    // A first style shows as it is; later changes may move there over a transition.
    if (!first && difference.paint)
        start_style_transitions(pass.store, pass.current, node, next);
    // The old style has to stay in place until here: the comparisons above and the starting values
    // of the transitions are read from it.
    node.computed = std::move(next);
    node.has_computed = true;
    sync_painted_style(node);
    if (difference.paint) {
        node.is_paint_dirty = true;
        node.is_subtree_paint_dirty = node.is_subtree_paint_dirty || subtree;
        pass.store.mark_paint_path(pass.current);
    }
    if (difference.inherited)
        for (ElementId child : node.children)
            if (ElementNode* c = pass.store.find(child))
                c->is_style_dirty = true;
}

// A group replaces the inherited bits instead of adding to them, so descendants follow their
// nearest group: inside an unhovered group, a hovered outer group gives no GroupHover.
StateMask group_states_for_children(const ElementNode& node, StateMask inherited) {
    if (!node.is_group)
        return inherited;
    StateMask bits = 0;
    if (has_state(node.states, State::Hover))
        bits |= StateMask(State::GroupHover);
    if (has_state(node.states, State::Pressed))
        bits |= StateMask(State::GroupPressed);
    return bits;
}

void visit(Pass& pass, ElementId id, const ComputedStyle* parent, StateMask group_states) {
    ElementNode* node = pass.store.find(id);
    if (!node)
        return;
    if (node->is_style_dirty) {
        pass.current = id;
        recompute(pass, *node, parent, group_states);
        node->is_style_dirty = false;
    }
    // Children are checked directly because recompute marks them dirty without setting
    // has_dirty_descendant on their parent.
    if (!node->has_dirty_descendant && !std::any_of(node->children.begin(), node->children.end(), [&](ElementId c) {
            const ElementNode* child = pass.store.find(c);
            return child && child->is_style_dirty;
        }))
        return;
    node->has_dirty_descendant = false;
    const StateMask child_groups = group_states_for_children(*node, group_states);
    // Children may be added by nothing here: the list is stable during the pass.
    for (std::size_t i = 0; i < node->children.size(); ++i)
        visit(pass, node->children[i], &node->computed, child_groups);
}

}  // namespace

std::size_t restyle_tree(ElementStore& store, ElementId root) {
    auto theme = current_theme_untracked();
    Pass pass{store, *theme, is_dark_untracked()};
    ElementNode* node = store.find(root);
    if (!node)
        return 0;
    const ComputedStyle* parent = nullptr;
    // A root that has a parent inherits from that parent's stored computed style, which this pass
    // does not recompute.
    if (ElementNode* up = store.find(node->parent))
        parent = &up->computed;
    visit(pass, root, parent, 0);
    store.counters().restyles += pass.recomputed;
    return pass.recomputed;
}

}  // namespace framework::ui
