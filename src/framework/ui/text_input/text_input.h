#pragma once
// Text input: a one-line field bound to a text signal, edited by a real QLineEdit (input methods,
// selection, clipboard and undo come from Qt). The element draws the field's box and an optional
// leading slot (an icon); the editor widget, a child of the window, sits over the element's text area
// after every frame, takes its font and colours from the element's computed style and the theme (text,
// placeholder, selection), and hides when the element is hidden, transparent or scrolled out of its
// clipping containers (partly clipped: masked). Every edit writes the whole text into the signal; a
// write to the signal from elsewhere shows in the field. The element is focusable and shares the window's
// focus: Tab and presses focus it, and while it has the focus it consumes the keys it edits (printable
// keys, space, mod+a and the editing chords), so no binding of those fires; other chords go on to the
// window's bindings (plain ones do not fire while it has focus).
//     text_input({.value = query, .placeholder = tr("search.placeholder"), .leading = [] { return icon(SEARCH); }},
//                style().height(36).padding_x(12).radius(10).background(token("input")))
// Engine thread only; needs the window's input around it (built elsewhere it shows no editor).

#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"

#include <functional>
#include <string>

class QKeyEvent;
class QLineEdit;

namespace framework::ui {

struct TextInputProps {
    reactive::Signal<std::string> value;
    Source<std::string> placeholder = std::string();
    ColourValue placeholder_colour = token("muted-foreground");
    ColourValue selection_colour = token("primary").alpha(0.35f);
    bool secret = false;
    Builder leading;                  // the leading slot (an icon), before the text
    std::function<void()> on_submit;  // Enter
    int max_length = 32767;           // UTF-16 units, Qt's own default
};

Element text_input(TextInputProps props, const Style& style = {});

// The editor widget of a text input element (tests); null when it has none.
QLineEdit* text_input_editor(const Element& input);

// Whether a focused editor keeps this key for itself (printable keys and space, editing chords such as
// mod+a, mod+c, mod+v, mod+z, word moves, Backspace, Delete, Home, End, Enter).
bool editor_consumes(const QKeyEvent& event);

}  // namespace framework::ui
