// Texts in the skin's font: the glyph map and the picture of a text, the marquee's texts and scrolling
// (still up to 30 characters, two copies from 31, still under reduced motion), the kbps and kHz figures
// and the shaded window's time.

#include "pages/classic/classic_fixture.h"
#include "pages/classic/skin_text.h"

namespace tolvex::pages::testing {
namespace {

using classic::GlyphCell;
using player::PlaybackStatus;
using player::StreamInfo;

// Covers skin text at two levels: the pure helpers that turn characters, tracks and stream figures
// into cells or strings, and the mounted window that lays the results out. Window tests choose
// scale, skin and settings first, mount, and then change the player's state. A settle must follow
// such a change before rectangles are read. Glyphs are 5 skin pixels wide, so the expected widths
// are character counts times 5, times the scale.
class ClassicTextTest : public ClassicWindowTest {
protected:
    // Makes the track current at the given index by filling the places before it with filler
    // songs. The queue is set before the index, so the index never points past its end.
    void current(Track track, std::uint64_t index) {
        std::vector<Track> queue(index + 1, player_song("x"));
        queue[index] = std::move(track);
        player::use_player().queue.set(queue);
        player::use_player().current.set(index);
        h.settle();
    }
};

TEST_F(ClassicTextTest, GlyphsAndThePictureOfAText) {
    EXPECT_EQ(classic::text_glyph(U'A'), (GlyphCell{0, 0}));
    // Lower case shares the capitals' cells: z is the 26th letter, hence column 25. The second
    // number moves in steps of 6, one glyph row each.
    EXPECT_EQ(classic::text_glyph(U'z'), (GlyphCell{25, 0}));
    EXPECT_EQ(classic::text_glyph(U'7'), (GlyphCell{7, 6}));
    EXPECT_EQ(classic::text_glyph(U'\u2014'), (GlyphCell{15, 6}));
    EXPECT_EQ(classic::text_glyph(U'*'), (GlyphCell{4, 12}));
    EXPECT_EQ(classic::text_glyph(U' '), (GlyphCell{30, 0}));
    // A character without a glyph of its own falls back to the same cell as the space.
    EXPECT_EQ(classic::text_glyph(U'\u00c4'), (GlyphCell{30, 0}));
    const auto skin = coded_classic_skin();
    const auto text = classic::render_skin_text(*skin, "128");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->width, 15.0f);
    // An empty text still yields a picture, one 5 pixel cell wide.
    EXPECT_EQ(classic::render_skin_text(*skin, "")->width, 5.0f);
    // A text longer than the cap is cut there.
    EXPECT_EQ(classic::render_skin_text(*skin, std::string(5000, 'a'))->width, 5.0f * classic::MAX_SKIN_TEXT_CHARS);
}

TEST_F(ClassicTextTest, TheMarqueeNamesTheCurrentEntry) {
    Track t = player_song("b");
    t.artist = "A";
    t.title = "B";
    t.duration_ms = 245'000;
    // The index counts from 0 and the shown number from 1, so index 2 reads "3.".
    EXPECT_EQ(classic::marquee_text_for(t, 2), "3. A \u2014 B (4:05)  ***  ");
    t.artist.clear();
    t.duration_ms.reset();
    EXPECT_EQ(classic::marquee_text_for(t, 0), "1. B  ***  ");
    t.duration_ms = 3'599'999;
    EXPECT_EQ(classic::marquee_text_for(t, 0), "1. B (59:59)  ***  ");
    t.duration_ms = 3'723'000;
    EXPECT_EQ(classic::marquee_text_for(t, 0), "1. B (1:02:03)  ***  ");
    EXPECT_EQ(classic::marquee_text_for(std::nullopt, std::nullopt),
              "Tolvex  ***  It really whips the llama's ass  ***  ");
}

TEST_F(ClassicTextTest, ThirtyCharactersStandStillThirtyOneScrollTwiceLaidOut) {
    set_scale(2);
    load_skin();
    mount_window();
    Track t = player_song("c");
    // Without artist and duration, the fixed parts are just "1. " (3 characters) and the separator
    // (7), which is the 10 subtracted below.
    t.artist.clear();
    t.duration_ms.reset();
    t.title = std::string(30 - 10, 'x');  // "1. " + title + "  ***  " = 30 characters
    current(t, 0);
    EXPECT_EQ(h.find_all(framework::testing::by_test_id("classic-marquee-copy")).size(), 1u);
    const auto row = find("classic-marquee-row");
    h.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(h.rect(row).left(), 222);

    t.title += "y";  // 31 characters: 155 skin pixels
    current(t, 0);
    EXPECT_EQ(h.find_all(framework::testing::by_test_id("classic-marquee-copy")).size(), 2u);
    const auto scrolling = find("classic-marquee-row");
    EXPECT_EQ(h.rect(scrolling).left(), 222);
    // 30 skin pixels a second, one skin pixel (2 px) at a time.
    h.advance(std::chrono::milliseconds(1000));
    // One second at scale 2 should move the row 60 pixels; the bounds allow one 2 pixel step
    // either way, and the remainder check proves that it stops only on whole skin pixels.
    const double moved = 222 - h.rect(scrolling).left();
    EXPECT_GE(moved, 58);
    EXPECT_LE(moved, 62);
    EXPECT_EQ(std::fmod(moved, 2.0), 0.0);
}

TEST_F(ClassicTextTest, UnderReducedMotionALongTextStandsStill) {
    // Set before mounting, so the marquee is built with the preference already in force.
    h.set_reduced_motion(true);
    set_scale(1);
    load_skin();
    mount_window();
    Track t = player_song("d");
    // 60 characters are well past the 30 that fit, so only the motion setting can keep the row at
    // its start.
    t.title = std::string(60, 'x');
    current(t, 0);
    const auto row = find("classic-marquee-row");
    h.advance(std::chrono::milliseconds(2000));
    EXPECT_EQ(h.rect(row).left(), 111);
}

TEST_F(ClassicTextTest, KbpsAndKhzFigures) {
    // Both figures exceed their fields: 1411 is capped at 999, and 192000 Hz, being 192 kHz, at
    // 99.
    const StreamInfo info{1411, 192'000, 2, true};
    EXPECT_EQ(classic::kbps_text(true, PlaybackStatus::Playing, info), "999");
    EXPECT_EQ(classic::khz_text(true, PlaybackStatus::Playing, info), "99");
    EXPECT_EQ(classic::kbps_text(true, PlaybackStatus::Paused, StreamInfo{}), "320");
    EXPECT_EQ(classic::khz_text(true, PlaybackStatus::Paused, StreamInfo{}), "44");
    // Short figures are padded on the left with spaces, to two characters for kHz and three for
    // kbps.
    EXPECT_EQ(classic::khz_text(true, PlaybackStatus::Playing, StreamInfo{128, 8000, 1, true}), " 8");
    EXPECT_EQ(classic::kbps_text(true, PlaybackStatus::Playing, StreamInfo{64, 8000, 1, true}), " 64");
    // A false first argument or a stopped player empties the text, even with full stream figures.
    EXPECT_EQ(classic::kbps_text(false, PlaybackStatus::Playing, info), "");
    EXPECT_EQ(classic::khz_text(true, PlaybackStatus::Stopped, info), "");
}

TEST_F(ClassicTextTest, TheShadedWindowShowsTheTimeInTheSkinFont) {
    set_scale(1);
    load_skin();
    settings::update_settings([](settings::Settings& s) { s.winamp.main_shaded = true; });
    mount_window();
    const auto box = find("classic-shaded-time");
    EXPECT_EQ(h.rect(box), QRectF(127, 4, 30, 6));
    player::use_player().queue.set({player_song("a")});
    player::use_player().current.set(0);
    player::use_player().position_ms.set(61'000);
    player::use_player().status.set(PlaybackStatus::Playing);
    h.settle();
    // "1:01" is four glyphs: 20 skin pixels.
    const auto pictures = h.find_all(framework::testing::by_kind(framework::ui::ElementKind::Image));
    // The picture is recognised by its place and width: it must lie wholly inside the time box and
    // be 4 * 5 = 20 pixels wide at scale 1.
    bool found = false;
    for (const auto& picture : pictures)
        if (h.rect(box).contains(h.rect(picture)) && h.rect(picture).width() == 20)
            found = true;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace tolvex::pages::testing
