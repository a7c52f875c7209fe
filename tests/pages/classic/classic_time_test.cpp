// The classic time: the digits and both minus forms from a numbers sheet whose pixels name their place,
// blinking while paused on the fake clock, the elapsed and remaining rule, the mini time text; and the
// clutter bar's lit strips and letters.

#include "pages/classic/classic_fixture.h"
#include "pages/classic/clutter_bar.h"
#include "pages/classic/time_display.h"
#include "player/store/player_readers.h"

namespace tolvex::pages::testing {
namespace {

using classic::DisplayTime;
using player::PlaybackStatus;
constexpr std::uint32_t NUMBERS_MARK = 0xEE;

// A numbers sheet `width` wide whose pixel (x, y) is red x, green y, blue NUMBERS_MARK.
std::vector<tolvex::testing::ZipEntrySpec> skin_with_numbers(std::uint32_t width) {
    tolvex::testing::TestImage sheet{width, 13, std::vector<std::uint32_t>(std::size_t(width) * 13)};
    for (std::uint32_t y = 0; y < 13; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            sheet.set(x, y, x << 16 | y << 8 | NUMBERS_MARK);
    auto entries = tolvex::testing::complete_skin_entries();
    for (auto& entry : entries)
        if (entry.name == "numbers.bmp")
            entry.bytes = tolvex::testing::write_image(sheet, tolvex::testing::ImageFormat::Bmp24);
    return entries;
}

class ClassicTimeTest : public ClassicWindowTest {
protected:
    void mount_with_numbers(std::uint32_t width) {
        set_scale(2);
        load_skin(coded_classic_skin(skin_with_numbers(width)));
        mount_window();
    }

    // The numbers sheet's x shown at a skin point, or -1 where no numbers pixel shows.
    int numbers_x(float x, float y) {
        const QColor c = h.pixel((x + 0.5) * 2, (y + 0.5) * 2);
        return std::uint32_t(c.blue()) == NUMBERS_MARK ? c.red() : -1;
    }

    void start_song(PlaybackStatus status, std::uint64_t position_ms) {
        player::use_player().queue.set({player_song("a")});
        player::use_player().current.set(0);
        player::use_player().duration_ms.set(200'000);
        player::use_player().position_ms.set(position_ms);
        player::use_player().status.set(status);
        h.settle();
    }
};

TEST_F(ClassicTimeTest, TheTimeCharactersFollowTheRules) {
    const struct {
        std::optional<DisplayTime> time;
        bool remaining;
        const char* chars;
    } table[] = {
        {std::nullopt, false, "    "},
        {DisplayTime{false, 59'999}, false, "0059"},
        {DisplayTime{false, 60'000}, false, "0100"},
        {DisplayTime{false, 6'000'000}, false, "9900"},
        {DisplayTime{false, 6'059'000}, false, "9959"},
        {DisplayTime{true, 149'500}, true, "0229"},
    };
    for (const auto& row : table) {
        const auto chars = classic::time_display_chars(row.time);
        EXPECT_EQ(chars.remaining, row.remaining);
        EXPECT_EQ(std::string(chars.chars.begin(), chars.chars.end()), row.chars);
    }
    const struct {
        std::optional<DisplayTime> time;
        const char* text;
    } mini[] = {{std::nullopt, ""},
                {DisplayTime{false, 3'599'999}, "59:59"},
                {DisplayTime{false, 3'600'000}, "1:00:00"},
                {DisplayTime{true, 61'000}, "-1:01"}};
    for (const auto& row : mini)
        EXPECT_EQ(classic::mini_time_text(row.time), row.text);
}

TEST_F(ClassicTimeTest, ElapsedOrRemainingFromThePlayerAndTheSetting) {
    start_song(PlaybackStatus::Playing, 50'500);
    EXPECT_EQ(classic::display_time_ms(), (DisplayTime{false, 50'500}));
    settings::update_settings([](settings::Settings& s) { s.winamp.time_remaining = true; });
    EXPECT_EQ(classic::display_time_ms(), (DisplayTime{true, 149'500}));
    player::use_player().position_ms.set(250'000);
    EXPECT_EQ(classic::display_time_ms(), (DisplayTime{true, 0}));
    player::use_player().duration_ms.set(std::nullopt);
    EXPECT_EQ(classic::display_time_ms(), (DisplayTime{false, 250'000}));
    player::use_player().status.set(PlaybackStatus::Stopped);
    EXPECT_EQ(classic::display_time_ms(), std::nullopt);
}

TEST_F(ClassicTimeTest, DigitsAndTheWideMinusComeFromTheirCellsAndBlinkWhilePaused) {
    mount_with_numbers(108);
    // Stopped: four blank cells, no minus.
    for (const float left : {48.f, 60.f, 78.f, 90.f})
        EXPECT_EQ(numbers_x(left + 4, 26 + 6), 90 + 4);
    settings::update_settings([](settings::Settings& s) { s.winamp.time_remaining = true; });
    start_song(PlaybackStatus::Playing, 50'500);  // remaining 2:29
    EXPECT_EQ(numbers_x(48 + 4, 32), 0 * 9 + 4);
    EXPECT_EQ(numbers_x(60 + 4, 32), 2 * 9 + 4);
    EXPECT_EQ(numbers_x(78 + 4, 32), 2 * 9 + 4);
    EXPECT_EQ(numbers_x(90 + 4, 32), 9 * 9 + 4);
    EXPECT_EQ(numbers_x(36 + 4, 32), 99 + 4);  // the sheet's own minus glyph

    player::use_player().status.set(PlaybackStatus::Paused);
    h.settle();
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(numbers_x(48 + 4, 32), -1);
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(numbers_x(48 + 4, 32), 4);
    h.advance(std::chrono::milliseconds(500));
    player::use_player().status.set(PlaybackStatus::Playing);
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(numbers_x(48 + 4, 32), 4);

    // A press on the digits goes back to the elapsed time, without the minus.
    h.press(find("classic-time-toggle"));
    EXPECT_FALSE(settings_now().winamp.time_remaining);
    EXPECT_EQ(numbers_x(36 + 4, 32), -1);
    EXPECT_EQ(h.rect(find("classic-time-toggle")), QRectF(72, 52, 126, 26));
}

TEST_F(ClassicTimeTest, ANarrowSheetGetsADashAndItsMissingGlyphsShowTheBlankCell) {
    mount_with_numbers(99);
    settings::update_settings([](settings::Settings& s) { s.winamp.time_remaining = true; });
    start_song(PlaybackStatus::Playing, 50'500);
    EXPECT_EQ(numbers_x(38 + 2, 32), 20 + 2);  // the row through the middle of the 2
    EXPECT_EQ(numbers_x(38 + 2, 31), -1);
    // A sheet without room for the 9 shows its blank cell there.
    mount_with_numbers(85);
    start_song(PlaybackStatus::Playing, 50'500);
    EXPECT_EQ(numbers_x(90 + 4, 32), -1);  // the blank cell lies outside: transparent
    EXPECT_EQ(numbers_x(60 + 4, 32), 2 * 9 + 4);
}

TEST_F(ClassicTimeTest, TheClutterBarLightsFollowTheSettingsAndItsLettersAct) {
    set_scale(1.5f);
    load_skin();
    mount_window();
    const auto d_lit = find("classic-clutter-d-lit");
    EXPECT_EQ(h.style_of(d_lit).opacity, 0.0f);
    h.press(find("classic-clutter-d"));
    EXPECT_EQ(settings_now().winamp_scale, 2.0f);
    // The rebuild at scale 2: the bar at (20, 44), 16 × 86, strip D lit.
    EXPECT_EQ(h.rect(find("classic-clutter")), QRectF(20, 44, 16, 86));
    EXPECT_EQ(h.style_of(find("classic-clutter-d-lit")).opacity, 1.0f);
    const QRectF v = h.rect(find("classic-clutter-v"));
    EXPECT_EQ(v.top() - 44, 66);
    EXPECT_EQ(v.bottom() - 44, 80);

    EXPECT_EQ(h.style_of(find("classic-clutter-a-lit")).opacity, 0.0f);
    h.press(find("classic-clutter-a"));
    EXPECT_TRUE(settings_now().winamp.always_on_top);
    EXPECT_EQ(h.style_of(find("classic-clutter-a-lit")).opacity, 1.0f);
    h.press(find("classic-clutter-a"));
    EXPECT_FALSE(settings_now().winamp.always_on_top);
    EXPECT_EQ(h.style_of(find("classic-clutter-a-lit")).opacity, 0.0f);
    h.press(find("classic-clutter-d"));
    EXPECT_EQ(settings_now().winamp_scale, 1.0f);
}

}  // namespace
}  // namespace tolvex::pages::testing
