/*
 * Shows the playing time as four large digits with an optional minus, and as a short text for
 * other windows. Both start from display_time_ms, which chooses between elapsed and remaining time
 * and gives nothing when there is no track or playback is stopped. The digits are cropped from the
 * skin's number sheet on first use and kept in the skin's cache. A task spawned with the display
 * flips a signal while playback is paused, and the overlay's opacity follows it.
 */
#include "pages/classic/time_display.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/interval.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/element_helpers.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_sprites.h"
#include "player/store/player_readers.h"
#include "settings/settings_store.h"
#include "skins/wsz/skin_bitmap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
namespace tasks = framework::tasks;
using fw::ui::Element;
using fw::ui::Style;
using namespace std::chrono_literals;

// Remaining time needs a known duration; without one the elapsed time is shown even when the
// setting asks for the other. At 65,000 of 200,000 ms the remaining time is 135,000. A position
// past the end gives 0, since the unsigned subtraction would wrap.
std::optional<DisplayTime> display_time_ms() {
    if (!player::current_track())
        return std::nullopt;
    if (player::read_playback_status() == player::PlaybackStatus::Stopped)
        return std::nullopt;
    const std::uint64_t position = player::read_position_ms();
    const bool remaining =
        settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.time_remaining; });
    if (remaining)
        if (const auto duration = player::read_duration_ms())
            return DisplayTime{true, *duration > position ? *duration - position : 0};
    return DisplayTime{false, position};
}

TimeChars time_display_chars(std::optional<DisplayTime> time) {
    if (!time)
        return {};
    // Only the minutes are capped, to fit two digits, and the seconds run on: 6,005,000 ms shows
    // as 99:05.
    const std::uint64_t minutes = std::min<std::uint64_t>(time->ms / 60000, 99);
    const std::uint64_t seconds = (time->ms / 1000) % 60;
    TimeChars out{time->remaining, {}};
    out.chars = {char('0' + minutes / 10), char('0' + minutes % 10), char('0' + seconds / 10),
                 char('0' + seconds % 10)};
    return out;
}

// Hours appear after 3,599,999 ms, so 3,725,000 ms remaining gives "-1:02:05". There is no cap on
// the leading figure, unlike in the large digits.
std::string mini_time_text(std::optional<DisplayTime> time) {
    if (!time)
        return {};
    const std::uint64_t total_s = time->ms / 1000;
    char text[48];
    if (time->ms > 3'599'999)
        std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", time->remaining ? "-" : "",
                      static_cast<unsigned long long>(total_s / 3600),
                      static_cast<unsigned long long>(total_s / 60 % 60),
                      static_cast<unsigned long long>(total_s % 60));
    else
        std::snprintf(text, sizeof text, "%s%llu:%02llu", time->remaining ? "-" : "",
                      static_cast<unsigned long long>(total_s / 60), static_cast<unsigned long long>(total_s % 60));
    return text;
}

namespace {

// The sheet is a row of cells 9 wide: ten digits from 0 to 89, then the blank at 90 and the minus
// at 99. The minus therefore needs a sheet of at least 99 + 9 = 108.
constexpr std::uint32_t GLYPH_W = 9;
constexpr std::uint32_t GLYPH_H = 13;
constexpr std::uint32_t BLANK_X = 90;
constexpr std::uint32_t MINUS_X = 99;
constexpr std::uint32_t WIDE_SHEET = 108;

fw::ui::Image image_of(const skins::SkinBitmap& piece) {
    return skins::classic_rgba_to_image(skins::to_sprite_image(piece));
}

// A digit whose cell would pass the sheet's right edge becomes the blank: '7' starts at 63 and
// needs a width of 72. A minus on a narrow sheet becomes the blank as well.
std::uint32_t glyph_x(const skins::SkinBitmap& sheet, char c) {
    if (c >= '0' && c <= '9') {
        const std::uint32_t x = GLYPH_W * std::uint32_t(c - '0');
        if (x + GLYPH_W <= sheet.width)
            return x;
    }
    if (c == '-' && sheet.width >= WIDE_SHEET)
        return MINUS_X;
    return BLANK_X;
}

// Any status but paused gives true, so digits hidden at the moment of resuming come back at the
// next tick.
bool blink_visible_after(bool visible) {
    const auto status = reactive::untrack([] { return player::read_playback_status(); });
    return status == player::PlaybackStatus::Paused ? !visible : true;
}

// The loop has no exit of its own; it runs until the spawned task is cancelled.
tasks::Task<void> run_blink(reactive::Signal<bool> blink) {
    tasks::Interval ticker(500ms);
    for (;;) {
        co_await ticker.tick();
        blink.set(blink_visible_after(blink.get_untracked()));
    }
}

}  // namespace

std::optional<fw::ui::Image> time_digit_sprite(const skins::ClassicSkin& skin, char c) {
    if (!skin.numbers_sheet)
        return std::nullopt;
    // The borrow lasts until the function returns, so nothing called in between may borrow this
    // cache again. Images are stored under the character asked for, even when the blank was used.
    auto cache = skin.digit_cache.borrow_mut();
    const auto found = cache->find(char32_t(c));
    if (found != cache->end())
        return found->second;
    const auto& sheet = *skin.numbers_sheet;
    auto image = image_of(skins::crop_sprite(sheet, glyph_x(sheet, c), 0, GLYPH_W, GLYPH_H));
    cache->emplace(char32_t(c), image);
    return image;
}

Element time_display(const skins::ClassicSkinRef& skin, float scale) {
    const auto chars = reactive::create_memo([] { return time_display_chars(display_time_ms()); });
    const auto blink = reactive::create_signal(true);
    (void)tasks::spawn_local(run_blink(blink));

    Element overlay =
        style_inset_zero(
            fw::ui::box(Style().pointer_events(fw::ui::PointerEvents::BoxNone).opacity(fw::ui::Source<float>([blink] {
                return blink.get() ? 1.0f : 0.0f;
            }))))
            .test_id("classic-time");
    if (skin->numbers_sheet) {
        const auto& sheet = *skin->numbers_sheet;
        const bool wide = sheet.width >= WIDE_SHEET;
        // A narrow sheet has no minus cell, so a strip 5 wide and 1 high is cut from inside the
        // cell of '2' (18 to 26). It lies 2 right and 6 down in that cell, and its box at 38, 32
        // keeps the same offset from the minus's place at 36, 26.
        const auto piece =
            wide ? skins::crop_sprite(sheet, MINUS_X, 0, GLYPH_W, GLYPH_H) : skins::crop_sprite(sheet, 20, 6, 5, 1);
        const SkinRect box = wide ? SkinRect{36, 26, 9, 13} : SkinRect{38, 32, 5, 1};
        overlay.child(positioned_sprite(fw::ui::box(), image_of(piece), scale, box)
                          .test_id("classic-time-minus")
                          .style(Style().opacity(
                              fw::ui::Source<float>([chars] { return chars.get().remaining ? 1.0f : 0.0f; }))));
    }
    // The step from 60 to 78 is wider than the other two, which sets the minutes apart from the
    // seconds.
    const float lefts[4] = {48, 60, 78, 90};
    for (std::size_t i = 0; i < 4; ++i)
        overlay.child(fw::ui::box(skin_place(scale, {lefts[i], 26, 9, 13}))
                          .test_id("classic-time-digit-" + std::to_string(i))
                          .child(new_element(SpriteSource(
                              [skin, chars, i] { return time_digit_sprite(*skin, chars.get().chars[i]); }))));
    // Reaches from the minus at 36 to the end of the last digit at 99, and is added last to lie
    // above them.
    overlay.child(kit::on_press(
        as_control(fw::ui::box(skin_place(scale, {36, 26, 63, 13})), fw::i18n::tr("winamp.time_remaining"))
            .test_id("classic-time-toggle"),
        toggle_time_remaining));
    return overlay;
}

}  // namespace tolvex::pages::classic
