/*
 * Runs small scripts written as assembler text through the engine's event dispatch and checks the
 * returned value, the script's variables and the error texts left behind. A test usually loads its
 * source, raises an event on the script's system object, then reads engine.errors and variable(s,
 * n). The value on top of the stack at ret becomes the handler's result, so several tests leave a
 * known number under the cells a call has to consume. A run that goes on too long or leaves the
 * code ends with a text in engine.errors, and the next handler of the same event still starts.
 */
#include "framework/log/log.h"
#include "support/wal/engine_fixture.h"
#include "wal/engine/core/engine_guard.h"

#include <gtest/gtest.h>

namespace tolvex::wal::engine {
namespace {

using maki::MakiValue;
using maki::ValueKind;

// The number given to variable() is the position of the var line, counted from 0, so a var line
// inserted into a script shifts the numbers its test reads.
class Interpreter : public EngineFixture {};

// A timer held by two listening variables: its events run a's handlers, then b's, each in event-table order.
constexpr std::string_view ORDER_SCRIPT = R"(
    class System
    class Timer
    var sys System listen
    var a Timer listen create
    var b Timer listen
    var log string ""
    event a onTimer first_a
    event b onTimer only_b
    event a onTimer second_a
    event sys onQuit wire
    wire: push b; push a; assign; pop; ret
    first_a: push log; push log; push "A1"; add; assign; pop; push 1; ret
    only_b: push log; push log; push "B"; add; assign; pop; push 3; ret
    second_a: push log; push log; push "A2"; add; assign; pop; push 2; ret
)";

TEST_F(Interpreter, runs_handlers_in_listener_order_then_event_table_order) {
    const std::uint16_t s = load(ORDER_SCRIPT);
    (void)raise(s, "ONQUIT");  // the name is compared in any case
    // Before the quit handler ran, b held no object; wire assigned a's timer to it, so one object
    // id now reaches both variables.
    const std::uint32_t timer = variable(s, 1).object_id();
    const MakiValue result = run_maki_event(engine, timer, "onTimer", {});
    // Event-table order alone would give "A1BA2" and the result 2, because only_b stands between
    // a's two handlers in the table.
    EXPECT_EQ(variable(s, 3).text(), "A1A2B");
    ASSERT_TRUE(result.is(ValueKind::Int));
    EXPECT_EQ(result.int_payload(), 3);  // the last handler's result
    EXPECT_FALSE(engine.last_completed);
}

TEST_F(Interpreter, complete_lets_its_handler_finish_and_stops_the_later_ones) {
    std::string source(ORDER_SCRIPT);
    source += "bytes 00\n";
    // The colon makes the search hit the label and not the event line, and 18 is the length of the
    // text searched for. With complete as the first instruction, the "A1" and the result 1 checked
    // below both come from code that runs after it.
    source.replace(source.find("first_a: push log;"), 18, "first_a: complete; push log;");
    const std::uint16_t s = load(source);
    (void)raise(s, "onQuit");
    const MakiValue result = run_maki_event(engine, variable(s, 1).object_id(), "onTimer", {});
    EXPECT_EQ(variable(s, 3).text(), "A1");
    EXPECT_EQ(result.int_payload(), 1);
    EXPECT_TRUE(engine.last_completed);
    // The request to stop is down again once the event is over, while last_completed keeps the
    // outcome for whoever raised the event.
    EXPECT_FALSE(engine.complete);
}

TEST_F(Interpreter, an_event_on_an_object_without_listeners_clears_last_completed_and_a_dead_one_leaves_it) {
    // Both events below answer Null, so only this flag tells them apart; it is raised by hand to
    // make "left alone" differ from "cleared".
    engine.last_completed = true;
    EXPECT_TRUE(run_maki_event(engine, 12345, "onTimer", {}).is(ValueKind::Null));
    EXPECT_TRUE(engine.last_completed);
    const std::uint16_t s = load("class System\nclass Timer\nvar sys System\nvar t Timer create");
    EXPECT_TRUE(run_maki_event(engine, variable(s, 1).object_id(), "onTimer", {}).is(ValueKind::Null));
    EXPECT_FALSE(engine.last_completed);
}

TEST_F(Interpreter, an_endless_loop_ends_with_too_long_and_the_next_handler_still_runs) {
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var done int 0
        event sys onQuit spin
        event sys onQuit after
        spin: jmp spin
        after: push done; push 1; assign; ret
    )");
    (void)raise(s, "onQuit");
    // The limit per run ends only the run that passes it. The script stays enabled, unlike after
    // the limit per dispatch, which disables it.
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0], "test.maki: script ran too long");
    EXPECT_EQ(variable(s, 1).int_payload(), 1);
    EXPECT_TRUE(engine.scripts[s].enabled);
}

// The first held return is the one from start, so run k of f has k returns held. f counts itself
// before its own callf, which is why run 513 is still counted although the call it makes is
// refused.
TEST_F(Interpreter, a_function_calling_itself_ends_at_513_held_returns) {
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var depth int 0
        event sys onQuit start
        start: callf f; ret
        f: push depth; preinc; pop; callf f; ret
    )");
    (void)raise(s, "onQuit");
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0], "test.maki: calls nested too deep");
    EXPECT_EQ(variable(s, 1).int_payload(), 513);  // one run of f per return offset held, 1 to 513
}

// The handler calls its own event, so each call nests one dispatch deeper, and it counts itself
// before calling. Only the innermost call is refused, which gives one error; the 65 outer handlers
// then go on to their ret, and the depth and the value stack must be back at nothing.
TEST_F(Interpreter, events_nested_65_deep_run_and_the_66th_is_refused) {
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var runs int 0
        event sys onQuit again
        again: push runs; preinc; pop; push sys; call System.onQuit; pop; ret
    )");
    (void)raise(s, "onQuit");
    EXPECT_EQ(variable(s, 1).int_payload(), 65);
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0], "test.maki: events nested too deep");
    EXPECT_EQ(engine.event_depth, 0u);
    EXPECT_TRUE(engine.value_stack.empty());
}

TEST_F(Interpreter, keeps_200_errors_and_logs_the_201st) {
    // The loop tests n after raising it: at 200 it still jumps back, at 201 it does not, so the
    // null call is made 201 times. A call on a null object does not end the run, or there would be
    // a single error.
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var nothing System
        var n int 0
        event sys onQuit start
        start: push nothing; call System.getVolume; pop; push n; preinc; push 201; lt; jnz start; ret
    )");
    framework::log::Capture capture;
    (void)raise(s, "onQuit");
    EXPECT_EQ(engine.errors.size(), 200u);
    EXPECT_EQ(engine.errors.back(), "test.maki: null object called (getVolume)");
    EXPECT_EQ(capture.records_of(ENGINE_LOG_TARGET).size(), 201u);
}

TEST_F(Interpreter, a_count_word_after_a_call_is_consumed_and_sets_the_argument_count) {
    // getId takes no argument; the count word makes the call pop three (the first popped is the first).
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        event sys onQuit start
        start: push 7; push sys; push 1; push 2; push 3; call System.getId argc 3; pop; ret
    )");
    // With no argument popped, the call would take 3 as its target, and 7 would not be the cell on
    // top at ret.
    const MakiValue result = raise(s, "onQuit");
    ASSERT_TRUE(result.is(ValueKind::Int));
    EXPECT_EQ(result.int_payload(), 7);  // the three arguments and the target are gone, 7 is left
}

TEST_F(Interpreter, a_short_backward_jump_after_a_call_is_not_taken_for_a_count_word) {
    // The jump's bytes read 12 xx FF FF; the loop runs it three times.
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var n int 0
        event sys onQuit start
        start: push n; preinc; pop; push n; push 3; ge; jnz done
        again: push sys; call System.getId; jmp start
        done: push n; ret
    )");
    // n goes 1, 2, 3: the first two passes reach the call and the jump behind it, and the third
    // leaves through done with 3. If the jump were swallowed as a count word, start would not be
    // reached again and n could not get to 3.
    const MakiValue result = raise(s, "onQuit");
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(engine.errors.empty()) << engine.errors.front();
    EXPECT_EQ(result.int_payload(), 3);
}

TEST_F(Interpreter, reports_unknown_opcodes_and_running_off_the_end) {
    // Nops and ret take one byte. The 28 nops fill offsets 0 to 27, so the byte 04 lies at 28,
    // which is 0x1c; ret and two nops follow, and the code ends at 32, exactly where the second
    // handler starts. Adding or removing a nop changes both expectations.
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        event sys onQuit start
        event sys onQuit #32
        start: nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop; nop
        nop; nop; nop; nop; nop; nop; nop; nop; nop; bytes 04; ret; nop; nop
    )");
    (void)raise(s, "onQuit");
    ASSERT_EQ(engine.errors.size(), 2u);
    EXPECT_EQ(engine.errors[0], "test.maki: unknown opcode 0x4 at 0x1c");
    EXPECT_EQ(engine.errors[1], "test.maki: ran off the end of the code");
}

TEST_F(Interpreter, jumps_past_either_end_and_operands_past_the_end_end_the_run_cleanly) {
    // Jumps count from the end of their five bytes: back goes to 5 - 100 = -95 and ahead to 10 +
    // 100 = 110, in a code of 12 bytes. The last handler starts at offset 10 with an instruction
    // whose operand is cut off by the end.
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        event sys onQuit back
        event sys onQuit ahead
        event sys onQuit cut
        back: jmp -100
        ahead: jmp +100
        cut: bytes 01 02
    )");
    (void)raise(s, "onQuit");
    ASSERT_EQ(engine.errors.size(), 3u);
    for (const std::string& error : engine.errors)
        EXPECT_EQ(error, "test.maki: ran off the end of the code");
}

// Read from offset 0, the code is a jump by one at 0, a jump at 5 whose operand hides "push seven" at 6, a
// nop and a return at 11. Offset 6 is reached by the first jump, or by a handler that starts there; either
// way the hidden push runs and the run returns through the return at 11.
std::string hidden_push_script(std::string_view handler_start) {
    // handler_start is pasted into the event line, so it may be a label or a raw offset written
    // with #.
    return "class System\nvar sys System listen\nvar seven int 7\nevent sys onQuit " + std::string(handler_start) +
           "\nstart: jmp +1; bytes 12 01 01 00 00 00 20";
}

TEST_F(Interpreter, code_reached_inside_another_instruction_runs_as_its_bytes_read_from_there) {
    for (const std::string_view start : {"start", "#6"}) {
        const std::uint16_t s = load(hidden_push_script(start));
        const MakiValue result = raise(s, "onQuit");
        EXPECT_TRUE(engine.errors.empty()) << start << ": " << engine.errors.front();
        ASSERT_TRUE(result.is(ValueKind::Int)) << start;
        EXPECT_EQ(result.int_payload(), 7) << start;
    }
}

TEST_F(Interpreter, joining_the_code_read_from_the_start_costs_no_instruction) {
    // jmp, push, ret: three instructions, however the decoded code joins the return.
    const std::uint16_t s = load(hidden_push_script("start"));
    // The limit is lowered only after loading, and the same loaded script is then run with just
    // enough room and with one instruction too few.
    engine.limits.instructions_per_run = 3;
    EXPECT_EQ(raise(s, "onQuit").int_payload(), 7);
    EXPECT_TRUE(engine.errors.empty());
    engine.limits.instructions_per_run = 2;
    (void)raise(s, "onQuit");
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0], "test.maki: script ran too long");
}

TEST_F(Interpreter, a_call_on_no_object_reports_its_name_as_written_and_pushes_0) {
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var nothing System
        event sys onQuit start
        start: push nothing; push 5; call System.setVolume; ret
    )");
    const MakiValue result = raise(s, "onQuit");
    ASSERT_EQ(engine.errors.size(), 1u);
    // The error keeps the capital V of the script's method table, while handler names are stored
    // in lower case.
    EXPECT_EQ(engine.errors[0], "test.maki: null object called (setVolume)");
    EXPECT_EQ(result.int_payload(), 0);
}

TEST_F(Interpreter, pops_below_the_run_base_give_null_and_never_reach_the_caller_cells) {
    // The inner handler pops more than it pushed; the outer one still finds its own cell afterwards.
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        event sys onQuit outer
        event sys onStop inner
        outer: push 41; push sys; call System.onStop; pop; ret
        inner: pop; pop; pop; push 1; add; ret
    )");
    // The 41 lies directly below the inner run's base. If one of the inner pops, or the add that
    // lacks an operand, could reach it, the outer ret would not find it.
    const MakiValue result = raise(s, "onQuit");
    ASSERT_TRUE(result.is(ValueKind::Int));
    EXPECT_EQ(result.int_payload(), 41);
}

TEST_F(Interpreter, an_unbound_method_pops_its_explicit_count_and_answers_0) {
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        event sys onQuit start
        start: push 9; push sys; push 1; push 2; calln System.noSuchMethod 2; pop; ret
    )");
    // The call removes 2, 1 and the target and pushes 0, which the pop drops, so 9 is on top
    // again. Unlike a call on a null object, an unbound method adds no error.
    const MakiValue result = raise(s, "onQuit");
    EXPECT_TRUE(engine.errors.empty());
    EXPECT_EQ(result.int_payload(), 9);
}

TEST_F(Interpreter, a_variable_that_types_others_holds_the_object_while_its_handler_runs) {
    // b's type names a, so a is a type source: its handlers see the object the event came to.
    const std::uint16_t s = load(R"(
        class System
        class Timer
        var sys System listen
        var a Timer
        var b @a listen create
        var seen Timer
        event a onTimer look
        look: push seen; push a; assign; ret
    )");
    // The timer belongs to b, the only variable that listens for it; a is empty, yet the handler
    // that runs is the one registered on a.
    const std::uint32_t timer = variable(s, 2).object_id();
    ASSERT_TRUE(variable(s, 2).is_present_object());
    (void)run_maki_event(engine, timer, "onTimer", {});
    EXPECT_EQ(variable(s, 3).object_id(), timer);
    EXPECT_FALSE(variable(s, 1).is_present_object());  // a has its own value back
}

TEST_F(Interpreter, application_answers_its_version) {
    const std::uint16_t s = load(R"(
        class System
        class Application
        var sys System listen
        var app Application create
        event sys onQuit start
        event sys onStop number
        start: push app; call Application.getVersionString; ret
        number: push app; call Application.getVersionNumber; ret
    )");
    EXPECT_EQ(raise(s, "onQuit").text(), "5.66");
    EXPECT_EQ(raise(s, "onStop").int_payload(), 5066);
}

}  // namespace
}  // namespace tolvex::wal::engine
