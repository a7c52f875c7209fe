// The parts pages share beside the shell's page frame: the filter field writes every edit into its
// signal and shows writes from elsewhere; the source chooser writes the pressed tab's id and marks no
// tab for an id none has; the empty state has its action last.

#include "framework/reactive/effect.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/text_input/text_input.h"
#include "kit/choice/choice_track.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/page_fixture.h"
#include "pages/frame/source_tabs.h"
#include "pages/frame/text_field.h"

#include <QLineEdit>

namespace tolvex::pages::testing {
namespace {

namespace rx = framework::reactive;

// Adds nothing to PageTest but a suite name. Its tests call init_stores() before mount_page(),
// which settles the page before it returns, so elements can be looked up straight after it.
class FrameTest : public PageTest {};

TEST_F(FrameTest, the_filter_field_writes_each_edit_whole_and_shows_writes_from_elsewhere) {
    init_stores();
    // An empty handle that the mount closure fills, so that the test can write to the page's own
    // signal once the page stands.
    rx::Signal<std::string> text;
    std::vector<std::string> seen;
    mount_page([&] {
        text = rx::create_signal(std::string());
        rx::create_effect([&seen, text] {
            // get() subscribes the effect to the signal, so a write runs it again. Empty text is
            // skipped, which keeps the first run and the later clearing out of the list.
            const std::string now = text.get();
            if (!now.empty())
                seen.push_back(now);
        });
        return text_field(text, "Filter plays", kit::Icon::Search);
    });
    const auto field = h.find(by_test_id(TEXT_FIELD_TEST_ID));
    h.focus(field);
    h.type_text("abc");
    h.settle();
    // One entry per keystroke, each holding the whole text so far. A field that passed on just the
    // typed character would give "a", "b", "c".
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "abc"}));
    text.set("");
    h.settle();
    // The editor's own text is checked, since an empty signal says nothing about what the field
    // shows. The assertion stops the test before a null editor is dereferenced.
    ASSERT_NE(fw::ui::text_input_editor(field), nullptr);
    EXPECT_TRUE(fw::ui::text_input_editor(field)->text().isEmpty());
}

TEST_F(FrameTest, the_chooser_writes_the_pressed_id_and_marks_no_tab_for_an_unknown_one) {
    init_stores();
    rx::Signal<std::string> chosen;
    mount_page([&] {
        // No entry of library_tab_entries() has this id, so the strip starts with a choice it
        // cannot show.
        chosen = rx::create_signal(std::string("nowhere"));
        return fw::ui::box(fw::ui::style().row().wrap()).child(tab_strip(library_tab_entries(), chosen));
    });
    // Looks the tabs up afresh at each call, so the same closure counts 0 before the press and 1
    // after it.
    const auto selected_tabs = [&] {
        std::size_t n = 0;
        for (const auto& tab : h.find_all(fw::testing::by_class(SOURCE_TAB_CLASS)))
            n += fw::ui::has_state(tab.states(), fw::ui::State::Selected) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(h.find_all(fw::testing::by_class(SOURCE_TAB_CLASS)).size(), 7u);
    EXPECT_EQ(selected_tabs(), 0u);
    // The marker of the segmented choice, one tab wide, under the first tab for an unknown id.
    const auto marker = [&] { return h.rect(h.find(fw::testing::by_class(kit::CHOICE_MARKER_CLASS))); };
    const QRectF first = h.rect(h.find(by_test_id("source-tab-all")));
    EXPECT_NEAR(marker().left(), first.left(), 0.5);
    EXPECT_NEAR(marker().width(), first.width(), 0.5);
    press("source-tab-soundcloud");
    EXPECT_EQ(chosen.get_untracked(), "soundcloud");
    EXPECT_EQ(selected_tabs(), 1u);
    EXPECT_TRUE(fw::ui::has_state(h.find(by_test_id("source-tab-soundcloud")).states(), fw::ui::State::Selected));
    // Runs past the marker's slide with 60 ms to spare; measured earlier, the marker could still
    // be between two tabs.
    h.advance(std::chrono::milliseconds(kit::CHOICE_SLIDE_MS + 60));
    EXPECT_NEAR(marker().left(), h.rect(h.find(by_test_id("source-tab-soundcloud"))).left(), 0.5);
}

TEST(TabLists, library_and_history_tabs_in_their_fixed_order) {
    std::vector<std::string> library_ids;
    for (const TabEntry& tab : library_tab_entries())
        library_ids.push_back(tab.id);
    EXPECT_EQ(library_ids,
              (std::vector<std::string>{"all", "local", "spotify", "applemusic", "youtube", "soundcloud", "radio"}));
    const auto history = history_tab_entries();
    ASSERT_EQ(history.size(), 8u);
    EXPECT_EQ(history[1].id, "tolvex");
    EXPECT_EQ(history[1].label, "Tolvex");
    // The history list has one tab more than the library list, "tolvex" at index 1, so "youtube"
    // moves from index 4 to 5.
    EXPECT_EQ(selected_tab_index(history, "youtube"), 5u);
    // Ids are compared with their case. A name that matches none gives index 0, which is why the
    // marker above rests under the first tab.
    EXPECT_EQ(selected_tab_index(history, "YouTube"), 0u);
}

TEST_F(FrameTest, the_empty_state_has_its_action_last_and_keeps_an_empty_body) {
    init_stores();
    mount_page([] {
        return fw::ui::box()
            .child(empty_state_view(kit::Icon::Library, "Nothing here yet", "", std::nullopt).test_id("plain"))
            .child(empty_state_view(kit::Icon::Library, "Nothing here yet", "Body", fw::ui::box().test_id("the-action"))
                       .test_id("with-action"));
    });
    // Reads the child ids from the element store in their order, which shows both how many parts
    // there are and which one is last.
    const auto children = [&](const char* id) {
        return fw::ui::ElementStore::current().node(h.find(by_test_id(id)).id()).children;
    };
    // Three children even though the body is "": the empty body keeps its element, and the action
    // adds the fourth.
    EXPECT_EQ(children("plain").size(), 3u);
    ASSERT_EQ(children("with-action").size(), 4u);
    EXPECT_EQ(children("with-action").back(), h.find(by_test_id("the-action")).id());
}

}  // namespace
}  // namespace tolvex::pages::testing
