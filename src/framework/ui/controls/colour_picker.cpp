/*
 * Builds the picker around one Hsba signal, which the area, the hue slider and the hex field all
 * draw from, so a choice in one moves the others. Colour flows in through an effect that copies
 * the caller's value into the signal, and out through choose, which sets the signal and then calls
 * on_change. The caller's colours are HSLA, while the controls work in HSBA, so each crossing goes
 * through the conversions at the top.
 */
#include "framework/ui/controls/colour_picker.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/text_input/text_input.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace framework::ui {

namespace {

constexpr float AREA_THUMB_PX = 16.0f;

// Clamps to 0..1. NaN would pass through std::clamp unchanged, so it is caught first; infinities
// become 0 too, not 1.
float unit(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// The lightness is the middle of the largest and smallest channel, and the hue is counted in
// sixths of a turn from the largest one. For (1, 0.5, 0): l = 0.5, d = 1, s = 1, h = 0.5 / 6 =
// 0.083, which is 30 degrees.
Hsla rgba_to_hsla(Rgba c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float l = (max + min) / 2;
    const float d = max - min;
    float s = 0;
    // At l = 0 or l = 1 the divisor would be zero; black and white keep saturation 0.
    if (l > 0 && l < 1)
        s = l < 0.5f ? d / (2 * l) : d / (2 - 2 * l);
    float h = 0;
    if (d > 0) {
        // Hues just below red come out negative and are lifted by a whole turn: (1, 0, 0.5) gives
        // -0.5 + 6 = 5.5, then 0.917 after the division.
        if (max == c.r)
            h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
        else if (max == c.g)
            h = (c.b - c.r) / d + 2;
        else
            h = (c.r - c.g) / d + 4;
        h /= 6;
    }
    return Hsla{h, s, l, c.a};
}

// Writes "#RRGGBB", with two more digits for alpha only when its rounded byte is not 255. A
// channel of 0.5 is 127.5, rounds to 128 and is written "80".
std::string hex_text(Hsla colour) {
    const Rgba rgba = hsla_to_rgba(colour);
    const auto byte = [](float v) { return static_cast<int>(std::clamp(std::round(unit(v) * 255.0f), 0.0f, 255.0f)); };
    constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text = "#";
    const int alpha = byte(rgba.a);
    for (const int value : {byte(rgba.r), byte(rgba.g), byte(rgba.b)}) {
        text.push_back(DIGITS[value >> 4]);
        text.push_back(DIGITS[value & 15]);
    }
    if (alpha != 255) {
        text.push_back(DIGITS[alpha >> 4]);
        text.push_back(DIGITS[alpha & 15]);
    }
    return text;
}

ColourValue drawn(Hsla colour) {
    return ColourValue(hsla_to_rgba(colour));
}

}  // namespace

// Brightness is the largest channel, found from lightness and saturation. For l = 0.75, s = 1: b =
// 0.75 + 0.25 = 1 and the new saturation is 2 * (1 - 0.75) = 0.5. Black has b = 0, where the
// division is skipped and the saturation is 0.
Hsba hsla_to_hsba(Hsla c) {
    const float l = unit(c.l);
    const float s = unit(c.s);
    const float b = l + s * std::min(l, 1 - l);
    return Hsba{unit(c.h), b > 0 ? 2 * (1 - l / b) : 0.0f, b, unit(c.a)};
}

// The way back: b = 1, s = 0.5 gives l = 0.75 and a saturation of 0.25 / 0.25 = 1. Black and white
// would divide by zero and get saturation 0, while the hue is passed on even for greys.
Hsla hsba_to_hsla(Hsba c) {
    const float b = unit(c.b);
    const float s = unit(c.s);
    const float l = b * (1 - s / 2);
    const float sl = (l > 0 && l < 1) ? (b - l) / std::min(l, 1 - l) : 0.0f;
    return Hsla{unit(c.h), unit(sl), l, unit(c.a)};
}

Element colour_picker(ColourPickerProps given) {
    // Shared by the closures below, which outlive this call.
    const auto props = std::make_shared<const ColourPickerProps>(std::move(given));
    // The picker's own colour: follows the given one, keeping its hue (and saturation) where the given
    // colour has none to say (grey, black).
    const reactive::Signal<Hsba> current =
        reactive::create_signal(hsla_to_hsba(reactive::untrack([&] { return props->value(); })));
    (void)reactive::create_effect([props, current] {
        // This read is the effect's only tracked one. If current were tracked too, the user's own
        // choice would rerun the effect and put the caller's old colour back over it.
        const Hsba next = hsla_to_hsba(props->value());
        reactive::untrack([&] {
            const Hsba now = current.get();
            // Compared as HSLA, where black has no saturation: a current {h 0.6, s 0.8, b 0} and a
            // given {0.6, 0, 0} count as equal, so the 0.8 is kept.
            if (hsba_to_hsla(now) == hsba_to_hsla(next))
                return;
            Hsba kept = next;
            // A given grey with hue 0 would otherwise throw the hue slider back to red.
            if (next.s == 0 || next.b == 0)
                kept.h = now.h;
            // Black fits any saturation, so the thumb stays at its place across the area instead
            // of jumping to the left edge.
            if (next.b == 0)
                kept.s = now.s;
            current.set(kept);
        });
    });
    // The signal is set before the caller hears of it, so when the caller writes its state and the
    // effect runs, the comparison there already sees the new colour.
    const auto choose = [props, current](Hsba colour, SliderPhase phase) {
        current.set(colour);
        if (props->on_change)
            props->on_change(hsba_to_hsla(colour), phase);
    };

    // The area: the hue at full strength, whitened to the left and darkened downwards.
    const reactive::Signal<float> area_width = reactive::create_signal(0.0f);
    // Turns a point in the area into a colour, keeping the current hue and alpha. In an area 300
    // px wide, (75, 30) gives s = 0.25 and b = 1 - 30 / 150 = 0.8. Points beyond the edges clamp
    // to them, and before the first layout the width is 0 and so is the saturation.
    const auto at = [area_width, current](float x, float y) {
        Hsba colour = current.get_untracked();
        const float width = area_width.get_untracked();
        colour.s = width > 0 ? unit(x / width) : 0.0f;
        colour.b = unit(1 - y / COLOUR_AREA_HEIGHT_PX);
        return colour;
    };
    const auto hue_colour = [current] { return drawn(Hsla{current.get().h, 1, 0.5f, 1}); };
    Element area = box(style()
                           .height(COLOUR_AREA_HEIGHT_PX)
                           .radius(8)
                           .overflow_hidden()
                           .cursor(Cursor::Pointer)
                           .background(hue_colour))
                       .class_name(COLOUR_AREA_CLASS)
                       .role(Role::Adjustable)
                       .focusable()
                       .label(props->area_label)
                       .on_layout([area_width](layout::Size size) {
                           if (std::isfinite(size.width))
                               area_width.set(size.width);
                       });
    // Two fades over the plain hue give the HSB colour at each point. For red at s = 0.5, b = 0.8,
    // half white makes (1, 0.5, 0.5), then a fifth black makes (0.8, 0.4, 0.4). The white fades to
    // a transparent white, so its channels stay white along the way, and the black has to lie on
    // top.
    area.child(box(style().absolute().inset(0).gradient(
        LinearGradient{GradientDirection::to(1, 0),
                       {{ColourValue(WHITE), std::nullopt}, {ColourValue(Rgba{1, 1, 1, 0}), std::nullopt}}})));
    area.child(box(style().absolute().inset(0).gradient(
        LinearGradient{GradientDirection::to(0, 1),
                       {{ColourValue(Rgba{0, 0, 0, 0}), std::nullopt}, {ColourValue(BLACK), std::nullopt}}})));
    // Half the thumb's size is taken off to centre it on the colour's point: s = 0.25 at width 300
    // puts its left edge at 75 - 8 = 67.
    area.child(
        box(style()
                .absolute()
                .size(AREA_THUMB_PX, AREA_THUMB_PX)
                .pill()
                .border(2, ColourValue(WHITE))
                .shadow_preset("md")
                .left([current, area_width] { return Len(current.get().s * area_width.get() - AREA_THUMB_PX / 2); })
                .top([current] { return Len((1 - current.get().b) * COLOUR_AREA_HEIGHT_PX - AREA_THUMB_PX / 2); })
                .background([current] { return drawn(hsba_to_hsla(current.get())); })));
    area.on<PressEvent>([at, choose](const PressEvent& event) {
        if (event.kind == 0)
            choose(at(event.x, event.y), SliderPhase::Final);
    });
    area.apply(on_pan({
        .start = [at, choose](const PanEvent& event) { choose(at(event.x, event.y), SliderPhase::Live); },
        .move = [at, choose](const PanEvent& event) { choose(at(event.x, event.y), SliderPhase::Live); },
        .end =
            [at, choose, current](const PanEvent& event) {
                // A pan may end without a position; the last colour is then sent again, so the
                // caller still gets its Final.
                choose(event.has_position ? at(event.x, event.y) : current.get_untracked(), SliderPhase::Final);
            },
    }));

    LinearGradient hues{GradientDirection::to(1, 0), {}};
    // Seven stops, 60 degrees apart; hues 0 and 1 are both red, so the two ends match.
    for (int i = 0; i <= 6; ++i)
        hues.stops.push_back({drawn(Hsla{i / 6.0f, 1, 0.5f, 1}), std::nullopt});
    Element hue = value_slider({.value = [current] { return std::round(current.get().h * 360.0f); },
                                .on_change =
                                    [current, choose](float degrees, SliderPhase phase) {
                                        Hsba colour = current.get_untracked();
                                        // 360 degrees becomes h = 1 and is not wrapped to 0, which
                                        // would throw the slider's thumb from the right end to the
                                        // left.
                                        colour.h = unit(degrees / 360.0f);
                                        choose(colour, phase);
                                    },
                                .label = props->hue_label,
                                .min = 0,
                                .max = 360,
                                .step = 1,
                                .root_style = style().height(18),
                                .track_style = style().height(12).gradient(hues),
                                .range_style = style().opacity(0.0f),
                                .thumb_style = style().size(18, 18).background(hue_colour)})
                      .class_name(COLOUR_HUE_CLASS);

    // The field's own text, apart from the colour so that half-typed input changes nothing until
    // it is submitted. A change of colour from elsewhere overwrites what was typed.
    const reactive::Signal<std::string> text = reactive::create_signal(std::string());
    (void)reactive::create_effect([current, text] {
        const std::string shown = hex_text(hsba_to_hsla(current.get()));
        reactive::untrack([&] { text.set(shown); });
    });
    Element hex = text_input({.value = text,
                              .on_submit =
                                  [text, current, choose] {
                                      // The "#" may be left out.
                                      std::string typed = text.get_untracked();
                                      if (!typed.starts_with('#'))
                                          typed.insert(0, "#");
                                      const auto read = parse_hex_colour(typed);
                                      // Text that does not read as a colour is replaced by the
                                      // current one, and on_change is not called.
                                      if (!read) {
                                          text.set(hex_text(hsba_to_hsla(current.get_untracked())));
                                          return;
                                      }
                                      choose(hsla_to_hsba(rgba_to_hsla(*read)), SliderPhase::Final);
                                  },
                              .max_length = 9},
                             style().height(32).padding_x(12).font_size(13).radius(8).border(1, token("input")))
                      .class_name(COLOUR_HEX_CLASS)
                      .label(props->hex_label);

    Element swatches = box(style().row().wrap().gap(6));
    // The swatches are read once, while the picker is built; their colours do not follow a signal.
    for (const Hsla& swatch : props->swatches) {
        Element dot = box(style()
                              .size(22, 22)
                              .pill()
                              .border(1, token("border"))
                              .background(drawn(swatch))
                              .cursor(Cursor::Pointer))
                          .class_name(COLOUR_SWATCH_CLASS)
                          .role(Role::Button)
                          .focusable()
                          .label(hex_text(swatch));
        dot.on<PressEvent>([swatch, choose](const PressEvent& event) {
            if (event.kind == 0 || event.kind == 1)
                choose(hsla_to_hsba(swatch), SliderPhase::Final);
        });
        swatches.child(dot);
    }
    return box(style().gap(12)).child(area).child(hue).child(hex).child(swatches);
}

}  // namespace framework::ui
