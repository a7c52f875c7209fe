/*
 * Builds the behaviours that are applied to elements and keeps the data that listeners cannot
 * carry. Gestures become PressEvent or PanEvent listeners, while pan bindings and drag flags go
 * into a per-thread map keyed by element and are read back through find_input_attachments. Writers
 * create the map and the entry on demand; readers create neither.
 */
#include "framework/ui/input/gestures.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/element/element_store.h"

#include <unordered_map>

namespace framework::ui {

namespace {

using AttachmentMap = std::unordered_map<ElementId, InputAttachments>;

// Held by shared_ptr so that each element's cleanup can keep a weak reference and skip the erase
// when the map is already gone.
struct AttachmentSlot {
    std::shared_ptr<AttachmentMap> map;
};

const reactive::ThreadSlot<AttachmentSlot> ATTACHMENTS("the input attachments are made on first use");

AttachmentMap& attachments() {
    if (auto* slot = ATTACHMENTS.try_get())
        return *slot->map;
    ATTACHMENTS.set(AttachmentSlot{std::make_shared<AttachmentMap>()});
    return *ATTACHMENTS.get().map;
}

// The cleanup is registered on the first call only, since later calls find the entry. It hangs on
// the node's owner, not the caller's, so the entry goes away with the element.
InputAttachments& ensure_attachments(ElementId element) {
    AttachmentMap& map = attachments();
    if (auto found = map.find(element); found != map.end())
        return found->second;
    ElementNode& node = ElementStore::current().node(element);
    std::weak_ptr<AttachmentMap> weak = ATTACHMENTS.get().map;
    reactive::with_owner(node.owner, [&] {
        reactive::on_cleanup([weak, element] {
            if (auto alive = weak.lock())
                alive->erase(element);
        });
    });
    return map[element];
}

}  // namespace

Behaviour on_press(std::function<void(const PressEvent&)> handler) {
    return [handler = std::move(handler)](Element& element) { element.on<PressEvent>(handler); };
}

Behaviour on_pan(PanHandlers handlers) {
    return [handlers = std::move(handlers)](Element& element) {
        element.on<PanEvent>([handlers](const PanEvent& event) {
            switch (event.phase) {
                case PanEvent::Phase::Start:
                    if (handlers.start)
                        handlers.start(event);
                    break;
                case PanEvent::Phase::Move:
                    if (handlers.move)
                        handlers.move(event);
                    break;
                case PanEvent::Phase::End:
                case PanEvent::Phase::Cancel:
                    if (handlers.end)
                        handlers.end(event);
                    break;
            }
        });
    };
}

Behaviour on_drag(DragHandlers handlers) {
    return [handlers = std::move(handlers)](Element& element) {
        element.on<PanEvent>([handlers](const PanEvent& event) {
            const auto& handler = event.phase == PanEvent::Phase::Start  ? handlers.start
                                  : event.phase == PanEvent::Phase::Move ? handlers.move
                                  : event.phase == PanEvent::Phase::End  ? handlers.end
                                                                         : handlers.cancel;
            if (handler)
                handler(event);
        });
    };
}

Behaviour bind_pan(PanAxis axis, animation::AnimatedValue value, float min, float max) {
    return [=](Element& element) {
        // Swapped limits are put in order because pan_step hands them to std::clamp, which
        // requires min <= max: (100, 0) is stored as 0..100. Each call adds a binding, so one
        // element can bind both axes.
        ensure_attachments(element.id()).pan_bindings.push_back({axis, value, std::min(min, max), std::max(min, max)});
    };
}

Behaviour window_drag_region(DragRegion region) {
    return [region](Element& element) { ensure_attachments(element.id()).drag_region = region; };
}

std::optional<DragRegion> drag_region_of(ElementId element) {
    const InputAttachments* found = find_input_attachments(element);
    return found ? found->drag_region : std::nullopt;
}

// The pointer survives other elements gaining entries, as unordered_map does not move its nodes on
// a rehash; it dangles once this element's entry is erased.
const InputAttachments* find_input_attachments(ElementId element) {
    auto* slot = ATTACHMENTS.try_get();
    if (!slot)
        return nullptr;
    auto found = slot->map->find(element);
    return found == slot->map->end() ? nullptr : &found->second;
}

}  // namespace framework::ui
