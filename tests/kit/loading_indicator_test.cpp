// The loading indicator: a size × size ring with a primary top edge over a muted circle, labelled
// "Loading…", turning a full turn every 900 ms at constant speed, and standing still under reduced motion;
// a theme switch recolours it in place.

#include "kit/controls/loading_indicator.h"

#include "framework/testing/queries.h"
#include "framework/ui/element/animated_style.h"
#include "framework/ui/element/element_store.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::kit {
namespace {

namespace fw = framework;
using fw::testing::by_class;
using fw::ui::layout::Edge;

class LoadingIndicatorTest : public testing::UiTest {
protected:
    fw::ui::Element spinner() { return h.find(by_class(LOADING_INDICATOR_CLASS)); }
    float rotation() {
        const auto& animated = fw::ui::ElementStore::current().node(spinner().id()).animated;
        return animated ? fw::ui::compose(animated->bindings).rotate : 0.0f;
    }
};

TEST_F(LoadingIndicatorTest, a_ring_of_the_given_size_with_a_primary_top_and_the_loading_label) {
    h.mount([] { return fw::ui::box(fw::ui::style().padding(20)).child(loading_indicator(22)); });
    h.settle();
    EXPECT_EQ(h.rect(spinner()).size(), QSizeF(22, 22));
    const auto& look = h.style_of(spinner());
    EXPECT_EQ(look.layout.border[Edge::Top], 2.0f);
    EXPECT_EQ(look.layout.border[Edge::Left], 2.0f);
    EXPECT_EQ(look.border_colour[Edge::Top].hex(), fw::ui::theme_colour("primary")->light.hex());
    EXPECT_EQ(look.border_colour[Edge::Left].hex(), fw::ui::theme_colour("muted")->light.hex());
    EXPECT_EQ(fw::ui::ElementStore::current().node(spinner().id()).accessibility.label, "Loading…");

    fw::ui::set_appearance(fw::ui::AppearanceSetting::Dark);
    h.settle();
    EXPECT_EQ(h.style_of(spinner()).border_colour[Edge::Top].hex(), fw::ui::theme_colour("primary")->dark.hex());
}

TEST_F(LoadingIndicatorTest, turns_once_every_900_ms_at_constant_speed) {
    h.mount([] { return loading_indicator(28); });
    h.settle();
    // The turn starts with the first frame after the build, so readings lag by less than one frame
    // (16 ms, under 7 degrees); what is exact is the speed.
    h.advance(std::chrono::milliseconds(225));
    const float quarter = rotation();
    EXPECT_NEAR(quarter, 90.0f, 7.0f);
    h.advance(std::chrono::milliseconds(450));
    EXPECT_NEAR(rotation() - quarter, 180.0f, 0.5f);
    h.advance(std::chrono::milliseconds(450));
    EXPECT_NEAR(rotation(), quarter, 0.5f) << "the second turn starts again from 0";
}

TEST_F(LoadingIndicatorTest, stands_still_under_reduced_motion) {
    set_reduced_motion(true);
    h.mount([] { return loading_indicator(28); });
    h.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(rotation(), 0.0f);
}

}  // namespace
}  // namespace tolvex::kit
