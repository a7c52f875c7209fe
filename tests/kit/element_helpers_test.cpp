// The building steps: text properties as one reactive handle whatever the caller holds, and press
// handlers that only controls take, that run only for a plain press and only while their owner lives.

#include "kit/controls/element_helpers.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "kit/controls/button_style.h"
#include "kit/controls/icon.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::kit {
namespace {

namespace fw = framework;
using fw::ui::PressEvent;

// PressKinds below derives from this fixture, so its parameterised cases get the same small window
// as the plain tests.
class ElementHelpers : public testing::UiTest {
protected:
    ElementHelpers() : UiTest({.width = 300, .height = 200}) {}
};

TEST_F(ElementHelpers, a_fixed_label_is_a_signal_and_a_closure_a_memo_that_wakes_readers_only_on_new_text) {
    // The `derived` flag tells the two sorts of handle apart: false for a fixed text held in a
    // signal, true for a memo over a closure.
    const ReactiveHandle fixed = into_reactive_value("Play");
    EXPECT_FALSE(fixed.derived);
    EXPECT_EQ(fixed.text(), "Play");
    EXPECT_EQ(into_reactive_value(std::nullopt).get(), std::nullopt);
    EXPECT_EQ(into_reactive_value(std::make_shared<const std::string>("Shared")).text(), "Shared");

    auto count = fw::reactive::create_signal(3);
    // The closure reads `count` with a tracked get(), so each set() makes the memo compute again,
    // but readers wake only if the text differs. Going from 3 to 4 gives "songs" twice and wakes
    // nobody; going to 1 gives "song" and wakes the effect.
    const ReactiveHandle derived =
        into_reactive_value([count]() -> TextValue { return count.get() > 1 ? "songs" : "song"; });
    EXPECT_TRUE(derived.derived);
    int wakes = 0;
    // An effect runs once as it is created, which is why `wakes` stands at 1 before `count` has
    // changed.
    fw::reactive::create_effect([&] {
        (void)derived.get();
        ++wakes;
    });
    EXPECT_EQ(wakes, 1);
    count.set(4);  // still "songs"
    EXPECT_EQ(wakes, 1);
    count.set(1);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(derived.text(), "song");
}

TEST_F(ElementHelpers, a_press_handler_on_a_text_or_an_icon_is_dropped) {
    int runs = 0;
    fw::ui::Element label = fw::ui::text("Play");
    fw::ui::Element returned = on_press(label, [&] { ++runs; });
    EXPECT_EQ(returned, label);
    // dispatch() returns how many listeners the event reached. Checking for 0 says more than
    // `runs` staying 0, because a listener that ignored the press would still be counted.
    EXPECT_EQ(returned.dispatch(PressEvent{}), 0u) << "no listener was attached";
    fw::ui::Element icon = icon_element(Icon::Play, 14);
    EXPECT_EQ(on_press(icon, [&] { ++runs; }).dispatch(PressEvent{}), 0u);
    EXPECT_EQ(runs, 0);
}

struct PressKindCase {
    const char* name;
    std::uint8_t kind;
    int runs;
};

// In the last case 7 is neither of the two accepted kinds: the listener is reached, so dispatch()
// still gives 1, yet the action does not run.
const PressKindCase PRESS_KINDS[] = {
    {"a_pointer_press_runs_the_action", PLAIN_PRESS_KIND, 1},
    {"keyboard_activation_runs_the_action", KEYBOARD_PRESS_KIND, 1},
    {"another_kind_reaches_the_listener_but_not_the_action", 7, 0},
};

class PressKinds : public ElementHelpers, public ::testing::WithParamInterface<PressKindCase> {};

TEST_P(PressKinds, on_a_button) {
    int runs = 0;
    fw::ui::Element button =
        on_press(button_style(ButtonVariant::Ghost, ControlSize::Small, ControlShape::Pill), [&] { ++runs; });
    PressEvent event;
    event.kind = GetParam().kind;
    EXPECT_EQ(button.dispatch(event), 1u);
    EXPECT_EQ(runs, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(ElementHelpers, PressKinds, ::testing::ValuesIn(PRESS_KINDS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementHelpers, a_handler_runs_under_the_owner_of_the_view_and_not_after_it_is_gone) {
    const fw::reactive::Owner view = fw::reactive::create_child_owner();
    fw::reactive::Owner seen;
    int runs = 0;
    // press_handler() has to be called inside with_owner(), since it takes the owner current at
    // that moment. The dispatches below happen outside it, and `seen` still equals `view`.
    const PressHandler handler = fw::reactive::with_owner(view, [&] {
        return press_handler([&] {
            seen = fw::reactive::current_owner();
            ++runs;
        });
    });
    fw::ui::Element button = on_press(fw::ui::box(), handler);
    button.dispatch(PressEvent{});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, view);
    view.dispose();
    // The listener is still on the button. It is the disposed owner that keeps the action from
    // running, so `runs` stays at 1.
    button.dispatch(PressEvent{});
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tolvex::kit
