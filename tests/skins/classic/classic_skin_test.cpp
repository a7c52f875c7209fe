// The classic skin record: images over the reader's own pixels, a fresh record (and digit cache) per
// activation, absent pieces left absent, and the stop on a buffer of the wrong size.

#include "skins/classic/classic_skin.h"

#include "skins/support/skin_fixture.h"
#include "skins/wsz/read_wsz.h"

#include <gtest/gtest.h>

namespace tolvex::skins {
namespace {

// Makes a bitmap whose bytes, alpha included, all equal the fill, and sends it through the
// reader's own conversion. The width is widened before multiplying so that the product is not
// worked out in 32 bits.
SpriteImage sprite_of(std::uint32_t width, std::uint32_t height, std::uint8_t fill) {
    SkinBitmap bitmap{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, fill)};
    return to_sprite_image(bitmap);
}

// Fills some fields and leaves others alone: volume and equaliser frames and the normal playlist
// colour stay unset, which lets a test see what becomes of absent pieces. Balance frame i is
// filled with byte i, so the frames can be told apart.
ClassicSkinData small_data() {
    ClassicSkinData data;
    data.sprites.emplace("main", sprite_of(1, 1, 7));
    data.sprites.emplace("title", sprite_of(3, 2, 9));
    for (std::size_t i = 0; i < SLIDER_FRAME_COUNT; ++i)
        data.balance_frames.push_back(sprite_of(2, 1, std::uint8_t(i)));
    data.vis_colors = std::vector<std::uint32_t>(24, 0x123456);
    data.playlist_font = "Sans";
    data.playlist_current = 0xABCDEF;
    return data;
}

TEST(ClassicSkinRecord, ImagesShareTheReadersPixels) {
    ClassicSkinData data = small_data();
    // These copies share the pixel buffers through their pointers. They keep the buffers alive
    // after data is moved away, so the addresses can still be compared.
    const SpriteImage main = data.sprites.at("main");
    const SpriteImage frame = data.balance_frames[5];
    const ClassicSkinRef skin = classic_skin_from_data("My_Blue_Skin.wsz", std::move(data));

    EXPECT_EQ(skin->name, "My_Blue_Skin.wsz");
    // The title is the stored name without its extension and with spaces for underscores.
    EXPECT_EQ(skin->title, "My Blue Skin");
    ASSERT_EQ(skin->sprites.size(), 2u);
    const framework::ui::Image& image = skin->sprites.at("main");
    // A 1 × 1 skin pixel sprite is a 4 × 4 image, over the very bytes the reader made.
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(image.height(), 4);
    EXPECT_EQ(image.qimage().constBits(), main.pixels->data());
    EXPECT_EQ(skin->balance_frames.size(), SLIDER_FRAME_COUNT);
    EXPECT_EQ(skin->balance_frames[5].qimage().constBits(), frame.pixels->data());
    // No volume bitmap: no frames, not 28 empty ones.
    EXPECT_TRUE(skin->volume_frames.empty());
    EXPECT_TRUE(skin->eq_slider_frames.empty());
    EXPECT_EQ(skin->playlist_font, "Sans");
    EXPECT_EQ(skin->playlist_current, 0xABCDEFu);
    // small_data() sets no such colour, so this is the default and not a value passed through.
    EXPECT_EQ(skin->playlist_normal, 0x00FF00u);
    EXPECT_EQ(skin->vis_colors.size(), 24u);
}

TEST(ClassicSkinRecord, EachActivationMakesADistinctRecordWithAnEmptyDigitCache) {
    const ClassicSkinRef first = classic_skin_from_data("Plain.wsz", small_data());
    {
        // The inner block ends the mutable borrow before the next record is made.
        auto cache = first->digit_cache.borrow_mut();
        cache->emplace(U'1', first->sprites.at("main"));
        cache->emplace(U'2', first->sprites.at("title"));
    }
    // Same name and equal bytes, but in freshly made buffers, so nothing except identity can tell
    // the two records apart.
    const ClassicSkinRef second = classic_skin_from_data("Plain.wsz", small_data());
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(second->title, "Plain");
    // Digits cached for one activation must not turn up in the next, which may draw from other
    // pixels.
    EXPECT_TRUE(second->digit_cache.borrow()->empty());
    // Same pixels converted twice are two images.
    EXPECT_NE(first->sprites.at("main"), second->sprites.at("main"));
}

TEST(ClassicSkinRecord, ARealSkinConvertsEverySprite) {
    auto data = read_wsz(testing::make_zip(testing::complete_skin_entries()));
    ASSERT_TRUE(data.has_value()) << data.error().text();
    // Counted before the move, since the map may be empty afterwards.
    const std::size_t sprites = data->sprites.size();
    const ClassicSkinRef skin = classic_skin_from_data("complete.wsz", *std::move(data));
    EXPECT_EQ(skin->sprites.size(), sprites);
    EXPECT_EQ(skin->volume_frames.size(), SLIDER_FRAME_COUNT);
    EXPECT_TRUE(skin->numbers_sheet.has_value());
}

TEST(ClassicSkinRecordDeathTest, AWrongSizedBufferStopsWithTheFixedMessage) {
    // One byte short: 2 × 3 × 4 = 24, and the vector holds 23.
    SpriteImage short_buffer{2, 3, std::make_shared<const std::vector<std::uint8_t>>(23)};
    EXPECT_DEATH((void)classic_rgba_to_image(short_buffer), "an RGBA image of 2x3 pixels takes 24 bytes, not 23");
    // Here the length does agree, 0 × 0 × 4 = 0, and the call still stops: an image without pixels
    // is refused as well, with the same message.
    SpriteImage empty{0, 0, std::make_shared<const std::vector<std::uint8_t>>()};
    EXPECT_DEATH((void)classic_rgba_to_image(empty), "an RGBA image of 0x0 pixels takes 0 bytes, not 0");
}

}  // namespace
}  // namespace tolvex::skins
