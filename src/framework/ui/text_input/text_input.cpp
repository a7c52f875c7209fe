/*
 * Joins a field element, which draws the box, to a QLineEdit child of the window, which does the
 * editing. Typed text goes from the widget into the value signal, and an effect carries writes
 * made elsewhere back to the widget. A frame observer moves and restyles the widget after layout,
 * while focus hooks and an event filter keep element focus and widget focus in step. The callbacks
 * share one EditorState, whose QPointer turns null once Qt has deleted the widget, so each checks
 * it before use. Cleanup under the field's owner unregisters the observer and the editor and
 * deletes the widget.
 */
#include "framework/ui/text_input/text_input.h"

#include "framework/log/log.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/text_input/editor_placement.h"
#include "framework/ui/window/window_surface.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace framework::ui {

namespace {

// The placeholder says what the field is for: a screen reader names the field by it too (until the
// accessible tree names it by its label).
void show_placeholder(QLineEdit& editor, const std::string& text) {
    editor.setPlaceholderText(QString::fromStdString(text));
    editor.setAccessibleName(QString::fromStdString(text));
}

// Where a field that takes the keyboard focus says so (debug), for tests that type into it.
constexpr std::string_view LOG_TARGET = "framework::ui::text_input";

// A character no font draws as anything: the text area measures one line of the field's font.
constexpr const char* LINE_PROBE = "\u00a0";

// Keys for the editor go to it when it keeps them, else to the window; its own focus (a press on the
// widget) becomes the element's focus.
class EditorFilter final : public QObject {
public:
    EditorFilter(QLineEdit* editor, WindowInput* input, ElementId element)
        : QObject(editor), m_input(input), m_element(element) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (!m_input)
            return false;
        switch (event->type()) {
            case QEvent::KeyPress: {
                PresentedFrames::note_input("key");
                auto* key = static_cast<QKeyEvent*>(event);
                m_input->focus().note_keyboard_use();
                // Returning false lets the QLineEdit process the key. Any other key goes to the
                // window's input, and returning true then stops the widget from acting on it as
                // well.
                if (editor_consumes(*key))
                    return false;
                m_input->handle_key(*key);
                return true;
            }
            case QEvent::ShortcutOverride:
                // The editor would otherwise claim chords like Ctrl+K for itself before they reach us.
                return !editor_consumes(*static_cast<QKeyEvent*>(event));
            case QEvent::FocusIn:
                // Focus that already belongs to this element is left alone, so a focus that began
                // on the element side does not have its origin replaced by Pointer.
                if (m_input->focus().focused() != m_element)
                    m_input->focus().focus(m_element, FocusOrigin::Pointer);
                return false;
            default:
                return false;
        }
    }

private:
    QPointer<WindowInput> m_input;  // the editor may outlive its window's input while it is deleted later
    ElementId m_element;
};

// Held by shared_ptr in the hooks, observer, effects and cleanup, so it outlives the text_input
// call. The placement and look are the last ones applied, kept so that a frame without changes
// leaves the widget untouched.
struct EditorState {
    QPointer<QLineEdit> editor;
    ElementId text_area;
    ColourValue placeholder_colour;
    ColourValue selection_colour;
    EditorPlacement placement;
    EditorLook look;
    // False until a look has been applied; without it, a first look equal to the
    // default-constructed one would never reach the widget.
    bool has_look = false;
};

const char* EDITOR_PROPERTY = "tolvex_text_input";

}  // namespace

// Without a window input around the current owner, the result is the bare box with its leading
// slot and text area, and none of the wiring below exists.
Element text_input(TextInputProps props, const Style& caller) {
    Element field = box(style().row().items_center().gap(8).cursor(Cursor::Text).extend(caller)).focusable(true);
    if (props.leading)
        for (const Element& leading : props.leading().elements)
            field.child(leading);
    // Growing from a zero basis with no minimum width, the area takes the room left beside the
    // leading slot and can shrink below its text. Its box is what the editor is placed over.
    Element area = text(std::string(LINE_PROBE)).style(style().flex(1, 1, 0).min_width(0).one_line());
    field.child(area);

    WindowInput* input = WindowInput::around_current_owner();
    if (!input)
        return field;
    auto state = std::make_shared<EditorState>();
    state->text_area = area.id();
    state->placeholder_colour = props.placeholder_colour;
    state->selection_colour = props.selection_colour;
    WindowSurface& window = input->window();
    auto* editor = new QLineEdit(&window);
    // The index fills the high 32 bits and the generation the low 32: index 5, generation 2 gives
    // 21474836482. text_input_editor packs its id the same way, so both must change together.
    editor->setProperty(EDITOR_PROPERTY,
                        QVariant::fromValue<quint64>((quint64(field.id().index) << 32) | field.id().generation));
    editor->setFrame(false);
    editor->setAutoFillBackground(false);
    editor->setAttribute(Qt::WA_TranslucentBackground);
    editor->setMaxLength(std::max(1, props.max_length));
    editor->setEchoMode(props.secret ? QLineEdit::Password : QLineEdit::Normal);
    // Qt's own Tab chain skips the widget; it takes focus from a click or from the focus hook
    // below.
    editor->setFocusPolicy(Qt::ClickFocus);
    // Stays hidden until the frame observer has a visible placement for it.
    editor->hide();
    state->editor = editor;
    editor->installEventFilter(new EditorFilter(editor, input, field.id()));
    const ElementId field_id = field.id();
    const auto value = props.value;
    // textEdited fires for user edits but not for setText, so text written by the effect below
    // does not come back here as an edit.
    QObject::connect(editor, &QLineEdit::textEdited, editor, [value](const QString& text) {
        if (value.is_alive())
            value.set(text.toStdString());
    });
    if (props.on_submit) {
        // The owner is captured while the field is built, because returnPressed fires later,
        // outside that scope; a dead owner means the submit is dropped.
        auto owner = reactive::current_owner();
        QObject::connect(editor, &QLineEdit::returnPressed, editor, [owner, submit = props.on_submit] {
            if (owner.is_alive())
                reactive::with_owner(owner, submit);
        });
    }
    input->set_editor_widget(field_id, editor);
    // On loss, the window takes Qt's focus only if this editor still has it, so focus that has
    // already moved to another widget is not pulled away.
    input->focus().set_hooks(field_id, FocusHooks{[state, &window](bool gained) {
                                                      if (!state->editor)
                                                          return;
                                                      if (gained) {
                                                          state->editor->setFocus(Qt::OtherFocusReason);
                                                          log::debug(LOG_TARGET, "editor focused");
                                                      } else if (state->editor->hasFocus())
                                                          window.setFocus(Qt::OtherFocusReason);
                                                  },
                                                  true});
    const std::uint64_t observer = window.add_frame_observer([state] {
        if (!state->editor)
            return;
        const EditorPlacement placement = editor_placement(state->text_area);
        // The second test catches a widget whose real visibility disagrees with an unchanged
        // placement: isHidden() equal to visible means one of them is out of step.
        if (placement != state->placement || state->editor->isHidden() == placement.visible) {
            state->placement = placement;
            apply_placement(*state->editor, placement);
        }
        // A hidden editor's look is not computed; a change made meanwhile is picked up on the
        // first frame that shows it.
        if (!placement.visible)
            return;
        const EditorLook look = editor_look(state->text_area, state->placeholder_colour, state->selection_colour);
        if (!state->has_look || look != state->look) {
            state->look = look;
            state->has_look = true;
            apply_look(*state->editor, look);
        }
    });

    // The effects and the cleanup attach to the owner stored in the field's node, not to the one
    // around this call.
    reactive::with_owner(ElementStore::current().node(field_id).owner, [&] {
        // The signal shows in the field; the field's own edits wrote it already, so nothing moves then.
        reactive::create_effect([state, value] {
            const std::string text = value.get();
            if (!state->editor)
                return;
            const QString now = QString::fromStdString(text);
            // After a keystroke the signal already equals the widget's text. Calling setText
            // anyway would move the cursor to the end and clear the undo history.
            if (state->editor->text() != now)
                state->editor->setText(now);
        });
        const Source<std::string> placeholder = props.placeholder;
        if (placeholder.is_bound())
            reactive::create_effect([state, closure = placeholder.closure()] {
                const std::string text = closure();
                if (state->editor)
                    show_placeholder(*state->editor, text);
            });
        else
            show_placeholder(*editor, placeholder.fixed());
        // Weak pointers, because the window or its input may already be gone when the cleanup
        // runs.
        QPointer<WindowInput> weak_input = input;
        QPointer<WindowSurface> weak_window = &window;
        reactive::on_cleanup([state, weak_input, weak_window, observer, field_id] {
            if (weak_window)
                weak_window->remove_frame_observer(observer);
            if (weak_input)
                weak_input->remove_editor_widget(field_id);
            if (state->editor) {
                // The editor may be inside one of its own handlers (Enter disposed the page): later.
                state->editor->hide();
                state->editor->deleteLater();
            }
        });
    });
    return field;
}

// Finds the editor by its packed id among the window's direct children. The generation must match
// too, so a stale element does not find the editor of another one with the same index.
QLineEdit* text_input_editor(const Element& input) {
    WindowInput* window_input = WindowInput::of_element(input.id());
    if (!window_input)
        return nullptr;
    const quint64 wanted = (quint64(input.id().index) << 32) | input.id().generation;
    for (QLineEdit* editor : window_input->window().findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (editor->property(EDITOR_PROPERTY).toULongLong() == wanted)
            return editor;
    return nullptr;
}

}  // namespace framework::ui
