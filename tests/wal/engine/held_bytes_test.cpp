// The budget of the bytes a skin's scripts hold: every place a script can keep fresh texts (a list, the
// stack, values attached to an object, an object's parameters, a menu, requests to the page host) stops
// at the budget, with the script disabled, whatever other cap it stays under; a text shared by many holders
// counts once, so a list full of one text is no reason to stop.

#include "support/wal/skin_fixture.h"
#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/held_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex::wal::engine {
namespace {

constexpr std::size_t BUDGET = 1024 * 1024;
constexpr std::size_t RECOUNT = 64 * 1024;
constexpr std::size_t TEXT = 64 * 1024;

// onQuit doubles a 16-byte text to 64 KiB, then keeps a fresh copy of it (the text plus "") somewhere on
// every round of `keep`, for ever. A call's arguments go on the stack last first.
std::string keeping_script(std::string_view keep) {
    return std::string(R"(
        class System
        class List
        class GuiObject
        class PopupMenu
        var sys System listen
        var l List create
        var obj GuiObject
        var menu PopupMenu create
        var big string "0123456789abcdef"
        var n int 0
        event sys onQuit start
        start: push big; push big; push big; add; assign; pop
               push n; preinc; push 12; lt; jnz start
        keep: )") +
           std::string(keep) + "\n";
}

struct KeepCase {
    const char* name;
    const char* keep;
};

const KeepCase KEEP_CASES[] = {
    {"a_list", R"(push l; push big; push ""; add; call List.addItem; pop; jmp keep)"},
    {"the_stack", R"(push big; push ""; add; jmp keep)"},
    {"values_attached_to_an_object",
     R"(push l; push sys; push n; call System.integerToString; member string; push big; push ""; add; assign; pop
        push n; preinc; pop; jmp keep)"},
    {"an_objects_parameters",
     R"(push obj; push big; push ""; add; push sys; push n; call System.integerToString
        call GuiObject.setXmlParam argc 2; pop; push n; preinc; pop; jmp keep)"},
    {"a_menu", R"(push menu; push false; push false; push n; push big; push ""; add
                  call PopupMenu.addCommand argc 4; pop; jmp keep)"},
    {"requests_to_the_page_host",
     R"(push sys; push ""; push 0; push "title"; push big; push ""; add; call System.messageBox argc 4; pop; jmp keep)"},
};

class HeldBytes : public SkinFixture, public ::testing::WithParamInterface<KeepCase> {
protected:
    HeldBytes() {
        engine.limits.held_bytes = BUDGET;
        engine.limits.held_bytes_recount = RECOUNT;
    }
};

TEST_P(HeldBytes, fresh_texts_kept_in_it_stop_at_the_budget) {
    const std::uint32_t target = object(std::nullopt, WidgetKind::Layer, {{"id", "target"}}, "Layer");
    const std::uint16_t s = load(keeping_script(GetParam().keep));
    engine.scripts[s].variables[2].value = maki::MakiValue::object(target);
    (void)raise(s, "onQuit");
    EXPECT_FALSE(engine.scripts[s].enabled);
    EXPECT_EQ(engine.errors.back(), "test.maki: script disabled: the scripts holding more than 1048576 bytes");
    // Past the budget by at most what is made between two counts, and the copy in hand.
    EXPECT_LE(held_bytes(engine), BUDGET + RECOUNT + 2 * TEXT);
}

INSTANTIATE_TEST_SUITE_P(Places, HeldBytes, ::testing::ValuesIn(KEEP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class HeldBytesCount : public SkinFixture {};

TEST_F(HeldBytesCount, a_text_shared_by_a_thousand_list_values_counts_once) {
    engine.limits.held_bytes = BUDGET;
    engine.limits.held_bytes_recount = RECOUNT;
    const std::uint16_t s = load(keeping_script(R"(push l; push big; call List.addItem; pop
                                                   push n; preinc; push 1012; lt; jnz keep; ret)"));
    const std::uint64_t before = held_bytes(engine);
    (void)raise(s, "onQuit");
    EXPECT_TRUE(engine.scripts[s].enabled) << engine.errors.back();
    const std::uint64_t held = held_bytes(engine) - before;
    EXPECT_GE(held, TEXT);
    EXPECT_LT(held, TEXT + 1000 * 2 * sizeof(maki::MakiValue) + 4096);
}

TEST_F(HeldBytesCount, letting_go_of_what_a_script_held_brings_the_count_back_down) {
    const std::uint16_t s = load(keeping_script(R"(push l; push big; push ""; add; call List.addItem; pop
                                                   push n; preinc; push 30; lt; jnz keep; ret)"));
    const std::uint64_t before = held_bytes(engine);
    (void)raise(s, "onQuit");
    EXPECT_GT(held_bytes(engine), before + 18 * TEXT);
    engine.objects[variable(s, 1).object_id()].body->list.clear();
    engine.objects[variable(s, 1).object_id()].body->list.shrink_to_fit();
    engine.scripts[s].variables[4].value = {};
    EXPECT_LT(held_bytes(engine), before + TEXT);
}

}  // namespace
}  // namespace tolvex::wal::engine
