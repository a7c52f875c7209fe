// Pointer input on a skin's objects: slider maths and the requests sliders make (on a bare engine), and
// the handlers on a mounted skin: clicks, a press that leaves before its release, context menus, double
// presses and their actions, and slider drags that reach the settings, with a recorder script listening.

#include "pages/modern/object_pointer.h"

#include "modern_host_fixture.h"
#include "support/image_bytes.h"
#include "support/wal/skin_fixture.h"
#include "wal/engine/core/script_loader.h"
#include "wal/engine/core/value_assign.h"

#include <QImage>

#include <cmath>
#include <limits>

namespace tolvex::pages::testing {
namespace pointer_tests {

namespace engine = wal::engine;
namespace fw = framework;
using engine::EngineAction;
using engine::ParamList;
using modern::ModernHostState;
using modern::SliderStep;
using Kind = engine::EngineActionKind;
using fw::ui::HoverEvent;
using fw::ui::PanEvent;
using fw::ui::PointerEvent;

// Feeds the not-a-number rows. Comparing NaN with < or >= is false, so a bounds check that only
// looks for "too small" or "too large" would let it pass as an ordinary position.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Converting a float that does not fit, or NaN, to a 32-bit integer is undefined in C++, so the
// range has to be settled before the conversion. Truncation differs from rounding down only below
// zero: -3.7 gives -3, not -4.
TEST(WindowCoordinates, truncate_toward_zero_and_saturate) {
    const struct {
        float value;
        std::int32_t coordinate;
    } cases[] = {
        {-3.7f, -3},
        {12.9f, 12},
        {0.0f, 0},
        {NaN, 0},
        {1e20f, std::numeric_limits<std::int32_t>::max()},
        {-1e20f, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modern::window_coordinate(c.value), c.coordinate) << c.value;
}

TEST(ReleasePlaces, lie_within_the_view_rectangle_and_nan_lies_outside) {
    wal::views::ObjectView view;
    view.rect = {7, 9, 20, 10};
    const struct {
        float x;
        float y;
        modern::ReleasePlace place;
    } cases[] = {
        {0, 0, modern::ReleasePlace::Inside},      {19.9f, 9.9f, modern::ReleasePlace::Inside},
        {20, 5, modern::ReleasePlace::Outside},    {5, 10, modern::ReleasePlace::Outside},
        {-0.1f, 0, modern::ReleasePlace::Outside}, {NaN, 5, modern::ReleasePlace::Outside},
        {5, NaN, modern::ReleasePlace::Outside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modern::release_place(view, c.x, c.y), c.place) << c.x << ", " << c.y;
}

// Turns queued actions into their texts, in queue order, so that a failed comparison prints
// readable lines. Two actions count as equal here when their texts are equal.
std::vector<std::string> action_texts(const std::vector<EngineAction>& actions) {
    std::vector<std::string> texts;
    for (const EngineAction& action : actions)
        texts.push_back(engine::engine_action_text(action));
    return texts;
}

// Runs the slider functions on an engine with no mounted host, so the tests can look straight at
// its records, its action queue and its player snapshot.
class SliderPointer : public engine::SkinFixture {
protected:
    // The thumb's size enters the slider maths: half of it lies on each side of the pointer, which
    // leaves a 100 wide slider 90 units of travel, from 5 to 95.
    SliderPointer() { skin.bitmaps["thumb"] = {10, 10}; }

    // Adds a new slider under the root on each call and writes its rectangle by hand, because the
    // width, height and thumb together decide how far the thumb can travel.
    std::uint32_t slider(ParamList params, std::int32_t w, std::int32_t h) {
        const std::uint32_t id = object(root, engine::WidgetKind::Slider, std::move(params), "Slider");
        engine::gui_record(engine, id)->rect = {0, 0, w, h};
        return id;
    }

    // As a member initializer this runs after the base fixture is built but before the constructor
    // body registers the thumb bitmap.
    std::uint32_t root = layout();
};

// The pointer marks the thumb's centre. At x 50 the thumb has gone 45 of its 90 units, and 45 / 90
// * 255 = 127.5 rounds to 128. A slider exactly as wide as its thumb has no travel and is treated
// as having one unit, so 5.5 gives 0.5 / 1 * 255, again 128. The full 32-bit range spans more than
// an int32 can hold, so low to high has to be worked out in a wider type.
TEST_F(SliderPointer, the_thumb_centre_follows_the_pointer_within_the_range) {
    const ParamList volume{{"action", "volume"}, {"thumb", "thumb"}};
    const ParamList vertical{{"action", "volume"}, {"thumb", "thumb"}, {"orientation", "Vertical"}};
    const struct {
        const char* what;
        ParamList params;
        std::int32_t w, h;
        float x, y;
        std::int32_t value;
    } cases[] = {
        {"left end", volume, 100, 10, 5, 5, 0},
        {"right end", volume, 100, 10, 95, 5, 255},
        {"middle rounds half away from zero", volume, 100, 10, 50, 5, 128},
        {"past the left", volume, 100, 10, -40, 5, 0},
        {"nan", volume, 100, 10, NaN, 5, 0},
        {"vertical top is high", vertical, 10, 100, 5, 0, 255},
        {"vertical bottom is low", vertical, 10, 100, 5, 100, 0},
        {"as wide as its thumb: past half plus one", volume, 10, 10, 6, 5, 255},
        {"as wide as its thumb: between", volume, 10, 10, 5.5f, 5, 128},
        {"seek", {{"action", "seek"}}, 100, 10, 100, 5, 65535},
        {"pan middle", {{"action", "pan"}}, 100, 10, 50, 5, 0},
        {"low above high, far left", {{"low", "100"}, {"high", "0"}}, 100, 10, 0, 5, 100},
        {"low above high, far right", {{"low", "100"}, {"high", "0"}}, 100, 10, 100, 5, 0},
        {"low equals high", {{"low", "7"}, {"high", "7"}}, 100, 10, 80, 5, 7},
        {"whole 32-bit range, far right",
         {{"low", "-2147483648"}, {"high", "2147483647"}},
         100,
         10,
         100,
         5,
         std::numeric_limits<std::int32_t>::max()},
        {"whole 32-bit range, far left",
         {{"low", "-2147483648"}, {"high", "2147483647"}},
         100,
         10,
         0,
         5,
         std::numeric_limits<std::int32_t>::min()},
        {"hostile width", {{"action", "volume"}}, std::numeric_limits<std::int32_t>::max(), 10, 1e9f, 5, 119},
    };
    // Every row makes its own slider, so no position carries over from the row before. The slider
    // without a thumb travels its whole width, which is why seek reaches 65535 at x 100 and not at
    // 95.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t id = slider(c.params, c.w, c.h);
        // The result is a distance from the low end, not a position. For pan, x 50 of 100 gives
        // 127 of 254, and applying it to the low end of -127 yields 0.
        const auto offset = modern::slider_pointer_offset(engine, id, c.x, c.y);
        // The offset is dereferenced on the next line, so an empty one has to end the test here.
        ASSERT_TRUE(offset);
        modern::apply_slider_offset(engine, id, *offset, SliderStep::Moving);
        EXPECT_EQ(engine::gui_record(engine, id)->position, c.value);
    }
    // An id without an object yields no offset instead of a made-up one.
    EXPECT_FALSE(modern::slider_pointer_offset(engine, 9999, 5, 5));
}

// Follows one offset through everything it touches: the position, the script events, the action
// queue and the player snapshot. Equalizer sliders start at -127, so offset 177 is position 50.
// Seek queues only on the final step: 32768 of 65535 over 200,000 ms is 100,001.5, cut to 100,001.
// An offset of 9000 is held to the top of the default range, 255.
TEST_F(SliderPointer, a_slider_raises_its_position_and_queues_what_its_action_names) {
    // The inner lambda captures the number by value because it is called from the table long after
    // this outer call has returned.
    const auto volume_is = [](std::int32_t v) {
        return [v](const engine::PlayerSnapshot& s) { return s.volume == v; };
    };
    // The skin counts equalizer bands from 1 and the snapshot from 0, so param "3" lands in index
    // 2. Params 0 and 11 fall outside the ten bands: the slider still moves and raises its event,
    // but nothing is queued.
    const auto band2_is = [](std::int32_t v) {
        return [v](const engine::PlayerSnapshot& s) { return s.eq_bands[2] == v; };
    };
    // Compares the whole snapshot with the state the loop sets up for each row, so the length here
    // must stay equal to the one assigned there. The preamp and final seek rows use it too: they
    // queue an action and leave the snapshot alone.
    const auto unchanged = [](const engine::PlayerSnapshot& s) {
        auto expected = engine::initial_player_snapshot();
        expected.length_ms = 200'000;
        return s == expected;
    };
    const struct {
        const char* what;
        ParamList params;
        std::int32_t offset;
        SliderStep step;
        std::vector<EngineAction> queued;
        std::string log;
        std::function<bool(const engine::PlayerSnapshot&)> snapshot;
    } cases[] = {
        {"volume",
         {{"action", "Volume"}},
         128,
         SliderStep::Moving,
         {EngineAction::with_value(Kind::SetVolume, 128)},
         "onSetPosition(128) ",
         volume_is(128)},
        {"pan",
         {{"action", "pan"}},
         127,
         SliderStep::Moving,
         {EngineAction::with_value(Kind::SetPan, 0)},
         "onSetPosition(0) ",
         [](const auto& s) { return s.pan == 0; }},
        {"band 3 is index 2",
         {{"action", "eq_band"}, {"param", "3"}},
         177,
         SliderStep::Moving,
         {EngineAction::eq_band(2, 50)},
         "onSetPosition(50) ",
         band2_is(50)},
        {"band 0",
         {{"action", "eq_band"}, {"param", "0"}},
         177,
         SliderStep::Moving,
         {},
         "onSetPosition(50) ",
         unchanged},
        {"band 11",
         {{"action", "eq_band"}, {"param", "11"}},
         177,
         SliderStep::Moving,
         {},
         "onSetPosition(50) ",
         unchanged},
        {"band without param",
         {{"action", "eq_band"}},
         177,
         SliderStep::Final,
         {},
         "onSetPosition(50) onSetFinalPosition(50) ",
         unchanged},
        {"preamp in mixed case",
         {{"action", "eq_band"}, {"param", "PreAmp"}},
         0,
         SliderStep::Moving,
         {EngineAction::with_value(Kind::SetEqPreamp, -127)},
         "onSetPosition(-127) ",
         unchanged},
        {"eq_preamp",
         {{"action", "eq_preamp"}},
         254,
         SliderStep::Moving,
         {EngineAction::with_value(Kind::SetEqPreamp, 127)},
         "onSetPosition(127) ",
         unchanged},
        {"seek while dragged", {{"action", "seek"}}, 32768, SliderStep::Moving, {}, "onSetPosition(32768) ", unchanged},
        {"seek at the end",
         {{"action", "seek"}},
         32768,
         SliderStep::Final,
         {EngineAction::with_value(Kind::Seek, 100'001)},
         "onSetPosition(32768) onSetFinalPosition(32768) ",
         unchanged},
        {"no action, out of range",
         {},
         9000,
         SliderStep::Final,
         {},
         "onSetPosition(255) onSetFinalPosition(255) ",
         unchanged},
    };
    // The rows share one engine, so the snapshot and the queue are put back before each slider is
    // moved. Otherwise an action or volume from an earlier row would show up in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.last_player = engine::initial_player_snapshot();
        engine.last_player.length_ms = 200'000;
        engine.pending_actions.clear();
        const std::uint32_t id = slider(c.params, 100, 10);
        // The recorder has to be attached before the offset is applied, or it would miss the
        // events. The number beside each event name is how many arguments the handler takes.
        const std::uint16_t recorder = record_events(id, {{"onSetPosition", 1}, {"onSetFinalPosition", 1}}, "Slider");
        modern::apply_slider_offset(engine, id, c.offset, c.step);
        EXPECT_EQ(action_texts(engine.pending_actions), action_texts(c.queued));
        EXPECT_EQ(log_of(recorder), c.log);
        EXPECT_TRUE(c.snapshot(engine.last_player));
        // The slider is marked as changed in every row, including those that queue no action,
        // since its position has moved all the same.
        EXPECT_TRUE(engine.changed.contains(id));
    }
}

// A PNG of one colour, for the skin's bitmaps.
std::string solid_png(int width, int height) {
    return tolvex::testing::solid_image_bytes(width, height, QColor(200, 40, 40));
}

// The main window holds a button, two layers whose double press toggles a window, and a volume slider.
constexpr const char* POINTER_SKIN =
    R"(<elements><bitmap id="thumb" file="thumb.png"/></elements>)"
    R"(<container id="Main" name="Main Window"><layout id="normal" w="120" h="40">)"
    R"(<button id="btn" x="0" y="0" w="20" h="10"/>)"
    R"(<layer id="split" x="30" y="0" w="20" h="10" dblclickaction="toggle;pl" dblclickparam="eq"/>)"
    R"(<layer id="whole" x="60" y="0" w="20" h="10" dblclickaction="toggle" dblclickparam="eq"/>)"
    R"(<slider id="vol" x="0" y="20" w="100" h="10" action="volume" thumb="thumb"/>)"
    R"(</layout></container>)"
    R"(<container id="eq"><layout id="eqlayout" w="60" h="30"/></container>)"
    R"(<container id="pl" default_visible="0"><layout id="pllayout" w="50" h="50"/></container>)";

// Mounts the skin in a real host and mostly calls the handlers directly with hand-made events,
// which gives exact control over positions, times and order.
class ObjectPointer : public ModernHostTest {
protected:
    // The bitmap is 10 by 10, so the volume slider, 100 wide, has its thumb centre running from x
    // 5 to x 95 as in the bare engine tests.
    ObjectPointer() { mount_host(modern_skin("pointer.wal", POINTER_SKIN, {{"thumb.png", solid_png(10, 10)}})); }

    // Copies the record while the host's state is at hand, so a test can inspect it afterwards
    // without holding a pointer into the engine.
    engine::GuiRecord record_of(std::uint32_t id) {
        engine::GuiRecord copy;
        on_host([&](ModernHostState& state) { copy = *engine::gui_record(state.engine, id); });
        return copy;
    }

    // The signal is created with the host as its owner, which ties its lifetime to the host rather
    // than to the calling test. The rectangle starts at 0,0 because release positions are relative
    // to the view anyway.
    modern::ObjectViewSignal view_of(std::int32_t w, std::int32_t h) {
        wal::views::ObjectView view;
        view.rect = {0, 0, w, h};
        return fw::reactive::with_owner(m_host, [&] { return fw::reactive::create_signal(view); });
    }

    // Sets the local and the window position to the same values. The time matters only to presses,
    // where the gap between two of them decides whether they form a double press.
    static PointerEvent pointer(PointerEvent::Phase phase, float x, float y, double time_ms = 0) {
        PointerEvent event;
        event.phase = phase;
        event.x = x;
        event.y = y;
        event.window_x = x;
        event.window_y = y;
        event.time_ms = time_ms;
        return event;
    }

    // The volume slider sits 20 below the window's top, so the window position is shifted by that
    // much: a local y of 5 is reported to scripts as 25.
    static PanEvent pan(PanEvent::Phase phase, float x, float y, bool has_position = true) {
        PanEvent event;
        event.phase = phase;
        event.x = x;
        event.y = y;
        event.window_x = x;
        event.window_y = 20 + y;
        event.has_position = has_position;
        return event;
    }
};

// A click is raised on release, after the up event, and only if the pointer stayed on the object
// throughout. Coming back before the release does not restore it. The second press of a double
// press is raised as a double click instead of a button down, and its release brings no second
// click.
TEST_F(ObjectPointer, a_click_needs_the_press_and_the_release_inside_without_leaving_between) {
    using Phase = PointerEvent::Phase;
    enum class Step { Enter, Leave, Down, DownLater, Up, UpOutside, Cancel, ContextMenu };
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::string log;
    } cases[] = {
        {"click",
         {Step::Enter, Step::Down, Step::Up},
         "onEnterArea() onLeftButtonDown(5,3) onLeftButtonUp(5,3) onLeftClick() "},
        {"press, leave, back, release",
         {Step::Enter, Step::Down, Step::Leave, Step::Enter, Step::Up},
         "onEnterArea() onLeftButtonDown(5,3) onLeaveArea() onEnterArea() onLeftButtonUp(5,3) "},
        {"release at the right edge",
         {Step::Enter, Step::Down, Step::UpOutside},
         "onEnterArea() onLeftButtonDown(5,3) onLeftButtonUp(20,3) "},
        {"cancelled",
         {Step::Enter, Step::Down, Step::Cancel},
         "onEnterArea() onLeftButtonDown(5,3) onLeftButtonUp(5,3) "},
        {"entering twice raises once",
         {Step::Enter, Step::Enter, Step::Leave, Step::Leave},
         "onEnterArea() onLeaveArea() "},
        {"double press",
         {Step::Down, Step::Up, Step::Down, Step::Up},
         "onLeftButtonDown(5,3) onLeftButtonUp(5,3) onLeftClick() onLeftButtonDblClk(5,3) onLeftButtonUp(5,3) "},
        {"two presses apart in time",
         {Step::Down, Step::Up, Step::DownLater, Step::Up},
         "onLeftButtonDown(5,3) onLeftButtonUp(5,3) onLeftClick() onLeftButtonDown(5,3) onLeftButtonUp(5,3) "
         "onLeftClick() "},
        {"context menu", {Step::ContextMenu}, "onRightButtonDown(0,0) onRightButtonUp(0,0) onRightClick() "},
    };
    const std::uint32_t button = object_named("btn");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint16_t recorder = record_on(button,
                                                 {{"onLeftButtonDown", 2},
                                                  {"onLeftButtonUp", 2},
                                                  {"onLeftButtonDblClk", 2},
                                                  {"onRightButtonDown", 2},
                                                  {"onRightButtonUp", 2},
                                                  {"onLeftClick", 0},
                                                  {"onRightClick", 0},
                                                  {"onEnterArea", 0},
                                                  {"onLeaveArea", 0}},
                                                 "Button");
        // The handlers are made afresh for each row. Rows reuse the press time 1000, yet the first
        // press of each is expected as a plain button down, not as the second half of a double
        // press.
        const auto press = modern::object_press_handler(button);
        const auto release = modern::object_release_handler(button, view_of(20, 10));
        const auto enter = modern::object_enter_handler(button);
        const auto leave = modern::object_leave_handler(button);
        for (const Step step : c.steps) {
            switch (step) {
                case Step::Enter:
                    enter(HoverEvent{true, 1, 1});
                    break;
                case Step::Leave:
                    leave(HoverEvent{false, 30, 1});
                    break;
                case Step::Down:
                    // Both fractions are cut off, so scripts hear 5,3. Repeating this step in one
                    // row gives two presses with no time between them, while the later variant
                    // puts a full second between them.
                    press(pointer(Phase::Down, 5.9f, 3.2f, 1000));
                    break;
                case Step::DownLater:
                    press(pointer(Phase::Down, 5.9f, 3.2f, 2000));
                    break;
                case Step::Up:
                    release(pointer(Phase::Up, 5.9f, 3.2f));
                    break;
                case Step::UpOutside:
                    // The view is 20 wide and its right edge is exclusive, so this is the nearest
                    // whole position that counts as outside. The up event is still raised, without
                    // a click.
                    release(pointer(Phase::Up, 20, 3));
                    break;
                case Step::Cancel:
                    release(pointer(Phase::Cancel, 5.9f, 3.2f));
                    break;
                case Step::ContextMenu:
                    // The event carries no position, hence the 0,0 in the log. One call stands for
                    // the whole right button sequence: down, up and click.
                    modern::object_context_menu_handler(button)({});
                    break;
            }
        }
        EXPECT_EQ(log_of(recorder), c.log);
        // However the press ended, by release, release outside or cancel, the pressed flag must
        // not outlive it.
        EXPECT_FALSE(record_of(button).dragging);
        // Some rows end with the pointer still over the button. Because entering twice raises only
        // one event, leaving it there would swallow the enter event of the next row.
        leave(HoverEvent{false, 30, 1});
    }
}

// There is no release here, so the pressed flag can be seen while it is set. The position is kept
// as whole window units, and the layout is the one that holds the button.
TEST_F(ObjectPointer, a_press_keeps_the_position_the_layout_and_the_pressed_flag) {
    const std::uint32_t button = object_named("btn");
    const std::uint32_t layout = object_named("normal");
    modern::object_press_handler(button)(pointer(PointerEvent::Phase::Down, -3.7f, 12.9f));
    on_host([&](ModernHostState& state) {
        EXPECT_EQ(state.engine.mouse_x, -3);
        EXPECT_EQ(state.engine.mouse_y, 12);
        EXPECT_EQ(state.engine.mouse_layout, layout);
        EXPECT_TRUE(engine::gui_record(state.engine, button)->dragging);
    });
    // A context menu request overwrites the remembered position with its own, which is 0,0 for an
    // empty event.
    modern::object_context_menu_handler(button)({});
    on_host([&](ModernHostState& state) {
        EXPECT_EQ(state.engine.mouse_x, 0);
        EXPECT_EQ(state.engine.mouse_y, 0);
    });
    // A notification for an object that is gone still runs, and sets nothing.
    modern::object_enter_handler(9999)(HoverEvent{true, 0, 0});
    // Nothing is checked after these calls: returning normally with an unknown id is the whole
    // expectation.
    modern::object_press_handler(9999)(pointer(PointerEvent::Phase::Down, 1, 1));
    modern::set_slider_from_pointer(9999, 1, 1, SliderStep::Final);
}

// Each toggle flips a window relative to what is shown already, so the two double presses build on
// each other and their order matters.
TEST_F(ObjectPointer, a_double_press_runs_the_action_split_at_the_semicolon) {
    const auto ids_shown = [&] {
        std::vector<std::string> ids;
        for (const auto& window : shown_windows())
            ids.push_back(window.id_lower);
        return ids;
    };
    // The later lists only mean something from this start, with "eq" shown and "pl" hidden by its
    // default_visible of 0, so a different start ends the test.
    ASSERT_EQ(ids_shown(), (std::vector<std::string>{"main", "eq"}));
    // Both presses go through the same handler, 150 ms apart, which is close enough to count as
    // double. Settling afterwards lets the queued toggle reach the windows before they are listed.
    const auto double_press = [&](std::uint32_t object) {
        const auto press = modern::object_press_handler(object);
        const auto release = modern::object_release_handler(object, view_of(20, 10));
        press(pointer(PointerEvent::Phase::Down, 35, 5, 0));
        release(pointer(PointerEvent::Phase::Up, 5, 5));
        press(pointer(PointerEvent::Phase::Down, 35, 5, 150));
        release(pointer(PointerEvent::Phase::Up, 5, 5));
        h.settle();
    };
    // "toggle;pl": the action's own parameter wins over "dblclickparam".
    double_press(object_named("split"));
    // Had dblclickparam been used, "eq" would have disappeared instead of "pl" appearing.
    EXPECT_EQ(ids_shown(), (std::vector<std::string>{"main", "eq", "pl"}));
    // "toggle" alone takes "dblclickparam".
    double_press(object_named("whole"));
    // "pl" is still here from the first double press; only "eq" has been toggled away.
    EXPECT_EQ(ids_shown(), (std::vector<std::string>{"main", "pl"}));
}

// The volume follows the thumb during the drag, not only at its end: x 50 gives 128, 95 gives 255
// and 5 gives 0, each divided by 255 in the settings. At the end the position events come before
// the button up.
TEST_F(ObjectPointer, dragging_the_volume_slider_sets_the_volume_and_a_cancelled_drag_keeps_it) {
    const std::uint32_t vol = object_named("vol");
    const std::uint16_t recorder = record_on(
        vol, {{"onLeftButtonDown", 2}, {"onLeftButtonUp", 2}, {"onSetPosition", 1}, {"onSetFinalPosition", 1}},
        "Slider");
    // Reads what has been saved, so each check needs a settle first. With nothing saved it falls
    // back to the default settings.
    const auto volume = [&] { return saved_settings().value_or(settings::Settings{}).volume; };
    const auto start = modern::slider_press_handler(vol);
    const auto move = modern::slider_drag_handler(vol);
    const auto end = modern::slider_release_handler(vol, view_of(100, 10));

    start(pan(PanEvent::Phase::Start, 50, 5));
    h.settle();
    EXPECT_FLOAT_EQ(volume(), 128.0f / 255.0f);
    move(pan(PanEvent::Phase::Move, 95, 5));
    h.settle();
    EXPECT_FLOAT_EQ(volume(), 1.0f);
    // The release position counts as well: the slider goes to 0 here although the last move left
    // it at 255.
    end(pan(PanEvent::Phase::End, 5, 5));
    h.settle();
    EXPECT_FLOAT_EQ(volume(), 0.0f);
    EXPECT_EQ(log_of(recorder),
              "onLeftButtonDown(50,25) onSetPosition(128) onSetPosition(255) onSetPosition(0) "
              "onSetFinalPosition(0) onLeftButtonUp(5,25) ");
    EXPECT_EQ(record_of(vol).position, 0);
    EXPECT_FALSE(record_of(vol).dragging);

    // A fresh recorder begins with an empty log, so the cancelled drag is checked without the
    // events of the first one.
    const std::uint16_t second =
        record_on(vol, {{"onSetPosition", 1}, {"onSetFinalPosition", 1}, {"onLeftButtonUp", 2}}, "Slider");
    start(pan(PanEvent::Phase::Start, 50, 5));
    // A cancel carries no usable position. Taking its 0,0 at face value would drop the volume to
    // 0; instead it stays at 128, no final position is raised, and the button up still comes.
    end(pan(PanEvent::Phase::Cancel, 0, 0, false));
    h.settle();
    EXPECT_FLOAT_EQ(volume(), 128.0f / 255.0f);
    EXPECT_EQ(log_of(second), "onSetPosition(128) onLeftButtonUp(0,20) ");
}

// Sends input through the element tree, so hit testing, hover tracking and drag recognition have
// to produce the same event order as the direct calls above.
TEST_F(ObjectPointer, bound_to_elements_the_handlers_follow_the_real_pointer) {
    const std::uint32_t button = object_named("btn");
    const std::uint32_t vol = object_named("vol");
    const std::uint16_t clicks = record_on(button,
                                           {{"onLeftButtonDown", 2},
                                            {"onLeftButtonUp", 2},
                                            {"onLeftClick", 0},
                                            {"onEnterArea", 0},
                                            {"onLeaveArea", 0},
                                            {"onLeftButtonDblClk", 2}},
                                           "Button");
    // Position events are left out of this recorder, so the expected log does not depend on how
    // many moves the simulated drag makes.
    const std::uint16_t drags = record_on(vol, {{"onSetFinalPosition", 1}, {"onLeftButtonUp", 2}}, "Slider");
    // These sizes must match the boxes mounted below: the elements decide what the pointer hits,
    // while the release handler judges inside or outside by the view.
    const auto button_view = view_of(20, 10);
    const auto slider_view = view_of(100, 10);
    h.mount([&] {
        using namespace fw::ui;
        return box(Style().width(120).height(40))
            .child(box(Style().absolute().left(0).top(0).width(20).height(10))
                       .apply(modern::object_pointer_behaviour(button, button_view, modern::PointerTargetKind::Plain)))
            .child(box(Style().absolute().left(0).top(20).width(100).height(10))
                       .apply(modern::object_pointer_behaviour(vol, slider_view, modern::PointerTargetKind::Slider)));
    });
    h.settle();
    h.hover({5, 3});
    h.pointer_down({5, 3});
    h.pointer_up({5, 3});
    EXPECT_EQ(log_of(clicks), "onEnterArea() onLeftButtonDown(5,3) onLeftButtonUp(5,3) onLeftClick() ");
    // Out and back in while held: no click.
    h.advance(std::chrono::milliseconds(1000));
    // The clock has just moved on by a second, so this press at the same spot is a new button down
    // and not a double click.
    h.pointer_down({5, 3});
    h.pointer_move({60, 3});
    h.pointer_move({6, 3});
    h.pointer_up({6, 3});
    EXPECT_EQ(log_of(clicks),
              "onEnterArea() onLeftButtonDown(5,3) onLeftButtonUp(5,3) onLeftClick() "
              "onLeftButtonDown(5,3) onLeaveArea() onEnterArea() onLeftButtonUp(6,3) ");
    h.advance(std::chrono::milliseconds(1000));
    h.press(QPointF(5, 3), {.click_count = 2});
    // The log has been growing since the start of the test, so only the part that belongs to the
    // double press is searched for.
    EXPECT_NE(log_of(clicks).find("onLeftButtonDblClk(5,3) onLeftButtonUp(5,3) "), std::string::npos) << log_of(clicks);

    h.drag({50, 25}, {95, 25});
    h.settle();
    // The drag is given in window positions. It ends at x 95, the far end of the thumb's travel,
    // hence 255 and a volume of 1.
    EXPECT_EQ(log_of(drags), "onSetFinalPosition(255) onLeftButtonUp(95,25) ");
    EXPECT_FLOAT_EQ(saved_settings().value_or(settings::Settings{}).volume, 1.0f);
}

}  // namespace pointer_tests
}  // namespace tolvex::pages::testing
