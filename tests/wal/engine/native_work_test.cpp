// The work inside native calls and instructions on long texts, counted against the dispatch budget: every
// native that takes a text or a list ends within one dispatch when its inputs are at the engine's caps,
// its work counted as instructions; a loop whose turns call natives on long inputs, or compare or join
// long texts, stops at the instruction budget; the time inside a native counts against the time budget.

#include "framework/log/log.h"
#include "support/wal/skin_fixture.h"
#include "wal/engine/core/engine_guard.h"
#include "wal/maki/class_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::wal::engine {
namespace {

using maki::MakiValue;

constexpr std::uint64_t MIB = 1024 * 1024;
// The caps of these tests: a quarter of the engine's text cap and a tenth of its list cap, which keeps them
// quick and costs each byte and value the same (one row runs at the engine's own text cap).
constexpr std::uint64_t TEXT_CAP = 4 * MIB;
constexpr std::uint64_t LIST_CAP = 100'000;

// Code that doubles the text in `var` `times` times, then sets the counter i back to 0.
std::string doubled(std::string_view var, int times, std::string_view label) {
    const std::string v(var);
    return std::string(label) + ": push " + v + "; push " + v + "; push " + v +
           "; add; assign; pop; push i; preinc; push " + std::to_string(times) + "; lt; jnz " + std::string(label) +
           "; push i; push 0; assign; pop; ";
}

// Code that runs `body` `times` times on the counter n, then sets n back to 0.
std::string repeated(std::string_view body, int times, std::string_view label) {
    return std::string(label) + ": " + std::string(body) + "; push n; preinc; push " + std::to_string(times) +
           "; lt; jnz " + std::string(label) + "; push n; push 0; assign; pop; ";
}

// The variables every script below has; the test binds `obj` to a Text object.
constexpr std::string_view FRAME = R"(
class System
class List
class BitList
class PopupMenu
class Text
var sys System listen
var big string "BIG"
var part string "PART"
var i int 0
var n int 0
var l List create
var bits BitList create
var menu PopupMenu create
var obj Text
event sys onPlay setup
event sys onQuit call
)";
constexpr std::uint32_t OBJ_VARIABLE = 8;

enum class Ends : std::uint8_t { Within, AtTheBudget };

struct CapCase {
    std::string name;
    std::string big;                   // the first value of `big`
    std::string part;                  // the first value of `part`
    std::string setup;                 // run in a dispatch of its own before the call
    std::string call;                  // leaves the value stored as "out"; two references to sys lie under it
    std::string out;                   // "(none)" when the call's dispatch ends before storing it
    std::uint64_t min_work_bytes = 0;  // the call's dispatch counts at least this work
    Ends ends = Ends::Within;
    std::uint64_t text_cap = TEXT_CAP;
};

std::string script_of(const CapCase& c) {
    std::string source(FRAME);
    const auto at = [&](std::string_view name, const std::string& value) {
        source.replace(source.find(name), name.size(), value);
    };
    at("\"BIG\"", "\"" + c.big + "\"");
    at("\"PART\"", "\"" + c.part + "\"");
    source += "setup: nop; " + c.setup + "ret\n";
    source +=
        "call: push sys; push sys; nop; " + c.call + "; push \"out\"; call System.setPublicString argc 2; pop; ret\n";
    return source;
}

// A text of TEXT_CAP bytes (4 MiB) from a seed of 2^k bytes: 22 - k doublings.
std::string to_cap(std::string_view var, int seed_log2, std::string_view label) {
    return doubled(var, 22 - seed_log2, label);
}

std::vector<CapCase> cap_cases() {
    const std::string strlen_of = "call System.strlen argc 1";
    const std::string set_and_get_text =
        "push obj; push big; call Text.setText argc 1; pop; push obj; call Text.getText; " + strlen_of;
    const std::string FILL_LIST = repeated("push l; push 0; call List.addItem argc 1; pop", 100000, "m");
    return {
        {"settext_of_a_1_mib_text_of_escapes", "\\\\n", "", doubled("big", 19, "d"), set_and_get_text, "524288", MIB},
        {"settext_of_16_mib_of_escapes_at_the_engines_own_text_cap", "\\\\n", "", doubled("big", 23, "d"),
         set_and_get_text, "8388608", 16 * MIB, Ends::Within, 16 * MIB},
        {"settext_of_escapes_at_the_cap", "\\\\n", "", to_cap("big", 1, "d"), set_and_get_text, "2097152", 4 * MIB},
        {"strsearch_of_a_part_that_almost_matches_everywhere", "a", "a",
         to_cap("big", 0, "d") + doubled("part", 21, "e") + "push part; push part; push \"b\"; add; assign; pop; ",
         "push part; push big; call System.strsearch argc 2", "-1", 6 * MIB},
        {"strsearch_found_at_the_end", "a", "ab",
         doubled("big", 21, "d") + "push big; push big; push part; add; assign; pop; ",
         "push part; push big; call System.strsearch argc 2", "2097152", 2 * MIB},
        {"gettoken_past_every_separator", ",", ",", to_cap("big", 0, "d"),
         "push sys; push 2147483647; push part; push big; call System.getToken argc 3; " + strlen_of, "0", 4 * MIB},
        {"gettoken_the_last_of_a_million", ",abc", ",", to_cap("big", 2, "d"),
         "push sys; push 1048576; push part; push big; call System.getToken argc 3; " + strlen_of, "3", 4 * MIB},
        {"strupper", "abcd", "", to_cap("big", 2, "d"), "push sys; push big; call System.strupper argc 1; " + strlen_of,
         "4194304", 8 * MIB},
        {"strlower", "ABCD", "", to_cap("big", 2, "d"), "push sys; push big; call System.strlower argc 1; " + strlen_of,
         "4194304", 8 * MIB},
        {"urlencode_of_a_third_of_the_cap", "    ", "", doubled("big", 18, "d"),
         "push sys; push big; call System.urlEncode argc 1; " + strlen_of, "3145728", 3 * MIB},
        {"strlen_of_characters_above_the_bmp", "\xF0\x9F\x98\x80", "", to_cap("big", 2, "d"), "push big; " + strlen_of,
         "2097152", 4 * MIB},
        {"strmid", "\xF0\x9F\x98\x80", "", to_cap("big", 2, "d"),
         "push sys; push 2097149; push 1; push big; call System.strmid argc 3; " + strlen_of, "2097149", 4 * MIB},
        {"strleft", "abcd", "", to_cap("big", 2, "d"),
         "push sys; push 4194303; push big; call System.strleft argc 2; " + strlen_of, "4194303", 4 * MIB},
        {"strright", "abcd", "", to_cap("big", 2, "d"),
         "push sys; push 4194303; push big; call System.strright argc 2; " + strlen_of, "4194303", 4 * MIB},
        {"stringtointeger_after_2_mib_of_spaces", "    ", "1111",
         doubled("big", 19, "d") + doubled("part", 19, "e") + "push big; push big; push part; add; assign; pop; ",
         "push big; call System.StringToInteger argc 1", "2147483647", 4 * MIB},
        {"stringtofloat_of_4_mib_of_digits", "1111", "", to_cap("big", 2, "d"),
         "push big; call System.stringToFloat argc 1", "inf", 4 * MIB},
        {"floattostring_with_the_most_digits", "", "", "",
         "push 2147483647; push 1.5; call System.floatToString argc 2", "1.5" + std::string(65534, '0'), 64 * 1024},
        {"getpath", "a/b/", "", to_cap("big", 2, "d"), "push sys; push big; call System.getPath argc 1; " + strlen_of,
         "4194303", 4 * MIB},
        {"removepath", "a/b/", "", to_cap("big", 2, "d"),
         "push sys; push big; call System.removePath argc 1; " + strlen_of, "0", 4 * MIB},
        {"getextension", "a.b.", "", to_cap("big", 2, "d"),
         "push sys; push big; call System.getExtension argc 1; " + strlen_of, "0", 4 * MIB},
        {"getpublicstring_of_a_key_at_the_cap", "abcd", "", to_cap("big", 2, "d"),
         "push \"none\"; push big; call System.getPublicString argc 2", "none", 4 * MIB},
        {"setpublicstring_of_2_mib", "abcd", "", doubled("big", 19, "d"),
         "push sys; push big; push \"k\"; call System.setPublicString argc 2; pop; push sys; push \"\"; push \"k\"; "
         "call System.getPublicString argc 2; " +
             strlen_of,
         "2097152", 2 * MIB},
        {"showwindow_of_a_name_at_the_cap", "abcd", "", to_cap("big", 2, "d"),
         "push big; call System.showWindow argc 1; pop; push 1", "1", 4 * MIB},
        {"messagebox_of_a_text_at_the_cap", "abcd", "", to_cap("big", 2, "d"),
         "push big; call System.messageBox argc 1", "1", 4 * MIB},
        {"setxmlparam_and_getxmlparam_of_a_value_at_the_cap", "abcd", "", to_cap("big", 2, "d"),
         "push obj; push big; push \"tooltip\"; call Text.setXmlParam argc 2; pop; push obj; push \"tooltip\"; "
         "call Text.getXmlParam argc 1; " +
             strlen_of,
         "4194304", 8 * MIB},
        {"findobject_of_an_id_at_the_cap", "abcd", "", to_cap("big", 2, "d"),
         "push obj; push big; call Text.findObject argc 1; pop; push 1", "1", 4 * MIB},
        {"list_finditem_at_the_cap", "", "", FILL_LIST, "push l; push 5; call List.findItem argc 1", "-1",
         LIST_CAP * VISIT_WORK},
        {"list_removeitem_at_the_front_at_the_cap", "", "", FILL_LIST,
         "push l; push 0; call List.removeItem argc 1; pop; push l; call List.getNumItems", "99999",
         (LIST_CAP - 1) * VISIT_WORK},
        {"list_removeall_at_the_cap", "", "", FILL_LIST,
         "push l; call List.removeAll; pop; push l; call List.getNumItems", "0", LIST_CAP * VISIT_WORK},
        {"bitlist_setsize_to_the_cap", "", "", "",
         "push bits; push 100000; call BitList.setSize argc 1; pop; push bits; call BitList.getSize", "100000",
         LIST_CAP * VISIT_WORK},
        {"bitlist_setitem_at_the_last_place", "", "", "",
         "push bits; push true; push 99999; call BitList.setItem argc 2; pop; push bits; call BitList.getSize",
         "100000", LIST_CAP * VISIT_WORK},
        {"popupmenu_checkcommand_at_the_cap", "", "",
         repeated("push menu; push false; push false; push 7; push \"x\"; call PopupMenu.addCommand argc 4; pop",
                  100000, "m"),
         "push menu; push true; push 7; call PopupMenu.checkCommand argc 2; pop; push menu; call "
         "PopupMenu.getNumCommands",
         "100000", LIST_CAP * VISIT_WORK},
        {"popupmenu_addcommand_of_a_text_at_the_cap", "abcd", "", to_cap("big", 2, "d"),
         "push menu; push false; push false; push 7; push big; call PopupMenu.addCommand argc 4; pop; push menu; "
         "call PopupMenu.getNumCommands",
         "1", 4 * MIB},
        // A list holding one long text at every place, searched for another that parts from it after 2 MiB:
        // each look reads them, so the search stops at the budget instead of reading 200 GiB.
        {"list_finditem_of_a_long_text_among_as_many_copies_as_the_cap", "abcd", "abcd",
         to_cap("big", 2, "d") + doubled("part", 19, "e") + "push part; push part; push \"abce\"; add; assign; pop; " +
             repeated("push l; push big; call List.addItem argc 1; pop", 100000, "m"),
         "push l; push part; call List.findItem argc 1", "(none)", 20'000'000 * WORK_BYTES_PER_INSTRUCTION,
         Ends::AtTheBudget},
    };
}

class NativesAtTheCaps : public SkinFixture, public ::testing::WithParamInterface<CapCase> {};

TEST_P(NativesAtTheCaps, end_within_one_dispatch_with_their_work_counted) {
    const CapCase& c = GetParam();
    // The set-up loops run long in one handler; the dispatch budget stays as it is.
    engine.limits.instructions_per_run = engine.limits.instructions_per_dispatch;
    engine.limits.text_bytes = c.text_cap;
    engine.limits.list_values = LIST_CAP;
    const std::uint32_t text = object(layout(), WidgetKind::Text, {{"id", "t"}}, "Text");
    const std::uint16_t s = load(script_of(c));
    (void)assign_variable(engine, s, OBJ_VARIABLE, MakiValue::object(text));
    (void)raise(s, "onPlay");
    ASSERT_TRUE(engine.scripts[s].enabled) << engine.errors.back();
    ASSERT_TRUE(engine.errors.empty()) << engine.errors.back();

    framework::log::Capture capture;
    (void)raise(s, "onQuit");
    EXPECT_EQ(stored("out"), c.out) << (engine.errors.empty() ? "" : engine.errors.back());
    EXPECT_GE(engine.guard.instructions * WORK_BYTES_PER_INSTRUCTION, c.min_work_bytes);
    if (c.ends == Ends::Within) {
        EXPECT_TRUE(engine.scripts[s].enabled) << engine.errors.back();
        EXPECT_LE(engine.guard.instructions, engine.limits.instructions_per_dispatch);
    } else {
        EXPECT_FALSE(engine.scripts[s].enabled);
        EXPECT_TRUE(
            capture.contains(framework::log::Level::Error, ENGINE_LOG_TARGET,
                             "maki: test.maki: script disabled: ran past 20000000 instructions in one dispatch"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, NativesAtTheCaps, ::testing::ValuesIn(cap_cases()),
                         [](const auto& info) { return info.param.name; });

// A loop whose turn calls a native on a long input, or compares or joins long texts: each turn does far
// more than its few instructions.
struct LoopCase {
    std::string name;
    std::string big;
    std::string setup;
    std::string body;
};

std::vector<LoopCase> loop_cases() {
    return {
        {"comparing_two_64_kib_texts", "abcd", doubled("big", 14, "d"), "push big; push big; eq; pop"},
        {"joining_two_64_kib_texts", "abcd", doubled("big", 14, "d"),
         "push part; push big; push big; add; assign; pop"},
        {"case_mapping_of_a_64_kib_text", "abcd", doubled("big", 14, "d"),
         "push sys; push big; call System.strupper argc 1; pop"},
        {"a_search_in_a_64_kib_text", "abcd", doubled("big", 14, "d"),
         "push sys; push \"x\"; push big; call System.strsearch argc 2; pop"},
        {"settext_of_a_64_kib_text", "abcd", doubled("big", 14, "d"),
         "push obj; push big; call Text.setText argc 1; pop"},
        {"finditem_in_a_list_of_100000", "", repeated("push l; push 0; call List.addItem argc 1; pop", 100000, "m"),
         "push l; push 7; call List.findItem argc 1; pop"},
        {"removeitem_at_the_front_of_a_list_of_100000", "",
         repeated("push l; push 0; call List.addItem argc 1; pop", 100000, "m"),
         "push l; push 0; call List.removeItem argc 1; pop"},
        {"checkcommand_in_a_menu_of_100000", "",
         repeated("push menu; push false; push false; push 7; push \"x\"; call PopupMenu.addCommand argc 4; pop",
                  100000, "m"),
         "push menu; push true; push 7; call PopupMenu.checkCommand argc 2; pop"},
        {"getxmlparam_of_an_object_with_3000_parameters", "",
         repeated("push obj; push \"v\"; push sys; push n; call System.integerToString argc 1; call "
                  "Text.setXmlParam argc 2; pop",
                  3000, "m"),
         "push obj; push \"x\"; call Text.getXmlParam argc 1; pop"},
    };
}

class WorkLoops : public SkinFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(WorkLoops, stop_at_the_instruction_budget_by_the_work_of_each_turn) {
    const LoopCase& c = GetParam();
    const std::uint32_t text = object(layout(), WidgetKind::Text, {{"id", "t"}}, "Text");
    CapCase frame{.name = c.name, .big = c.big, .setup = c.setup};
    frame.call = repeated(c.body, 1'000'000, "loop") + "push n";
    const std::uint16_t s = load(script_of(frame));
    (void)assign_variable(engine, s, OBJ_VARIABLE, MakiValue::object(text));
    (void)raise(s, "onPlay");
    ASSERT_TRUE(engine.scripts[s].enabled) << engine.errors.back();

    // A loop of ten instructions a turn would take 100,000 turns to reach this budget by instructions alone.
    engine.limits.instructions_per_dispatch = 1'000'000;
    framework::log::Capture capture;
    (void)raise(s, "onQuit");
    EXPECT_FALSE(engine.scripts[s].enabled);
    EXPECT_TRUE(capture.contains(framework::log::Level::Error, ENGINE_LOG_TARGET,
                                 "maki: test.maki: script disabled: ran past 1000000 instructions in one dispatch"));
    const std::int32_t turns = variable(s, 4).int_payload();
    EXPECT_GT(turns, 0);
    EXPECT_LT(turns, 1000);
}

INSTANTIATE_TEST_SUITE_P(Engine, WorkLoops, ::testing::ValuesIn(loop_cases()),
                         [](const auto& info) { return info.param.name; });

// Natives that take 100 ms of the fake clock each, counting their calls.
framework::tasks::FakeClock* g_slow_clock = nullptr;
int g_slow_calls = 0;

MakiValue slow_native(SkinEngine&, std::uint16_t, const maki::NativeEntry&, std::uint32_t, std::uint32_t,
                      std::span<const MakiValue>) {
    ++g_slow_calls;
    g_slow_clock->stall(std::chrono::milliseconds(100));
    return MakiValue::from_int(0);
}

TEST(NativeTime, the_time_inside_a_native_counts_against_the_dispatch_budget) {
    framework::tasks::FakeClock clock;
    g_slow_clock = &clock;
    g_slow_calls = 0;
    SkinEngine engine = new_skin_engine(nullptr, clock, &slow_native);
    const auto bytes = testing::assemble_maki_or_fail(R"(
        class System
        var sys System listen
        event sys onQuit again
        again: push sys; call System.getPosition; pop; jmp again
    )");
    const auto s = load_maki_script(engine, "slow.maki", bytes, std::nullopt, "");
    ASSERT_TRUE(s);
    framework::log::Capture capture;
    (void)run_maki_event(engine, engine.scripts[*s].system_object, "onQuit", {});
    // 300 ms after the third call passes the 250 ms budget; the loop's few instructions would not.
    EXPECT_EQ(g_slow_calls, 3);
    EXPECT_FALSE(engine.scripts[*s].enabled);
    EXPECT_TRUE(capture.contains(framework::log::Level::Error, ENGINE_LOG_TARGET,
                                 "maki: slow.maki: script disabled: ran past 250 ms in one dispatch"));
    g_slow_clock = nullptr;
}

}  // namespace
}  // namespace tolvex::wal::engine
