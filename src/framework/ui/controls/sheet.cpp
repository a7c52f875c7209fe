/*
 * Shows a modal panel docked to one edge of the window, over a backdrop, in the window's overlay
 * layer. One effect reads the open flag, the caller's or the sheet's own, and calls show() or
 * hide(). show() builds the layer, its handlers and the key scope under a fresh owner, and hide()
 * disposes that owner, which takes them all down together. Backdrop presses, Escape and swipes ask
 * to close through set_open(). The body with the content belongs to the component element and
 * moves into each new panel.
 */
#include "framework/ui/controls/sheet.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/controls/popup_trigger.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/overlay/overlay_layer.h"

#include <optional>

namespace framework::ui {

namespace {

constexpr auto SWIPE_RETURN = std::chrono::milliseconds(180);
// Far enough that a pan can never run out of room while the pointer stays in the window.
constexpr float SWIPE_RANGE_PX = 100000.0f;

bool is_vertical(PopupSide side) {
    return side == PopupSide::Top || side == PopupSide::Bottom;
}

// +1 when a swipe towards the edge grows the pan value, -1 when it shrinks it.
float towards_edge(PopupSide side) {
    // Offsets grow to the right and downwards, so a swipe towards Bottom or Right is positive and
    // one towards Top or Left negative.
    return side == PopupSide::Bottom || side == PopupSide::Right ? 1.0f : -1.0f;
}

// Pins three sides and leaves the fourth free, so the panel spans its edge while its content sets
// the depth. For Bottom, left, right and bottom are 0 and the height follows the body.
Style docked(PopupSide side) {
    Style look = style().absolute();
    switch (side) {
        case PopupSide::Bottom:
            look.left(0).right(0).bottom(0);
            break;
        case PopupSide::Top:
            look.left(0).right(0).top(0);
            break;
        case PopupSide::Left:
            look.left(0).top(0).bottom(0);
            break;
        case PopupSide::Right:
            look.right(0).top(0).bottom(0);
            break;
    }
    return look;
}

}  // namespace

class SheetState : public std::enable_shared_from_this<SheetState> {
public:
    SheetState(SheetProps props) : m_props(std::move(props)) {}

    // Separate from the constructor because weak_from_this() and shared_from_this() work only once
    // a shared_ptr owns the object.
    void build() {
        auto& store = ElementStore::current();
        // The component draws nothing and takes no presses; it gives the sheet an owner and a
        // place in a window, from which show() finds the input.
        m_element = box(style().absolute().size(0, 0).pointer_events(PointerEvents::None)).test_id("sheet-component");
        const reactive::Owner owner = store.node(m_element.id()).owner;
        m_body = std::make_shared<PanelBody>(m_element, m_props.panel_style, "sheet-body");
        const std::weak_ptr<SheetState> weak = weak_from_this();
        reactive::with_owner(owner, [&] {
            // Keeps the state alive as long as the component element, even when the Sheet handle
            // is gone.
            reactive::on_cleanup([keep = shared_from_this()] {});
            // Made even when the caller gives a flag, since the retry in show() also uses it to
            // tell whether the component still exists.
            m_own = reactive::create_signal(false);
            reactive::create_effect([weak] {
                auto self = weak.lock();
                if (!self)
                    return;
                // This read is tracked, so a change of whichever flag is in use runs the effect
                // again; show() and hide() run untracked and add no dependencies.
                const bool open = self->m_props.open ? self->m_props.open() : self->m_own.get();
                reactive::untrack([&] { open ? self->show() : self->hide(); });
            });
        });
    }

    Element element() const { return m_element; }
    PanelBody& body() { return *m_body; }

    bool is_open() const { return m_props.open ? m_props.open() : m_own.get(); }

    // With a caller's flag the sheet writes nothing itself: on_open_change has to carry the
    // request to that flag, and the sheet moves only when the flag changes. The callback runs on
    // each call, also when the state already has the value asked for.
    void set_open(bool open) {
        if (!m_props.open && m_own.is_alive() && m_own.get_untracked() != open)
            m_own.set(open);
        if (m_props.on_open_change)
            m_props.on_open_change(open);
    }

private:
    void show() {
        // A live owner means the sheet is already shown, so a second call does not build a second
        // layer.
        if (m_open_owner.is_alive())
            return;
        WindowInput* input = WindowInput::of_element(m_element.id());
        if (!input) {
            // Open before the sheet is in a window (a flag true at build): once more on the next turn.
            if (std::exchange(m_retried, true))
                return;
            const std::weak_ptr<SheetState> weak = weak_from_this();
            tasks::call_at(tasks::clock().now(), [weak] {
                if (auto self = weak.lock();
                    self && self->m_own.is_alive() && reactive::untrack([&] { return self->is_open(); }))
                    self->show();
            });
            return;
        }
        m_retried = false;
        auto& store = ElementStore::current();
        const std::weak_ptr<SheetState> weak = weak_from_this();
        // A child of the component's owner, so removing the component while the sheet is open
        // takes the layer down too.
        reactive::with_owner(store.node(m_element.id()).owner, [&] { m_open_owner = reactive::create_child_owner(); });
        reactive::with_owner(m_open_owner, [&] {
            Element backdrop =
                box(style().absolute().inset(0).extend(m_props.backdrop_style)).test_id("sheet-backdrop");
            // Acts on the press going down, without waiting for its release.
            backdrop.on<PointerEvent>([weak](const PointerEvent& event) {
                auto self = weak.lock();
                if (self && event.phase == PointerEvent::Phase::Down && self->m_props.closes_on_backdrop_press)
                    self->set_open(false);
            });
            Element panel = box(docked(m_props.side)).role(Role::Dialog).focusable(true, -1).test_id("sheet");
            if (m_props.closes_on_swipe)
                follow_swipes(panel);
            m_body->fill(panel);
            // BoxNone lets the layer itself be passed over while its children still take presses.
            // The backdrop goes in before the panel, so the panel lies on top.
            Element entry = box(style().absolute().inset(0).pointer_events(PointerEvents::BoxNone))
                                .test_id("sheet-layer")
                                .child(backdrop)
                                .child(panel);
            OverlayLayer::of(input->window()).add(entry);

            ModalKeyScopeOptions keys;
            keys.on_escape = [weak] {
                if (auto self = weak.lock(); self && self->m_props.closes_on_escape)
                    self->set_open(false);
            };
            // The scope is tied to the panel and asked to restore the focus, which is why hide()
            // has no focus code of its own.
            keys.focus_root = panel.id();
            keys.restores_focus = true;
            if (WindowInput::around_current_owner())
                open_modal_key_scope(std::move(keys));
            // Comes after the scope is opened, so that the scope can still see the element that
            // had the focus before.
            input->focus().focus(panel.id(), FocusOrigin::Program);
        });
    }

    void hide() {
        if (m_open_owner.is_alive())
            m_open_owner.dispose();  // the key scope closes with it and gives the focus back
    }

    // The panel follows a pan towards its edge; released past SHEET_SWIPE_CLOSE_PX it asks to close,
    // else it glides back.
    void follow_swipes(Element& panel) {
        const PopupSide side = m_props.side;
        const bool vertical = is_vertical(side);
        const float sign = towards_edge(side);
        animation::AnimatedValue offset = animation::create_animated_value(0.0f);
        panel.animated(vertical ? AnimatedProperty::TranslateY : AnimatedProperty::TranslateX, offset);
        // The limits keep the offset on the edge's side of zero: Bottom and Right allow 0 to
        // 100000, Top and Left -100000 to 0. The panel can thus be pushed out but not pulled away
        // from its edge.
        panel.apply(bind_pan(vertical ? PanAxis::Vertical : PanAxis::Horizontal, offset,
                             sign > 0 ? 0.0f : -SWIPE_RANGE_PX, sign > 0 ? SWIPE_RANGE_PX : 0.0f));
        const std::weak_ptr<SheetState> weak = weak_from_this();
        panel.apply(on_pan({.end = [weak, offset, sign](const PanEvent& event) mutable {
            // The sign turns both directions into a positive distance: on a Left sheet an offset
            // of -150 times -1 gives 150, which is compared with the threshold. A pan that ends
            // without a position never closes the sheet.
            const bool far_enough = event.has_position && offset.current() * sign >= SHEET_SWIPE_CLOSE_PX;
            if (far_enough) {
                if (auto self = weak.lock())
                    self->set_open(false);
                // The offset stays where the finger left it, so the panel does not jump back while
                // closing.
                return;
            }
            // A tween needs an animation clock to advance it; without one the offset is put back
            // to zero directly.
            if (animation::AnimationClock::try_current())
                offset.tween(0.0f, SWIPE_RETURN, animation::Easing::cubic_bezier(0.22f, 1, 0.36f, 1));
            else
                offset.set(0.0f);
        }}));
    }

    SheetProps m_props;
    Element m_element;
    std::shared_ptr<PanelBody> m_body;
    reactive::Signal<bool> m_own;
    // Alive while the sheet is shown; it owns the layer, its handlers and the swipe offset.
    reactive::Owner m_open_owner;
    // Set after one failed try to find a window, so show() does not queue itself on every turn;
    // cleared once a window is found.
    bool m_retried = false;
};

Element Sheet::element() const {
    return m_state->element();
}

// Content goes into the lasting body, so it keeps its state while the sheet is closed.
Sheet& Sheet::child(const Child& content) {
    m_state->body().append(content);
    return *this;
}

void Sheet::open() {
    m_state->set_open(true);
}
void Sheet::close() {
    m_state->set_open(false);
}
bool Sheet::is_open() const {
    return m_state->is_open();
}

Sheet sheet(SheetProps props) {
    auto state = std::make_shared<SheetState>(std::move(props));
    state->build();
    return Sheet(state);
}

}  // namespace framework::ui
