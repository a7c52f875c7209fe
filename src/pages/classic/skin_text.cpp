/*
 * Draws text with the glyphs of the skin's text sheet. A string is decoded to characters, each
 * character is mapped to a sheet cell, and the cells are copied side by side into one picture. The
 * text view, the marquee and the stream figures all go through that one renderer. Each of them
 * reads its text in a tracked closure and renders it untracked, so a picture is made again when
 * its text source changes. Sizes stay in skin pixels until the scale is applied to the element's
 * style.
 */
#include "pages/classic/skin_text.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/animation/easing.h"
#include "framework/ui/animation/keyframes.h"
#include "framework/ui/element/element_kinds.h"
#include "pages/classic/classic_sprites.h"
#include "player/store/player_readers.h"
#include "skins/wsz/skin_bitmap.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
namespace animation = framework::ui::animation;
using fw::ui::Element;
using fw::ui::Style;

// The column counts cells of 5 pixels, while y is already a pixel offset: 0, 6 or 12 for the three
// lines of the sheet. Capitals are folded to small letters first, so 'C' and 'c' both give {2, 0}.
GlyphCell text_glyph(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        c = c - U'A' + U'a';
    if (c >= U'a' && c <= U'z')
        return {std::uint32_t(c - U'a'), 0};
    if (c >= U'0' && c <= U'9')
        return {std::uint32_t(c - U'0'), 6};
    // Characters that look alike share a cell, such as the brackets "(", "<" and "{", or the
    // hyphen and the dashes.
    switch (c) {
        case U'"':
            return {26, 0};
        case U'@':
            return {27, 0};
        case U'\u2026':
            return {10, 6};
        case U'.':
            return {11, 6};
        case U':':
            return {12, 6};
        case U'(':
        case U'<':
        case U'{':
            return {13, 6};
        case U')':
        case U'>':
        case U'}':
            return {14, 6};
        case U'-':
        case U'~':
        case U'\u2013':
        case U'\u2014':
            return {15, 6};
        case U'\'':
        case U'`':
            return {16, 6};
        case U'!':
            return {17, 6};
        case U'_':
            return {18, 6};
        case U'+':
            return {19, 6};
        case U'\\':
            return {20, 6};
        case U'/':
            return {21, 6};
        case U'[':
            return {22, 6};
        case U']':
            return {23, 6};
        case U'^':
            return {24, 6};
        case U'&':
            return {25, 6};
        case U'%':
            return {26, 6};
        case U',':
            return {27, 6};
        case U'=':
            return {28, 6};
        case U'$':
            return {29, 6};
        case U'#':
            return {30, 6};
        case U'\u00e0':
        case U'\u00e1':
        case U'\u00e2':
        case U'\u00e3':
        case U'\u00e5':
            return {0, 12};
        case U'\u00f2':
        case U'\u00f3':
        case U'\u00f4':
        case U'\u00f5':
        case U'\u00f6':
            return {1, 12};
        case U'\u00e4':
            return {2, 12};
        case U'?':
            return {3, 12};
        case U'*':
            return {4, 12};
        default:
            break;
    }
    // The space and every character without a cell of its own end here.
    return {30, 0};
}

// Gives no picture when the skin has no text sheet. Otherwise the picture is 6 high and 5 wide for
// each character kept.
std::optional<SkinText> render_skin_text(const skins::ClassicSkin& skin, std::string_view text) {
    if (!skin.text_sheet)
        return std::nullopt;
    // Decoding to 32-bit characters makes the cut and the widths count code points, not UTF-8
    // bytes, so "é" takes one cell and is never split.
    const std::u32string chars = QString::fromUtf8(text.data(), qsizetype(text.size())).toStdU32String();
    const std::size_t n = std::min(chars.size(), MAX_SKIN_TEXT_CHARS);
    const auto& sheet = *skin.text_sheet;
    // An empty text still gets one blank cell, so the bitmap never has a width of zero.
    skins::SkinBitmap out{std::uint32_t(5 * std::max<std::size_t>(n, 1)), 6, {}};
    // Four bytes a pixel, all zero, so a cell that isn't filled below stays transparent.
    out.pixels.assign(std::size_t(out.width) * 6 * 4, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const GlyphCell cell = text_glyph(chars[i]);
        const std::uint64_t x = 5ull * cell.column;
        // A sheet can be smaller than the full layout. A cell that doesn't fit completely is
        // skipped and leaves a gap, which keeps the copy inside the sheet's pixels: column 2
        // starts at x = 10 and needs a width of at least 15.
        if (x + 5 > sheet.width || cell.y + 6ull > sheet.height)
            continue;
        for (std::uint32_t row = 0; row < 6; ++row)
            std::memcpy(&out.pixels[(std::size_t(row) * out.width + 5 * i) * 4],
                        &sheet.pixels[((std::size_t(cell.y) + row) * sheet.width + x) * 4], 5 * 4);
    }
    return SkinText{skins::classic_rgba_to_image(skins::to_sprite_image(out)), float(out.width)};
}

namespace {

// Dereferences the optional without a test, so callers must have checked it first.
Element text_picture(const std::optional<SkinText>& rendered, float scale) {
    return new_element(rendered->image)
        .style(Style().width(rendered->width * scale).height(6 * scale).flex(0, 0, fw::ui::auto_length()));
}

// Hours appear from 3,600,000 ms on: 3,599,999 gives "59:59" and one more gives "1:00:00". The
// leading figure is not padded.
std::string length_text(std::uint64_t d) {
    char out[48];
    if (d <= 3'599'999)
        std::snprintf(out, sizeof out, "%llu:%02llu", static_cast<unsigned long long>(d / 60'000),
                      static_cast<unsigned long long>(d / 1000 % 60));
    else
        std::snprintf(out, sizeof out, "%llu:%02llu:%02llu", static_cast<unsigned long long>(d / 3'600'000),
                      static_cast<unsigned long long>(d / 60'000 % 60), static_cast<unsigned long long>(d / 1000 % 60));
    return out;
}

// Without a current clock the answer is false, so motion is allowed.
bool reduced_motion_now() {
    const auto* clock = animation::AnimationClock::try_current();
    return clock && clock->reduced_motion();
}

}  // namespace

Element skin_text_view(skins::ClassicSkinRef skin, std::function<std::string()> text, float scale) {
    return fw::ui::box(Style().row()).child(fw::ui::reactive_child([skin, text, scale]() -> Element {
        // The one tracked call: whatever signals the text function reads decide when the picture
        // is made again.
        const std::string now = text();
        return reactive::untrack([&]() -> Element {
            const auto rendered = now.empty() ? std::nullopt : render_skin_text(*skin, now);
            if (!rendered)
                return fw::ui::box();
            return text_picture(rendered, scale);
        });
    }));
}

// The closing stars keep the end of one copy apart from the start of the next when the marquee
// loops. Index 0, artist "A", title "T" and 185,000 ms give "1. A — T (3:05)  ***  ". An unknown
// duration leaves out the brackets.
std::string marquee_text_for(const std::optional<Track>& track, std::optional<std::uint64_t> index) {
    if (!track || !index)
        return "Tolvex  ***  " + fw::i18n::tr("winamp.marquee_idle") + "  ***  ";
    std::string name = track->artist.empty() ? track->title : track->artist + " \u2014 " + track->title;
    std::string length = track->duration_ms ? " (" + length_text(*track->duration_ms) + ")" : std::string();
    return std::to_string(*index + 1) + ". " + name + length + "  ***  ";
}

Element title_marquee(const skins::ClassicSkinRef& skin, float scale) {
    const auto text = reactive::create_memo(
        [] { return marquee_text_for(player::current_track(), player::read_current_queue_index()); });
    // Made outside the reactive child, so one value serves every text and a running loop can be
    // stopped when the text changes.
    const auto offset = animation::create_animated_value(0.0f);
    Element box =
        fw::ui::box(skin_place(scale, {111, 27, MARQUEE_WIDTH, 6}).overflow_hidden()).test_id("classic-marquee");
    box.child(fw::ui::reactive_child([skin, text, offset, scale]() -> fw::ui::Built {
        const std::string now = text.get();
        return reactive::untrack([&]() -> fw::ui::Built {
            const auto rendered = render_skin_text(*skin, now);
            // The old loop has to stop before the reset, or it would go on moving the new text;
            // each text starts from the left edge.
            offset.stop();
            offset.set(0);
            if (!rendered)
                return fw::ui::Built();
            const float w = rendered->width;
            // The box holds 30.8 characters, so 30 (150 pixels) stand still and 31 (155) scroll.
            const bool scrolls = w > MARQUEE_WIDTH;
            if (scrolls && !reduced_motion_now()) {
                animation::Keyframes loop;
                loop.from = 0.0f;
                // One round moves the row left by exactly one copy's width, at which point the
                // second copy stands where the first began and the restart can't be seen. Forty
                // characters are 200 pixels: 200 steps in 200 × 1000 / 30 ≈ 6667 ms, one skin
                // pixel a step.
                loop.frames.push_back(animation::Keyframe{
                    .to = -w * scale,
                    .duration = std::chrono::duration_cast<fw::tasks::Duration>(
                        std::chrono::duration<double, std::milli>(double(w) * 1000.0 / 30.0)),
                    .easing = animation::Easing::steps(std::uint32_t(w), animation::StepPosition::JumpEnd)});
                loop.repeat = animation::Repeat::endlessly();
                (void)offset.play(loop);
            }
            Element row = fw::ui::box(Style().row().absolute().left(0).top(0))
                              .test_id("classic-marquee-row")
                              .animated(fw::ui::AnimatedProperty::TranslateX, offset);
            row.child(text_picture(rendered, scale).test_id("classic-marquee-copy"));
            // Under reduced motion the second copy is added too, but it starts beyond the box's
            // right edge and stays clipped.
            if (scrolls)
                row.child(text_picture(rendered, scale).test_id("classic-marquee-copy"));
            return row;
        });
    }));
    return box;
}

// Nothing is shown without a track or when stopped. A rate of 0 shows "320", and others are capped
// at 999 and padded to three places (96 gives " 96") to fill the box of three glyphs.
std::string kbps_text(bool has_track, player::PlaybackStatus status, const player::StreamInfo& info) {
    if (!has_track || status == player::PlaybackStatus::Stopped)
        return {};
    if (info.kbps == 0)
        return "320";
    char out[8];
    std::snprintf(out, sizeof out, "%3u", std::min<std::uint32_t>(info.kbps, 999));
    return out;
}

// Whole kilohertz, rounded down: 44,100 gives "44" and 8,000 gives " 8". The cap at 99 keeps the
// text within its two glyphs.
std::string khz_text(bool has_track, player::PlaybackStatus status, const player::StreamInfo& info) {
    if (!has_track || status == player::PlaybackStatus::Stopped)
        return {};
    if (info.sample_rate == 0)
        return "44";
    char out[8];
    std::snprintf(out, sizeof out, "%2u", std::min<std::uint32_t>(info.sample_rate / 1000, 99));
    return out;
}

Element stream_figures(const skins::ClassicSkinRef& skin, float scale) {
    const auto figure = [](bool kbps) {
        return [kbps] {
            const bool has_track = player::current_track().has_value();
            const auto status = player::read_playback_status();
            const auto info = player::read_stream_info();
            return kbps ? kbps_text(has_track, status, info) : khz_text(has_track, status, info);
        };
    };
    const auto kbps = reactive::create_memo(figure(true));
    const auto khz = reactive::create_memo(figure(false));
    // The wrapper has no size and sits at the corner, so the two boxes keep coordinates measured
    // from there.
    Element both = fw::ui::box(Style().absolute().left(0).top(0).width(0).height(0));
    both.child(fw::ui::box(skin_place(scale, {111, 43, 15, 6}).overflow_hidden())
                   .test_id("classic-kbps")
                   .child(skin_text_view(
                       skin, [kbps] { return kbps.get(); }, scale)));
    both.child(fw::ui::box(skin_place(scale, {156, 43, 10, 6}).overflow_hidden())
                   .test_id("classic-khz")
                   .child(skin_text_view(
                       skin, [khz] { return khz.get(); }, scale)));
    return both;
}

}  // namespace tolvex::pages::classic
