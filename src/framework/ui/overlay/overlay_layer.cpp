/*
 * Keeps one overlay layer per window in a map held in an engine-thread slot. Asking for a window's
 * layer finds it there or builds it, and a cleanup on the window's owner takes it out again. The
 * layer's element hangs on the window's root box, and its pop-ups are held as the elements of one
 * part of that element. Adding and listing entries both go through that part's index.
 */
#include "framework/ui/overlay/overlay_layer.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/window/window_surface.h"

#include <memory>
#include <unordered_map>

namespace framework::ui {

namespace {

// Layers by window. Not QObject children of the window: the window's input is found among its
// children by type, and a second plain QObject child could be taken for it.
using LayerMap = std::unordered_map<const WindowSurface*, std::unique_ptr<OverlayLayer>>;
struct LayerSlot {
    std::shared_ptr<LayerMap> map;
};
const reactive::ThreadSlot<LayerSlot> LAYERS("overlay layers are kept on the engine thread");

// Returns shared ownership so that a cleanup can keep a weak pointer to the map and do nothing if
// the map went first.
std::shared_ptr<LayerMap> layers() {
    if (!LAYERS.is_set())
        LAYERS.set(LayerSlot{std::make_shared<LayerMap>()});
    return LAYERS.get().map;
}

}  // namespace

OverlayLayer& OverlayLayer::of(WindowSurface& window) {
    auto map = layers();
    if (auto found = map->find(&window); found != map->end())
        return *found->second;
    // The map holds the layer by unique_ptr, so this reference stays good when other windows are
    // added and the table rehashes.
    OverlayLayer& layer = *map->emplace(&window, std::make_unique<OverlayLayer>(window)).first->second;
    // Gone with the window: its owner is disposed when the window is destroyed.
    std::weak_ptr<LayerMap> weak = map;
    const WindowSurface* key = &window;
    reactive::with_owner(window.owner(), [&] {
        reactive::on_cleanup([weak, key] {
            if (auto alive = weak.lock())
                alive->erase(key);
        });
    });
    return layer;
}

OverlayLayer* OverlayLayer::of_element(ElementId element) {
    auto& store = ElementStore::current();
    if (!store.contains(element))
        return nullptr;
    // A host that is not a WindowSurface fails the cast, and the caller gets null.
    auto* window = dynamic_cast<WindowSurface*>(store.host_of(element));
    return window ? &of(*window) : nullptr;
}

OverlayLayer::OverlayLayer(WindowSurface& window) : m_window(window) {
    reactive::with_owner(window.owner(), [&] {
        m_layer = box(style().absolute().inset(0).z_index(OVERLAY_Z_INDEX).pointer_events(PointerEvents::BoxNone))
                      .test_id("overlay-layer");
    });
    auto& store = ElementStore::current();
    // The index is kept because add() and entries() reach the pop-ups through it.
    m_part = store.add_part(m_layer.id());
    window.root().child(m_layer);
}

void OverlayLayer::add(Element entry) {
    auto& store = ElementStore::current();
    if (!store.contains(m_layer.id()) || !store.contains(entry.id()))
        return;
    const ElementNode& layer = store.node(m_layer.id());
    // A copy, because set_part takes the whole list: with A and B present, adding C sets A, B, C
    // and leaves C on top.
    std::vector<ElementId> stacked = layer.parts[m_part].elements;
    stacked.push_back(entry.id());
    store.set_part(m_layer.id(), m_part, stacked);
}

std::vector<Element> OverlayLayer::entries() const {
    std::vector<Element> out;
    auto& store = ElementStore::current();
    if (const ElementNode* layer = store.find(m_layer.id()))
        for (ElementId id : layer->parts[m_part].elements)
            out.emplace_back(id);
    return out;
}

}  // namespace framework::ui
