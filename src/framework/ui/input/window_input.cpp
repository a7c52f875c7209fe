/*
 * Connects a window's Qt events to the framework's own input objects. The constructor installs the
 * object as its window's event filter; from there mouse and wheel events are translated into
 * framework types and go to the pointer router, while key presses go through handle_key to the
 * focused element, the focus model and the key bindings in turn. The constructor also provides a
 * context on the window's owner, and the free functions at the end find the window through it or
 * through the element's host. Work on a window that is closed for good is refused, and the rest
 * runs inside a DispatchScope because handlers may close the window.
 */
#include "framework/ui/input/window_input.h"

#include "framework/reactive/context.h"
#include "framework/reactive/owner.h"
#include "framework/ui/element/element.h"
#include "framework/ui/input/listeners.h"
#include "framework/ui/window/window_surface.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace framework::ui {

namespace {

// What the window provides around its content.
struct WindowContext {
    // Not owned. around_current_owner() hands this pointer out as it is.
    WindowInput* input = nullptr;
};

// A notch of a mouse wheel, in Qt's eighths of a degree.
constexpr int WHEEL_NOTCH = 120;
constexpr int WHEEL_LINES_PER_NOTCH = 3;

Modifiers modifiers_of(Qt::KeyboardModifiers m) {
    // Filled by position, so the order here has to follow the order in which Modifiers takes its
    // values.
    return {m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier), m.testFlag(Qt::ShiftModifier),
            m.testFlag(Qt::MetaModifier)};
}

// Buttons beyond these three, such as back and forward, give nothing, and the event filter then
// swallows the press without telling the router.
std::optional<PointerButton> button_of(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return PointerButton::Primary;
        case Qt::RightButton:
            return PointerButton::Secondary;
        case Qt::MiddleButton:
            return PointerButton::Middle;
        default:
            return std::nullopt;
    }
}

Qt::CursorShape shape_of(Cursor cursor) {
    switch (cursor) {
        case Cursor::Pointer:
            return Qt::PointingHandCursor;
        case Cursor::Grab:
            return Qt::OpenHandCursor;
        case Cursor::Grabbing:
            return Qt::ClosedHandCursor;
        case Cursor::Text:
            return Qt::IBeamCursor;
        case Cursor::NotAllowed:
            return Qt::ForbiddenCursor;
        case Cursor::Default:
            break;
    }
    return Qt::ArrowCursor;
}

// Qt's deltas are positive when the wheel turns away from the user, while scroll offsets grow
// downwards and to the right, so both branches negate them. Pixel deltas win when the device
// reports them, because they need no conversion from lines.
WheelEvent wheel_of(const QWheelEvent& event) {
    WheelEvent out;
    const QPoint pixels = event.pixelDelta();
    if (!pixels.isNull()) {
        // Touchpads report pixels; their deltas are fine by nature.
        out.mode = WheelEvent::Mode::Pixels;
        out.dx = -float(pixels.x());
        out.dy = -float(pixels.y());
        out.fine = true;
    } else {
        // One notch towards the user is an angle of -120, which becomes 3 lines, and the router
        // makes 120 px of it. A high-resolution wheel reporting -30 gives 0.75 of a line and
        // counts as fine, since 30 is not a whole notch.
        const QPoint angle = event.angleDelta();
        out.mode = WheelEvent::Mode::Lines;
        out.dx = -float(angle.x()) / WHEEL_NOTCH * WHEEL_LINES_PER_NOTCH;
        out.dy = -float(angle.y()) / WHEEL_NOTCH * WHEEL_LINES_PER_NOTCH;
        out.fine = angle.x() % WHEEL_NOTCH != 0 || angle.y() % WHEEL_NOTCH != 0;
    }
    // Shift turns a vertical turn sideways: dy 3 becomes dx 3 and dy 0. A turn that already has a
    // sideways part is left alone, or the swap would make it vertical.
    if (event.modifiers().testFlag(Qt::ShiftModifier) && out.dx == 0)
        std::swap(out.dx, out.dy);
    // Still in window coordinates; the router replaces them with element coordinates before a
    // listener gets the event.
    out.x = float(event.position().x());
    out.y = float(event.position().y());
    return out;
}

}  // namespace

WindowInput& WindowInput::install(WindowSurface& window) {
    if (WindowInput* existing = of(window))
        return *existing;
    // The constructor makes the new object a child of the window, so the window deletes it and the
    // caller only borrows the reference.
    return *new WindowInput(window);
}

WindowInput* WindowInput::of(const WindowSurface& window) {
    // Not findChild: without Q_OBJECT it would take any child object for the input.
    for (QObject* child : window.children())
        if (auto* input = dynamic_cast<WindowInput*>(child))
            return input;
    return nullptr;
}

WindowInput* WindowInput::of_element(ElementId element) {
    auto& store = ElementStore::current();
    if (!store.contains(element))
        return nullptr;
    // The element's host need not be a WindowSurface; the cast then gives null and the element
    // counts as outside a window.
    auto* surface = dynamic_cast<WindowSurface*>(store.host_of(element));
    return surface ? of(*surface) : nullptr;
}

WindowInput* WindowInput::around_current_owner() {
    auto context = reactive::use_context<WindowContext>();
    return context ? context->input : nullptr;
}

WindowInput::WindowInput(WindowSurface& window)
    : QObject(&window),
      m_window(window),
      m_focus(std::make_unique<FocusModel>(window.root().id())),
      m_pointer(std::make_unique<PointerRouter>(window, *m_focus)),
      m_keys(std::make_shared<WindowKeys>()) {
    // Without mouse tracking Qt sends moves only while a button is held, and elements would not be
    // hovered under a free pointer.
    window.setMouseTracking(true);
    window.setFocusPolicy(Qt::StrongFocus);
    window.installEventFilter(this);
    m_keys->provide_on(window.owner());
    // Provided on the window's owner, so that code running under it finds this input with
    // around_current_owner().
    reactive::with_owner(window.owner(), [&] { reactive::provide_context(WindowContext{this}); });
    m_keys->set_focus_hooks([this] { return m_focus->focused(); },
                            [this](ElementId before) {
                                const ElementId now = m_focus->focused();
                                // Give the focus back only when it is nowhere, or went away with the pop-up.
                                if (!now.is_valid() || !ElementStore::current().contains(now))
                                    m_focus->focus(before, FocusOrigin::Program);
                            });
    m_keys->set_trap_hooks(
        [this](ElementId root, bool covers) {
            // The scope does not restore the focus when it closes; the hook above is what gives it
            // back, and only under its own conditions.
            return m_focus->open_scope(root, {.covers = covers, .restores_focus = false});
        },
        [this](std::uint64_t trap) { m_focus->close_scope(trap); });
    m_pointer->set_system_move([this] {
        // The native handle is null until the top-level widget has a platform window; the router
        // is then told that no move started.
        QWindow* handle = m_window.window()->windowHandle();
        return handle && handle->startSystemMove();
    });
    m_pointer->set_cursor_setter([this](Cursor cursor) { set_cursor(cursor); });
}

WindowInput::~WindowInput() {
    m_window.removeEventFilter(this);
}

void WindowInput::set_cursor(Cursor cursor) {
    // Unsetting lets the widget inherit its parent's cursor again, where setting an arrow would
    // pin it.
    if (cursor == Cursor::Default)
        m_window.unsetCursor();
    else
        m_window.setCursor(shape_of(cursor));
}

void WindowInput::set_editor_widget(ElementId element, QWidget* widget) {
    // Held through a QPointer, so an editor widget deleted before it is unregistered reads as null
    // rather than dangling.
    m_editors[element] = widget;
}
void WindowInput::remove_editor_widget(ElementId element) {
    m_editors.erase(element);
}
QWidget* WindowInput::editor_widget(ElementId element) const {
    const auto found = m_editors.find(element);
    return found != m_editors.end() ? found->second.data() : nullptr;
}

QWidget* WindowInput::key_receiver() {
    const ElementId focused = m_focus->focused();
    // An entry whose widget is already gone falls through to the window.
    if (auto found = m_editors.find(focused); found != m_editors.end() && found->second)
        return found->second;
    return &m_window;
}

bool WindowInput::handle_key(const QKeyEvent& qt_event) {
    if (m_window.is_closed_for_good())
        return false;
    // Taken before any listener runs: a listener may close the window, and the members used
    // further down must outlive that.
    const WindowSurface::DispatchScope dispatching(m_window);
    auto chord = chord_from_key_event(qt_event);
    auto event = key_event_from(qt_event);
    if (!chord || !event)
        return false;
    // Noted before the dispatch, so focus changes made by the listeners already count as keyboard
    // use. Keys that have no chord return earlier and do not count.
    m_focus->note_keyboard_use();
    auto& store = ElementStore::current();
    // The focused element, then its ancestors, may consume the key. The path is read first: a listener
    // may dispose its own element (and what is under it) without consuming the key.
    const ElementId focused = m_focus->focused();
    std::vector<ElementId> path;
    for (ElementId at = focused; store.contains(at); at = store.node(at).parent)
        path.push_back(at);
    for (ElementId at : path) {
        // Looked up again for each element, because an earlier listener may have disposed this one
        // since the path was read.
        if (!store.contains(at) || !listens_for<KeyEvent>(store.node(at)))
            continue;
        // The same event object travels up the path, so a listener that sets is_consumed ends the
        // walk for the ancestors too.
        Element(at).dispatch(*event);
        if (event->is_consumed)
            return true;
    }
    // Enter and Space press a focused pressable element (a button, a row); a slider takes presses from
    // the pointer only, so they go on to the window (play or pause).
    if (store.contains(focused) && !m_focus->focused_edits_text() && chord->is_plain() && !chord->modifiers.shift &&
        (chord->key == "enter" || chord->key == "space") && listens_for<PressEvent>(store.node(focused)) &&
        store.node(focused).accessibility.role != Role::Adjustable) {
        PressEvent press;
        press.kind = 1;
        press.modifiers = chord->modifiers;
        Element(focused).dispatch(press);
        return true;
    }
    // Comes after the listeners, so an element can consume Tab for itself. Shift+Tab passes true
    // to move(); Tab with Ctrl, Alt or Meta goes on to the bindings.
    if (chord->key == "tab" && !chord->modifiers.ctrl && !chord->modifiers.alt && !chord->modifiers.meta) {
        m_focus->move(chord->modifiers.shift);
        return true;
    }
    return m_keys->dispatch(*chord, m_focus->focused_edits_text());
}

bool WindowInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window || m_window.is_closed_for_good())
        return false;
    const WindowSurface::DispatchScope dispatching(m_window);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double-click event in place of the second press. It has to reach down() like
        // any other press, or the router would miss that press and could not count it.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press the window system sent carries its time; one made in the program has none (0).
            std::optional<std::uint64_t> time_ms;
            if (mouse->spontaneous() && mouse->timestamp() != 0)
                time_ms = mouse->timestamp();
            if (auto button = button_of(mouse->button()))
                m_pointer->down(mouse->position(), *button, modifiers_of(mouse->modifiers()), time_ms);
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_pointer->move(mouse->position(), modifiers_of(mouse->modifiers()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            PresentedFrames::note_input("release");
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (auto button = button_of(mouse->button()))
                m_pointer->up(mouse->position(), *button, modifiers_of(mouse->modifiers()));
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // The result is not used: the event stops here even when nothing scrolled.
            m_pointer->wheel(wheel->position(), wheel_of(*wheel));
            return true;
        }
        case QEvent::Leave:
            // During a sequence the capturing element keeps getting moves outside the window, so
            // the pointer is not reported as gone until a leave arrives with no sequence active.
            if (!m_pointer->is_sequence_active())
                m_pointer->leave();
            return false;
        case QEvent::WindowDeactivate:
        case QEvent::UngrabMouse:
            // The release may never arrive after this, so the sequence is ended now. Returning
            // false lets the window handle the event as well.
            m_pointer->cancel();
            return false;
        case QEvent::KeyPress:
            PresentedFrames::note_input("key");
            return handle_key(*static_cast<QKeyEvent*>(event));
        case QEvent::ContextMenu:
            return true;  // secondary presses already went to the elements
        default:
            return false;
    }
}

bool request_focus(ElementId element) {
    WindowInput* input = WindowInput::of_element(element);
    // False also when the element is in no window with input; the focus model decides the rest.
    return input && input->focus().focus(element, FocusOrigin::Program);
}

bool request_focus(const ElementRef& reference) {
    return request_focus(reference.element());
}

void focus_after_next_frame(Element& element) {
    ElementRef reference;
    // The callback keeps a reference instead of the Element, which may be disposed before the
    // frame. of_element() then finds nothing in the store and no focus moves. The window is looked
    // up now, while the owner being built is current.
    element.ref(reference);
    if (WindowInput* input = WindowInput::around_current_owner())
        input->window().after_next_frame([reference] { (void)request_focus(reference); });
}

void open_focus_scope(const Element& root, FocusScopeOptions options) {
    WindowInput* input = WindowInput::around_current_owner();
    if (!input)
        return;
    const FocusScopeId scope = input->focus().open_scope(root.id(), options);
    // The owner's cleanup may run after the input was destroyed with its window, so the pointer is
    // guarded and the scope is closed only while the input exists.
    reactive::on_cleanup([guarded = QPointer<WindowInput>(input), scope] {
        if (guarded)
            guarded->focus().close_scope(scope);
    });
}

void request_layout_animation(const animation::LayoutAnimationRequest& request) {
    if (WindowInput* input = WindowInput::around_current_owner())
        input->window().request_layout_animation(request);
}

}  // namespace framework::ui
