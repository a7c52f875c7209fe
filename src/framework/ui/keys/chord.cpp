/*
 * Translates keyboard shortcuts between written text such as "mod+shift+k", the Chord structure,
 * labels for display, and Qt key codes and events. Parsing and event reading both end in the same
 * canonical key names, lower case with aliases resolved, so a chord written by hand can equal one
 * that was pressed. Named keys come from one table that serves all directions, while letters,
 * digits and function keys are computed from Qt's consecutive key codes. The tables are constant
 * and the functions keep no state, so they can be called in any order.
 */
#include "framework/ui/keys/chord.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace framework::ui {

namespace {

// One row serves parsing (name), labels (label) and both directions of the Qt conversion (qt,
// text). The name must be lower case, because lookups come after lowering.
struct NamedKey {
    std::string_view name;
    Qt::Key qt;
    std::string_view label;
    std::string_view text;  // what the key types, if anything
};

// Named keys and punctuation; letters, digits and F-keys are handled by rule.
constexpr NamedKey NAMED_KEYS[] = {
    {"space", Qt::Key_Space, "Space", " "},
    {"escape", Qt::Key_Escape, "Esc", ""},
    {"enter", Qt::Key_Return, "Enter", "\r"},
    {"tab", Qt::Key_Tab, "Tab", "\t"},
    {"backspace", Qt::Key_Backspace, "Backspace", ""},
    {"delete", Qt::Key_Delete, "Del", ""},
    {"insert", Qt::Key_Insert, "Ins", ""},
    {"home", Qt::Key_Home, "Home", ""},
    {"end", Qt::Key_End, "End", ""},
    {"pageup", Qt::Key_PageUp, "PgUp", ""},
    {"pagedown", Qt::Key_PageDown, "PgDn", ""},
    {"arrowup", Qt::Key_Up, "\u2191", ""},
    {"arrowdown", Qt::Key_Down, "\u2193", ""},
    {"arrowleft", Qt::Key_Left, "\u2190", ""},
    {"arrowright", Qt::Key_Right, "\u2192", ""},
    {",", Qt::Key_Comma, ",", ","},
    {".", Qt::Key_Period, ".", "."},
    {"[", Qt::Key_BracketLeft, "[", "["},
    {"]", Qt::Key_BracketRight, "]", "]"},
    {"/", Qt::Key_Slash, "/", "/"},
    {"\\", Qt::Key_Backslash, "\\", "\\"},
    {";", Qt::Key_Semicolon, ";", ";"},
    {"'", Qt::Key_Apostrophe, "'", "'"},
    {"-", Qt::Key_Minus, "-", "-"},
    {"=", Qt::Key_Equal, "=", "="},
    {"`", Qt::Key_QuoteLeft, "`", "`"},
};

// Left is what may be written, right the name used in NAMED_KEYS. Aliases are compared after
// lowering, so they must be lower case, and no right side is itself an alias, so one pass resolves
// a name.
constexpr std::pair<std::string_view, std::string_view> ALIASES[] = {
    {"esc", "escape"},     {"return", "enter"},     {"del", "delete"}, {"ins", "insert"},
    {"pgup", "pageup"},    {"pgdn", "pagedown"},    {"up", "arrowup"}, {"down", "arrowdown"},
    {"left", "arrowleft"}, {"right", "arrowright"}, {"comma", ","},    {"period", "."},
};

// Limits both parsing and reading events, so a function key that can be pressed as a chord can
// also be written as one.
constexpr int MAX_FUNCTION_KEY = 24;

// The chord must be spelled exactly as chord_text() writes it, with modifiers in the order mod,
// alt, shift, meta and a canonical key name: "alt+mod+del" would never match.
struct Reserved {
    std::string_view chord;
    std::string_view reason;
};

// Chords the desktop takes before any window sees them (Windows and the common Linux desktops).
constexpr Reserved RESERVED[] = {
    {"alt+tab", "the system switches windows with it"},
    {"alt+shift+tab", "the system switches windows with it"},
    {"alt+f4", "the system closes windows with it"},
    {"alt+space", "the system opens the window menu with it"},
    {"mod+alt+delete", "the system keeps it for its security screen"},
    {"mod+shift+escape", "the system opens its task manager with it"},
    {"mod+escape", "the system opens its start menu with it"},
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

const NamedKey* named(std::string_view name) {
    for (const NamedKey& key : NAMED_KEYS)
        if (key.name == name)
            return &key;
    return nullptr;
}

// Expects a lowered name: "f12" gives 12, while "f0" and "f25" give nothing. A lone "f" is too
// short and stays a letter. At most two digits are read, so n cannot overflow.
std::optional<int> function_number(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'f')
        return std::nullopt;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > MAX_FUNCTION_KEY)
        return std::nullopt;
    return n;
}

bool is_single_letter_or_digit(std::string_view name) {
    return name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'));
}

// "PgUp" is lowered to "pgup" and resolved to "pageup", which the table knows. A name that fits
// neither the table nor the rules gives nothing.
std::optional<std::string> canonical_key(std::string_view raw) {
    std::string name = lower(raw);
    for (auto [alias, canonical] : ALIASES)
        if (name == alias)
            name = std::string(canonical);
    if (is_single_letter_or_digit(name) || named(name) || function_number(name))
        return name;
    return std::nullopt;
}

}  // namespace

// "Ctrl+Shift+K" splits into three parts: the last is the key, "k", and the others set the ctrl
// and shift flags. Spaces are not trimmed, so "ctrl + k" fails on the modifier "ctrl ". The error
// is a phrase that names what was wrong.
std::expected<Chord, std::string> parse_chord(std::string_view text) {
    if (text.empty())
        return std::unexpected("an empty key text");
    // Split on "+", keeping a trailing "+" as the key itself ("mod++" would be the plus key, which
    // no layout reaches without Shift: refused below as an unknown key).
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The comparison includes the end of the text, so a trailing "+" still adds an empty last
    // part: "ctrl+" gives "ctrl" and "", which is refused below for having no key.
    while (start <= text.size()) {
        const std::size_t plus = text.find('+', start);
        if (plus == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    Chord chord;
    // Everything but the last part must be a modifier; a text without "+" skips the loop.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string modifier = lower(parts[i]);
        bool* flag = nullptr;
        if (modifier == "mod" || modifier == "ctrl" || modifier == "control")
            flag = &chord.modifiers.ctrl;
        else if (modifier == "alt" || modifier == "option")
            flag = &chord.modifiers.alt;
        else if (modifier == "shift")
            flag = &chord.modifiers.shift;
        else if (modifier == "meta" || modifier == "super" || modifier == "win")
            flag = &chord.modifiers.meta;
        if (!flag)
            return std::unexpected("unknown modifier \"" + std::string(parts[i]) + "\"");
        // Synonyms share a flag, so "ctrl+mod+k" is refused as a repeat just like "ctrl+ctrl+k".
        if (*flag)
            return std::unexpected("the modifier \"" + modifier + "\" is given twice");
        *flag = true;
    }
    const std::string_view key = parts.back();
    if (key.empty())
        return std::unexpected("no key after the modifiers");
    auto canonical = canonical_key(key);
    if (!canonical)
        return std::unexpected("unknown key \"" + std::string(key) + "\"");
    chord.key = std::move(*canonical);
    return chord;
}

// The modifier order is fixed whatever order was parsed: "shift+control+k" and "mod+shift+k" both
// come out as "mod+shift+k". The lookup in RESERVED depends on this.
std::string chord_text(const Chord& chord) {
    std::string out;
    if (chord.modifiers.ctrl)
        out += "mod+";
    if (chord.modifiers.alt)
        out += "alt+";
    if (chord.modifiers.shift)
        out += "shift+";
    if (chord.modifiers.meta)
        out += "meta+";
    return out + chord.key;
}

std::optional<std::string> reserved_reason(const Chord& chord) {
    // Checked first, so the table needs no entries with meta.
    if (chord.modifiers.meta)
        return "the system key's shortcuts belong to the desktop";
    const std::string text = chord_text(chord);
    // Only the whole chord matches: "alt+tab" is reserved, but "mod+alt+tab" is not in the table
    // and passes.
    for (const Reserved& reserved : RESERVED)
        if (reserved.chord == text)
            return std::string(reserved.reason);
    return std::nullopt;
}

std::string shortcut_label(std::string_view text) {
    const auto chord = parse_chord(text);
    // Text that does not parse is shown unchanged instead of raising an error.
    if (!chord)
        return std::string(text);
    std::string out;
    if (chord->modifiers.ctrl)
        out += "Ctrl+";
    if (chord->modifiers.alt)
        out += "Alt+";
    if (chord->modifiers.shift)
        out += "Shift+";
    if (chord->modifiers.meta)
        out += "Meta+";
    if (const NamedKey* key = named(chord->key))
        return out + std::string(key->label);
    // "mod+f5" becomes "Ctrl+F5": the number is kept and only the letter is replaced. Other keys
    // that reach the lines below are single letters or digits.
    if (function_number(chord->key))
        return out + "F" + chord->key.substr(1);
    std::string key = chord->key;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out + key;
}

// Gives the key code together with the text the key types. Named keys are tried first, and a key
// name that parse_chord() would not produce can end with nothing.
std::optional<QtKey> qt_key_of(const Chord& chord) {
    const std::string& name = chord.key;
    if (const NamedKey* key = named(name))
        return QtKey{int(key->qt), std::string(key->text)};
    // Qt numbers the function keys in a row, so "f5" is Key_F1 + 4. They type no text.
    if (auto n = function_number(name))
        return QtKey{int(Qt::Key_F1) + *n - 1, ""};
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        // Shift changes the text of letters only; digits and named keys keep the same text with or
        // without it.
        const char typed = chord.modifiers.shift ? char(name[0] - 'a' + 'A') : name[0];
        return QtKey{int(Qt::Key_A) + (name[0] - 'a'), std::string(1, typed)};
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return QtKey{int(Qt::Key_0) + (name[0] - '0'), name};
    return std::nullopt;
}

namespace {

// The reverse of qt_key_of() for the key code alone. Codes outside the ranges and the table, such
// as a modifier pressed by itself, give nothing.
std::optional<std::string> key_name_of(int qt) {
    if (qt >= Qt::Key_A && qt <= Qt::Key_Z)
        return std::string(1, char('a' + (qt - Qt::Key_A)));
    if (qt >= Qt::Key_0 && qt <= Qt::Key_9)
        return std::string(1, char('0' + (qt - Qt::Key_0)));
    if (qt >= Qt::Key_F1 && qt < Qt::Key_F1 + MAX_FUNCTION_KEY)
        return "f" + std::to_string(qt - Qt::Key_F1 + 1);
    // Qt has a separate code for the keypad's Enter; the table holds only Key_Return, so both are
    // brought to "enter" here.
    if (qt == Qt::Key_Enter)
        return "enter";
    // Qt reports Shift+Tab as Key_Backtab. It becomes "tab" here, and modifiers_of() adds the
    // Shift.
    if (qt == Qt::Key_Backtab)
        return "tab";
    for (const NamedKey& key : NAMED_KEYS)
        if (int(key.qt) == qt)
            return std::string(key.name);
    return std::nullopt;
}

Modifiers modifiers_of(const QKeyEvent& event) {
    const Qt::KeyboardModifiers m = event.modifiers();
    Modifiers out;
    out.ctrl = m.testFlag(Qt::ControlModifier);
    out.alt = m.testFlag(Qt::AltModifier);
    // Backtab implies Shift even if the flag is not set; otherwise the chord would read as plain
    // Tab and the focus would move the other way.
    out.shift = m.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
    out.meta = m.testFlag(Qt::MetaModifier);
    return out;
}

}  // namespace

// Nothing for a key without a canonical name; WindowInput::handle_key() then leaves the event
// untaken.
std::optional<Chord> chord_from_key_event(const QKeyEvent& event) {
    auto name = key_name_of(event.key());
    if (!name)
        return std::nullopt;
    return Chord{modifiers_of(event), std::move(*name)};
}

std::optional<KeyEvent> key_event_from(const QKeyEvent& event) {
    auto chord = chord_from_key_event(event);
    if (!chord)
        return std::nullopt;
    KeyEvent out;
    out.key = std::move(chord->key);
    // The text Qt reports for this press, in UTF-8. Unlike key, it follows the layout and Shift:
    // the A key with Shift has key "a" and usually text "A".
    out.text = event.text().toStdString();
    out.modifiers = chord->modifiers;
    out.is_repeat = event.isAutoRepeat();
    return out;
}

}  // namespace framework::ui
