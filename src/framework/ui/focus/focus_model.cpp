/*
 * Keeps one focused element per window and mirrors it into state bits in the element store. A
 * focus change runs in a fixed order: the old element's bits are cleared and it is told, then the
 * new one is recorded, marked and told. Events and hooks run foreign code in between, so ids are
 * checked against the store again afterwards. Tab steps through an order rebuilt from the tree on
 * each move, within the innermost open scope. The scope stack also decides which elements may take
 * the focus, by comparing paint order.
 */
#include "framework/ui/focus/focus_model.h"

#include "framework/reactive/owner.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/paint_order.h"
#include "framework/ui/input/events.h"

#include <algorithm>
#include <limits>

namespace framework::ui {

namespace {

// The climb matters for a walk that starts below a hidden ancestor: tab_order prunes only the
// hidden elements it meets from its start downwards.
bool is_shown(const ElementNode& node) {
    if (!node.paint.is_visited || node.computed.is_hidden())
        return false;
    for (const ElementNode* up = store().find(node.parent); up; up = store().find(up->parent))
        if (up->computed.is_hidden())
            return false;
    return true;
}

// An element counts as inside itself. An id that is not in the store ends the climb at once and
// gives false.
bool is_inside(ElementId element, ElementId root) {
    for (ElementId at = element; store().contains(at); at = store().node(at).parent)
        if (at == root)
            return true;
    return false;
}

}  // namespace

FocusModel::FocusModel(ElementId window_root)
    : m_root(window_root),
      m_hooks(std::make_shared<std::unordered_map<ElementId, FocusHooks>>()),
      m_watch([this](ElementId gone) {
          // Runs for each watched element, focused or not, so its hooks go first and the focus is
          // touched only if it was there.
          m_hooks->erase(gone);
          if (gone != m_focused)
              return;
          // The element goes away with the focus: its ancestors lose focus-within, nobody is told.
          for (ElementId up = store().find(gone) ? store().node(gone).parent : ElementId{}; store().contains(up);
               up = store().node(up).parent)
              store().set_state(up, State::FocusWithin, false);
          m_focused = {};
          m_visible = false;
      }) {}

FocusModel::~FocusModel() = default;

ElementId FocusModel::focused() const {
    return store().contains(m_focused) ? m_focused : ElementId{};
}

bool FocusModel::focused_edits_text() const {
    const ElementId id = focused();
    if (!id.is_valid())
        return false;
    auto found = m_hooks->find(id);
    return found != m_hooks->end() && found->second.edits_text;
}

void FocusModel::set_hooks(ElementId element, FocusHooks hooks) {
    (*m_hooks)[element] = std::move(hooks);
    m_watch.watch(element);
}

bool FocusModel::can_take_focus(ElementId element) const {
    const ElementNode* node = store().find(element);
    return node && node->is_focusable && !has_state(node->states, State::Disabled);
}

ElementId FocusModel::focusable_at_or_above(ElementId element) const {
    // Starts with the element itself, so a press on a plain label inside a focusable button yields
    // the button.
    for (ElementId at = element; store().contains(at); at = store().node(at).parent)
        if (can_take_focus(at))
            return at;
    return {};
}

// Two elements may share ancestors, so the old one's bits must be cleared before the new one's are
// set. The other way round, the shared ancestors would end without FocusWithin.
void FocusModel::set_bits(ElementId element, bool on, bool visible) {
    store().set_state(element, State::Focus, on);
    store().set_state(element, State::FocusVisible, on && visible);
    for (ElementId up = store().node(element).parent; store().contains(up); up = store().node(up).parent)
        store().set_state(up, State::FocusWithin, on);
}

void FocusModel::tell_hook(ElementId element, bool focused) const {
    const auto hook = m_hooks->find(element);
    if (hook == m_hooks->end() || !hook->second.changed)
        return;
    // A copy: the hook may dispose its element, which drops its entry (and the function) from the map.
    const std::function<void(bool)> changed = hook->second.changed;
    changed(focused);
}

bool FocusModel::focus(ElementId element, FocusOrigin origin) {
    if (!can_take_focus(element)) {
        blur();
        return false;
    }
    // What a scope covers cannot be seen: it keeps its hands off the focus where it is.
    if (is_covered(element))
        return false;
    // A program request shows the focus ring only if the keyboard was used last; a pointer request
    // never does.
    const bool visible = origin == FocusOrigin::Keyboard || (origin == FocusOrigin::Program && m_keyboard_last);
    const ElementId before = focused();
    // Focusing the focused element again only refreshes its visibility: no event is dispatched and
    // no hook called.
    if (before == element) {
        if (visible != m_visible) {
            m_visible = visible;
            set_bits(element, true, visible);
        }
        return true;
    }
    if (before.is_valid()) {
        set_bits(before, false, false);
        // Cleared before the event and the hook, so that code asking for the focus from there
        // finds none.
        m_focused = {};
        Element(before).dispatch(FocusEvent{false, false});
        tell_hook(before, false);
    }
    // The old element's handlers may have disposed of the new one.
    if (!store().contains(element))
        return false;
    m_focused = element;
    m_visible = visible;
    m_watch.watch(element);
    set_bits(element, true, visible);
    Element(element).dispatch(FocusEvent{true, visible});
    tell_hook(element, true);
    // The handlers just run may have moved the focus on or disposed of the element, so the answer
    // is read afresh.
    return focused() == element;
}

void FocusModel::blur() {
    const ElementId before = focused();
    if (!before.is_valid())
        return;
    set_bits(before, false, false);
    // Cleared before anyone is told, as in focus().
    m_focused = {};
    m_visible = false;
    Element(before).dispatch(FocusEvent{false, false});
    tell_hook(before, false);
}

std::vector<ElementId> FocusModel::tab_order(ElementId within) const {
    const ElementId start = store().contains(within) ? within : m_root;
    std::vector<std::pair<int, ElementId>> found;
    std::vector<ElementId> stack{start};
    while (!stack.empty()) {
        const ElementId id = stack.back();
        stack.pop_back();
        const ElementNode* node = store().find(id);
        // Skipping a hidden element also skips its whole subtree, as its children are never
        // pushed.
        if (!node || node->computed.is_hidden())
            continue;
        if (node->is_focusable && node->tab_index >= 0 && !has_state(node->states, State::Disabled) && is_shown(*node))
            found.emplace_back(node->tab_index, id);
        // Pushed in reverse so that the first child is popped first, which gives tree order,
        // parents before children.
        stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
    }
    // Positive indexes first, ascending; then index 0 in tree order (a stable sort keeps tree order).
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Index 0 sorts as the largest int: indexes 0, 2, 1, 0 in tree order come out as 1, 2, 0,
        // 0.
        const int ka = a.first > 0 ? a.first : std::numeric_limits<int>::max();
        const int kb = b.first > 0 ? b.first : std::numeric_limits<int>::max();
        return ka < kb;
    });
    std::vector<ElementId> order;
    order.reserve(found.size());
    for (const auto& [index, id] : found)
        order.push_back(id);
    return order;
}

bool FocusModel::move(bool backwards, ElementId within) {
    const auto order = tab_order(within.is_valid() ? within : scope_root());
    if (order.empty())
        return false;
    const auto at = std::find(order.begin(), order.end(), focused());
    std::size_t next;
    // With the focus outside this order, or nowhere, Tab enters at the first element and Shift+Tab
    // at the last.
    if (at == order.end())
        next = backwards ? order.size() - 1 : 0;
    else {
        const std::size_t index = std::size_t(at - order.begin());
        // The size is added before subtracting because the index is unsigned: backwards from 0 of
        // 3 gives (0 + 3 - 1) % 3 = 2.
        next = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    }
    m_keyboard_last = true;
    return focus(order[next], FocusOrigin::Keyboard);
}

FocusScopeId FocusModel::open_scope(ElementId root, FocusScopeOptions options) {
    std::erase_if(m_scopes, [](const Scope& scope) { return !store().contains(scope.root); });
    // The present focus is recorded before the blur below, otherwise close_scope would have
    // nothing to give back.
    const Scope scope{m_next_scope++, root, options, focused()};
    m_scopes.push_back(scope);
    if (options.covers && scope.focus_before.is_valid() && !is_inside(scope.focus_before, root))
        blur();
    return scope.id;
}

void FocusModel::close_scope(FocusScopeId id) {
    const auto found = std::find_if(m_scopes.begin(), m_scopes.end(), [id](const Scope& s) { return s.id == id; });
    if (found == m_scopes.end())
        return;
    const Scope scope = *found;
    // Erased before the focus is given back: focus() asks is_covered, and a covering scope still
    // on the stack would refuse the element beneath it.
    m_scopes.erase(found);
    if (!scope.options.restores_focus || !store().contains(scope.focus_before))
        return;
    // Given back only when it is nowhere, or inside what closes: the user may have moved it on.
    const ElementId now = focused();
    if (!now.is_valid() || is_inside(now, scope.root))
        focus(scope.focus_before, FocusOrigin::Program);
}

ElementId FocusModel::scope_root() const {
    // Searched from the newest scope down, passing over those whose root has left the store.
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it)
        if (store().contains(it->root))
            return it->root;
    return {};
}

const FocusModel::Scope* FocusModel::covering_scope() const {
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it)
        if (it->options.covers && store().contains(it->root))
            return &*it;
    return nullptr;
}

bool FocusModel::is_covered(ElementId element) const {
    const Scope* scope = covering_scope();
    if (!scope || !store().contains(element))
        return false;
    // The root's way up: each ancestor with its child that leads down to the root.
    std::unordered_map<ElementId, ElementId> towards_root;
    // For root R in layer L of window W the map holds L to R and W to L, and top ends as W. An
    // element in page P of W then climbs to W with below as P, and P is compared with L.
    ElementId top = scope->root;
    for (ElementId up = store().node(top).parent; store().contains(up); up = store().node(up).parent) {
        towards_root.emplace(up, top);
        top = up;
    }
    // From the element up to the first ancestor it shares with the root: there the sibling painted first
    // lies beneath the other.
    ElementId below;
    for (ElementId at = element; store().contains(at); below = at, at = store().node(at).parent) {
        if (at == scope->root)
            return false;
        const auto shared = towards_root.find(at);
        if (shared == towards_root.end())
            continue;
        if (!below.is_valid())
            return false;  // an ancestor of the root holds it up
        const std::vector<ElementId> order = paint_order(store(), store().node(at));
        const auto element_side = std::find(order.begin(), order.end(), below);
        const auto root_side = std::find(order.begin(), order.end(), shared->second);
        // Earlier in paint order means beneath, so the element is covered; painted later, it stays
        // reachable.
        return element_side < root_side;
    }
    // No ancestor shared: a root not in the window yet covers all of the window but itself.
    return top != m_root;
}

}  // namespace framework::ui
