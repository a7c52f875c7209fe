// The classic visualiser: the painter's cases as one table (bars, peaks, grid, wave, missing colours),
// the sine pattern's range, and frames through the settings: counting, peaks rising and falling, the
// two pictures, and when a tick runs a frame at all.

#include "skins/classic/classic_vis.h"

#include "persist/storage_fixture.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvex::skins {
namespace {

using settings::VisMode;

// Colour n is 0x10_20_00 + n, so every painted pixel names its index; 0x00FF00 is the missing colour.
std::vector<std::uint32_t> indexed_colors(std::size_t count) {
    std::vector<std::uint32_t> colors;
    for (std::size_t i = 0; i < count; ++i)
        colors.push_back(0x102000u + std::uint32_t(i));
    return colors;
}

constexpr int MISSING = -1;

// Turns a painted pixel back into its colour's number. The four bytes at (y × width + x) × 4 are
// red, green, blue and alpha; 10 20 17 in hex gives 0x102017, and taking off 0x102000 leaves 23.
// The missing colour is tested first because subtracting from it would give a meaningless number.
// There is no bounds check, so x and y have to lie inside the bitmap.
int index_at(const SkinBitmap& bitmap, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = bitmap.pixels.data() + (std::size_t(y) * bitmap.width + x) * 4;
    EXPECT_EQ(p[3], 255);
    const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    if (rgb == VIS_MISSING_COLOR)
        return MISSING;
    return int(rgb - 0x102000u);
}

// The background or grid colour expected at a pixel nothing else covers.
int backdrop(std::uint32_t x, std::uint32_t y, std::uint32_t height) {
    // Grid dots (colour 1) sit where x and y are both odd, in pictures taller than 8 rows;
    // elsewhere the background is colour 0. At height 16, (3, 5) is a dot and (3, 4) is not.
    return height > 8 && x % 2 == 1 && y % 2 == 1 ? 1 : 0;
}

struct PixelCheck {
    std::uint32_t x;
    std::uint32_t y;
    // The colour's number, or MISSING where the skin has no such colour.
    int index;
};

struct PaintCase {
    std::string_view name;
    // How many colours the skin supplies; with fewer than 24, the higher numbers have to come out
    // as MISSING.
    std::size_t color_count;
    VisMode mode;
    std::vector<float> bands;
    std::vector<float> peaks;
    std::vector<float> samples;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<PixelCheck> checks;
    // Columns (all rows) that must show only background and grid.
    std::vector<std::uint32_t> bare_columns;
};

// Both ends are included: from 8 to 15 gives eight checks. The expected colour is worked out per
// row by the callback.
std::vector<PixelCheck> column(std::uint32_t x, std::uint32_t from, std::uint32_t to,
                               std::function<int(std::uint32_t)> index) {
    std::vector<PixelCheck> checks;
    for (std::uint32_t y = from; y <= to; ++y)
        checks.push_back({x, y, index(y)});
    return checks;
}

// Parts may name the same pixel twice; it is then checked twice, which lets a case point out
// single pixels of a column it also lists whole.
std::vector<PixelCheck> joined(std::vector<std::vector<PixelCheck>> parts) {
    std::vector<PixelCheck> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<float> full_bands(float level) {
    return std::vector<float>(VIS_BANDS, level);
}

// 19 bands (so bars are 3 pixels wide at 76), the first ones at the given levels, the rest 0.
std::vector<float> first_bands(std::vector<float> levels) {
    // Pads with silent bands; a list longer than VIS_BANDS would be cut.
    levels.resize(VIS_BANDS, 0.0f);
    return levels;
}

TEST(ClassicVisPainter, Cases) {
    const std::vector<float> flat(VIS_SAMPLES, 0.0f);
    // Column 0 shows the first sample, +1, at the top row; the rest lie at the bottom, so column 1
    // has to bridge the whole height.
    std::vector<float> jump(VIS_SAMPLES, -1.0f);
    jump[0] = 1.0f;
    // The numbers follow from 19 bands. At width 76 a band takes 4 columns, 3 of bar and 1 of gap,
    // so the last bar ends at 74 and 75 stays bare; at 38 it takes 2, a bar and a gap. Row y of a
    // bar has colour 2 + 16 × y / height in whole numbers: 2 + y at height 16, and 2, 5, 8, 11, 14
    // at height 5. A level of 0.5 fills 8 of 16 rows, 8 to 15, with the peak just above on row 7,
    // in colour 23.
    const std::vector<PaintCase> cases = {
        {"full bars fill columns 0-74 in 2..17, peak over the top row",
         24,
         VisMode::Spectrum,
         full_bands(1.0f),
         full_bands(1.0f),
         flat,
         76,
         16,
         joined({{{0, 0, 23}, {2, 0, 23}, {72, 0, 23}, {74, 0, 23}},
                 column(0, 1, 15, [](std::uint32_t y) { return int(2 + y); }),
                 column(74, 1, 15, [](std::uint32_t y) { return int(2 + y); }),
                 column(3, 0, 15, [](std::uint32_t y) { return backdrop(3, y, 16); })}),
         {75}},
        {"half bar: rows 8-15, peak on row 7",
         24,
         VisMode::Spectrum,
         first_bands({0.5f}),
         first_bands({0.5f}),
         flat,
         76,
         16,
         joined({column(1, 8, 15, [](std::uint32_t y) { return int(2 + y); }),
                 {{0, 7, 23}, {1, 7, 23}, {2, 7, 23}, {1, 6, 0}, {1, 5, 1}}}),
         {3, 4, 5}},
        {"a peak of 0.02 is not drawn, 0.021 is, on row 15",
         24,
         VisMode::Spectrum,
         first_bands({}),
         first_bands({0.02f, 0.021f}),
         flat,
         76,
         16,
         {{4, 15, 23}, {5, 15, 23}, {6, 15, 23}},
         {0, 1, 2, 3}},
        {"shade picture: 1-pixel bars, rows coloured 2, 5, 8, 11, 14, no grid",
         24,
         VisMode::Spectrum,
         full_bands(1.0f),
         {},
         flat,
         38,
         5,
         joined({column(0, 0, 4, [](std::uint32_t y) { return int(2 + 16 * y / 5); }),
                 column(1, 0, 4, [](std::uint32_t) { return 0; })}),
         {37}},
        {"silent wave: a line on row 8 in colour 18",
         24,
         VisMode::Oscilloscope,
         {},
         {},
         flat,
         76,
         16,
         joined({column(0, 7, 9, [](std::uint32_t y) { return y == 8 ? 18 : backdrop(0, y, 16); }),
                 column(75, 7, 9, [](std::uint32_t y) { return y == 8 ? 18 : backdrop(75, y, 16); })}),
         {}},
        {"silent wave in the shade picture: row 2",
         24,
         VisMode::Oscilloscope,
         {},
         {},
         flat,
         38,
         5,
         {{0, 2, 18}, {37, 2, 18}, {0, 1, 0}, {0, 3, 0}},
         {}},
        {"a jump from +1 to -1 joins rows 0-15",
         24,
         VisMode::Oscilloscope,
         {},
         {},
         jump,
         76,
         16,
         joined({{{0, 0, 22}, {0, 1, 0}},
                 column(1, 0, 15,
                        [](std::uint32_t y) {
                            // The wave's colour grows with the distance from the middle row, 8.
                            // Row 0 is 8 away: 5 × 8 / 9 = 4, colour 22. Row 15 is 7 away: 35 / 9
                            // = 3, colour 21. Rows 7 and 9 give 5 / 9 = 0, colour 18.
                            const int distance = std::abs(int(y) - 8);
                            return 18 + std::min(4, 5 * distance / 9);
                        }),
                 {{1, 0, 22}, {1, 15, 21}, {1, 7, 18}, {1, 9, 18}, {2, 15, 21}, {2, 14, 0}}}),
         {}},
        {"off shows background and grid only",
         24,
         VisMode::Off,
         full_bands(1.0f),
         full_bands(1.0f),
         jump,
         76,
         16,
         {},
         {0, 1, 2, 40, 75}},
        {"a one-colour skin paints everything else green",
         1,
         VisMode::Spectrum,
         first_bands({1.0f}),
         first_bands({1.0f}),
         flat,
         76,
         16,
         {{0, 0, MISSING}, {0, 5, MISSING}, {5, 0, 0}, {5, 1, MISSING}, {4, 4, 0}},
         {}},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const std::vector<std::uint32_t> colors = indexed_colors(c.color_count);
        // Checked at one pixel per skin pixel first, where the coordinates in the table hold
        // directly; the enlarged image is made separately below.
        const SkinBitmap pixels =
            paint_classic_vis_pixels(colors, c.mode, c.bands, c.peaks, c.samples, c.width, c.height);
        // Stops the test on a wrong size, because index_at() would then read at wrong places or
        // past the buffer.
        ASSERT_EQ(pixels.width, c.width);
        ASSERT_EQ(pixels.height, c.height);
        for (const PixelCheck& check : c.checks)
            EXPECT_EQ(index_at(pixels, check.x, check.y), check.index) << "at " << check.x << "," << check.y;
        // Whole columns are compared with the backdrop, which catches a bar or wave that strays
        // into a gap.
        for (std::uint32_t x : c.bare_columns)
            for (std::uint32_t y = 0; y < c.height; ++y)
                EXPECT_EQ(index_at(pixels, x, y), backdrop(x, y, c.height)) << "at " << x << "," << y;
        // The shade size never shows grid dots or peak marks.
        if (c.height <= 8) {
            for (std::uint32_t y = 0; y < c.height; ++y)
                for (std::uint32_t x = 0; x < c.width; ++x) {
                    // 1 is the grid's colour and 23 the peak's.
                    EXPECT_NE(index_at(pixels, x, y), 1);
                    EXPECT_NE(index_at(pixels, x, y), 23);
                }
        }
        const framework::ui::Image image =
            paint_classic_vis(colors, c.mode, c.bands, c.peaks, c.samples, c.width, c.height);
        // The same picture enlarged: 76 × 16 becomes 304 × 64.
        EXPECT_EQ(image.width(), int(c.width * SPRITE_ENLARGEMENT));
        EXPECT_EQ(image.height(), int(c.height * SPRITE_ENLARGEMENT));
    }
}

TEST(ClassicVisPainter, SyntheticPatternStaysInRangeAndMoves) {
    // The last frame number is above the largest signed 32-bit value, 2,147,483,647, so the
    // pattern must also hold for very high counts.
    for (std::uint32_t frame : {0u, 1u, 77u, 4'000'000'000u}) {
        const std::vector<float> bands = synthetic_bands(frame);
        ASSERT_EQ(bands.size(), VIS_BANDS);
        for (float band : bands) {
            // The 1e-5 leaves room for float rounding. The upper limit fits the formula checked
            // below for band 0, which reaches at most 0.55 + 0.3 + 0.15 = 1.0.
            EXPECT_GE(band, 0.04f - 1e-5f);
            EXPECT_LE(band, 1.0f + 1e-5f);
        }
        const std::vector<float> samples = synthetic_samples(frame);
        ASSERT_EQ(samples.size(), VIS_SAMPLES);
        for (float sample : samples)
            EXPECT_LE(std::abs(sample), 0.6f + 1e-5f);
    }
    // Band 0 at frame 1: t = 0.21, u = 0.567.
    EXPECT_NEAR(synthetic_bands(1)[0], 0.55f + 0.3f * std::sin(0.21f) + 0.15f * std::sin(0.567f), 1e-6f);
    // Neighbouring frames must differ, or the picture would stand still while playing.
    EXPECT_NE(synthetic_bands(1), synthetic_bands(2));
}

// Holds one visualiser state over a skin with 24 numbered colours. The state asks a callback
// whether the native engine plays, and the callback reads m_native, so a test can switch engines
// between two frames.
class ClassicVisFrames : public testing::StorageTest {
protected:
    void SetUp() override {
        testing::StorageTest::SetUp();
        // The storage fixture is set up first and the settings after it; each frame then takes its
        // mode from those settings.
        settings::init();
        auto skin = std::make_shared<ClassicSkin>();
        skin->vis_colors = indexed_colors(24);
        m_state = make_classic_vis_state(std::move(skin), [this] { return m_native; });
    }

    ClassicVisStateRef m_state;
    bool m_native = false;
};

TEST_F(ClassicVisFrames, FramesCountMovePeaksAndSetBothPictures) {
    // No picture exists until the first frame has run.
    EXPECT_FALSE(m_state->main_image.get_untracked().has_value());
    classic_vis(*m_state, false);
    // A frame counts even when nothing plays.
    EXPECT_EQ(*m_state->frame_count, 1u);
    EXPECT_EQ(*m_state->peaks, std::vector<float>(VIS_BANDS, 0.0f));
    const auto main = m_state->main_image.get_untracked();
    const auto shade = m_state->shade_image.get_untracked();
    ASSERT_TRUE(main.has_value());
    ASSERT_TRUE(shade.has_value());
    EXPECT_EQ(main->width(), 76 * 4);
    EXPECT_EQ(main->height(), 16 * 4);
    EXPECT_EQ(shade->width(), 38 * 4);
    EXPECT_EQ(shade->height(), 5 * 4);

    // Not the native engine: the sine pattern of this frame's number drives the peaks.
    classic_vis(*m_state, true);
    // The count goes up before the pattern is made, so the second frame uses number 2. The peaks
    // stood at 0 and jump straight to the bands' levels.
    EXPECT_EQ(*m_state->frame_count, 2u);
    EXPECT_EQ(*m_state->peaks, synthetic_bands(2));

    // Silence: each peak falls by 0.02 a frame and stops at 0.
    const std::vector<float> high = *m_state->peaks;
    classic_vis(*m_state, false);
    // No peak can hit the floor here: the pattern's levels are at least about 0.04, and one frame
    // takes 0.02.
    for (std::size_t i = 0; i < VIS_BANDS; ++i)
        EXPECT_FLOAT_EQ((*m_state->peaks)[i], high[i] - VIS_PEAK_FALL);
    // Sixty more frames could take 60 × 0.02 = 1.2, more than the highest level of 1.0, so each
    // peak has reached 0 and must stay there exactly, not go below.
    for (int frame = 0; frame < 60; ++frame)
        classic_vis(*m_state, false);
    EXPECT_EQ(*m_state->peaks, std::vector<float>(VIS_BANDS, 0.0f));

    // The native engine without a tap gives silence, not the pattern.
    m_native = true;
    // The peaks are at 0 before this frame, so a single level from the sine pattern would lift one
    // and show up.
    classic_vis(*m_state, true);
    EXPECT_EQ(*m_state->peaks, std::vector<float>(VIS_BANDS, 0.0f));
}

TEST_F(ClassicVisFrames, FrameCountWraps) {
    *m_state->frame_count = 0xFFFF'FFFFu;
    // The counter is unsigned and 32 bits wide, so adding one to its highest value gives 0 and not
    // an overflow error.
    classic_vis(*m_state, false);
    EXPECT_EQ(*m_state->frame_count, 0u);
}

TEST_F(ClassicVisFrames, TheModeIsReadFromTheSettings) {
    settings::update_settings([](settings::Settings& s) { s.winamp.vis = VisMode::Off; });
    EXPECT_EQ(read_vis_mode(), VisMode::Off);
    // Played with the pattern running, so there are levels that a bar could be drawn from if the
    // mode were ignored.
    classic_vis(*m_state, true);
    // Off paints no bars even while the peaks rise.
    const QImage picture = m_state->main_image.get_untracked()->qimage();
    // Image row 63 is skin row 63 / 4 = 15, the lowest, where the first bar would stand. The mask
    // drops alpha, leaving the background, colour 0.
    EXPECT_EQ(picture.pixelColor(0, 63).rgb() & 0xFFFFFF, 0x102000u);
}

// Three outcomes: true while music plays with the visualiser on, false while peaks are left to
// fall though it is stopped or off, and none when nothing would change. The false frames let the
// peaks sink to 0, after which the work ends.
TEST(ClassicVisTick, RunsAFrameOnlyWhileSomethingMoves) {
    struct Case {
        std::string_view name;
        std::vector<float> peaks;
        bool playing;
        VisMode mode;
        // None means no frame is run; otherwise whether the frame is one of playing music.
        std::optional<bool> frame;
    };
    const std::vector<float> still(VIS_BANDS, 0.0f);
    std::vector<float> falling = still;
    // One band above 0 is enough to keep frames coming.
    falling[7] = 0.3f;
    const Case cases[] = {
        {"stopped and still", still, false, VisMode::Spectrum, std::nullopt},
        {"playing", still, true, VisMode::Spectrum, true},
        {"playing the wave", still, true, VisMode::Oscilloscope, true},
        {"playing with the visualiser off", still, true, VisMode::Off, std::nullopt},
        {"paused with peaks falling", falling, false, VisMode::Spectrum, false},
        {"off with peaks falling", falling, true, VisMode::Off, false},
        {"playing with peaks", falling, true, VisMode::Spectrum, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(classic_vis_tick_frame(c.peaks, c.playing, c.mode), c.frame);
    }
}

}  // namespace
}  // namespace tolvex::skins
