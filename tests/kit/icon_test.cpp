// The built-in icons: every number has a name and a document that QtSvg reads and draws in the colour it
// is given; the template and the fill rules hold; an icon element keeps its size in a crowded row. A
// contact sheet of all 66 is written to the build tree for a look.

#include "kit/controls/icon.h"

#include "framework/ui/image/svg_icon.h"
#include "kit/controls/icon_paths.h"
#include "ui_fixture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace tolvex::kit {
namespace {

using framework::testing::by_test_id;
using framework::ui::Rgba;
using namespace framework::ui;

// Finds self-closing path, rect and circle tags by pattern, not by parsing. A tag with another
// name, or one closed by a separate end tag, is not returned and so escapes the counts made from
// this list.
std::vector<std::string> child_elements(std::string_view fragment) {
    static const std::regex element(R"(<(path|rect|circle)\b[^>]*/>)");
    std::vector<std::string> found;
    // The regex iterators point into this copy, so it must live until the loop ends. The matches
    // are stored as strings of their own and may outlast it.
    const std::string text(fragment);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// Compares the attribute's exact text, so a part filled with a literal colour would not count as
// filled here.
bool fills(const std::string& element) {
    return element.find(R"(fill="currentColor")") != std::string::npos;
}
bool has_no_outline(const std::string& element) {
    return element.find(R"(stroke="none")") != std::string::npos;
}

TEST(Icons, every_number_has_a_name_and_a_document_that_draws_only_in_the_colour_given) {
    // This test does not use the UiTest fixture, so it makes its own reactive runtime and keeps it
    // until the test ends.
    framework::reactive::Runtime runtime;
    // The set holds views, not copies, so the text behind icon_name() has to stay in place for the
    // whole loop.
    std::set<std::string_view> names;
    const Rgba tint{0.85f, 0.1f, 0.2f, 1.0f};
    // The 8-bit counter can end the loop only while ICON_COUNT is at most 255; it would wrap to 0
    // before reaching a larger count.
    for (std::uint8_t number = 0; number < ICON_COUNT; ++number) {
        const auto icon = icon_from_number(number);
        ASSERT_TRUE(icon.has_value());
        SCOPED_TRACE(std::string(icon_name(*icon)));
        EXPECT_TRUE(names.insert(icon_name(*icon)).second) << "names are unique";
        const std::string_view fragment = icon_fragment(*icon);
        EXPECT_GE(fragment.size(), 20u);
        EXPECT_LE(fragment.size(), 608u);
        EXPECT_EQ(child_elements(fragment).size() > 0, true);
        // The expected text is built from the same ICON_SVG_OPEN constant, so a change to the
        // template itself goes unnoticed here. The check mark test below spells the template out
        // and catches it.
        EXPECT_EQ(icon_svg(*icon), std::string(ICON_SVG_OPEN) + std::string(fragment) + "</svg>");

        auto document = SvgIcon::from_text(icon_svg(*icon));
        ASSERT_TRUE(document->is_valid());
        EXPECT_TRUE(document->uses_current_colour());
        const QImage picture = document->render(48, 48, tint);
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // Pixels on a softened edge are partly transparent, and their colour is less exact
                // after rounding. Only nearly opaque ones are compared, within 0.02, which is
                // about 5 steps of 255.
                if (pixel.alpha() < 250)
                    continue;
                ++inked;
                EXPECT_NEAR(pixel.redF(), tint.r, 0.02) << "at " << x << "," << y;
                EXPECT_NEAR(pixel.greenF(), tint.g, 0.02);
                EXPECT_NEAR(pixel.blueF(), tint.b, 0.02);
            }
        // Without this count an empty picture would pass, as no pixel would reach the colour
        // checks.
        EXPECT_GT(inked, 40) << "the icon draws something";
    }
    // With numbers starting at 0, 66 is the first one past the last icon, and 255 is the largest
    // the 8-bit type can hold.
    EXPECT_EQ(icon_from_number(66), std::nullopt);
    EXPECT_EQ(icon_from_number(255), std::nullopt);
}

TEST(Icons, the_check_mark_is_the_template_one_path_and_the_closing_tag) {
    EXPECT_EQ(icon_svg(Icon::Check),
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
              R"(stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
              R"(<path d="M4.5 12.5l5 5L19.5 7"/></svg>)");
}

TEST(Icons, solid_icons_have_no_outline_and_only_the_named_parts_are_filled) {
    // The two sets name the icons that may have filled parts; the rest must have none. A new icon
    // with a fill therefore fails this test until it is added to one of them.
    const std::set<Icon> solid{Icon::Play, Icon::Pause, Icon::SkipBack, Icon::SkipForward, Icon::Stop, Icon::Grip};
    const std::set<Icon> partly_filled{Icon::Volume,      Icon::VolumeMute, Icon::Palette, Icon::More,
                                       Icon::HeartFilled, Icon::Playlists,  Icon::YouTube};
    for (std::uint8_t number = 0; number < ICON_COUNT; ++number) {
        const Icon icon = *icon_from_number(number);
        SCOPED_TRACE(std::string(icon_name(icon)));
        const auto elements = child_elements(icon_fragment(icon));
        // count_if returns a signed number, which is why the size is taken with std::ssize below:
        // both sides of the comparison are then signed.
        const auto filled = std::ranges::count_if(elements, fills);
        const auto without_outline = std::ranges::count_if(elements, has_no_outline);
        if (solid.contains(icon)) {
            EXPECT_EQ(filled, std::ssize(elements));
            EXPECT_EQ(without_outline, std::ssize(elements));
        } else if (partly_filled.contains(icon)) {
            EXPECT_GT(filled, 0);
            // These icons add a fill to some parts but keep the stroke inherited from the
            // template, so no part may switch it off.
            EXPECT_EQ(without_outline, 0) << "the outlines stay";
        } else {
            EXPECT_EQ(filled, 0);
            EXPECT_EQ(without_outline, 0);
        }
    }
    EXPECT_EQ(child_elements(icon_fragment(Icon::HeartFilled)).size(), 1u) << "the whole heart is one filled shape";
}

class IconElement : public testing::UiTest {
protected:
    IconElement() : UiTest({.width = 600, .height = 300}) {}
};

TEST_F(IconElement, keeps_its_size_in_a_row_too_narrow_for_its_siblings) {
    h.mount([] {
        // The children want 14 + 100 = 114 px in a row of 40 px, so 74 px are missing. An icon
        // that gave way to its sibling would come out narrower than 14 px.
        return box(style().row().width(40).height(20))
            .child(icon_element(Icon::Search, 14).test_id("icon"))
            .child(box(style().width(100).height(10)));
    });
    const QRectF rect = h.rect(h.find(by_test_id("icon")));
    EXPECT_EQ(rect.width(), 14);
    EXPECT_EQ(rect.height(), 14);
}

TEST_F(IconElement, draws_in_the_text_colour_of_its_ancestor) {
    h.mount([] {
        return box(style().padding(10).colour(Rgba::from_rgb(0x2266dd)))
            .child(icon_element(Icon::Stop, 24).test_id("icon"));
    });
    // The padding of 10 px plus half of the 24 px icon gives the point (22, 22). Stop is a solid
    // icon, so its middle is fully covered and the colour can be compared exactly.
    const QColor centre = h.pixel(10 + 12, 10 + 12);
    EXPECT_EQ(centre, QColor(0x22, 0x66, 0xdd));
}

// All icons at 36 px in rows of eleven, light and dark, for a look at the drawings.
TEST_F(IconElement, contact_sheet) {
    // The sheet fits this size: a row takes 11 × 36 + 10 × 16 + 40 = 596 px of the 640, and six
    // rows take 6 × 36 + 5 × 14 + 40 = 326 px of the 420.
    h.window().resize_viewport(QSize(640, 420));
    h.mount([] {
        Element sheet =
            box(style().grow(1).padding(20).gap(14).background(token("background")).colour(token("foreground")));
        for (std::uint8_t first = 0; first < ICON_COUNT; first += 11) {
            Element row = box(style().row().gap(16));
            // `first + 11` is computed as an int, so it does not wrap. The second condition ends a
            // last row that is not full when the icon count is no multiple of 11.
            for (std::uint8_t n = first; n < first + 11 && n < ICON_COUNT; ++n)
                row.child(icon_element(*icon_from_number(n), 36));
            sheet.child(row);
        }
        return sheet;
    });
    const auto folder = framework::testing::test_output_folder() / "ui";
    EXPECT_TRUE(h.save_png(folder / "icons-light.png", 2.0));
    // The sheet is not mounted again: its colours are theme tokens, so the switch of appearance
    // recolours the same elements for the second picture.
    set_appearance(AppearanceSetting::Dark);
    EXPECT_TRUE(h.save_png(folder / "icons-dark.png", 2.0));
}

}  // namespace
}  // namespace tolvex::kit
