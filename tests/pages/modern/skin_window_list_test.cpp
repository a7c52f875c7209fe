// The room for a skin's windows: what the skin's total for pictures leaves after its own decoded pictures,
// and the windows made within it in order, each side held to 8192.

#include "pages/modern/skin_window_list.h"

#include "support/wal/skin_fixture.h"
#include "wal/archive/skin_loader.h"
#include "wal/model/skin_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvex::pages::modern {
namespace {

struct Side {
    std::int32_t w = 0;
    std::int32_t h = 0;
};

struct RoomCase {
    std::string name;
    std::uint64_t room = 0;
    std::vector<Side> windows;  // named a, b, c, ... in order
    std::string made;           // the names of the windows made
};

std::vector<RoomCase> room_cases() {
    return {
        {"a_window_exactly_the_room_is_made", 100 * 100 * 4, {{100, 100}}, "a"},
        {"a_window_one_byte_past_the_room_is_not_made", 100 * 100 * 4 - 1, {{100, 100}}, ""},
        {"a_later_window_that_fits_is_made_after_one_that_does_not",
         (50 * 50 + 10 * 10) * 4,
         {{60, 60}, {50, 50}, {10, 10}},
         "bc"},
        {"the_windows_made_share_the_room", 3 * 100 * 100 * 4, {{100, 100}, {100, 100}, {100, 100}, {100, 100}}, "abc"},
        {"a_side_past_8192_counts_as_8192", 8192 * 4, {{20000, 1}}, "a"},
        {"a_side_past_8192_is_no_smaller_than_8192", 8192 * 4 - 1, {{20000, 1}}, ""},
        {"an_empty_layout_takes_nothing", 0, {{0, 10}, {1, 1}}, "a"},
    };
}

class WindowRoom : public wal::engine::SkinFixture, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(WindowRoom, makes_each_window_in_order_that_fits_in_what_is_left) {
    const RoomCase& c = GetParam();
    std::vector<SkinWindow> windows;
    for (std::size_t i = 0; i < c.windows.size(); ++i) {
        SkinWindow window;
        window.id_lower = std::string(1, char('a' + i));
        // Set straight on the record: the engine holds a layout's own size to 8192 already.
        window.layout = layout();
        wal::engine::gui_record(engine, window.layout)->rect = {0, 0, c.windows[i].w, c.windows[i].h};
        windows.push_back(window);
    }
    const FittedWindows fitted = windows_within_room(engine, windows, c.room);
    std::string made;
    std::uint64_t taken = 0;
    for (const SkinWindow& window : fitted.made) {
        made += window.id_lower;
        taken += window_bytes(engine, window);
    }
    EXPECT_EQ(made, c.made);
    EXPECT_LE(taken, c.room);
    EXPECT_EQ(fitted.made.size() + fitted.left_out.size(), windows.size());
}

INSTANTIATE_TEST_SUITE_P(SkinWindows, WindowRoom, ::testing::ValuesIn(room_cases()),
                         [](const auto& info) { return info.param.name; });

std::shared_ptr<const wal::model::SkinImage> image_of(std::size_t bytes) {
    auto image = std::make_shared<wal::model::SkinImage>();
    image->pixels.resize(bytes);
    return image;
}

TEST(WindowBytesRoom, is_the_pictures_total_less_the_skins_own_pictures) {
    wal::model::SkinModel skin;
    EXPECT_EQ(window_bytes_room(skin), wal::archive::MAX_SKIN_IMAGES_BYTES);
    skin.images.emplace("face.png", image_of(4000));
    skin.images.emplace("strip.png", image_of(1000));
    skin.images.emplace("sys:button", image_of(700));  // drawn by the program: not the skin's
    EXPECT_EQ(window_bytes_room(skin), wal::archive::MAX_SKIN_IMAGES_BYTES - 5000);
}

}  // namespace
}  // namespace tolvex::pages::modern
