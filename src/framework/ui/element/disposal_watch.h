#pragma once
// DisposalWatch: tells its owner when watched elements are disposed, while they are still in the store
// (their listeners and state are readable; their parents may already be going). Used by the input layer
// to cancel a pointer capture held by an element that goes away, and by the focus model. Watching an
// element twice registers one clean-up; the watch outlives nothing: a watch destroyed first is silent.
// Engine thread only.

#include "framework/ui/element/element_id.h"

#include <functional>
#include <memory>
#include <unordered_set>

namespace framework::ui {

class DisposalWatch {
public:
    explicit DisposalWatch(std::function<void(ElementId)> on_disposed);
    ~DisposalWatch();
    DisposalWatch(const DisposalWatch&) = delete;
    DisposalWatch& operator=(const DisposalWatch&) = delete;

    // Does nothing for an element that is not alive.
    void watch(ElementId element);

private:
    struct State {
        std::function<void(ElementId)> on_disposed;
        std::unordered_set<ElementId> watched;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace framework::ui
