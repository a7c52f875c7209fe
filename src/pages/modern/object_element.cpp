/*
 * Builds a tree of elements from skin objects: object_element fetches the object's view signal,
 * copies the structural facts out of it, and binds rectangle, opacity and hiding as closures over
 * that signal. The drawing is added first, then an overlay of hit rectangles where one applies,
 * then a keyed list that calls object_element again for the children. Pointer handling comes last,
 * from one chain of tests on the copied facts, so the order of those tests decides which role
 * wins.
 */
#include "pages/modern/object_element.h"

#include "framework/reactive/batch.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/keyed_children.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/gestures.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/object_accessibility.h"
#include "pages/modern/object_bindings.h"
#include "pages/modern/object_content.h"
#include "pages/modern/object_pointer.h"
#include "shell/drag_strip.h"

#include <utility>
#include <vector>

namespace tolvex::pages::modern {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::Style;
using wal::views::ObjectView;

namespace {

// What decides an element's structure and pointer setup, read once when it is built.
struct ElementSetup {
    bool interactive = false;
    bool drags_window = false;
    bool ghost = true;
    bool is_container = false;
    bool has_region = false;
    bool shows_image = false;
};

// The untracked read copies plain flags, so building an element doesn't subscribe the surrounding
// computation to the view. A region that is present but empty still counts as a region.
ElementSetup element_setup(const ViewSignal& view) {
    return view.with_untracked([](const ObjectView& shown) {
        return ElementSetup{
            .interactive = shown.interactive,
            .drags_window = shown.drags_window,
            .ghost = shown.ghost,
            .is_container = shown.is_container,
            .has_region = shown.hit_region != nullptr,
            .shows_image = std::holds_alternative<wal::views::visuals::Image>(shown.visual),
        };
    });
}

// Whether the object is a slider, read from the engine while the element is built; none without a state.
bool is_slider(std::uint32_t object) {
    // The borrow is held until the return because the record points into the engine's table.
    const auto shared = modern_host().borrow();
    if (!*shared)
        return false;
    const auto* record = wal::engine::gui_record((*shared)->engine, object);
    return record && record->kind == wal::engine::WidgetKind::Slider;
}

Element keeps_presses(Element element) {
    shell::mark_window_drag(element, shell::WindowDrag::KeepsPresses);
    return element;
}

Style rect_style(const ViewSignal& view) {
    // Each rectangle field gets its own closure over the signal, so the four lengths are bound
    // separately.
    const auto field = [view](RectField which) {
        return [view, which] { return Len(object_rect_binding(view, which)); };
    };
    return Style()
        .absolute()
        .left(field(RectField::X))
        .top(field(RectField::Y))
        .width(field(RectField::Width))
        .height(field(RectField::Height));
}

fw::ui::Child object_children(const ViewSignal& view, ActiveFlag active) {
    // The child's object number serves as its own key, so the item signal can be read once,
    // untracked; the index signal is ignored.
    return fw::ui::keyed<std::uint32_t, std::uint32_t>(
        [view] { return object_children_items(view); }, [](const std::uint32_t& child) { return child; },
        [active](reactive::Signal<std::uint32_t> item, reactive::Signal<std::size_t>) {
            return object_element(item.get_untracked(), active);
        });
}

}  // namespace

Element make_window_drag_area(Element element) {
    shell::mark_window_drag(element, shell::WindowDrag::MovesWindow);
    return element;
}

// The comparison stops view updates that leave the rectangles equal from rebuilding the overlay.
reactive::Memo<wal::raster::SharedRegion> hit_region_list(const ViewSignal& view) {
    return reactive::create_memo([view] { return view.with([](const ObjectView& shown) { return shown.hit_region; }); },
                                 same_hit_region);
}

fw::ui::Child hit_region_overlay(reactive::Memo<wal::raster::SharedRegion> region, RegionDrag drag) {
    return fw::ui::reactive_child([region, drag]() -> fw::ui::Built {
        const wal::raster::SharedRegion rects = region.get();
        // Only the region read above is tracked; whatever building the boxes reads must not
        // trigger a rebuild.
        return reactive::untrack([&] {
            Element overlay = fw::ui::box(
                Style().absolute().top(0).right(0).bottom(0).left(0).pointer_events(fw::ui::PointerEvents::BoxNone));
            // The region can become null after the element was built, and the overlay then stays
            // as an empty box.
            if (!rects)
                return overlay;
            // Rectangles are relative to the object, since the overlay fills it: x 4 and width 10
            // cover 4 to 14.
            for (const auto& rect : *rects) {
                Element part = fw::ui::box(Style()
                                               .absolute()
                                               .left(float(rect.x))
                                               .top(float(rect.y))
                                               .width(float(rect.width))
                                               .height(float(rect.height)));
                overlay.child(drag == RegionDrag::MovesWindow ? make_window_drag_area(part) : keeps_presses(part));
            }
            return overlay;
        });
    });
}

Element object_element(std::uint32_t object, ActiveFlag active) {
    const ViewSignal view = object_view_signal(object);
    const ElementSetup setup = element_setup(view);
    Style look = rect_style(view);
    look.opacity([view, active] { return object_opacity(view, active); });
    look.display_none([view] { return object_hidden_flag(view); });
    if (setup.is_container)
        look.overflow_hidden();
    Element element = fw::ui::box(look).test_id("skin-object-" + std::to_string(object));
    element.child(object_content_view(view));
    // An interactive object gets no overlay even with a region, because its handlers sit on the
    // element itself.
    if (!setup.ghost && !setup.interactive && setup.has_region)
        element.child(hit_region_overlay(hit_region_list(view),
                                         setup.drags_window ? RegionDrag::MovesWindow : RegionDrag::Swallows));
    element.child(object_children(view, active));
    // Ghost is tested first, so an object that is both ghost and interactive gets no handlers and
    // no accessibility description.
    if (setup.ghost) {
        // A ghost lets the pointer through itself. A ghost layout or group still holds objects that take
        // it by their own rules: skins make a player's whole face one ghost group around its buttons.
        element.style(
            Style().pointer_events(setup.is_container ? fw::ui::PointerEvents::BoxNone : fw::ui::PointerEvents::None));
    } else if (setup.interactive) {
        element = keeps_presses(element);
        element.apply(object_pointer_behaviour(
            object, view, is_slider(object) ? PointerTargetKind::Slider : PointerTargetKind::Plain));
        describe_object(element, object);
    } else if (setup.has_region) {
        // The overlay's parts take the pointer here, so the element itself must let it through,
        // even when the object drags the window.
        element.style(Style().pointer_events(fw::ui::PointerEvents::BoxNone));
    } else if (setup.drags_window && (setup.shows_image || !setup.is_container)) {
        // A container that drags the window but shows no image falls through to the last branch
        // and leaves the pointer to its children.
        element = make_window_drag_area(element);
    } else {
        element.style(Style().pointer_events(fw::ui::PointerEvents::BoxNone));
    }
    return element;
}

}  // namespace tolvex::pages::modern
