// The harness itself: queries by role, label, text, test id and class; stable tree dumps compared with
// expected files; element references; the viewport as a reactive value; counters.

#include "framework/testing/harness.h"

#include "framework/testing/expected_file.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_ref.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using namespace framework::testing;

// Builds small element trees in a Harness window of a given size and checks what the harness
// reports about them. Each test mounts a view, then queries it, dumps it, resizes the window or
// renders it. Changes made after mounting, and answers to rect requests, are read only after
// settle() has let pending work run. small_view is the tree shared by the query and dump tests, so
// a change to it also changes the expected files, which are found below the directory named by
// TOLVEX_TEST_SOURCE_DIR.
std::filesystem::path expected(const char* name) {
    return std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/framework/testing/expected" / name;
}

// The two buttons share a role and a class but differ in label, so queries by role or class find
// two elements and a query by label finds one. Only the outer box has a test id.
Element small_view() {
    return box(style().row().gap(8).padding(12).background(Rgba::from_rgb(0xf7f6fb)))
        .test_id("bar")
        .child(box(style().size(28, 28).radius(14).background(Rgba::from_rgb(0x7c3aed)))
                   .role(Role::Button)
                   .label("Play")
                   .class_name("transport"))
        .child(box(style().grow(1).gap(2))
                   .child(text("Title").style(style().font_size(13.5f).one_line()))
                   .child(text("Artist").style(style().font_size(12).opacity(0.7f))))
        .child(box(style().size(28, 28)).role(Role::Button).label("Next").class_name("transport").selected(true));
}

TEST(Harness, finds_elements_by_role_label_text_test_id_and_class) {
    Harness h({.width = 320, .height = 80});
    h.mount(small_view);
    EXPECT_EQ(h.find_all(by_role(Role::Button)).size(), 2u);
    EXPECT_EQ(h.find_all(by_class("transport")).size(), 2u);
    const Element play = h.find(by_label("Play"));
    // The bar's padding of 12 puts its first child at (12, 12), and the child's own size gives 28
    // by 28.
    EXPECT_EQ(h.rect(play), QRectF(12, 12, 28, 28));
    EXPECT_TRUE(h.find(by_text("Artist")).is_alive());
    EXPECT_TRUE(h.find(by_test_id("bar")).is_alive());
    // Both conditions must hold for the same element: the role alone matches two, and the label
    // narrows them to "Next".
    EXPECT_EQ(h.find_all(by_role(Role::Button) && by_label("Next")).size(), 1u);
    EXPECT_TRUE(h.find_all(by_label("Stop")).empty());
}

TEST(Harness, dumps_the_tree_as_stable_text_and_json) {
    Harness h({.width = 320, .height = 80});
    h.mount(small_view);
    const auto text_dump = compare_with_expected(h.dump_text(), expected("small_view.txt"));
    // The message is evaluated only when the check fails, so error() is read only if there is no
    // value.
    EXPECT_TRUE(text_dump.has_value()) << text_dump.error();
    const auto json_dump = compare_with_expected(h.dump_json(), expected("small_view.json"));
    EXPECT_TRUE(json_dump.has_value()) << json_dump.error();
}

TEST(Harness, a_reference_answers_none_until_attached_and_laid_out) {
    Harness h({.width = 200, .height = 100});
    ElementRef reference;
    auto owner = reactive::create_child_owner();
    reactive::with_owner(owner, [&] { return box(style().size(10, 10)).ref(reference); });
    EXPECT_FALSE(reference.rect_in_window().has_value());
    // The outer optional tells whether the callback ran at all, the inner one whether it was given
    // a rect. A plain optional could not tell "not answered yet" from "answered with none".
    std::optional<std::optional<QRectF>> answer;
    reference.request_rect([&](std::optional<QRectF> rect) { answer = rect; });
    h.settle();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
    owner.dispose();

    ElementRef mounted;
    h.mount([&] { return box(style().padding(20)).child(box(style().size(30, 10)).ref(mounted)); });
    EXPECT_EQ(mounted.rect_in_window(), QRectF(20, 20, 30, 10));
    answer.reset();
    mounted.request_rect([&](std::optional<QRectF> rect) { answer = rect; });
    h.settle();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QRectF(20, 20, 30, 10));
    h.window().unmount();
    EXPECT_FALSE(mounted.is_set());
    EXPECT_FALSE(mounted.rect_in_window().has_value());
}

TEST(Harness, the_viewport_is_a_reactive_value) {
    Harness h({.width = 1000, .height = 600});
    Element label;
    h.mount([&] {
        // The text reads the viewport inside its own callback, so a resize updates this element
        // without mounting the view again.
        label =
            text([&] { return h.window().viewport().width < 980 ? std::string("collapsed") : std::string("open"); });
        return box().child(label);
    });
    EXPECT_EQ(ElementStore::current().node(label.id()).text->text(), "open");
    // 979 is the first whole width below the limit of 980, so the text must switch here.
    h.window().resize_viewport(QSize(979, 600));
    h.settle();
    EXPECT_EQ(ElementStore::current().node(label.id()).text->text(), "collapsed");
    EXPECT_EQ(h.window().surface().width(), 979);
}

TEST(Harness, renders_the_window_at_a_scale) {
    Harness h({.width = 100, .height = 50});
    h.mount([] { return box(style().grow(1).background(Rgba::from_rgb(0x00ff00))); });
    const QImage image = h.render(2.0);
    EXPECT_EQ(image.size(), QSize(200, 100));
    // Pixel (150, 80) is point (75, 40) at scale 2. It lies outside the unscaled 100 by 50 area,
    // so it is green only if the content was scaled along with the image.
    EXPECT_EQ(image.pixelColor(150, 80), QColor(0, 255, 0));
}

}  // namespace
