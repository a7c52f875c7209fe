/*
 * Builds a box element whose paint callback draws a CanvasView, and keeps a per-thread map from
 * element id to view for canvas_view_of(). The element is made first, because the view and its
 * effects are created under the owner of the element's node. A new revision marks the element for
 * repainting, and the owner's cleanup takes the view out of the map.
 */
#include "framework/ui/canvas/canvas_element.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/image/image_store.h"

#include <QPainter>

#include <memory>
#include <unordered_map>

namespace framework::ui {

namespace {

using ViewMap = std::unordered_map<ElementId, canvas::CanvasView>;
// Shared, so that a cleanup can hold a weak reference and find out whether the map still exists.
struct ViewSlot {
    std::shared_ptr<ViewMap> map;
};
const reactive::ThreadSlot<ViewSlot> VIEWS("canvas views are kept on the engine thread");

std::shared_ptr<ViewMap> views() {
    if (!VIEWS.is_set())
        VIEWS.set(ViewSlot{std::make_shared<ViewMap>()});
    return VIEWS.get().map;
}

}  // namespace

Element canvas_element(canvas::CanvasView::DrawFunction draw, CanvasElementOptions options) {
    // Filled further down, once the element's owner is known; the paint closure shares the holder
    // and so sees the view assigned later.
    auto holder = std::make_shared<canvas::CanvasView>();
    Element element = canvas_box([holder, custom = std::move(options.painter)](QPainter& painter, const QSizeF& size) {
        if (!holder->is_valid())
            return;
        if (custom)
            custom(*holder, painter, size);
        else
            holder->paint(painter, size);
    });
    auto& store = ElementStore::current();
    const ElementId id = element.id();
    canvas::ImageLoader loader = options.loader ? std::move(options.loader) : canvas::ImageLoader(load_image);
    std::weak_ptr<ViewMap> weak_map = views();
    reactive::with_owner(store.node(id).owner, [&] {
        *holder = canvas::CanvasView::create(std::move(draw), std::move(loader));
        const canvas::CanvasView view = *holder;
        // The first run only subscribes to revision(); from the second on, each run is a real
        // change and marks the element dirty.
        bool first = true;
        reactive::create_effect([view, id, first]() mutable {
            view.revision();
            if (!std::exchange(first, false))
                reactive::untrack([id] { ElementStore::current().mark_paint_dirty(id); });
        });
        reactive::on_cleanup([weak_map, id] {
            if (auto map = weak_map.lock())
                map->erase(id);
        });
    });
    (*views())[id] = *holder;
    if (options.on_size)
        element.on_layout(std::move(options.on_size));
    return element;
}

canvas::CanvasView canvas_view_of(const Element& element) {
    // Uses try_get() instead of views(), so a lookup on a thread without canvases creates no map.
    auto* slot = VIEWS.try_get();
    if (!slot)
        return {};
    auto found = slot->map->find(element.id());
    return found == slot->map->end() ? canvas::CanvasView{} : found->second;
}

}  // namespace framework::ui
