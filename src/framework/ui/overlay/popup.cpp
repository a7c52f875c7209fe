/*
 * Opens a panel in the overlay layer of its anchor's window, places it at the end of each frame
 * and takes it down again, after its transition if there is one. The state goes from Closed to
 * Open, then through Closing back to Closed, while the phase signal (Starting, Shown, Ending)
 * switches the panel's styles. What one opening builds belongs to m_open_owner, so disposing that
 * owner removes it all. Callbacks hold weak pointers, so they do not keep the popup alive. A map
 * from panel id to popup lets code inside a panel find its popup.
 */
#include "framework/ui/overlay/popup.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/overlay/overlay_layer.h"
#include "framework/ui/window/window_surface.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace framework::ui {

namespace {

constexpr float DEFAULT_TRANSITION_MS = 150.0f;
// Where a panel waits, out of sight, until its first placement (its size is known only after layout).
constexpr double UNPLACED_PX = -100000.0;

using PopupMap = std::unordered_map<ElementId, std::weak_ptr<Popup>>;
struct PopupSlot {
    std::shared_ptr<PopupMap> map;
};
const reactive::ThreadSlot<PopupSlot> POPUPS("open popups are kept on the engine thread");

PopupMap& popups() {
    if (!POPUPS.is_set())
        POPUPS.set(PopupSlot{std::make_shared<PopupMap>()});
    return *POPUPS.get().map;
}

// Climbs the parents from element, which itself counts as inside, until an id is no longer in the
// store.
bool is_inside(ElementId element, ElementId container) {
    for (ElementId at = element; store().contains(at); at = store().node(at).parent)
        if (at == container)
            return true;
    return false;
}

}  // namespace

TransitionData default_popup_transition() {
    TransitionData data;
    data.properties = {"opacity", "transform"};
    data.duration_ms = DEFAULT_TRANSITION_MS;
    data.bezier[0] = 0.22f;
    data.bezier[1] = 1.0f;
    data.bezier[2] = 0.36f;
    data.bezier[3] = 1.0f;
    return data;
}

Popup::Popup(PopupOptions options) : m_options(std::move(options)) {}

// The executor may already be gone at shutdown, so the timer is cancelled only while there is one.
Popup::~Popup() {
    if (m_close_timer && tasks::Executor::try_current())
        tasks::cancel_call(*m_close_timer);
    if (m_open_owner.is_alive())
        m_open_owner.dispose();
}

// The cleanup needs a weak pointer, so it is registered here, once a shared_ptr exists, and not in
// the constructor. When the owner that was current at this call is disposed, the popup closes at
// once, without its ending transition.
std::shared_ptr<Popup> Popup::create(PopupOptions options) {
    auto popup = std::shared_ptr<Popup>(new Popup(std::move(options)));
    popup->m_owner = reactive::create_child_owner();
    std::weak_ptr<Popup> weak = popup;
    reactive::with_owner(popup->m_owner, [&] {
        reactive::on_cleanup([weak] {
            if (auto alive = weak.lock())
                alive->finish_close();
        });
    });
    return popup;
}

WindowInput* Popup::input() const {
    return m_state == State::Closed ? nullptr : m_input.data();
}

// An opening that is already up returns true and ignores the new fill and on_shown. False means
// that the anchor is in no window or that the popup's owner is gone.
bool Popup::open(const std::function<void(Element panel)>& fill, std::function<void()> on_shown) {
    if (m_state == State::Open)
        return true;
    // Reopened during its ending transition: the old panel goes at once, so the new opening starts
    // with an owner, signals and panel of its own.
    if (m_state == State::Closing)
        finish_close();
    WindowInput* input = WindowInput::of_element(m_anchor);
    if (!input || !m_owner.is_alive())
        return false;
    WindowSurface& window = input->window();
    OverlayLayer& layer = OverlayLayer::of(window);
    m_input = input;
    const std::weak_ptr<Popup> self = weak_from_this();
    const bool modal = m_options.is_modal;
    reactive::with_owner(m_owner, [&] { m_open_owner = reactive::create_child_owner(); });
    reactive::with_owner(m_open_owner, [&] {
        m_phase = reactive::create_signal(Phase::Starting);
        m_position = reactive::create_signal(QPointF(UNPLACED_PX, UNPLACED_PX));
        const auto phase = m_phase;
        const auto position = m_position;

        // 1. Under the panel, the catcher of presses outside it.
        if (modal) {
            // Added to the layer before the positioner, so it lies under the panel and gets just
            // the presses that miss it.
            m_catcher = box(style().absolute().inset(0)).test_id(m_options.test_id + "-outside");
            m_catcher.on<PointerEvent>([self](const PointerEvent& event) {
                if (event.phase != PointerEvent::Phase::Down)
                    return;
                if (auto popup = self.lock(); popup && popup->m_options.closes_on_outside_press)
                    popup->dismiss();
            });
            layer.add(m_catcher);
        }

        // 2. The panel, in a positioner that moves it by translation: placing it costs no layout.
        // A panel's texts are readable on the theme's pop-up surface unless the panel says otherwise.
        Style look = style()
                         .colour(token("popover-foreground", "foreground").or_current())
                         .transition(default_popup_transition());
        look.extend(m_options.panel_style);
        // Holds until place() sets Shown; the panel then moves from this look to its resting one
        // through its transition.
        look.when([phase] { return phase.get() == Phase::Starting; }, m_options.starting_style);
        look.when([phase] { return phase.get() == Phase::Ending; }, m_options.ending_style);
        m_panel = box(look).role(m_options.role).test_id(m_options.test_id);
        if (modal)
            m_panel.focusable(true, -1);
        // For a modal popup, presses beside the panel pass through the positioner to the catcher.
        // While Ending it takes no input, so a fading panel is not in the way of the page.
        Element positioner = box(style()
                                     .absolute()
                                     .left(0)
                                     .top(0)
                                     .translate_x([position] { return float(position.get().x()); })
                                     .translate_y([position] { return float(position.get().y()); })
                                     .pointer_events(modal ? PointerEvents::BoxNone : PointerEvents::None)
                                     .when([phase] { return phase.get() == Phase::Ending; },
                                           style().pointer_events(PointerEvents::None)))
                                 .test_id(m_options.test_id + "-positioner")
                                 .child(m_panel);
        // Runs with m_open_owner current, so whatever fill creates reactively goes away with this
        // opening.
        fill(m_panel);
        layer.add(positioner);
        popups()[m_panel.id()] = self;

        // 3. Placement at the end of every frame, while this opening lasts.
        const std::uint64_t observer = window.add_frame_observer([self] {
            if (auto popup = self.lock())
                popup->place();
        });
        QPointer<WindowSurface> guarded = &window;
        // The window can be destroyed before this owner is disposed; the guarded pointer is then
        // null and there is nothing to remove.
        reactive::on_cleanup([guarded, observer] {
            if (guarded)
                guarded->remove_frame_observer(observer);
        });

        // 4. The key scope: Escape first, Tab kept inside, the page's bindings held back.
        if (modal) {
            // Noted before the key scope opens, since the scope may move the focus into the panel.
            m_focus_before = input->focus().focused();
            if (WindowInput::around_current_owner()) {
                ModalKeyScopeOptions keys;
                if (m_options.closes_on_escape)
                    keys.on_escape = [self] {
                        if (auto popup = self.lock())
                            popup->dismiss();
                    };
                keys.passes_other_keys = false;
                keys.focus_root = m_panel.id();
                // A pop-up stands beside what opened it: the page stays in sight and in the reader's tree.
                keys.covers = false;
                keys.restores_focus = true;
                m_scope = open_modal_key_scope(std::move(keys));
            }
        }
    });
    // Set last: a dismiss() or close() called from within fill finds the state still Closed and
    // does nothing.
    m_state = State::Open;
    m_on_shown = std::move(on_shown);
    return true;
}

// Runs as the frame observer. The first run that finds both anchor and panel moves the panel from
// its waiting place and turns Starting into Shown; later runs follow the anchor as it moves.
void Popup::place() {
    if (m_state != State::Open)
        return;
    if (!store().contains(m_anchor)) {
        // The anchor went away (its row scrolled out): ask to close, outside the frame.
        std::weak_ptr<Popup> self = weak_from_this();
        // If on_dismiss leaves the popup open, the next frame asks again; once the state has left
        // Open, further calls do nothing.
        tasks::call_at(tasks::clock().now(), [self] {
            if (auto popup = self.lock())
                popup->dismiss();
        });
        return;
    }
    const std::optional<QRectF> anchor = rect_in_window(store(), m_anchor);
    const ElementNode* panel = store().find(m_panel.id());
    if (!anchor || !panel || !m_input)
        return;
    const auto& box = store().layout().box(panel->layout_node);
    const layout::Size viewport = m_input->window().viewport_size();
    // With the default options, an anchor at x 100, 100 wide, with its bottom at 40, and a 160 ×
    // 120 panel in an 800 × 600 window give x = 100 + (100 - 160) / 2 = 70 and y = 40 + 4 = 44.
    // With the anchor from y 500 to 540, just 48 px are left below, so the panel flips to y = 500
    // - 4 - 120 = 376.
    const PopupPlacement where = place_popup(*anchor, QSizeF(box.width, box.height),
                                             QSizeF(viewport.width, viewport.height), m_options.placement);
    const bool first = m_phase.get_untracked() == Phase::Starting;
    // Batched so that nothing sees the Shown phase with the panel still at its waiting place.
    reactive::batch([&] {
        m_position.set(where.position);
        if (first)
            m_phase.set(Phase::Shown);
    });
    // Once painted where it belongs (the frame after its first placement, when it started out of sight).
    if (m_on_shown && !first && panel->paint.is_visited)
        std::exchange(m_on_shown, {})();
}

// With on_dismiss set this is just a request: the popup stays open until the handler, or code it
// informs, calls close().
void Popup::dismiss() {
    if (m_state != State::Open)
        return;
    if (m_options.on_dismiss)
        m_options.on_dismiss();
    else
        close();
}

void Popup::close() {
    if (m_state != State::Open)
        return;
    // Changed before anything is torn down, so a close() or dismiss() that the steps below set off
    // returns early.
    m_state = State::Closing;
    // Goes at once rather than with the panel, so presses reach the page during the ending
    // transition.
    if (m_catcher.is_alive())
        m_catcher.dispose();
    give_focus_back();
    m_scope.close();
    // Must be read before the phase becomes Ending: closing_time() returns zero for a panel still
    // in Starting, which was never placed and has nothing to fade.
    const tasks::Duration wait = closing_time();
    m_phase.set(Phase::Ending);
    if (wait <= tasks::Duration::zero()) {
        finish_close();
        return;
    }
    std::weak_ptr<Popup> self = weak_from_this();
    m_close_timer = tasks::call_at(tasks::clock().now() + wait, [self] {
        if (auto popup = self.lock()) {
            // Cleared first, so finish_close() does not try to cancel the call that is running.
            popup->m_close_timer.reset();
            popup->finish_close();
        }
    });
}

// Reached from the timer, from close() without a wait, from a reopening and from the owner's
// cleanup, so it may run from Open as well as Closing. A repeated call stops at the Closed check.
void Popup::finish_close() {
    if (m_close_timer) {
        if (tasks::Executor::try_current())
            tasks::cancel_call(*m_close_timer);
        m_close_timer.reset();
    }
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    // The panel's id is the map key, so this has to come before m_panel is reset below.
    if (auto* map = POPUPS.try_get())
        map->map->erase(m_panel.id());
    m_scope.close();
    if (m_open_owner.is_alive())
        m_open_owner.dispose();
    m_panel = {};
    m_catcher = {};
    m_on_shown = {};
    m_input = nullptr;
}

// The longest duration plus delay among the panel's transitions, as they run side by side: 150 ms
// without delay and 200 ms after 50 ms give 250 ms. Negative values count as 0. With reduced
// motion, no animation clock or no panel there is no wait.
tasks::Duration Popup::closing_time() const {
    const auto* clock = animation::AnimationClock::try_current();
    if (!clock || clock->reduced_motion() || m_phase.get_untracked() == Phase::Starting)
        return {};
    const ElementNode* panel = store().find(m_panel.id());
    if (!panel)
        return {};
    float longest = 0;
    for (const TransitionData& transition : panel->computed.transitions)
        longest = std::max(longest, std::max(0.0f, transition.duration_ms) + std::max(0.0f, transition.delay_ms));
    return std::chrono::duration_cast<tasks::Duration>(std::chrono::duration<double, std::milli>(longest));
}

// Acts when nothing has the focus or when it is inside the panel, which is about to go. If the
// element focused before is gone or refuses the focus, the focus is cleared rather than left in a
// closing panel.
void Popup::give_focus_back() {
    if (!m_input || !m_options.is_modal)
        return;
    FocusModel& focus = m_input->focus();
    const ElementId now = focus.focused();
    if (now.is_valid() && !is_inside(now, m_panel.id()))
        return;  // the user (or the component) already moved it elsewhere
    if (!store().contains(m_focus_before) || !focus.focus(m_focus_before, FocusOrigin::Program))
        focus.blur();
}

// Climbs from element through its parents and returns the first open popup whose panel it meets,
// so the innermost wins when panels are nested. Entries whose popup has been destroyed are passed
// over.
std::shared_ptr<Popup> popup_around(ElementId element) {
    auto* slot = POPUPS.try_get();
    if (!slot)
        return nullptr;
    for (ElementId at = element; store().contains(at); at = store().node(at).parent)
        if (auto found = slot->map->find(at); found != slot->map->end())
            if (auto popup = found->second.lock(); popup && popup->is_open())
                return popup;
    return nullptr;
}

}  // namespace framework::ui
