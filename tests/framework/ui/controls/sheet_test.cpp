// Sheet: shows docked to the bottom edge over a backdrop while its open flag holds; Escape, a backdrop
// press and a swipe down past the threshold each report a close (the page sees neither the key nor the
// press); a short swipe glides back; a close the props forbid does not happen; a sheet without a flag
// of its own keeps its state.

#include "framework/ui/controls/sheet.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/keys/key_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;
using namespace std::chrono_literals;

// Mounts one sheet on a 400 by 600 page and checks what opens it, what closes it and what leaks
// through to the page. The page owns the open flag: the sheet reads it, and a change the sheet
// asks for comes back through a callback that records it and writes the flag. The closing gestures
// run from a table that pairs each gesture with the props that allow or forbid it. The last test
// drops the flag and lets the sheet hold its own state.
struct SheetPage {
    reactive::Signal<bool> flag;
    std::vector<bool> reported;
    int page_presses = 0;
    int page_escapes = 0;

    // Overwrites open and on_open_change in the props it is given, so a caller can vary only the
    // other settings. The handlers capture this, so the page must outlive the mounted tree; the
    // tests declare it before mounting.
    Element build(SheetProps props) {
        flag = reactive::create_signal(false);
        on_key("escape", [this] { ++page_escapes; });
        props.open = [f = flag] { return f.get(); };
        // The record comes before the write, so a requested close is both counted and carried out.
        // Without the write the flag would stay true and the sheet would remain open.
        props.on_open_change = [this](bool now) {
            reported.push_back(now);
            flag.set(now);
        };
        Sheet more = sheet(std::move(props));
        more.child(box(style().height(200)).test_id("entries").child(text(std::string("Settings"))));
        return box(style().size(400, 600))
            .on<PressEvent>([this](const PressEvent&) { ++page_presses; })
            .child(more.element());
    }
};

bool is_shown(Harness& h) {
    return h.find_first(by_test_id("sheet")).has_value();
}

TEST(Sheet, shows_docked_to_the_bottom_over_its_backdrop_while_its_flag_holds) {
    Harness h({.width = 400, .height = 600});
    SheetPage page;
    h.mount([&] { return page.build({}); });
    EXPECT_FALSE(is_shown(h));
    page.flag.set(true);
    h.settle();
    ASSERT_TRUE(is_shown(h));
    const QRectF panel = h.rect(h.find(by_test_id("sheet")));
    // The 200 px of content sets the panel's height, so in a 600 px window it spans 400 to 600 at
    // full width.
    EXPECT_EQ(panel, QRectF(0, 400, 400, 200));
    EXPECT_EQ(h.rect(h.find(by_test_id("sheet-backdrop"))), QRectF(0, 0, 400, 600));
    // Opening by the flag is the caller's own change, so it is not reported back.
    EXPECT_TRUE(page.reported.empty());
    page.flag.set(false);
    h.settle();
    EXPECT_FALSE(is_shown(h));
}

enum class Gesture { Escape, BackdropPress, LongSwipeDown };

struct CloseCase {
    const char* name;
    Gesture gesture;
    SheetProps props;
    bool closes;
};

// Turns off just the way of closing under test and leaves the other two on, so a forbidden row
// shows that its own prop is what blocks the close.
SheetProps without(Gesture gesture) {
    SheetProps props;
    props.closes_on_escape = gesture != Gesture::Escape;
    props.closes_on_backdrop_press = gesture != Gesture::BackdropPress;
    props.closes_on_swipe = gesture != Gesture::LongSwipeDown;
    return props;
}

// Each gesture appears twice, once with default props and once with its own prop off, so the same
// input gives opposite outcomes.
const CloseCase CLOSE_CASES[] = {
    {"escape_closes", Gesture::Escape, {}, true},
    {"a_backdrop_press_closes", Gesture::BackdropPress, {}, true},
    {"a_long_swipe_down_closes", Gesture::LongSwipeDown, {}, true},
    {"escape_is_taken_but_does_not_close_when_turned_off", Gesture::Escape, without(Gesture::Escape), false},
    {"a_backdrop_press_does_not_close_when_turned_off", Gesture::BackdropPress, without(Gesture::BackdropPress), false},
    {"a_swipe_does_not_close_when_turned_off", Gesture::LongSwipeDown, without(Gesture::LongSwipeDown), false},
};

class SheetClosing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(SheetClosing, closes_as_its_props_allow_and_the_page_sees_nothing) {
    const CloseCase& row = GetParam();
    Harness h({.width = 400, .height = 600});
    SheetPage page;
    h.mount([&] { return page.build(row.props); });
    page.flag.set(true);
    h.settle();
    switch (row.gesture) {
        case Gesture::Escape:
            h.key("escape");
            break;
        case Gesture::BackdropPress:
            h.press(QPointF(200, 100));
            break;
        case Gesture::LongSwipeDown:
            // Starts 20 px below the panel's top edge at 400, so the press lands on the sheet, and
            // travels 20 px more than the closing threshold.
            h.drag(QPointF(200, 420), QPointF(200, 420 + SHEET_SWIPE_CLOSE_PX + 20));
            break;
    }
    h.settle();
    EXPECT_EQ(is_shown(h), !row.closes);
    // A forbidden close must not even be reported: the list stays empty, where an allowed one
    // holds a single false.
    EXPECT_EQ(page.reported, row.closes ? std::vector<bool>{false} : std::vector<bool>{});
    // Checked for the forbidden rows too: a sheet that refuses to close still keeps the key and
    // the press from the page.
    EXPECT_EQ(page.page_escapes, 0);
    EXPECT_EQ(page.page_presses, 0);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sheet, SheetClosing, ::testing::ValuesIn(CLOSE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sheet, a_short_swipe_glides_back_and_keeps_it_open) {
    Harness h({.width = 400, .height = 600});
    h.animations();
    SheetPage page;
    h.mount([&] { return page.build({}); });
    page.flag.set(true);
    h.settle();
    const Element panel = h.find(by_test_id("sheet"));
    h.pointer_down(QPointF(200, 420));
    h.pointer_move(QPointF(200, 440));
    h.pointer_move(QPointF(200, 450));
    // The pointer has gone from 420 to 450, so the top edge has moved 30 px down from 400.
    EXPECT_EQ(h.rect(panel).top(), 430);  // follows the pointer
    h.pointer_up(QPointF(200, 450));
    // Gives the glide time to end before the resting position is read.
    h.advance(400ms);
    EXPECT_TRUE(is_shown(h));
    EXPECT_EQ(h.rect(panel).top(), 400);
    EXPECT_TRUE(page.reported.empty());
}

TEST(Sheet, a_sheet_without_a_flag_keeps_its_own_state) {
    Harness h({.width = 400, .height = 600});
    std::optional<Sheet> kept;
    h.mount([&] {
        Sheet s = sheet();
        s.child(box(style().height(100)));
        // The copy is taken out of the mount callback so that the test can open and query the same
        // sheet afterwards.
        kept = s;
        return box().child(s.element());
    });
    kept->open();
    h.settle();
    EXPECT_TRUE(is_shown(h));
    h.key("escape");
    EXPECT_FALSE(is_shown(h));
    EXPECT_FALSE(kept->is_open());
}

}  // namespace
