// The toast queue and its layer: at most three, a fourth pushes the oldest out without disturbing the
// others; 4 s for success and info, 6 s for errors on the fake clock; the dismiss button; a toast with no
// host is only logged; texts are plain text; the stack's place and the card's width and line limit.

#include "framework/reactive/effect.h"
#include "framework/ui/element/element_store.h"
#include "kit/controls/element_helpers.h"
#include "kit/toast/toast_host.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace tolvex::kit {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using fw::log::Level;
using fw::log::Record;
using fw::testing::by_class;
using fw::testing::by_label;
using fw::testing::by_text;
using fw::ui::Element;
using fw::ui::PressEvent;

// Checks the toast queue from both ends: the list in toast_host, read through ids(), and the cards
// that the mounted window draws from it, read through cards() and card_of(). A test mounts the
// window, pushes toasts, lets the harness settle or advances its fake clock, then compares the two
// views and the captured log. toast_host is assigned only in mount_window(), so the list is read
// after mounting. Ids start at 1 in each test, which lets the expected lists be written out.
class Toasts : public testing::UiTest {
protected:
    std::vector<std::uint64_t> ids() const {
        const ToastList list = toast_host.toasts.get_untracked();
        std::vector<std::uint64_t> out;
        for (const Toast& toast : *list)
            out.push_back(toast.id);
        return out;
    }
    std::vector<Element> cards() { return h.find_all(by_class("toast")); }
    // Needs a text that exactly one element shows: with equal toasts the count is 2, no card
    // matches and the test fails. The failure is recorded with ADD_FAILURE because the fatal gtest
    // macros work only in functions that return void; the caller goes on with an empty Element.
    Element card_of(const std::string& text) {
        for (Element card : cards())
            if (h.find_all(by_text(text)).size() == 1 && is_inside(h.find(by_text(text)), card))
                return card;
        ADD_FAILURE() << "no card shows " << text;
        return {};
    }
    // Climbs the parent ids from the element until it meets the ancestor or runs out of parents.
    // The walk starts at the element itself, so an element counts as inside itself.
    static bool is_inside(Element element, Element ancestor) {
        auto& store = fw::ui::ElementStore::current();
        for (fw::ui::ElementId id = element.id(); id.is_valid(); id = store.node(id).parent)
            if (id == ancestor.id())
                return true;
        return false;
    }
    Record toast_warning(const std::string& text) const { return {Level::Warn, std::string(TOAST_LOG_TARGET), text}; }
};

TEST_F(Toasts, a_fourth_toast_removes_the_oldest_and_leaves_the_others_their_cards_and_time) {
    mount_window();
    push_toast(ToastKind::Success, "Theme saved");
    // Gives the first toast a head start of one second, so that its closing time (4 s) differs
    // from that of the others (5 s).
    h.advance(1000ms);
    push_toast(ToastKind::Info, "Two");
    push_toast(ToastKind::Info, "Three");
    h.settle();
    ASSERT_EQ(cards().size(), 3u);
    // The handles are taken before the fourth push, so the later comparisons tell a card that
    // stayed from one rebuilt with the same text.
    const Element second = card_of("Two");
    const Element third = card_of("Three");

    push_toast(ToastKind::Success, "Four");
    h.settle();
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 3, 4}));
    EXPECT_FALSE(h.find_first(by_text("Theme saved")).has_value()) << "removed at once, without an exit motion";
    EXPECT_EQ(card_of("Two"), second);
    EXPECT_EQ(card_of("Three"), third);

    // "Two", "Three" and "Four" were shown at 1 s: they close at 5 s; the first one's timer, cancelled
    // with its card, changes nothing when its time (4 s) comes.
    h.advance(3999ms);
    // The clock stands at 1000 + 3999 = 4999 ms, past the first toast's time and 1 ms short of the
    // others'.
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 3, 4}));
    h.advance(1ms);
    EXPECT_TRUE(ids().empty());
    EXPECT_TRUE(cards().empty());
}

// One row of the display time test. The name becomes part of the gtest name, so it must be unique
// and hold only letters, digits and underscores.
struct DisplayCase {
    const char* name;
    ToastKind kind;
    std::chrono::milliseconds stays;
};

const DisplayCase DISPLAY_TIMES[] = {
    {"success_4_s", ToastKind::Success, 4000ms},
    {"info_4_s", ToastKind::Info, 4000ms},
    {"error_6_s", ToastKind::Error, 6000ms},
};

// WithParamInterface adds only the parameter, as Toasts already brings the gtest base class. The
// leading :: is needed because plain testing means tolvex::kit::testing here.
class ToastDisplay : public Toasts, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ToastDisplay, closes_by_itself_after_its_time_on_the_fake_clock) {
    mount_window();
    push_toast(GetParam().kind, "Notice");
    h.settle();
    const Element card = h.find(by_class("toast"));
    card.set_state(fw::ui::State::Hover, true);  // resting the pointer on it delays nothing
    // Stops 1 ms early, at 3999 ms for success and info and 5999 ms for an error, so the next step
    // pins the exact moment of closing.
    h.advance(GetParam().stays - 1ms);
    EXPECT_EQ(ids().size(), 1u);
    h.advance(1ms);
    EXPECT_TRUE(ids().empty());
    EXPECT_TRUE(cards().empty());
}

INSTANTIATE_TEST_SUITE_P(Toasts, ToastDisplay, ::testing::ValuesIn(DISPLAY_TIMES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Toasts, a_card_enters_with_a_fade_and_a_grow_unless_motion_is_reduced) {
    mount_window();
    push_toast(ToastKind::Info, "Moving");
    h.settle();
    const auto& entering = h.style_of(h.find(by_class("toast")));
    EXPECT_LT(entering.opacity, 0.5f);
    EXPECT_LT(entering.scale, 0.96f);
    h.advance(400ms);  // the 360 ms motion and the frame after its end
    EXPECT_EQ(h.style_of(h.find(by_class("toast"))).opacity, 1.0f);
    EXPECT_EQ(h.style_of(h.find(by_class("toast"))).scale, 1.0f);

    // Set before the push, since the card's entrance is what it must suppress.
    set_reduced_motion(true);
    push_toast(ToastKind::Info, "Still");
    h.settle();
    // "Moving" is only 400 ms old and still shown, so the new card is looked up by its text and
    // not by the class.
    const Element still = card_of("Still");
    EXPECT_EQ(h.style_of(still).opacity, 1.0f);
    EXPECT_EQ(h.style_of(still).scale, 1.0f);
}

TEST_F(Toasts, before_the_host_exists_a_toast_is_only_logged_as_a_warning) {
    push_toast(ToastKind::Info, "Imported 3 files");
    toast_error("Could not play this song");
    // Each push without a host writes one warning, and toast_error writes one of its own besides,
    // so the error appears twice.
    EXPECT_EQ(warnings_of(TOAST_LOG_TARGET),
              (std::vector{toast_warning("Imported 3 files"), toast_warning("Could not play this song"),
                           toast_warning("Could not play this song")}));
    mount_window();
    EXPECT_TRUE(cards().empty()) << "nothing was kept for later";
    EXPECT_EQ(ids(), std::vector<std::uint64_t>{});
}

TEST_F(Toasts, with_a_host_an_error_is_logged_once_and_shown) {
    mount_window();
    toast_error("Could not play this song");
    h.settle();
    EXPECT_EQ(warnings_of(TOAST_LOG_TARGET), (std::vector{toast_warning("Could not play this song")}));
    EXPECT_EQ(cards().size(), 1u);
    push_toast(ToastKind::Success, "Saved");
    EXPECT_EQ(warnings_of(TOAST_LOG_TARGET).size(), 1u) << "other kinds are not logged";
}

TEST_F(Toasts, another_thread_finds_no_host_and_only_logs) {
    mount_window();
    // Joined before the checks, so the worker's record is complete when the log is read.
    std::thread([] { push_toast(ToastKind::Info, "From a worker"); }).join();
    EXPECT_EQ(warnings_of(TOAST_LOG_TARGET), (std::vector{toast_warning("From a worker")}));
    EXPECT_TRUE(ids().empty());
}

TEST_F(Toasts, the_dismiss_button_removes_only_its_toast_and_a_second_dismissal_notifies_nobody) {
    mount_window();
    push_toast(ToastKind::Info, "One");
    push_toast(ToastKind::Info, "One");
    push_toast(ToastKind::Info, "Three");
    h.settle();
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{1, 2, 3})) << "equal toasts are two toasts";
    const Element third = card_of("Three");
    const auto dismiss_buttons = h.find_all(by_label("Dismiss"));
    ASSERT_EQ(dismiss_buttons.size(), 3u);
    // The buttons come in the order of the toasts, so index 1 belongs to id 2, the second of the
    // two equal ones.
    dismiss_buttons[1].dispatch(PressEvent{});
    h.settle();
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(card_of("Three"), third);

    int wakes = 0;
    const auto toasts = toast_host.toasts;
    // The effect runs once when created, and its get() subscribes it to the list. The count of 1
    // below is that first run: dismissing id 2, already gone, or id 99, never given, must not wake
    // it.
    fw::reactive::create_effect([&] {
        (void)toasts.get();
        ++wakes;
    });
    dismiss_toast(toasts, 2);
    dismiss_toast(toasts, 99);
    EXPECT_EQ(wakes, 1);
    // Ids keep rising after removals.
    push_toast(ToastKind::Info, "Four");
    EXPECT_EQ(ids(), (std::vector<std::uint64_t>{1, 3, 4}));
}

// Tests of the whole program see the toasts only in its log: each one's coming and going is a debug
// line, also for the oldest toast that a fourth one pushes out.
TEST_F(Toasts, coming_and_going_are_logged_at_debug_level) {
    mount_window();
    for (const char* text : {"One", "Two", "Three", "Four"})
        push_toast(ToastKind::Info, text);
    // Id 1 has already been pushed out by "Four", so this is the second removal; 2 and 4 stay and
    // write no "gone" line. The clock does not move, so no toast closes by time.
    dismiss_toast(toast_host.toasts, 3);
    std::vector<std::string> lines;
    for (const Record& record : records_of(TOAST_LOG_TARGET))
        if (record.level == Level::Debug)
            lines.push_back(record.message);
    EXPECT_EQ(lines, (std::vector<std::string>{"toast shown: 1", "toast shown: 2", "toast shown: 3", "toast shown: 4",
                                               "toast gone: 1", "toast gone: 3"}));
}

TEST_F(Toasts, a_text_is_drawn_as_plain_text) {
    mount_window();
    const std::string markup = "<b>Night</b> & <i>Day</i>.mp3 could not be read";
    push_toast(ToastKind::Error, markup);
    h.settle();
    EXPECT_TRUE(h.find_first(by_text(markup)).has_value());
}

TEST_F(Toasts, the_stack_stands_112_px_above_the_bottom_centred_oldest_on_top) {
    mount_window();
    push_toast(ToastKind::Success, "Short");
    // Each replace swaps one character for a space, which leaves runs of 100, 149, 149 and 199
    // letters: far more text than three lines of a card can hold.
    push_toast(ToastKind::Info, std::string(600, 'w').replace(100, 1, " ").replace(250, 1, " ").replace(400, 1, " ") +
                                    " and more words that go on and on to need a fourth line at least");
    h.advance(400ms);  // past the entrance motion, whose scale would shrink the boxes
    const auto stack = cards();
    ASSERT_EQ(stack.size(), 2u);
    const QRectF short_card = h.rect(stack[0]);
    const QRectF long_card = h.rect(stack[1]);
    EXPECT_LT(short_card.bottom(), long_card.top()) << "the oldest is on top";
    // The window is 1200 by 800, so the lowest card ends at 688 and both cards are centred on x =
    // 600.
    EXPECT_NEAR(long_card.bottom(), 800 - 112, 0.5);
    EXPECT_NEAR(long_card.width(), 520, 0.5);
    // The short card shows that 520 is an upper limit and not a fixed width.
    EXPECT_LT(short_card.width(), 520);
    EXPECT_NEAR(short_card.center().x(), 600, 0.5);
    EXPECT_NEAR(long_card.center().x(), 600, 0.5);
    const fw::ui::ComputedStyle& text_style = h.style_of(h.find(by_text("Short")));
    EXPECT_EQ(text_style.text.size, 13.0f);
    // Three lines of 20 px and 8 px twice make 76 px; a fourth line would need 96.
    EXPECT_LE(long_card.height(), 8 + 8 + 3 * 20) << "at most three lines of 13 px text";
}

TEST_F(Toasts, a_theme_change_recolours_the_cards_in_place) {
    mount_window();
    push_toast(ToastKind::Error, "Failed");
    h.settle();
    const Element card = h.find(by_class("toast"));
    EXPECT_EQ(h.style_of(card).background.hex(), "#ffffffff");
    EXPECT_EQ(h.style_of(card).radii[0], 12.0f);
    // A changed copy of the installed theme, so only the popover colour and the radius differ from
    // the values checked above.
    fw::ui::Theme next = *fw::ui::current_theme_untracked();
    next.set_colour("popover", fw::ui::ThemeColor::same(fw::ui::Rgba::from_rgb(0x202020)));
    next.set_number("radius", 4);
    fw::ui::install_theme(next);
    EXPECT_EQ(h.style_of(card).background.hex(), "#202020ff");
    EXPECT_EQ(h.style_of(card).radii[0], 4.0f);
    EXPECT_EQ(cards().front(), card) << "not rebuilt";
    // The edited theme stays installed, and the same card handle must now show the dark border
    // colour.
    fw::ui::set_appearance(fw::ui::AppearanceSetting::Dark);
    EXPECT_EQ(h.style_of(card).border_colour[fw::ui::layout::Edge::Top].hex(), "#25232fff");
}

TEST_F(Toasts, presses_beside_the_cards_reach_the_page_and_the_dismiss_button_takes_its_own) {
    int page_presses = 0;
    // The page fills the window beneath the toast layer and counts each press that gets through to
    // it.
    mount_window([&] { return on_press(fw::ui::box(fw::ui::style().grow(1)), [&] { ++page_presses; }); });
    push_toast(ToastKind::Info, "Short");
    // Lets the entrance end, so the card's box has its final size, while the toast is still far
    // from its 4 s.
    h.advance(400ms);
    const QRectF card = h.rect(h.find(by_class("toast")));
    // The point lies level with the card but 40 px to its left, where a toast layer that caught
    // presses across its whole width would keep this one from the page.
    h.press(QPointF(card.left() - 40, card.center().y()));
    EXPECT_EQ(page_presses, 1);
    h.press(h.find(by_label("Dismiss")));
    EXPECT_TRUE(ids().empty());
    // Still 1, so the press on the button was not passed on to the page beneath.
    EXPECT_EQ(page_presses, 1);
}

}  // namespace
}  // namespace tolvex::kit
