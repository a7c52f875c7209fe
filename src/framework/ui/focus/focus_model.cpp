#include "framework/ui/focus/focus_model.h"

#include "framework/reactive/owner.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"

#include <algorithm>
#include <limits>

namespace framework::ui {

namespace {

bool is_shown(const ElementNode& node) {
    if (!node.paint.is_visited || node.computed.is_hidden())
        return false;
    for (const ElementNode* up = store().find(node.parent); up; up = store().find(up->parent))
        if (up->computed.is_hidden())
            return false;
    return true;
}

}  // namespace

FocusModel::FocusModel(ElementId window_root)
    : m_root(window_root),
      m_hooks(std::make_shared<std::unordered_map<ElementId, FocusHooks>>()),
      m_watch([this](ElementId gone) {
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
    for (ElementId at = element; store().contains(at); at = store().node(at).parent)
        if (can_take_focus(at))
            return at;
    return {};
}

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
    const bool visible = origin == FocusOrigin::Keyboard || (origin == FocusOrigin::Program && m_keyboard_last);
    const ElementId before = focused();
    if (before == element) {
        if (visible != m_visible) {
            m_visible = visible;
            set_bits(element, true, visible);
        }
        return true;
    }
    if (before.is_valid()) {
        set_bits(before, false, false);
        m_focused = {};
        Element(before).dispatch(FocusEvent{false, false});
        tell_hook(before, false);
    }
    if (!store().contains(element))
        return false;
    m_focused = element;
    m_visible = visible;
    m_watch.watch(element);
    set_bits(element, true, visible);
    Element(element).dispatch(FocusEvent{true, visible});
    tell_hook(element, true);
    return focused() == element;
}

void FocusModel::blur() {
    const ElementId before = focused();
    if (!before.is_valid())
        return;
    set_bits(before, false, false);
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
        if (!node || node->computed.is_hidden())
            continue;
        if (node->is_focusable && node->tab_index >= 0 && !has_state(node->states, State::Disabled) && is_shown(*node))
            found.emplace_back(node->tab_index, id);
        stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
    }
    // Positive indexes first, ascending; then index 0 in tree order (a stable sort keeps tree order).
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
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
    const auto order = tab_order(within);
    if (order.empty())
        return false;
    const auto at = std::find(order.begin(), order.end(), focused());
    std::size_t next;
    if (at == order.end())
        next = backwards ? order.size() - 1 : 0;
    else {
        const std::size_t index = std::size_t(at - order.begin());
        next = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    }
    m_keyboard_last = true;
    return focus(order[next], FocusOrigin::Keyboard);
}

}  // namespace framework::ui
