// A skin's interactive objects as a screen reader meets them: buttons named by their standard action in
// the player bar's words, or by the skin's tooltip; toggles checkable; a press from assistive technology
// clicks the object as the left button would (its script hears the click); a slider reads its position as
// a share of its range and a value set on it moves the volume as a drag's release would.

#include "pages/modern/object_accessibility.h"

#include "framework/testing/queries.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "modern_host_fixture.h"

namespace tolvex::pages::testing {
namespace accessibility_tests {

namespace engine = wal::engine;
namespace fw = framework;

constexpr const char* SKIN = R"(<container id="Main" name="Main Window"><layout id="normal" w="120" h="40">)"
                             R"(<button id="play" x="0" y="0" w="20" h="10" action="PLAY"/>)"
                             R"(<togglebutton id="shuffle" x="20" y="0" w="20" h="10" action="toggle_shuffle"/>)"
                             R"(<button id="menu" x="40" y="0" w="20" h="10" tooltip="Open the menu"/>)"
                             R"(<slider id="vol" x="0" y="20" w="100" h="10" action="volume"/>)"
                             R"(</layout></container>)";

class SkinObjectAccessibility : public ModernHostTest {
protected:
    SkinObjectAccessibility() { mount_host(modern_skin("accessible.wal", SKIN, {})); }

    // The element the host would build for an interactive object, described for assistive technology.
    fw::ui::Element described(const std::string& name) {
        const std::uint32_t object = object_named(name);
        fw::ui::Element element;
        h.mount([&] {
            element = fw::ui::box();
            modern::describe_object(element, object);
            return element;
        });
        return element;
    }

    const fw::ui::ElementNode& node(const fw::ui::Element& element) {
        return fw::ui::ElementStore::current().node(element.id());
    }
};

TEST_F(SkinObjectAccessibility, buttons_are_named_by_their_action_or_tooltip_and_toggles_are_checkable) {
    const struct {
        const char* object;
        const char* name;
        bool checkable;
    } cases[] = {{"play", "Play", false}, {"shuffle", "Shuffle", true}, {"menu", "Open the menu", false}};
    for (const auto& c : cases) {
        const fw::ui::Element element = described(c.object);
        EXPECT_EQ(node(element).accessibility.role, fw::ui::Role::Button) << c.object;
        EXPECT_EQ(node(element).accessibility.label, c.name) << c.object;
        EXPECT_EQ(node(element).accessibility.checkable, c.checkable) << c.object;
    }
    EXPECT_EQ(modern::action_name("eject_dir"), std::nullopt);
}

TEST_F(SkinObjectAccessibility, a_press_from_assistive_technology_clicks_the_object) {
    const std::uint16_t recorder = record_on(object_named("play"), {{"onLeftClick", 0}}, "Button");
    const fw::ui::Element element = described("play");
    fw::ui::PressEvent pointer_press;  // the pointer's own handlers click on a pointer press
    element.dispatch(pointer_press);
    fw::ui::PressEvent key_press;
    key_press.kind = 1;
    element.dispatch(key_press);
    h.settle();
    EXPECT_EQ(log_of(recorder), "onLeftClick() ");
}

TEST_F(SkinObjectAccessibility, a_slider_reads_its_share_of_the_range_and_a_value_set_moves_the_volume) {
    const fw::ui::Element element = described("vol");
    EXPECT_EQ(node(element).accessibility.role, fw::ui::Role::Adjustable);
    EXPECT_EQ(node(element).accessibility.label, "Volume");
    element.dispatch(fw::ui::SetValueRequest{25.0});
    h.settle();
    EXPECT_FLOAT_EQ(saved_settings().value_or(settings::Settings{}).volume, 64.0f / 255.0f);
    const fw::ui::AccessibleValue value = node(element).accessible_readers->value();
    EXPECT_DOUBLE_EQ(value.value, 25.0);
    EXPECT_DOUBLE_EQ(value.maximum, 100.0);
    element.dispatch(fw::ui::SetValueRequest{400.0});
    h.settle();
    EXPECT_FLOAT_EQ(saved_settings().value_or(settings::Settings{}).volume, 1.0f);
}

}  // namespace accessibility_tests
}  // namespace tolvex::pages::testing
