/*
 * Reports the disposal of watched elements through a clean-up registered under each element's
 * owner.
 */
#include "framework/ui/element/disposal_watch.h"

#include "framework/reactive/owner.h"
#include "framework/ui/element/element_store.h"

namespace framework::ui {

DisposalWatch::DisposalWatch(std::function<void(ElementId)> on_disposed)
    : m_state(std::make_shared<State>(State{std::move(on_disposed), {}})) {}

DisposalWatch::~DisposalWatch() = default;

void DisposalWatch::watch(ElementId element) {
    ElementNode* node = ElementStore::current().find(element);
    // The insert comes last, so dead or dying elements never enter the set, and a repeated watch
    // fails here before it can register a second clean-up.
    if (!node || node->is_dying || !m_state->watched.insert(element).second)
        return;
    std::weak_ptr<State> weak = m_state;
    // Registered after the element's own clean-up that frees it, so it runs first (newest first).
    reactive::with_owner(node->owner, [&] {
        reactive::on_cleanup([weak, element] {
            auto state = weak.lock();
            // Erasing before the call means one report per registration. The local shared_ptr
            // keeps the callback alive even if it destroys the watch.
            if (!state || !state->watched.erase(element))
                return;
            state->on_disposed(element);
        });
    });
}

}  // namespace framework::ui
