// Pictures of the toast stack and of a destructive confirmation dialog over a simple page, in the light
// and the dark appearance at 1200 × 800, written to the build tree (test-output/ui) for a look. The test
// checks what a picture must show: the cards' and the panel's colours where they lie.

#include "framework/i18n/translate.h"
#include "kit/controls/button_style.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/dialog/dialog_host.h"
#include "kit/toast/toast_host.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::kit {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using namespace fw::ui;
using fw::i18n::tr;
using fw::testing::by_class;
using fw::testing::by_test_id;

// The button gets no press handler, as it is only there to be drawn.
Element labelled_button(ButtonVariant variant, Icon icon, const std::string& label) {
    return button_style(variant, ControlSize::Medium, ControlShape::Pill)
        .style(style().padding_x(14))
        .child(icon_element(icon, 16))
        .child(text_element(label).style(style().font_size(13).font_weight(600).one_line()));
}

Element track_row(const std::string& title, const std::string& artist) {
    // The middle box with the title and artist has grow(1) and takes the free width, which pushes
    // the "more" button to the row's right end.
    return box(style().row().items_center().gap(12).padding(8).radius(RadiusValue::theme("radius", 12)))
        .child(box(style()
                       .size(40, 40)
                       .radius(RadiusValue::theme("radius-sm", 8))
                       .center()
                       .background(token("muted"))
                       .colour(token("muted-foreground")))
                   .child(icon_element(Icon::Music, 18)))
        .child(box(style().grow(1).gap(2))
                   .child(text_element(title).style(style().font_size(14).font_weight(600).one_line()))
                   .child(text_element(artist).style(style().font_size(12.5f).colour(token("muted-foreground")))))
        .child(button_style(ButtonVariant::Ghost, ControlSize::Small, ControlShape::Pill)
                   .style(style().width(28))
                   .child(icon_element(Icon::More, 16)));
}

// A page in the program's manner: a heading, the page's actions and a few rows.
Element sample_page() {
    // An Element is a handle: child() in the loop below adds to this same element, so its result
    // can be ignored and `rows` handed to the page afterwards.
    Element rows = box(style().gap(2));
    const std::pair<const char*, const char*> tracks[] = {{"Midnight City", "M83"},
                                                          {"Outro", "M83"},
                                                          {"Intro", "The xx"},
                                                          {"Teardrop", "Massive Attack"},
                                                          {"Windowlicker", "Aphex Twin"}};
    for (const auto& [title, artist] : tracks)
        rows.child(track_row(title, artist));
    // The heading is looked up through tr(), while the other texts on the page are literals and
    // stay the same in any language.
    return box(style().grow(1).padding_x(40).padding_top(36).gap(20))
        .child(box(style().gap(4))
                   .child(text_element(tr("nav.library")).style(style().font_size(28).font_weight(700)))
                   .child(text_element("5 songs").style(style().font_size(13).colour(token("muted-foreground")))))
        .child(box(style().row().gap(8))
                   .child(labelled_button(ButtonVariant::Brand, Icon::Play, "Play all"))
                   .child(labelled_button(ButtonVariant::Secondary, Icon::Shuffle, "Shuffle"))
                   .child(labelled_button(ButtonVariant::Outline, Icon::Download, "Import"))
                   .child(labelled_button(ButtonVariant::Destructive, Icon::Trash, "Remove")))
        .child(rows);
}

class Pictures : public testing::UiTest {
protected:
    // Writes one picture per appearance and then runs `check` on what is shown: save("toasts")
    // gives toasts-light.png and toasts-dark.png. A test must set `check` before calling this.
    void save(const std::string& name) {
        const auto folder = fw::testing::test_output_folder() / "ui";
        for (const bool dark : {false, true}) {
            set_appearance(dark ? AppearanceSetting::Dark : AppearanceSetting::Light);
            // The new appearance has to settle first; otherwise the picture and the pixels read by
            // `check` could still show the previous colours.
            h.settle();
            EXPECT_TRUE(h.save_png(folder / (name + (dark ? "-dark.png" : "-light.png"))));
            check(dark);
        }
    }
    // Starts as a function that does nothing, because calling an empty std::function would throw.
    // An ASSERT that fails inside it leaves only that call, so save() still goes on to the next
    // appearance.
    std::function<void(bool)> check = [](bool) {};
};

TEST_F(Pictures, toast_stack) {
    // The page is mounted before the toasts are pushed, and the function itself is passed, so the
    // window builds the page.
    mount_window(sample_page);
    push_toast(ToastKind::Success, "Theme saved");
    push_toast(ToastKind::Info, "Imported 12 files from your Music folder");
    toast_error(
        "Couldn't play “Midnight City”: the file is missing or can't be read. Check that the drive "
        "holding your music is connected, then try again.");
    // Moves the test's time on by a second, so the pictures show the toasts after they have come
    // in and not on their way.
    h.advance(1000ms);
    check = [this](bool dark) {
        const auto cards = h.find_all(by_class("toast"));
        // Two push_toast() calls and one toast_error() make three cards. The assertion also guards
        // the index 2 used next.
        ASSERT_EQ(cards.size(), 3u);
        const QRectF last = h.rect(cards[2]);
        // The point is in the middle of the card's width and 3 px above its bottom edge, below the
        // text, so it shows the card's own background and not a letter.
        EXPECT_EQ(h.pixel(last.center().x(), last.bottom() - 3), dark ? QColor(0x18, 0x17, 0x1f) : QColor(Qt::white));
    };
    save("toasts");
}

TEST_F(Pictures, destructive_confirmation_dialog) {
    mount_window(sample_page);
    // The confirm action is empty because nothing in this test presses the button; the dialog just
    // has to be open while the pictures are taken.
    open_dialog(dialog_request(tr("history.clear_title"), tr("history.clear_body"), tr("history.clear"),
                               ConfirmLook::Destructive, [] {}));
    // Pushed after the dialog is opened, so both are on screen at once in the pictures.
    push_toast(ToastKind::Info, "Toasts stay above an open dialog");
    h.advance(1000ms);
    check = [this](bool dark) {
        const QRectF panel = h.rect(h.find(by_test_id("dialog-panel")));
        // 6 px in from the left edge at half the height lies in the panel's margin, clear of its
        // text and buttons, so the pixel is the panel's background.
        EXPECT_EQ(h.pixel(panel.left() + 6, panel.center().y()), dark ? QColor(0x18, 0x17, 0x1f) : QColor(Qt::white));
        // The scrim darkens the page around the panel.
        const QColor page = h.pixel(1150, 20);
        // The point (1150, 20) lies above the page's content, which starts 36 px down, so it shows
        // the bare background under the scrim. Lightness runs from 0 to 255. In the dark
        // appearance the limit of 10 is well under the panel's own 27, the mean of 0x1f and 0x17;
        // in the light one, 200 compares with the panel's 255.
        EXPECT_LT(page.lightness(), dark ? 10 : 200);
    };
    // Called last because save() uses the `check` set above, once per appearance.
    save("dialog");
}

}  // namespace
}  // namespace tolvex::kit
