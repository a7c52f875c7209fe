#pragma once
// Small helpers over an element's listener list: whether it listens for an event type, and delivering
// an event to an element that is being disposed (its listeners' owners may already be gone, so they run
// under the root owner: a cancel still reaches the handler that must end a drag).
// Engine thread only; internal to the input layer.

#include "framework/reactive/owner.h"
#include "framework/ui/element/element_store.h"

#include <typeindex>

namespace framework::ui {

template <class E>
bool listens_for(const ElementNode& node) {
    for (const Listener& listener : node.listeners)
        if (listener.event == typeid(E) && listener.owner.is_alive())
            return true;
    return false;
}

template <class E>
void dispatch_while_disposing(ElementId element, const E& event) {
    ElementNode* node = ElementStore::current().find(element);
    if (!node)
        return;
    const std::vector<Listener> listeners = node->listeners;
    for (const Listener& listener : listeners) {
        if (listener.event != typeid(E))
            continue;
        const reactive::Owner owner = listener.owner.is_alive() ? listener.owner : reactive::root_owner();
        reactive::with_owner(owner, [&] { listener.call(&event); });
    }
}

}  // namespace framework::ui
