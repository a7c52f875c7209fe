/*
 * Keeps element records in reusable slots and ties each one's life to a reactive owner. create
 * registers a cleanup on the new element's owner, so disposing that owner, directly or through one
 * above it, ends in free, which unhooks the record and recycles its slot. Handles are checked by
 * index and generation on each lookup.
 */
#include "framework/ui/element/element_store.h"

#include "framework/core/fatal.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/theme/theme_state.h"

#include <algorithm>

namespace framework::ui {

namespace {

struct StoreSlot {
    std::unique_ptr<ElementStore> store;
};

const reactive::ThreadSlot<StoreSlot> ELEMENT_STORE("the element store is made on first use");

}  // namespace

ElementStore::ElementStore() = default;
ElementStore::~ElementStore() = default;

ElementStore& ElementStore::current() {
    if (auto* existing = ELEMENT_STORE.try_get())
        return *existing->store;
    ELEMENT_STORE.set(StoreSlot{std::make_unique<ElementStore>()});
    ElementStore& store = *ELEMENT_STORE.get().store;
    // A theme or appearance change restyles every element; nothing is rebuilt.
    reactive::with_owner(reactive::root_owner(), [&store] {
        // The effect's first run only subscribes to the theme revision; later runs mark the
        // elements. It sits under the root owner so that it outlives whichever component first
        // asked for the store.
        bool first = true;
        reactive::create_effect([&store, first]() mutable {
            theme_revision();
            if (!first)
                reactive::untrack([&] { store.mark_all_style_dirty(); });
            first = false;
        });
    });
    return store;
}

ElementId ElementStore::create(ElementKind kind) {
    std::uint32_t index;
    // A freed slot keeps its raised generation: if slot 3 was freed at generation 0, the next
    // handle is {3, 1}, and the old {3, 0} no longer passes contains.
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = std::uint32_t(m_nodes.size());
        m_nodes.emplace_back();
    }
    ElementNode& node = m_nodes[index];
    node.kind = kind;
    node.is_alive = true;
    node.serial = ++m_serial;
    const ElementId id{index, node.generation};
    node.layout_node = m_layout.create_node();
    if (m_by_layout_index.size() <= node.layout_node.index)
        m_by_layout_index.resize(node.layout_node.index + 1);
    m_by_layout_index[node.layout_node.index] = id;
    node.owner = reactive::create_child_owner();
    reactive::with_owner(node.owner, [this, id] { reactive::on_cleanup([this, id] { free(id); }); });
    ++m_live;
    ++m_counters.created;
    return id;
}

void ElementStore::dispose(ElementId element) {
    if (ElementNode* n = find(element))
        n->owner.dispose();
}

bool ElementStore::contains(ElementId element) const {
    return element.index < m_nodes.size() && m_nodes[element.index].is_alive &&
           m_nodes[element.index].generation == element.generation;
}

ElementNode* ElementStore::find(ElementId element) {
    return contains(element) ? &m_nodes[element.index] : nullptr;
}

const ElementNode* ElementStore::find(ElementId element) const {
    return contains(element) ? &m_nodes[element.index] : nullptr;
}

ElementNode& ElementStore::node(ElementId element) {
    if (!contains(element))
        core::fatal(DISPOSED_ELEMENT_MESSAGE);
    return m_nodes[element.index];
}

const ElementNode& ElementStore::node(ElementId element) const {
    if (!contains(element))
        core::fatal(DISPOSED_ELEMENT_MESSAGE);
    return m_nodes[element.index];
}

// The table isn't cleared when an element is freed, so an entry counts only if its element is
// alive and still has this exact layout node.
ElementId ElementStore::element_of(layout::NodeId node) const {
    if (node.index >= m_by_layout_index.size())
        return {};
    const ElementId id = m_by_layout_index[node.index];
    return contains(id) && m_nodes[id.index].layout_node == node ? id : ElementId{};
}

void ElementStore::free(ElementId element) {
    ElementNode* n = find(element);
    if (!n)
        return;
    // Told first, while the record and its tree links are still intact.
    if (m_accessibility)
        m_accessibility->freeing(element);
    // From here set_part refuses to change this element, and a child freed meanwhile doesn't try
    // to detach from it.
    n->is_dying = true;
    // Done while the parent link still stands, because the window is found by walking up to the
    // root.
    if (n->paint.is_visited)
        invalidate_window_rect(element, n->paint.subtree_bounds);
    if (contains(n->parent) && !node(n->parent).is_dying)
        detach(n->parent, element);
    for (ElementId child : n->children) {
        if (ElementNode* c = find(child)) {
            // A child that outlives its parent (kept content) is off the window until attached again.
            c->paint.is_visited = false;
            c->parent = {};
            m_layout.remove_child(n->layout_node, c->layout_node);
        }
    }
    // Blanks the slot shared by the copies of each ElementRef, so they read as unset.
    for (auto& ref : n->refs)
        *ref = {};
    m_layout.destroy_node(n->layout_node);
    // Read before the record is reset, which would put the generation back to 0 and let old
    // handles match again.
    const std::uint32_t next_generation = n->generation + 1;
    *n = ElementNode{};
    n->generation = next_generation;
    m_free.push_back(element.index);
    --m_live;
    ++m_counters.disposed;
}

}  // namespace framework::ui
