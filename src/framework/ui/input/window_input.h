#pragma once
// WindowInput: the input of one WindowSurface. It filters the window's Qt events (mouse, wheel, keys,
// leaving, losing the pointer or the activation) into its pointer router, its focus model and its key
// bindings, and provides the window around everything the window builds: on_key() and the focus and
// scroll requests find their window through it. Install it before mounting the window's content.
//     auto window = std::make_unique<WindowSurface>(QSize(1200, 800));
//     WindowInput& input = WindowInput::install(*window);
//     window->mount(root_component);
// How a key press is decided is described in keys/key_bindings.h; this class does the first steps
// (the focused element and its ancestors, Enter and Space on a focused pressable element, Tab) and
// hands the rest to the window's bindings. Each event and key is handled inside the window's
// DispatchScope: a handler that closes the window leaves it (and this input) alive until the event ends.
// Engine thread only; a child QObject of its window, destroyed with it.

#include "framework/ui/animation/layout_animation.h"
#include "framework/ui/element/element_id.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/focus/focus_model.h"
#include "framework/ui/input/pointer_router.h"
#include "framework/ui/keys/key_bindings.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <unordered_map>

class QKeyEvent;
class QWidget;

namespace framework::ui {

class Element;
class WindowSurface;

class WindowInput final : public QObject {
public:
    // Creates the window's input, or returns the one it has.
    static WindowInput& install(WindowSurface& window);
    static WindowInput* of(const WindowSurface& window);
    // The input of the window showing element (none when it is not in a window with input).
    static WindowInput* of_element(ElementId element);
    // The window around the current owner (the one whose content is being built or handled).
    static WindowInput* around_current_owner();

    ~WindowInput() override;

    WindowSurface& window() { return m_window; }
    PointerRouter& pointer() { return *m_pointer; }
    FocusModel& focus() { return *m_focus; }
    WindowKeys& keys() { return *m_keys; }

    // A key press in this window, after a focused text editor passed it on (from_editor) or straight
    // from the window. True when something took it.
    bool handle_key(const QKeyEvent& event);

    // The widget key presses go to now: the focused element's editor, else the window.
    QWidget* key_receiver();
    // Text editors register their widget here (removed when the element is disposed).
    void set_editor_widget(ElementId element, QWidget* widget);
    void remove_editor_widget(ElementId element);
    // The editor widget of a text input element (null when it has none).
    QWidget* editor_widget(ElementId element) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowInput(WindowSurface& window);
    void set_cursor(Cursor cursor);

    WindowSurface& m_window;
    std::unique_ptr<FocusModel> m_focus;
    std::unique_ptr<PointerRouter> m_pointer;
    std::shared_ptr<WindowKeys> m_keys;
    std::unordered_map<ElementId, QPointer<QWidget>> m_editors;
};

// Asks for the focus on the element a reference names; it shows as focus-visible when the user was
// last using the keyboard. False when the element is not in a window (callers that build and focus at
// once yield one turn first, so the element is mounted).
bool request_focus(ElementId element);
bool request_focus(const ElementRef& reference);
// Gives the focus to an element being built (a field that opens for typing) once it is in the window's
// tree, after the frame that lays it out. Nothing happens outside a window.
void focus_after_next_frame(Element& element);

// Makes root a focus scope of the window around the current owner (see FocusModel) until that owner is
// disposed: a view over the whole page keeps the focus within it. Nothing happens outside a window.
void open_focus_scope(const Element& root, FocusScopeOptions options = {});

// Animates the next layout change of the window around the current owner (see window/layout_animator.h).
// Nothing happens outside a window. Callers skip it under reduced motion.
void request_layout_animation(const animation::LayoutAnimationRequest& request);

}  // namespace framework::ui
