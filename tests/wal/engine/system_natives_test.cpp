/*
 * Runs small assembled scripts against a skin engine and checks what the System functions return,
 * store and queue. Most cases pass a fragment to out_of and compare the text of its result; tests
 * that need event handlers or variables use load and raise, then read the script store. Player
 * commands are observed as entries in engine.pending_actions, while reads come from
 * engine.last_player, which the tests set directly. Arguments are pushed last first, with the
 * object beneath them. Each out_of fragment leaves one call without an object push of its own, and
 * a second one there would unbalance the stack.
 */
#include "support/wal/engine_fixture.h"
#include "support/wal/test_skin.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/natives/system_time_natives.h"

#include <gtest/gtest.h>

#include <thread>

namespace tolvex::wal::engine {
namespace {

using Kind = EngineActionKind;

class SystemNatives : public EngineFixture {};

TEST_F(SystemNatives, set_volume_clamps_queues_and_raises_its_event_before_it_returns) {
    // The start handler copies seen to the store straight after setVolume, so "after" holds text
    // only if onVolumeChanged has already run inside that call. An event delivered later would
    // leave it empty.
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var seen string ""
        event sys onQuit start
        event sys onVolumeChanged changed
        start: push sys; push 300; call System.setVolume; pop
               push sys; push seen; push "after"; call System.setPublicString argc 2; pop
               push sys; push sys; call System.getVolume; push "volume"; call System.setPublicString argc 2; pop; ret
        changed: push seen; push seen; push "changed "; add; assign; pop; ret
    )");
    (void)raise(s, "onQuit");
    EXPECT_EQ(stored("after"), "changed ");
    EXPECT_EQ(stored("volume"), "255");
    ASSERT_EQ(engine.pending_actions.size(), 1u);
    EXPECT_EQ(engine.pending_actions[0], EngineAction::with_value(Kind::SetVolume, 255));
    // Setting the volume it already has queues again but raises nothing.
    (void)raise(s, "onQuit");
    // The script variable seen keeps its text from the first run, so a second event would have
    // stored "changed changed ".
    EXPECT_EQ(stored("after"), "changed ");
    EXPECT_EQ(engine.pending_actions.size(), 2u);
}

TEST_F(SystemNatives, clamp_equalizer_arguments_and_read_the_band_they_name) {
    EXPECT_EQ(out_of("push sys; push -200; push 12; call System.setEqBand; pop; push -3; call System.getEqBand"),
              "0");  // -3 reads band 0
    // The call was setEqBand(12, -200): band 12 is clamped to the last band, 9, and the value to
    // -127. The snapshot changes at once, without waiting for the queued action to be carried out.
    EXPECT_EQ(engine.last_player.eq_bands[9], -127);
    EXPECT_EQ(engine.pending_actions.back(), EngineAction::eq_band(9, -127));
    EXPECT_EQ(out_of("push -5; call System.setVolume; pop; push sys; call System.getVolume"), "0");
}

TEST_F(SystemNatives, read_the_player_from_the_last_snapshot) {
    engine.last_player.title = "Song";
    engine.last_player.length_ms = 0;
    // A length of 0 ms is reported as -1 here, while the metadata lookup below gives the same
    // field as a plain 0.
    EXPECT_EQ(out_of("call System.getPlayItemLength"), "-1");
    EXPECT_EQ(out_of("push \"LENGTH\"; call System.getPlayItemMetaDataString"), "0");
    EXPECT_EQ(out_of("call System.getPlayItemDisplayTitle"), "Song");
    engine.last_player.artist = "Band";
    EXPECT_EQ(out_of("call System.getPlayItemDisplayTitle"), "Band - Song");
}

TEST_F(SystemNatives, private_values_are_public_values_named_section_underscore_item) {
    // Section "a" and item "b" are joined as "a_b", so a private value shares its key with a
    // public value of that name.
    EXPECT_EQ(out_of("push sys; push \"x\"; push \"b\"; push \"a\"; call System.setPrivateString argc 3; pop;"
                     "push \"\"; push \"a_b\"; call System.getPublicString argc 2"),
              "x");
    EXPECT_TRUE(engine.store_dirty);
    // Nothing is stored under s_i yet, so the default, 7, comes back.
    EXPECT_EQ(out_of("push 7; push \"i\"; push \"s\"; call System.getPrivateInt argc 3"), "7");
    engine.script_store["s_i"] = "12.9";
    // Stored text is read as a number and cut, not rounded: 12.9 gives 12. Text that is no number,
    // as in the next case, gives the default rather than 0.
    EXPECT_EQ(out_of("push 7; push \"i\"; push \"s\"; call System.getPrivateInt argc 3"), "12");
    engine.script_store["s_i"] = "word";
    EXPECT_EQ(out_of("push 7; push \"i\"; push \"s\"; call System.getPrivateInt argc 3"), "7");
}

TEST_F(SystemNatives, queue_transport_commands_and_a_message_box) {
    EXPECT_EQ(out_of("push sys; call System.play; pop; push sys; push 1234; call System.seekTo; pop;"
                     "push \"ignored\"; push 0; push \"title\"; push \"hello\"; call System.messageBox"),
              "1");
    const std::vector<EngineAction> expected = {EngineAction::plain(Kind::Play),
                                                EngineAction::with_value(Kind::Seek, 1234),
                                                EngineAction::with_text(Kind::MessageBox, "hello")};
    // Comparing the whole queue checks the order and that nothing extra was added. Of the message
    // box arguments only the message text reaches the action.
    EXPECT_EQ(engine.pending_actions, expected);
}

TEST_F(SystemNatives, answer_for_the_host_and_names_they_do_not_know) {
    EXPECT_EQ(out_of("call System.getMonitorWidth"), "1920");
    EXPECT_EQ(out_of("call System.getMonitorLeft"), "0");
    // The screen at a point is the one screen, not one of no size.
    EXPECT_EQ(out_of("push 5; push 5; call System.getMonitorWidthFromPoint argc 2"), "1920");
    EXPECT_EQ(out_of("push 5; push 5; call System.getViewportHeightFromPoint argc 2"), "1080");
    EXPECT_EQ(out_of("push 5; push 5; call System.getMonitorLeftFromPoint argc 2"), "0");
    engine.last_player.playlist_index = 3;
    engine.last_player.playlist_length = 7;
    // The index passes through as the snapshot holds it, with no shift to counting from 1.
    EXPECT_EQ(out_of("call System.getPlaylistIndex"), "3");
    EXPECT_EQ(out_of("call System.getPlaylistLength"), "7");
    EXPECT_EQ(out_of("call System.getRuntimeVersion"), "5.66");
    EXPECT_EQ(out_of("push \"x\"; call System.getDecoderName"), "Tolvex");
    EXPECT_EQ(out_of("push \"c\"; push \"b\"; push \"x\"; call System.selectFile argc 3"), "0");
    EXPECT_EQ(out_of("push 0; call System.dateToTime"), "");
}

TEST_F(SystemNatives, compute_on_texts_in_utf16_units_with_full_case_mapping) {
    EXPECT_EQ(out_of("push \"ß\"; call System.strupper"), "SS");
    // The last sigma becomes the word-final form, so lowering depends on a letter's place in the
    // word and cannot be done one character at a time.
    EXPECT_EQ(out_of("push \"ΟΔΟΣ\"; call System.strlower"), "οδος");
    // The character takes two UTF-16 units. Keeping one leaves half a surrogate pair, which UTF-8
    // cannot express, so U+FFFD comes out.
    EXPECT_EQ(out_of("push 1; push \"\\xF0\\x9F\\x98\\x80\"; call System.strleft"), "\uFFFD");
    EXPECT_EQ(out_of("push \"\\xF0\\x9F\\x98\\x80\"; call System.strlen"), "2");
    // The accented letter is two bytes but one UTF-16 unit, so the match is at 1; a byte offset
    // would be 2. The next case shows that the search respects case.
    EXPECT_EQ(out_of("push \"a\"; push \"\\xC3\\xA9a\"; call System.strsearch"), "1");
    EXPECT_EQ(out_of("push \"A\"; push \"\\xC3\\xA9a\"; call System.strsearch"), "-1");
    // The start, -2, is raised to 0 and the count of 3 is kept. Counting from -2 would have left
    // only "a".
    EXPECT_EQ(out_of("push 3; push -2; push \"abcdef\"; call System.strmid"), "abc");
    EXPECT_EQ(out_of("push 5; push \"abc\"; call System.strright"), "abc");
    EXPECT_EQ(out_of("push 1; push \"\"; push \"a,b,c\"; call System.getToken"), "b");
    EXPECT_EQ(out_of("push -4; push \";x\"; push \"a;b\"; call System.getToken"), "a");
    EXPECT_EQ(out_of("push \"a b/é\"; call System.urlEncode"), "a%20b%2F%C3%A9");
    // The extension is whatever follows the dot, even when a slash comes after it.
    EXPECT_EQ(out_of("push \"dir.v2/file\"; call System.getExtension"), "v2/file");
    EXPECT_EQ(out_of("push \"file\"; call System.getPath"), "");
    EXPECT_EQ(out_of("push \"dir/\"; call System.removePath"), "");
}

TEST_F(SystemNatives, write_floats_with_ties_to_even_and_truncate_without_digits) {
    // 0.125 is exact in binary, so this is a true tie, and it goes to the even digit: 0.12, not
    // 0.13.
    EXPECT_EQ(out_of("push 2; push 0.125; call System.floatToString"), "0.12");
    EXPECT_EQ(out_of("push 1; push 2.5; call System.floatToString"), "2.5");
    // Zero digits cuts 3.99 to 3, whereas one digit rounds it to 4.0. The sign survives the cut,
    // so -0.5 gives "-0".
    EXPECT_EQ(out_of("push 0; push 3.99; call System.floatToString"), "3");
    EXPECT_EQ(out_of("push 1; push 3.99; call System.floatToString"), "4.0");
    EXPECT_EQ(out_of("push 0; push -0.5; call System.floatToString"), "-0");
}

TEST_F(SystemNatives, read_calendar_fields_in_the_clock_zone) {
    clock.set_utc_offset_seconds(-3600);
    // One hour west of UTC, time 0 is 23:00 on 31 December 1969. Years count from 1900, months
    // from 0 and weekdays from Sunday as 0.
    EXPECT_EQ(out_of("push 0; call System.getDateYear"), "69");
    EXPECT_EQ(out_of("push 0; call System.getDateMonth"), "11");
    EXPECT_EQ(out_of("push 0; call System.getDateDow"), "3");  // Wednesday, 31 December 1969
    clock.set_utc_offset_seconds(3600);
    EXPECT_EQ(out_of("push 0; call System.getDateYear"), "70");
    EXPECT_EQ(out_of("push 0; call System.getDateHour"), "1");
    EXPECT_EQ(out_of("push 0; call System.getDateDow"), "4");
    // The day of the year counts from 0: 31 days of January plus 28 of February put 1 March at 59.
    EXPECT_EQ(out_of("push 86400; push 59; mul; call System.getDateDoy"), "59");  // 1 March 1970
    EXPECT_EQ(out_of("push 0; call System.getDateDst"), "0");
    clock.set_utc_offset_seconds(0);
    // Three whole days plus 01:02:03. The time of day is in milliseconds, 3723000, but the date is
    // in seconds: 3 * 86400 + 3723 = 262923.
    clock.set_wall_ms(86'400'000LL * 3 + 3'723'000);
    EXPECT_EQ(out_of("call System.getTimeOfDay"), "3723000");
    EXPECT_EQ(out_of("call System.getDate"), "262923");
}

TEST(WeekdayOfDate, counts_from_monday_in_the_local_date) {
    // Monday is 0 here, so Thursday is 3, while System.getDateDow counts from Sunday and gives 4
    // for the same day.
    EXPECT_EQ(natives::weekday_of_date(0, 0), 3);      // Thursday
    EXPECT_EQ(natives::weekday_of_date(0, -3600), 2);  // still Wednesday west of UTC
}

TEST(SystemRandom, a_bound_below_1_gives_0_and_leaves_the_generator_alone) {
    // Each thread seeds its own generator from the same fake wall time, so the two sequences start alike.
    const auto first_draw = [](bool draw_zero_first) {
        std::string result;
        // A new thread for each run gives a freshly seeded generator; on the test's own thread the
        // second run would carry on from the first one's state.
        std::thread thread([&] {
            framework::tasks::FakeClock clock;
            SkinEngine engine = new_skin_engine(nullptr, clock);
            std::string source = "class System\nvar sys System listen\nevent sys onScriptLoaded start\nstart: ";
            if (draw_zero_first)
                source += "push sys; push 0; call System.random; pop; push sys; push -5; call System.random; pop;";
            // The wide range makes it unlikely that two different generator states give the same
            // number by chance.
            source +=
                "push sys; push sys; push 1000000; call System.random; push \"out\";"
                "call System.setPublicString argc 2; pop; ret";
            (void)load_maki_script(engine, "r.maki", testing::assemble_maki_or_fail(source), std::nullopt, "");
            result = engine.script_store["out"];
        });
        // The thread writes result through a reference, so it must have finished before the value
        // is read and returned.
        thread.join();
        return result;
    };
    EXPECT_EQ(first_draw(true), first_draw(false));
    // Guards the comparison above, which would also hold if neither script had stored anything.
    EXPECT_NE(first_draw(false), "");
}

class SystemSkinNatives : public EngineFixture {
protected:
    SystemSkinNatives() : EngineFixture(make_skin()) {}

    // Static because it runs while the base class is still being constructed, before any member of
    // this class may be used.
    static std::shared_ptr<const SkinAccess> make_skin() {
        auto skin = std::make_shared<testing::TestSkin>();
        skin->groups["grp"] = {{WidgetKind::Layer, "Layer", {{"id", "inner"}}}};
        return skin;
    }
};

TEST_F(SystemSkinNatives, new_group_hangs_new_groups_under_one_hidden_holder) {
    EXPECT_EQ(out_of("push sys; push \"nope\"; call System.newGroup; call System.isObjectValid"), "0");
    // A failed lookup must not leave an empty holder behind; the holder appears only once a group
    // is really made.
    EXPECT_FALSE(engine.limbo_group);
    const std::uint16_t s = load(R"(
        class System
        class Group
        var sys System listen
        var g Group
        var h Group
        event sys onQuit start
        start: push g; push sys; push "GRP"; call System.newGroup; assign; pop
               push h; push sys; push "grp"; call System.newGroup; assign; pop; ret
    )");
    (void)raise(s, "onQuit");
    ASSERT_TRUE(engine.limbo_group);
    const GuiRecord* holder = gui_record(engine, *engine.limbo_group);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->id, "_limbo");
    EXPECT_EQ(holder->children.size(), 2u);
    // Variables are numbered in order of declaration, so sys is 0 and g is 1.
    ASSERT_TRUE(variable(s, 1).is_present_object());
    EXPECT_EQ(gui_record(engine, variable(s, 1).object_id())->id, "GRP");  // the id as the script gave it
    // Both groups are also recorded as owned by the script that made them, besides being children
    // of the holder.
    EXPECT_EQ(engine.scripts[s].owned_objects.size(), 2u);
}

TEST_F(SystemSkinNatives, reach_containers_and_run_standard_actions) {
    const std::uint32_t main = testing::add_test_container(engine, "main", {"normal"});
    const std::uint32_t eq = testing::add_test_container(engine, "eq", {"normal"});
    // The name " EQ " finds the container "eq", so blanks around it and its case are ignored. The
    // check on main below shows that only the named container was opened.
    EXPECT_EQ(out_of("push sys; push 0; push 0; push \" EQ \"; call System.showWindow; pop; push \"eq\";"
                     "call System.isNamedWindowVisible"),
              "1");
    EXPECT_TRUE(container_record(engine, eq)->visible);
    EXPECT_FALSE(container_record(engine, main)->visible);
    EXPECT_EQ(out_of("push sys; push \"x\"; push \"play\"; push 7; call System.triggerAction argc 3; pop;"
                     "push sys; push \"main\"; call System.getContainer; call System.isObjectValid"),
              "1");
    EXPECT_EQ(engine.pending_actions.back(), EngineAction::plain(Kind::Play));
    EXPECT_EQ(out_of("call System.getSkinName"), "Test Skin");
}

}  // namespace
}  // namespace tolvex::wal::engine
