// The element tree as assistive technology reads it through Qt's accessibility classes: objects by role
// in tree order with looked-through boxes, names from labels or held texts, pages named by their
// heading, toggles checked, sliders' values set through their listener, a virtual list's existing rows
// with the list's size, the text field's own QLineEdit in its place; actions that press and focus; the
// events a screen reader hears (focus, names, values, a notice shown, an element gone); what a dialog, a
// sheet, an alert or a view over the page covers left out while it is open (a menu leaves the page in);
// and nothing made or told before a screen reader asks.

#include "framework/ui/accessibility/accessible_tree.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/accessibility/install_accessibility.h"
#include "framework/ui/controls/alert_dialog.h"
#include "framework/ui/controls/sheet.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/lists/virtual_list.h"
#include "framework/ui/text_input/text_input.h"

#include <QAccessible>
#include <QAccessibleValueChangeEvent>
#include <QCoreApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

// Mounts views in a 400 by 300 Harness window and reads them back through QAccessible interfaces,
// starting from the window's own interface. The helpers flatten that side into names and roles, so
// a test can compare it with the elements it built. Signals drive the changes, and h.settle() must
// run between setting one and reading its effect. Events are caught by a sink that a test installs
// for itself and the fixture removes. Interfaces are often held across a change on purpose, to
// check that they answer with the current state and not with a copy from when they were fetched.
struct Seen {
    QAccessible::Role role;
    std::string name;
};

// Reads one level only: the grandchildren have to be asked for through the child's own interface.
std::vector<Seen> children_of(QAccessibleInterface* parent) {
    std::vector<Seen> out;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        out.push_back({child->role(), child->text(QAccessible::Name).toStdString()});
    }
    return out;
}

// Looks at direct children only and gives the first match in tree order, or null when no child has
// the name. Callers assert on the result before they use it.
QAccessibleInterface* child_named(QAccessibleInterface* parent, const std::string& name) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(QAccessible::Name).toStdString() == name)
            return parent->child(i);
    return nullptr;
}

// A press-able button of the program's kind: a role, a label or a text inside, a press listener.
Element button(const std::string& label, std::string content, int* presses) {
    // The text child is there even when content is empty, so a button made with a label and no
    // content is named by its label alone, and one made with no label is named by its text.
    Element b = box().role(Role::Button).focusable().child(text(std::move(content)));
    if (!label.empty())
        b.label(label);
    // The listener keeps the bare pointer, so the counter must stay alive for as long as the
    // button can be pressed. Only presses of kind 1 are counted.
    b.on<PressEvent>([presses](const PressEvent& press) {
        if (press.kind == 1)
            ++*presses;
    });
    return b;
}

// The harness is a member, so it exists before SetUp runs and is destroyed after TearDown.
class AccessibleTreeTest : public ::testing::Test {
protected:
    void SetUp() override { install_accessibility(); }
    // A test's sink refers to that test's local variables. It is removed here, before the harness
    // goes, so that events sent while the window is torn down cannot reach variables that no
    // longer exist.
    void TearDown() override { set_accessible_event_sink({}); }
    // The first call in a test is also the moment when a screen reader asks for the window, which
    // is what starts the accessibility work. Tests that need the state before that must not call
    // it too early.
    QAccessibleInterface* window() { return QAccessible::queryAccessibleInterface(&h.window()); }

    Harness h{{.width = 400, .height = 300}};
};

// The tree mixes plain boxes, which must vanish from the result, with elements that have a role.
// Play and Save sit one box deeper than the others, yet they come out as direct children of the
// window.
TEST_F(AccessibleTreeTest, objects_show_in_tree_order_with_roles_and_names_and_boxes_are_looked_through) {
    int presses = 0;
    const reactive::Signal<bool> shuffle = reactive::create_signal(true);
    h.mount([&] {
        return box()
            .child(box().child(button("Play", "", &presses)).child(button("", "Save", &presses)))
            .child(text("A line"))
            .child(box()
                       .role(Role::Region)
                       .child(text("Library").role(Role::Heading))
                       .child(box().style(style().display_none()).child(text("Hidden away"))))
            .child(box().role(Role::Button).label("Shuffle").checkable().selected([=] { return shuffle.get(); }))
            .child(box().role(Role::Switch).label("Dark"));
    });
    QAccessibleInterface* root = window();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    const auto seen = children_of(root);
    // A Region reads as a Section named by the heading inside it. A Button that is checkable stays
    // a Button, while a Switch becomes a CheckBox.
    const std::vector<std::pair<QAccessible::Role, std::string>> expected = {
        {QAccessible::Button, "Play"},     {QAccessible::Button, "Save"},    {QAccessible::StaticText, "A line"},
        {QAccessible::Section, "Library"}, {QAccessible::Button, "Shuffle"}, {QAccessible::CheckBox, "Dark"}};
    // The sizes must agree before the loop, which indexes expected by the positions in seen.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].role, expected[i].first) << i;
        EXPECT_EQ(seen[i].name, expected[i].second) << i;
    }
    // The text inside a button names it and does not show apart; a hidden box shows nothing.
    EXPECT_EQ(root->child(1)->childCount(), 0);
    QAccessibleInterface* page = root->child(3);
    // The region holds two children, but the box with display_none gives no object, and neither
    // does the text inside it, so only the heading is left.
    ASSERT_EQ(page->childCount(), 1);
    EXPECT_EQ(page->child(0)->role(), QAccessible::Heading);
    EXPECT_EQ(page->child(0)->parent(), page);
    // Going up must skip the same boxes as going down: the region's element lies inside a plain
    // box, but its parent object is the window.
    EXPECT_EQ(page->parent(), root);
    EXPECT_EQ(root->indexOfChild(page), 3);

    // Index 4 is Shuffle, after Play, Save, the line of text and the region.
    QAccessibleInterface* toggle = root->child(4);
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_TRUE(toggle->state().checked);
    shuffle.set(false);
    h.settle();
    // The interface was fetched before the signal changed, so this also checks that state() is
    // worked out when asked.
    EXPECT_FALSE(toggle->state().checked);
    EXPECT_TRUE(root->child(0)->state().focusable);
    EXPECT_FALSE(root->child(0)->state().offscreen);
    EXPECT_FALSE(root->child(0)->rect().isEmpty());
}

TEST_F(AccessibleTreeTest, actions_press_and_focus_and_a_slider_value_is_read_and_set_through_its_listener) {
    int presses = 0;
    double requested = -1;
    h.mount([&] {
        // The value callback gives 40 every time and the listener only records what was asked for.
        // The slider therefore never moves, and each action below starts again from 40.
        Element slider = box().role(Role::Adjustable).label("Volume").focusable().accessible_value([] {
            return AccessibleValue{.value = 40, .step = 5};
        });
        slider.on<SetValueRequest>([&](const SetValueRequest& request) { requested = request.value; });
        return box().child(button("Play", "", &presses)).child(slider);
    });
    QAccessibleInterface* play = child_named(window(), "Play");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->actionInterface(), nullptr);
    EXPECT_TRUE(play->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press goes through the button's own PressEvent listener, the one the helper attaches,
    // and is counted there.
    EXPECT_EQ(presses, 1);
    play->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(play->state().focused);
    // The focused state on the button and the window's focusChild must name the same object.
    EXPECT_EQ(window()->focusChild(), play);

    QAccessibleInterface* volume = child_named(window(), "Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->role(), QAccessible::Slider);
    ASSERT_NE(volume->valueInterface(), nullptr);
    EXPECT_EQ(volume->valueInterface()->currentValue().toDouble(), 40.0);
    // The value above sets no maximum, so 100 comes from the default of AccessibleValue.
    EXPECT_EQ(volume->valueInterface()->maximumValue().toDouble(), 100.0);
    EXPECT_EQ(volume->valueInterface()->minimumStepSize().toDouble(), 5.0);
    EXPECT_EQ(volume->text(QAccessible::Value), "40");
    // A slider's presses are the pointer's: its actions move the value.
    EXPECT_FALSE(volume->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // 250 lies above the maximum, so the listener is handed 100: the range is applied before the
    // request is sent, and a listener need not do it again.
    volume->valueInterface()->setCurrentValue(250.0);
    EXPECT_EQ(requested, 100.0) << "clamped to the range";
    volume->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    // One step down from the current value: 40 - 5 = 35. It does not start from the 100 requested
    // before, because that request never changed the value.
    EXPECT_EQ(requested, 35.0);
}

// A value in words reads as the slider's value text and, where the bridge passes on no value text, as its
// description; a choice's trigger is a combo box named by its label, showing the chosen item.
TEST_F(AccessibleTreeTest, a_value_in_words_is_the_description_and_a_choice_is_a_combo_box_showing_its_item) {
    h.mount([&] {
        Element position = box().role(Role::Adjustable).label("Position").focusable().accessible_value([] {
            return AccessibleValue{.value = 18, .maximum = 180, .step = 5, .text = "0:18 of 3:00"};
        });
        Element hinted = box().role(Role::Adjustable).label("Balance").hint("Left to right").accessible_value([] {
            return AccessibleValue{.value = 0, .text = "centre"};
        });
        Element language = box().role(Role::ComboBox).label("Language").focusable().child(text("English"));
        return box().child(position).child(hinted).child(language);
    });
    QAccessibleInterface* position = child_named(window(), "Position");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->text(QAccessible::Value), "0:18 of 3:00");
    // Position has no hint, so its value text fills the description as well. Balance below has
    // both, and there the hint wins.
    EXPECT_EQ(position->text(QAccessible::Description), "0:18 of 3:00");
    EXPECT_EQ(position->valueInterface()->minimumStepSize().toDouble(), 5.0);
    QAccessibleInterface* balance = child_named(window(), "Balance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->text(QAccessible::Description), "Left to right") << "a hint of its own comes first";
    QAccessibleInterface* language = child_named(window(), "Language");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->role(), QAccessible::ComboBox);
    EXPECT_TRUE(language->state().focusable);
    // Unlike a button, a combo box keeps its text as a child. Its name is already taken by the
    // label, so the child is where the chosen item can be read.
    ASSERT_EQ(language->childCount(), 1);
    EXPECT_EQ(language->child(0)->text(QAccessible::Name), "English");
}

TEST_F(AccessibleTreeTest, a_virtual_list_shows_only_its_built_rows_with_their_positions_and_its_size) {
    h.mount([] {
        return virtual_list({.count = [] { return std::size_t(1000); },
                             .row_height = 30,
                             .row =
                                 [](const VirtualRow& row) {
                                     // The row's position is read inside the text's callback, so
                                     // the text follows the position if it changes.
                                     return box().child(
                                         text([row] { return "Song " + std::to_string(row.position.get()); }));
                                 }})
            .role(Role::List)
            .label("Songs");
    });
    QAccessibleInterface* list = child_named(window(), "Songs");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    // At 30 high, ten rows fill a window of 300. The bounds leave room for the extra rows built
    // beyond the view, without fixing how many there are.
    const int built = list->childCount();
    EXPECT_GT(built, 5);
    EXPECT_LT(built, 30) << "only the rows in view (and a few beyond) exist";
    ASSERT_NE(list->tableInterface(), nullptr);
    // The table reports the full count given to the list, not the number of child objects, so a
    // reader can say how long the list is while few rows exist.
    EXPECT_EQ(list->tableInterface()->rowCount(), 1000);
    QAccessibleInterface* third = list->child(2);
    EXPECT_EQ(third->role(), QAccessible::ListItem);
    // Positions count from zero, so the child at index 2 reads "Song 2" and has row index 2.
    EXPECT_EQ(third->text(QAccessible::Name), "Song 2");
    ASSERT_NE(third->tableCellInterface(), nullptr);
    EXPECT_EQ(third->tableCellInterface()->rowIndex(), 2);
    // Looking up the cell by row must give the very same object as walking the children, not a
    // second one for the same row.
    EXPECT_EQ(list->tableInterface()->cellAt(2, 0), third);
    EXPECT_EQ(list->tableInterface()->cellAt(900, 0), nullptr) << "a row not built has no object";
}

TEST_F(AccessibleTreeTest, a_text_field_is_its_editor_in_its_place_named_by_its_label_or_placeholder) {
    const reactive::Signal<std::string> query = reactive::create_signal(std::string("abba"));
    h.mount([&] {
        return box()
            .child(box().role(Role::Button).label("Before"))
            .child(text_input({.value = query, .placeholder = std::string("Search")}, style().height(30)))
            .child(box().role(Role::Button).label("After"));
    });
    QAccessibleInterface* root = window();
    ASSERT_EQ(root->childCount(), 3);
    QAccessibleInterface* field = root->child(1);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    // The object behind the interface is the line edit itself, so its text interface below is Qt's
    // own and not one made from the element.
    EXPECT_NE(qobject_cast<QLineEdit*>(field->object()), nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), "Search");
    ASSERT_NE(field->textInterface(), nullptr);
    EXPECT_EQ(field->textInterface()->text(0, field->textInterface()->characterCount()), "abba");
    // The editor is a widget, not an element with a role, yet it must count as the window's second
    // child, between the two buttons.
    EXPECT_EQ(root->indexOfChild(field), 1);
}

TEST_F(AccessibleTreeTest, a_screen_reader_hears_focus_names_values_notices_and_elements_that_go) {
    std::vector<std::pair<QAccessible::Event, std::string>> heard;
    // The name is read while the event is being delivered and stored as a string, because the
    // object may be gone by the time the test looks at the log. An event without an interface is
    // logged with an empty name.
    set_accessible_event_sink([&heard](QAccessibleEvent& event) {
        QAccessibleInterface* iface = event.accessibleInterface();
        heard.emplace_back(event.type(), iface ? iface->text(QAccessible::Name).toStdString() : "");
    });
    const reactive::Signal<std::string> label = reactive::create_signal(std::string("Play"));
    const reactive::Signal<bool> notice = reactive::create_signal(false);
    const reactive::Signal<bool> extra = reactive::create_signal(true);
    Element slider;
    h.mount([&] {
        slider = box().role(Role::Adjustable).label("Volume").accessible_value([] { return AccessibleValue{}; });
        return box()
            .child(box().role(Role::Button).label([=] { return label.get(); }).focusable().test_id("play"))
            .child(slider)
            .child(show_when([=] { return extra.get(); }, [] { return box().role(Role::Button).label("Extra"); }))
            .child(show_when([=] { return notice.get(); },
                             [] { return box().role(Role::Notification).child(text("Saved")); }));
    });
    // The notice is not shown yet, so the three are Play, Volume and Extra. Asking for the last
    // two as well means that each has been handed out before its event is expected.
    ASSERT_EQ(window()->childCount(), 3);  // the window's object is asked for first, as a reader would
    (void)window()->child(1);
    (void)window()->child(2);
    // Searches the whole log, so the checks below prove that an event was told, but not its order
    // or how often it came.
    auto heard_event = [&](QAccessible::Event type, const std::string& name) {
        for (const auto& [t, n] : heard)
            if (t == type && n == name)
                return true;
        return false;
    };

    h.focus(h.find(by_test_id("play")));
    EXPECT_TRUE(heard_event(QAccessible::Focus, "Play"));
    label.set("Pause");
    h.settle();
    EXPECT_TRUE(heard_event(QAccessible::NameChanged, "Pause"));
    // The slider's value callback reads no signal, so nothing would announce a change by itself;
    // the notification is sent by hand.
    notify_accessible_value(slider.id());
    EXPECT_TRUE(heard_event(QAccessible::ValueChanged, "Volume"));

    // The notice is an element that appears while the reader is already listening, and its name
    // comes from the text inside it.
    notice.set(true);
    h.settle();
    QCoreApplication::processEvents();  // told on the next turn, once its texts are there
    EXPECT_TRUE(heard_event(QAccessible::ObjectCreated, "Saved"));
    EXPECT_TRUE(heard_event(QAccessible::ObjectShow, "Saved"));

    extra.set(false);
    h.settle();
    // The match on "Extra" shows that the object can still give its name while its end is being
    // told.
    EXPECT_TRUE(heard_event(QAccessible::ObjectDestroyed, "Extra"));
    EXPECT_EQ(window()->childCount(), 3);  // Play, Volume, the notice
}

TEST_F(AccessibleTreeTest, nothing_is_made_or_told_before_a_screen_reader_asks_for_a_window) {
    int presses = 0;
    const reactive::Signal<std::string> label = reactive::create_signal(std::string("Play"));
    h.mount([&] { return box().child(button("", "x", &presses).label([=] { return label.get(); })); });
    // The name changes before anybody has asked for the window. Had the tree been watched already,
    // this is a change that would have had to be told.
    label.set("Pause");
    h.settle();
    EXPECT_EQ(ElementStore::current().accessibility_observer(), nullptr);
    ASSERT_NE(window(), nullptr);
    // Asking for the window's interface in the line before is what puts the observer in place.
    EXPECT_NE(ElementStore::current().accessibility_observer(), nullptr);
}

// Every name in the tree below an object.
void collect_names(QAccessibleInterface* parent, std::vector<std::string>& out) {
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        out.push_back(child->text(QAccessible::Name).toStdString());
        collect_names(child, out);
    }
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Picks how the covering layer is opened in the test below. Menu is the counterexample: it goes
// through the same steps, but must not hide the page.
enum class Cover : std::uint8_t { Dialog, Sheet, Alert, View, Menu };

// The sheet takes its open state from the signal, so the test opens and closes it with the same
// set() calls as the panels.
Sheet sheet_following(reactive::Signal<bool> open, const std::string& inside, int* presses) {
    Sheet made = sheet({.open = [open] { return open.get(); }});
    made.child(button(inside, "", presses));
    return made;
}

// While a dialog, a sheet, an alert or a view over the page is open, the reader finds none of the page
// under it: it is not among the window's objects, an object of it the reader held reads as invisible,
// and its Press does nothing. A menu only keeps Tab inside and leaves the page in the tree. Once it
// closes, the page is back.
TEST_F(AccessibleTreeTest, what_a_dialog_a_sheet_or_a_view_over_the_page_covers_leaves_the_tree_while_it_is_open) {
    // The string inside is the name of a button that exists only while the layer is open, so
    // finding it proves that the layer itself can be read. For the alert it must be one of the
    // buttons passed to show_alert.
    const struct {
        const char* name;
        Cover cover;
        const char* inside;
    } cases[] = {{"dialog", Cover::Dialog, "Cancel"},
                 {"sheet", Cover::Sheet, "Done"},
                 {"alert", Cover::Alert, "Later"},
                 {"view", Cover::View, "Close"},
                 {"menu", Cover::Menu, "Rename"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The counters, the signal and the mounted view are made anew for each case, so presses
        // counted in one do not carry over to the next.
        int presses = 0;
        int inside_presses = 0;
        const reactive::Signal<bool> open = reactive::create_signal(false);
        const Cover cover = each.cover;
        const std::string inside = each.inside;
        // Builds the panel for the dialog, view and menu cases when open turns true. The scope is
        // opened during that build, and the checks after closing show that it ends with the panel.
        auto covering = [=, &inside_presses] {
            Element panel = box(style().absolute().inset(0)).child(button(inside, "", &inside_presses));
            if (cover == Cover::View)
                open_focus_scope(panel, {.covers = true, .restores_focus = true});
            else
                open_modal_key_scope({.focus_root = panel.id(), .covers = cover != Cover::Menu});
            return panel.role(cover == Cover::Menu ? Role::Menu : Role::Dialog);
        };
        h.mount([&] {
            Element page = box().child(button("Back", "", &presses)).child(button("Minimize", "", &presses));
            Element root = box(style().grow(1)).child(page);
            if (cover == Cover::Sheet) {
                // The sheet and the alert bring their own covering, so neither uses the panel
                // above. The alert is not part of the mounted view at all and is opened on the
                // window later.
                Sheet sheet = sheet_following(open, inside, &inside_presses);
                root.child(sheet.element());
            } else if (cover != Cover::Alert) {
                root.child(show_when([=] { return open.get(); }, covering));
            }
            return root;
        });
        std::vector<std::string> names;
        collect_names(window(), names);
        ASSERT_TRUE(has(names, "Back"));
        // Fetched before anything covers the page and kept to the end, like an object that a
        // reader is holding when a dialog appears.
        QAccessibleInterface* back = child_named(window(), "Back");
        ASSERT_NE(back, nullptr);

        // Declared outside the branch because the same handle is needed again to close the alert.
        AlertDialog alert;
        if (cover == Cover::Alert)
            alert = show_alert(h.window(), {.title = "Update available", .buttons = {"Later", "Install"}});
        else
            open.set(true);
        h.settle();
        names.clear();
        collect_names(window(), names);
        EXPECT_TRUE(has(names, inside)) << "the cover itself is read";
        const bool covers = cover != Cover::Menu;
        EXPECT_EQ(has(names, "Back"), !covers);
        EXPECT_EQ(has(names, "Minimize"), !covers);
        EXPECT_EQ(back->state().invisible, covers);
        back->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press is sent in every case. Under a menu it reaches the button and counts 1; under
        // the other four it must be dropped and leave the count at 0.
        EXPECT_EQ(presses, covers ? 0 : 1);

        if (cover == Cover::Alert)
            alert.close();
        else
            open.set(false);
        h.settle();
        names.clear();
        collect_names(window(), names);
        EXPECT_TRUE(has(names, "Back"));
        EXPECT_FALSE(has(names, inside));
        // The object held since before the cover opened becomes usable again, so a reader does not
        // have to fetch the page anew.
        EXPECT_FALSE(back->state().invisible);
    }
}

}  // namespace
