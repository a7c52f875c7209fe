/*
 * Attaches a hover text to an element through a pop-up and a delayed call. Entering the element
 * starts a timer; when it fires, the text is read and the pop-up opens unless the text is empty.
 * Leaving cancels the timer and closes the pop-up. A per-thread map from element id to text reader
 * serves lookups that don't depend on the pop-up being open.
 */
#include "framework/ui/controls/tooltip.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/overlay/popup.h"

#include <memory>
#include <unordered_map>

namespace framework::ui {

namespace {

using TextMap = std::unordered_map<ElementId, std::function<std::string()>>;
struct TextSlot {
    std::shared_ptr<TextMap> map;
};
const reactive::ThreadSlot<TextSlot> TEXTS("tooltips are kept on the engine thread");

// Creates the thread's map on first use; later calls share it.
std::shared_ptr<TextMap> texts() {
    if (!TEXTS.is_set())
        TEXTS.set(TextSlot{std::make_shared<TextMap>()});
    return TEXTS.get().map;
}

Style default_look() {
    return style()
        .padding_x(8)
        .padding_y(4)
        .radius(6.0f)
        .background(token("foreground"))
        .colour(token("background"))
        .font_size(12)
        .max_width(320);
}

// What one tooltip keeps: its pop-up and the pending timer of a rest.
struct TooltipState {
    std::shared_ptr<Popup> popup;
    std::optional<tasks::TimerId> pending;
    std::function<std::string()> text;

    void cancel_pending() {
        // At teardown the executor may already be gone; the id is then just forgotten.
        if (pending && tasks::Executor::try_current())
            tasks::cancel_call(*pending);
        pending.reset();
    }
    void show() {
        // The timer has fired by now, so its id is dropped first and a later cancel has nothing
        // stale to act on.
        pending.reset();
        const std::string now = text();
        if (now.empty() || popup->is_open())
            return;
        popup->open([this](Element panel) { panel.child(text_element()); });
    }
    Element text_element() {
        // The reader is copied into the element, so the text shown does not reach back into this
        // state.
        auto read = text;
        return ui::text([read] { return read(); });
    }
};

}  // namespace

Behaviour with_tooltip(std::function<std::string()> text, TooltipOptions options) {
    return [text = std::move(text), options = std::move(options)](Element& element) {
        auto& store = ElementStore::current();
        const ElementId id = element.id();
        auto state = std::make_shared<TooltipState>();
        state->text = text;
        auto map = texts();
        (*map)[id] = text;
        // Running under the element's own owner ties the pop-up and the cleanup to the element's
        // life rather than to the caller's scope.
        reactive::with_owner(store.node(id).owner, [&] {
            PopupOptions popup;
            popup.placement = {PopupSide::Bottom, PopupAlign::Center, options.offset, 8, true};
            popup.panel_style = default_look();
            popup.panel_style.extend(options.panel_style);
            popup.is_modal = false;
            popup.role = Role::Tooltip;
            popup.test_id = "tooltip";
            state->popup = Popup::create(std::move(popup));
            state->popup->set_anchor(id);
            std::weak_ptr<TextMap> weak_map = map;
            // This closure holds the strong reference that keeps the state alive until the owner
            // is cleaned up. The map is held weakly, as the thread's slot may be gone first.
            reactive::on_cleanup([state, weak_map, id] {
                state->cancel_pending();
                if (auto alive = weak_map.lock())
                    alive->erase(id);
            });
        });
        // The listener and the timer hold the state weakly, so neither prolongs its life and a
        // late timer does nothing.
        std::weak_ptr<TooltipState> weak = state;
        element.on<HoverEvent>([weak](const HoverEvent& event) {
            auto state = weak.lock();
            // Moves inside the element leave the timer alone: the delay counts from entry.
            if (!state || event.moved)
                return;
            state->cancel_pending();
            if (!event.entered) {
                state->popup->close();
                return;
            }
            state->pending = tasks::call_at(tasks::clock().now() + TOOLTIP_DELAY, [weak] {
                if (auto alive = weak.lock())
                    alive->show();
            });
        });
    };
}

// Gives none without an entry, but an empty string when the entry's reader returns one.
std::optional<std::string> tooltip_of(ElementId element) {
    const auto* slot = TEXTS.try_get();
    if (!slot)
        return std::nullopt;
    auto found = slot->map->find(element);
    if (found == slot->map->end())
        return std::nullopt;
    return found->second();
}

}  // namespace framework::ui
