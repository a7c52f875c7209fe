// The text input: typing writes the whole text into its signal and the signal shows in the editor;
// while it has the focus it keeps the keys it edits ("space" types a space and no "space" binding
// fires, mod+a selects its text) and hands other chords to the window; its editor widget follows the
// element's box, font and theme, hides with the element and inside scroll views when scrolled out, and
// is cut where something is painted above it.

#include "framework/ui/text_input/text_input.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/scroll/scroll_view.h"
#include "support/test_theme.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

struct Field {
    reactive::Signal<std::string> query;
    std::vector<std::string> bindings;
};

Element search_page(Field& field, reactive::Signal<bool> hidden = {}) {
    on_key("space", [&] { field.bindings.push_back("toggle play"); });
    on_key("mod+k", [&] { field.bindings.push_back("go to search"); });
    on_key("escape", [&] { field.bindings.push_back("leave selection"); });
    Style s = style().height(36).width(300).padding_x(12).radius(10).background(token("card")).font_size(15);
    if (hidden.is_alive())
        s.display_none([hidden] { return hidden.get(); });
    return box(style().padding(20))
        .child(
            text_input(
                {.value = field.query, .placeholder = "Search", .leading = [] { return box(style().size(16, 16)); }}, s)
                .test_id("field"));
}

TEST(TextInput, typing_writes_the_signal_and_space_never_reaches_the_space_binding) {
    Harness h({.width = 600, .height = 300});
    test_support::install_test_theme();
    Field field{reactive::create_signal(std::string()), {}};
    h.mount([&] { return search_page(field); });
    const Element input = h.find(by_test_id("field"));
    QLineEdit* editor = text_input_editor(input);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->placeholderText(), "Search");

    h.key("space");  // nothing focused: the binding runs
    h.press(input);
    EXPECT_EQ(h.focused(), input);
    h.type_text("lo fi");
    EXPECT_EQ(field.query.get_untracked(), "lo fi");
    h.key("space");
    EXPECT_EQ(field.query.get_untracked(), "lo fi ");
    h.key("escape");  // a plain key: no binding while the field has the focus
    h.key("mod+a");
    EXPECT_EQ(editor->selectedText(), "lo fi ");
    h.key("mod+k");  // not an editing chord: the window's binding runs
    EXPECT_EQ(field.bindings, (std::vector<std::string>{"toggle play", "go to search"}));

    field.query.set("jazz");
    h.settle();
    EXPECT_EQ(editor->text(), "jazz");
}

TEST(TextInput, the_editor_sits_over_the_text_area_with_the_elements_font_and_colours) {
    Harness h({.width = 600, .height = 300});
    test_support::install_test_theme();
    set_appearance(AppearanceSetting::Light);
    Field field{reactive::create_signal(std::string("a")), {}};
    h.mount([&] { return search_page(field); });
    QLineEdit* editor = text_input_editor(h.find(by_test_id("field")));
    ASSERT_NE(editor, nullptr);
    // Padding 12, a 16 px leading slot and a gap of 8: the text area starts at 20 + 12 + 16 + 8.
    EXPECT_EQ(editor->geometry().left(), 56);
    EXPECT_EQ(editor->geometry().right() + 1, 20 + 300 - 12);
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(
        editor->font().pixelSize() > 0 ? editor->font().pixelSize() : qRound(editor->font().pointSizeF() * 96 / 72),
        15);
    EXPECT_EQ(editor->palette().color(QPalette::PlaceholderText), QColor(0x6b, 0x66, 0x80));
    set_appearance(AppearanceSetting::Dark);
    h.settle();
    EXPECT_EQ(editor->palette().color(QPalette::PlaceholderText), QColor(0x9a, 0x95, 0xad));
    set_appearance(AppearanceSetting::Light);
}

TEST(TextInput, the_editor_hides_with_its_element_and_when_scrolled_out_of_view) {
    Harness h({.width = 600, .height = 300});
    Field field{reactive::create_signal(std::string()), {}};
    auto hidden = reactive::create_signal(false);
    Element view;
    h.mount([&] {
        view = vertical_scroll(style().size(600, 300))
                   .child(search_page(field, hidden))
                   .child(box(style().height(1000).shrink(0)));
        return view;
    });
    QLineEdit* editor = text_input_editor(h.find(by_test_id("field")));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isHidden());
    hidden.set(true);
    h.settle();
    EXPECT_TRUE(editor->isHidden());
    hidden.set(false);
    h.settle();
    EXPECT_FALSE(editor->isHidden());
    // Partly scrolled out: masked to what shows.
    const int top = editor->geometry().top();
    ASSERT_GT(top, 20);
    set_scroll_position(view, float(top + 5));
    h.settle();
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->geometry().top(), -5);
    EXPECT_FALSE(editor->mask().isEmpty());
    EXPECT_EQ(editor->mask().boundingRect().top(), 5);
    set_scroll_position(view, 200);
    h.settle();
    EXPECT_TRUE(editor->isHidden());
}

TEST(TextInput, the_editor_is_cut_where_something_is_painted_above_it_and_hidden_under_a_scrim) {
    Harness h({.width = 600, .height = 300});
    Field field{reactive::create_signal(std::string()), {}};
    auto cover = reactive::create_signal(0);  // 0: nothing, 1: a menu over the field's right half, 2: a scrim
    h.mount([&] {
        Element root = box(style().grow(1)).child(search_page(field));
        // Painted after the field: a plain layout box (paints nothing), then what the cover signal shows.
        root.child(box(style().absolute().inset(0)));
        root.child(
            box(style().absolute().top(0).left(170).size(400, 100).background(Rgba{1, 1, 1, 1}).display_none([cover] {
                return cover.get() != 1;
            })));
        root.child(box(style().absolute().inset(0).background(Rgba{0, 0, 0, 0.4f}).display_none([cover] {
            return cover.get() != 2;
        })));
        return root;
    });
    QLineEdit* editor = text_input_editor(h.find(by_test_id("field")));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isHidden());
    EXPECT_TRUE(editor->mask().isEmpty()) << "a layout box that paints nothing covers nothing";

    cover.set(1);
    h.settle();
    ASSERT_FALSE(editor->isHidden());
    const QRect shown = editor->mask().boundingRect();
    EXPECT_EQ(editor->geometry().left() + shown.right() + 1, 170) << "cut where the menu starts";

    cover.set(2);
    h.settle();
    EXPECT_TRUE(editor->isHidden()) << "a widget cannot be dimmed: under a scrim it hides";

    cover.set(0);
    h.settle();
    EXPECT_FALSE(editor->isHidden());
    EXPECT_TRUE(editor->mask().isEmpty());
}

TEST(TextInput, tab_focuses_the_field_and_gives_it_the_keys) {
    Harness h({.width = 600, .height = 300});
    Field field{reactive::create_signal(std::string()), {}};
    h.mount([&] { return search_page(field); });
    const Element input = h.find(by_test_id("field"));
    h.tab();
    EXPECT_EQ(h.focused(), input);
    EXPECT_TRUE(has_state(input.states(), State::FocusVisible));
    EXPECT_EQ(h.input().key_receiver(), text_input_editor(input));
    h.type_text("x");
    EXPECT_EQ(field.query.get_untracked(), "x");
}

TEST(TextInput, a_secret_field_masks_its_text) {
    Harness h({.width = 600, .height = 300});
    auto secret = reactive::create_signal(std::string("hunter2"));
    h.mount([&] { return box().child(text_input({.value = secret, .secret = true}).test_id("pw")); });
    QLineEdit* editor = text_input_editor(h.find(by_test_id("pw")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor->text(), "hunter2");
}

}  // namespace
