// Chords: parsing the texts bindings are written with, their display text, and the chords the system
// keeps for itself.

#include "framework/ui/keys/chord.h"

#include <gtest/gtest.h>

namespace {

using namespace framework::ui;

struct ParseCase {
    const char* text;
    const char* canonical;  // nullptr: refused
};

// The second column is what chord_text gives back, so one row can check aliases, letter case and
// modifier order together: "shift+mod+W" comes back as "mod+shift+w", and "ctrl+a" as "mod+a". A
// repeated modifier is refused, not merged.
constexpr ParseCase PARSE_CASES[] = {
    {"space", "space"},
    {"escape", "escape"},
    {"Esc", "escape"},
    {"mod+k", "mod+k"},
    {"mod+shift+w", "mod+shift+w"},
    {"shift+mod+W", "mod+shift+w"},
    {"mod+alt+s", "mod+alt+s"},
    {"mod+.", "mod+."},
    {"mod+,", "mod+,"},
    {"mod+[", "mod+["},
    {"mod+]", "mod+]"},
    {"mod+right", "mod+arrowright"},
    {"ctrl+a", "mod+a"},
    {"f12", "f12"},
    {"pageup", "pageup"},
    {"", nullptr},
    {"mod+", nullptr},
    {"hyper+k", nullptr},
    {"mod+mod+k", nullptr},
    {"mod+kk", nullptr},
    {"f25", nullptr},
};

TEST(Chord, parses_the_texts_bindings_use_and_refuses_the_rest) {
    for (const ParseCase& c : PARSE_CASES) {
        auto chord = parse_chord(c.text);
        if (!c.canonical) {
            EXPECT_FALSE(chord.has_value()) << c.text;
            continue;
        }
        // An assertion that ends the test, because the next line dereferences the chord.
        ASSERT_TRUE(chord.has_value()) << c.text << ": " << chord.error();
        EXPECT_EQ(chord_text(*chord), c.canonical);
    }
    // The messages quote only the part that failed, not the whole text.
    EXPECT_EQ(parse_chord("hyper+k").error(), "unknown modifier \"hyper\"");
    EXPECT_EQ(parse_chord("mod+kk").error(), "unknown key \"kk\"");
}

// The order comes from the label, not from the text: "shift+alt+mod+k" gives "Ctrl+Alt+Shift+K",
// with Alt before Shift.
TEST(Chord, labels_show_modifiers_in_order_then_the_key) {
    const std::pair<const char*, const char*> cases[] = {
        {"mod+shift+w", "Ctrl+Shift+W"},
        {"mod+,", "Ctrl+,"},
        {"space", "Space"},
        {"escape", "Esc"},
        {"mod+alt+s", "Ctrl+Alt+S"},
        {"pageup", "PgUp"},
        {"mod+up", "Ctrl+\u2191"},
        {"arrowleft", "\u2190"},
        {"f1", "F1"},
        {"shift+alt+mod+k", "Ctrl+Alt+Shift+K"},
    };
    for (const auto& [chord, label] : cases)
        EXPECT_EQ(shortcut_label(chord), label) << chord;
}

// Both loops dereference the parse result unchecked, so a text added to either list must be one
// that parse_chord accepts. The second list guards against reserving too much: "mod+alt+s" stays
// free although "mod+alt+delete" does not.
TEST(Chord, the_system_keeps_window_switching_closing_and_the_system_key) {
    for (const char* reserved : {"alt+tab", "alt+f4", "mod+alt+delete", "meta+l", "mod+shift+escape"})
        EXPECT_TRUE(reserved_reason(*parse_chord(reserved)).has_value()) << reserved;
    for (const char* free : {"space", "mod+k", "mod+shift+w", "escape", "mod+alt+s", "mod+a"})
        EXPECT_FALSE(reserved_reason(*parse_chord(free)).has_value()) << free;
}

}  // namespace
