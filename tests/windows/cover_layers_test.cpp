// The cover image layer over a page's placeholder (present only while its address memo has a value, one
// element kept across address changes, only addresses it may load), and the card panel's theme colours
// and corners in both appearances.

#include "windows/cover_layers.h"

#include "framework/core/data_folder.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/theme/theme_state.h"
#include "support/temp_folder.h"
#include "themes/default_theme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvex::windows {
namespace {

namespace fw = framework;
using fw::testing::by_test_id;

// The name becomes part of the gtest test name, so it must be unique in the table and use only
// letters, digits and underscores.
struct AddressCase {
    const char* name;
    std::string address;  // "{covers}" stands for the data folder's Covers folder
    bool allowed;
};

// The row that climbs out of Covers begins with the right folder, so comparing the start of the
// raw text would wrongly accept it. The https row without a host has three slashes, which leaves
// the host empty and makes the rest a path.
const AddressCase ADDRESS_CASES[] = {
    {"https_with_a_host", "https://img.example.org/a.jpg", true},
    {"http_with_a_host", "http://img.example.org/a.jpg", true},
    {"https_without_a_host", "https:///etc/passwd", false},
    {"a_file_in_covers", "{covers}/ab/cd.jpg", true},
    {"a_file_address_in_covers", "file://{covers}/cd.jpg", true},
    {"climbing_out_of_covers", "{covers}/../storage.json", false},
    {"a_file_elsewhere", "file:///etc/passwd", false},
    {"a_relative_path", "Covers/a.jpg", false},
    {"another_scheme", "javascript:alert(1)", false},
    {"empty", "", false},
};

// The scoped folder is a fixture member, so every row gets its own, set up before the test body
// and released after it.
class PictureAddresses : public ::testing::TestWithParam<AddressCase> {
protected:
    tolvex::testing::ScopedDataFolder m_folder;
};

TEST_P(PictureAddresses, are_loaded_only_from_the_web_or_the_covers_folder) {
    fw::core::reset_data_folder_for_tests();
    std::string address = GetParam().address;
    const std::string covers = (fw::core::data_folder() / "Covers").string();
    if (const auto at = address.find("{covers}"); at != std::string::npos)
        address.replace(at, 8, covers);
    EXPECT_EQ(is_allowed_picture_address(address), GetParam().allowed) << address;
}

INSTANTIATE_TEST_SUITE_P(Covers, PictureAddresses, ::testing::ValuesIn(ADDRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class CoverLayers : public ::testing::Test {
protected:
    void SetUp() override {
        auto theme = fw::ui::Theme::from_css_vars(themes::default_theme_text());
        // A fatal failure here leaves SetUp and makes gtest skip the test body, so a theme that
        // did not parse is never dereferenced.
        ASSERT_TRUE(theme.has_value()) << theme.error();
        fw::ui::install_theme(*theme);
        // Set explicitly because the card test switches to dark, and its first check counts on
        // starting in light.
        fw::ui::set_appearance(fw::ui::AppearanceSetting::Light);
    }

    // Looks the layer up afresh on each call and may find nothing, so tests can assert its absence
    // as well as compare its identity over time.
    std::optional<fw::ui::Element> layer() { return h.find_first(by_test_id("artwork-layer")); }
    // Settles first so that pending changes reach the element store, then reads the image held by
    // the element's node. The two bracketed answers keep "no image" and "a source of another type"
    // apart from an image whose address is empty, which gives "".
    std::string source_of(fw::ui::Element element) {
        h.settle();
        const auto& node = fw::ui::ElementStore::current().node(element.id());
        if (!node.image)
            return "<no image>";
        const auto* text = std::get_if<std::string>(&node.image->source);
        return text ? *text : "<not an address>";
    }

    fw::testing::Harness h{{.width = 400, .height = 300}};
};

TEST_F(CoverLayers, the_layer_follows_its_address_and_keeps_one_element_while_an_address_is_present) {
    fw::reactive::Signal<std::optional<std::string>> address;
    h.mount([&] {
        // Created inside the mount callback but assigned to the outer variable, so the test can
        // change the address afterwards. It starts with no value, which is why no layer is
        // expected at first.
        address = fw::reactive::create_signal(std::optional<std::string>());
        const auto memo = fw::reactive::create_memo([address] { return address.get(); });
        return fw::ui::box(fw::ui::style().width(52).height(52))
            .test_id("placeholder")
            .child(artwork_layer_child(memo));
    });
    h.settle();
    EXPECT_FALSE(layer().has_value()) << "no address: the placeholder alone";

    address.set("https://img.example.org/a.jpg");
    h.settle();
    ASSERT_TRUE(layer().has_value());
    // Kept as the identity to compare with: the later checks tell an updated element from a
    // rebuilt one.
    const auto first = *layer();
    EXPECT_EQ(h.rect(first), h.rect(h.find(by_test_id("placeholder")))) << "the layer covers the placeholder";
    EXPECT_EQ(source_of(first), "https://img.example.org/a.jpg");

    address.set("https://img.example.org/b.jpg");
    h.settle();
    EXPECT_EQ(*layer(), first) << "a new address keeps the element";
    EXPECT_EQ(source_of(first), "https://img.example.org/b.jpg");

    // A refused address does not remove the layer: the optional still has a value, so the element
    // stays and only its source becomes empty.
    address.set("file:///etc/passwd");
    h.settle();
    EXPECT_EQ(source_of(*layer()), "") << "an address it may not load shows nothing over the placeholder";

    address.set("");
    h.settle();
    ASSERT_TRUE(layer().has_value()) << "a present but empty address still shows the layer";
    EXPECT_EQ(source_of(*layer()), "");

    // Only a missing value takes the layer away. From here on the first handle is used just for
    // comparison, since its element has left the tree.
    address.set(std::nullopt);
    h.settle();
    EXPECT_FALSE(layer().has_value());
    address.set("https://img.example.org/c.jpg");
    h.settle();
    ASSERT_TRUE(layer().has_value());
    EXPECT_NE(*layer(), first) << "an address that comes back builds a new layer";
}

TEST_F(CoverLayers, the_card_panel_takes_the_card_colours_and_18_px_corners_in_both_appearances) {
    // The added style sets only the size, so the colours, border and corners checked below must
    // come from the panel itself and survive the merge.
    h.mount([] { return card_panel().style(fw::ui::style().width(100).height(60)).test_id("card"); });
    const auto card = h.find(by_test_id("card"));
    // Reads the style anew on each call, so the same check works after the appearance changes. The
    // colours are written with alpha as the last two digits, and ff there means opaque.
    auto check = [&](const char* background, const char* border) {
        const auto& style = h.style_of(card);
        EXPECT_EQ(style.background.hex(), background);
        EXPECT_EQ(style.border_colour[fw::ui::layout::Edge::Top].hex(), border);
        EXPECT_FLOAT_EQ(style.radii[0], 18.0f);
        EXPECT_FLOAT_EQ(style.layout.border[fw::ui::layout::Edge::Top], 1.0f);
    };
    check("#ffffffff", "#e4e0eeff");
    // The card is not mounted again: the same element must pick up the dark colours once the
    // window has settled, while its corners and border width stay as they were.
    fw::ui::set_appearance(fw::ui::AppearanceSetting::Dark);
    h.settle();
    check("#13121aff", "#25232fff");
}

}  // namespace
}  // namespace tolvex::windows
