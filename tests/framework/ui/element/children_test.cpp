// Children of elements: conditional children build and dispose their branch with its owner, reactive
// children rebuild only when what they read changes, keyed children keep their rows across reorders and
// tolerate duplicate keys.

#include "framework/ui/element/children.h"

#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/keyed_children.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::by_text;
using framework::testing::Harness;

// Settles first, so a caller may set a signal and ask at once. Only direct children are looked at,
// in their order in the parent; ids that no longer resolve and nodes without text are skipped, so
// a list of expected strings checks both content and order.
std::vector<std::string> texts_of(Harness& h, Element parent) {
    h.settle();
    std::vector<std::string> out;
    for (ElementId child : ElementStore::current().node(parent.id()).children)
        if (auto* node = ElementStore::current().find(child); node && node->text)
            out.push_back(node->text->text());
    return out;
}

TEST(ConditionalChild, disposes_its_branch_and_owner_when_the_condition_turns_false) {
    Harness h;
    auto shown = reactive::create_signal(true);
    int cleanups = 0;
    Element parent;
    h.mount([&] {
        parent = box().child(show_when([=] { return shown.get(); },
                                       [&] {
                                           // Registered while the branch is being built, so it
                                           // belongs to the branch and runs when the condition
                                           // flips, although the surrounding box stays mounted.
                                           reactive::on_cleanup([&] { ++cleanups; });
                                           return text("details");
                                       },
                                       [] { return text("fallback"); }));
        return parent;
    });
    EXPECT_EQ(texts_of(h, parent), std::vector<std::string>{"details"});
    const auto live_before = ElementStore::current().live_count();

    shown.set(false);
    h.settle();
    // Exactly one: the branch was disposed, and its cleanup didn't run twice.
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(texts_of(h, parent), std::vector<std::string>{"fallback"});
    EXPECT_EQ(ElementStore::current().live_count(), live_before);  // one text went, one came
    EXPECT_FALSE(h.find_first(by_text("details")).has_value());

    shown.set(true);
    h.settle();
    // The earlier text was disposed, so this one comes from running the branch's builder a second
    // time.
    EXPECT_EQ(texts_of(h, parent), std::vector<std::string>{"details"});
}

TEST(ConditionalChild, rebuilds_nothing_when_its_answer_stays_the_same) {
    Harness h;
    auto count = reactive::create_signal(3);
    h.mount([&] { return box().child(show_when([=] { return count.get() > 0; }, [] { return text("some"); })); });
    const auto builds = h.counters().dynamic_builds;
    // Going from 3 to 5 changes what the condition reads, but its answer is true both times. The
    // branch hangs on the answer, not on the signal.
    count.set(5);
    h.settle();
    EXPECT_EQ(h.counters().dynamic_builds, builds);
}

// The reactive child sits between two fixed texts, so a rebuild that appended its result at the
// end would give "first", "last", "two" and fail.
TEST(ReactiveChild, rebuilds_when_what_it_read_changes_and_keeps_its_place_among_siblings) {
    Harness h;
    auto label = reactive::create_signal(std::string("one"));
    auto unrelated = reactive::create_signal(0);
    Element parent;
    h.mount([&] {
        parent =
            box().child(text("first")).child(reactive_child([=] { return text(label.get()); })).child(text("last"));
        return parent;
    });
    EXPECT_EQ(texts_of(h, parent), (std::vector<std::string>{"first", "one", "last"}));
    const auto builds = h.counters().dynamic_builds;
    label.set("two");
    h.settle();
    EXPECT_EQ(texts_of(h, parent), (std::vector<std::string>{"first", "two", "last"}));
    // One change of the label costs one build; a second, redundant build would fail here as well.
    EXPECT_EQ(h.counters().dynamic_builds, builds + 1);
    // The builder never reads this signal, so setting it must leave the count where it was.
    unrelated.set(1);
    h.settle();
    EXPECT_EQ(h.counters().dynamic_builds, builds + 1);
}

TEST(ReactiveChild, the_split_form_builds_untracked) {
    Harness h;
    auto key = reactive::create_signal(1);
    auto read_inside = reactive::create_signal(std::string("x"));
    h.mount([&] {
        // The first function is tracked and yields the key; the second builds from that key, and
        // the signals it reads don't become dependencies.
        return box().child(reactive_child<int>(
            [=] { return key.get(); }, [=](const int& k) { return text(std::to_string(k) + read_inside.get()); }));
    });
    const auto builds = h.counters().dynamic_builds;
    read_inside.set("y");  // read by the build, which is untracked
    h.settle();
    // Until the key changes the child still shows "1x", although the signal already holds "y".
    EXPECT_EQ(h.counters().dynamic_builds, builds);
    key.set(2);
    h.settle();
    EXPECT_EQ(h.counters().dynamic_builds, builds + 1);
    // The key change runs the build again, which picks up the current value: "2" + "y". The text
    // goes from "1x" straight to "2y".
    EXPECT_TRUE(h.find_first(by_text("2y")).has_value());
}

// Equality covers both fields, so {"c", "C"} and {"c", "C2"} are different rows even though they
// share a key.
struct Row {
    std::string id;
    std::string title;
    bool operator==(const Row&) const = default;
};

// The id is the key. A row is built from a signal of its item, so a new title for a known key
// flows into the existing text. The id is read untracked because it is fixed for as long as the
// row lives.
Child rows_of(reactive::Signal<std::vector<Row>> rows) {
    return keyed<Row, std::string>(
        [rows] { return rows.get(); }, [](const Row& row) { return row.id; },
        [](reactive::Signal<Row> item, reactive::Signal<std::size_t>) {
            return text([item] { return item.get().title; }).test_id(item.get_untracked().id);
        });
}

TEST(KeyedChildren, keep_each_row_element_across_a_reorder_and_update_its_item) {
    Harness h;
    auto rows = reactive::create_signal(std::vector<Row>{{"a", "A"}, {"b", "B"}, {"c", "C"}});
    Element list;
    h.mount([&] {
        list = box().child(rows_of(rows));
        return list;
    });
    // Ids are noted before the change, since comparing them afterwards is what tells a kept
    // element from a new one with the same test id.
    const ElementId a = h.find(by_test_id("a")).id();
    const ElementId c = h.find(by_test_id("c")).id();
    const auto built = h.counters().keyed_row_builds;

    // One set covers four cases: "c" moves to the front with a new title, "a" moves back
    // unchanged, "b" goes away and "d" is new.
    rows.set({{"c", "C2"}, {"a", "A"}, {"d", "D"}});
    h.settle();
    EXPECT_EQ(texts_of(h, list), (std::vector<std::string>{"C2", "A", "D"}));
    EXPECT_EQ(h.find(by_test_id("a")).id(), a);
    EXPECT_EQ(h.find(by_test_id("c")).id(), c);
    EXPECT_EQ(h.counters().keyed_row_builds, built + 1);  // only "d" is new
    EXPECT_TRUE(h.find_all(by_test_id("b")).empty());
    // The rows' boxes follow the new order.
    EXPECT_LT(h.rect(Element(c)).top(), h.rect(Element(a)).top());
}

TEST(KeyedChildren, tolerate_a_duplicate_key_by_keeping_the_first_row_and_logging) {
    Harness h;
    // The capture has to be in place before the mount, because the duplicate is already in the
    // first list.
    log::Capture capture;
    auto rows = reactive::create_signal(std::vector<Row>{{"a", "first"}, {"a", "second"}, {"b", "B"}});
    Element list;
    h.mount([&] {
        list = box().child(rows_of(rows));
        return list;
    });
    // The second "a" is dropped and "b" still follows, so one bad row doesn't cost the rest of the
    // list.
    EXPECT_EQ(texts_of(h, list), (std::vector<std::string>{"first", "B"}));
    EXPECT_TRUE(capture.contains(log::Level::Warn, KEYED_LOG_TARGET, DUPLICATE_KEY_MESSAGE));
}

TEST(KeyedChildren, dispose_the_rows_of_keys_that_went_away) {
    Harness h;
    auto rows = reactive::create_signal(std::vector<Row>{{"a", "A"}, {"b", "B"}});
    h.mount([&] { return box().child(rows_of(rows)); });
    const auto live = ElementStore::current().live_count();
    rows.set({});
    h.settle();
    // Each row is a single text element, so two rows gone means two elements fewer, while the box
    // that held them stays.
    EXPECT_EQ(ElementStore::current().live_count(), live - 2);
}

TEST(Element, disposing_a_component_owner_frees_its_elements_and_layout_nodes) {
    Harness h;
    h.mount([] { return box(); });
    const auto elements = ElementStore::current().live_count();
    const auto nodes = ElementStore::current().layout().node_count();
    auto owner = reactive::create_child_owner();
    // This tree is never attached to the mounted one, so only its owner can free it. It has four
    // elements: the outer box, "a", the inner box and "b".
    reactive::with_owner(owner, [] { box().child(text("a")).child(box().child(text("b"))); });
    EXPECT_EQ(ElementStore::current().live_count(), elements + 4);
    owner.dispose();
    EXPECT_EQ(ElementStore::current().live_count(), elements);
    // Layout nodes are counted separately from elements, so a leak there would not show in the
    // live count.
    EXPECT_EQ(ElementStore::current().layout().node_count(), nodes);
}

}  // namespace
