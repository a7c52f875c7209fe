/*
 * Resolves a shared slot holding an element id against the current store each time it is asked.
 * attach fills the slot and also lists it in the element's record, which is how the store can
 * blank it for all copies on disposal.
 */
#include "framework/ui/element/element_ref.h"

#include "framework/tasks/executor.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_store.h"

namespace framework::ui {

ElementRef::ElementRef() : m_slot(std::make_shared<ElementId>()) {}

bool ElementRef::is_set() const {
    return ElementStore::current().contains(*m_slot);
}

bool ElementRef::is_attached() const {
    return rect_in_window().has_value();
}

std::optional<QRectF> ElementRef::rect_in_window() const {
    return framework::ui::rect_in_window(ElementStore::current(), *m_slot);
}

void ElementRef::request_rect(std::function<void(std::optional<QRectF>)> answer) const {
    auto& store = ElementStore::current();
    auto slot = m_slot;
    if (WindowHost* host = store.contains(*slot) ? store.host_of(*slot) : nullptr) {
        // The slot is captured, not the id in it, so the answer reflects whatever the reference
        // names after the frame.
        host->after_next_frame(
            [slot, answer] { answer(framework::ui::rect_in_window(ElementStore::current(), *slot)); });
        host->request_frame();
        return;
    }
    // Not in a window: none, answered on a later turn like every other answer.
    tasks::call_at(tasks::clock().now(), [answer] { answer(std::nullopt); });
}

void ElementRef::attach(ElementId element) const {
    *m_slot = element;
    ElementStore::current().node(element).refs.push_back(m_slot);
}

}  // namespace framework::ui
