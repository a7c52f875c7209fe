#pragma once
// Chord: one keystroke as bindings write it: modifiers joined by "+" before one key, lower case
// ("mod+shift+w", "space", "escape", "mod+.", "mod+alt+s"). "mod" is Ctrl (the Command key where Qt maps
// Ctrl to it); "ctrl" is accepted too; "meta" names the system key. Keys are letters, digits, the
// punctuation keys, and the named keys (space, escape, enter, tab, backspace, delete, insert, home, end,
// pageup, pagedown, arrowup/down/left/right, f1..f24), with the usual aliases (esc, return, up, pgup...).
// Also: the chords the operating system keeps for itself, and the display text of a chord.
// Plain values and pure functions; any thread (except the QKeyEvent conversion: engine thread).

#include "framework/ui/input/events.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

class QKeyEvent;

namespace framework::ui {

struct Chord {
    Modifiers modifiers;
    std::string key;  // canonical name: "a", "7", ",", "space", "escape", "arrowdown", "f1"

    // No Ctrl, Alt or system key: a key that types or edits (Shift alone still types).
    bool is_plain() const { return !modifiers.ctrl && !modifiers.alt && !modifiers.meta; }
    bool operator==(const Chord&) const = default;
};

// The error names what is wrong ("unknown key \"foo\"", "no key after the modifiers"); a text, since the
// chords are the program's own and a fault is a bug its callers stop on or show.
[[nodiscard]] std::expected<Chord, std::string> parse_chord(std::string_view text);
// The canonical text: modifiers in the order mod, alt, shift, meta, then the key ("mod+shift+w").
std::string chord_text(const Chord& chord);
// Why the operating system keeps this chord (window switching, closing, the system key's shortcuts),
// or nothing when a program may bind it.
std::optional<std::string> reserved_reason(const Chord& chord);

// The display text: "Ctrl+", "Alt+", "Shift+", the system key ("Meta+"), then the key: letters in upper
// case ("W"), punctuation as is (","), "Space", "Esc", "Enter", "Tab", "Backspace", "Del", "Ins", "Home",
// "End", "PgUp", "PgDn", arrows as "↑", "↓", "←", "→", and "F1".. "F24". A text that does not parse
// is shown as given.
std::string shortcut_label(std::string_view chord);

// The chord of a key press; nothing for a press of a modifier alone or a key without a name here.
std::optional<Chord> chord_from_key_event(const QKeyEvent& event);
// The element event of a key press (key name, typed text, modifiers, repeat).
std::optional<KeyEvent> key_event_from(const QKeyEvent& event);

}  // namespace framework::ui

namespace framework::ui {

// The Qt key code and typed text of a chord's key (for synthesising key presses in tests); nothing for
// a key without a code here.
struct QtKey {
    int key = 0;
    std::string text;
};
std::optional<QtKey> qt_key_of(const Chord& chord);

}  // namespace framework::ui
