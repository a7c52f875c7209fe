/*
 * Paints the turntable on a canvas from a snapshot of the deck's state, the analysis frame and the
 * geometry. draw_deck looks up the brand colours and artwork crops, then draw_deck_with hands
 * everything to a Painter and runs the still group, the moving group or both. Later shapes cover
 * earlier ones, so the order of calls is the stacking order. Painter stores nothing between calls;
 * transforms, clips and shadows are set between save and restore so that they don't leak into the
 * next shape.
 */
#include "pages/dj/deck_drawing.h"

#include "pages/dj/deck_controls.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tolvex::pages::dj {

namespace {

namespace canvas = framework::ui::canvas;
using canvas::Colour;
using canvas::Gradient;
using deck::ArmPhase;
using deck::NOMINAL_RAD_PER_S;
using deck::TWO_PI;

constexpr float SLEEVE_TILT = -0.05f;
// The cosine and sine of one angle, about 0.08 rad past straight down, which tonearm() uses to
// place the arm's rest. They must be changed as a pair.
constexpr float REST_COS = -0.0799147785f;
constexpr float REST_SIN = 0.996801674f;

Colour rgba(std::uint32_t value) {
    return Colour::from_rgba(value);
}

Gradient two_stops(Gradient gradient, Colour from, Colour to) {
    gradient.add_stop(0.0f, from);
    gradient.add_stop(1.0f, to);
    return gradient;
}

// Holds references only, so it must not outlive the draw_deck_with call that builds it.
struct Painter {
    canvas::Canvas2D& c;
    const DeckDrawingInputs& in;

    visuals::Hsla brand(float t, float s, float l, float a) const {
        return visuals::brand_gradient_colour(in.brand, t, s, l, a);
    }
    Gradient brand_stops(Gradient gradient, visuals::Hsla from, visuals::Hsla to) const {
        return visuals::add_gradient_stop(visuals::add_gradient_stop(std::move(gradient), 0.0f, from), 1.0f, to);
    }
    // Only lays the path; the caller fills, strokes or clips it. Starting a new path keeps earlier
    // circles from being painted again, which matters in the groove loop.
    void circle(float x, float y, float r) const {
        c.begin_path();
        c.arc(x, y, r, 0.0f, TWO_PI);
    }
    // Paints a square around the origin, so the caller must first translate to the square's
    // centre, and clip if another outline is wanted. Artwork without a crop is drawn whole into
    // the square; without artwork a diagonal brand gradient takes its place.
    void image_or_gradient(const std::optional<visuals::CropRect>& crop, float half, float saturation) const {
        const float side = half + half;
        if (in.artwork) {
            if (crop)
                c.draw_image(*in.artwork, {crop->x, crop->y, crop->width, crop->height}, {-half, -half, side, side});
            else
                c.draw_image(*in.artwork, -half, -half, side, side);
            return;
        }
        c.set_fill_style(brand_stops(Gradient::linear(-half, -half, half, half), brand(0.0f, saturation, 0.5f, 1.0f),
                                     brand(0.6f, saturation, 0.55f, 1.0f)));
        c.fill_rect(-half, -half, side, side);
    }

    void sleeve() const {
        const auto& g = in.geometry;
        const float s = g.side_w;
        // The sleeve takes two passes. This one paints a dark card with its shadow; the clip
        // needed for the artwork would cut that shadow off, so the artwork waits for a second pass
        // under the same transform.
        c.save();
        c.translate(g.side_x, g.side_y);
        c.rotate(SLEEVE_TILT);
        c.set_shadow_colour(rgba(0x0000008c));
        c.set_shadow_blur(28);
        c.set_shadow_offset(0, 14);
        c.set_fill_style(rgba(0x1f1f1fff));
        c.begin_path();
        c.round_rect(-s / 2, -s / 2, s, s, 6.0f);
        c.fill();
        c.restore();

        c.save();
        c.translate(g.side_x, g.side_y);
        c.rotate(SLEEVE_TILT);
        c.begin_path();
        c.round_rect(-s / 2, -s / 2, s, s, 6.0f);
        c.clip();
        image_or_gradient(in.sleeve_crop, s / 2, 0.8f);
        // A light corner fades out at 45 % of the diagonal, then the far corner darkens to a
        // quarter black.
        Gradient sheen = Gradient::linear(-s / 2, -s / 2, s / 2, s / 2);
        sheen.add_stop(0.0f, rgba(0xffffff29));
        sheen.add_stop(0.45f, rgba(0xffffff00));
        sheen.add_stop(1.0f, rgba(0x00000040));
        c.set_fill_style(sheen);
        c.fill_rect(-s / 2, -s / 2, s, s);
        c.restore();

        // The transform and clip are gone by now, so the title stands level, centred 30 px below
        // the sleeve's untilted bottom edge.
        c.set_fill_style(rgba(0xffffffd9));
        c.set_font("600 13px system-ui");
        c.set_text_align(canvas::TextAlign::Center);
        c.fill_text(in.title, g.side_x, g.side_y + s / 2 + 30.0f, s);
    }

    // The body reaches below the deck's height where the knobs stand under it (deck_body_height); its
    // corners keep the deck's radius.
    void body() const {
        const auto& g = in.geometry;
        const float h = g.deck_h;
        const float b = deck_body_height(g);
        c.save();
        c.set_shadow_colour(rgba(0x00000099));
        c.set_shadow_blur(40);
        c.set_shadow_offset(0, 18);
        // The gradient runs over the drawn height b, not the deck's height, so it still ends at
        // the bottom edge when the body is extended.
        c.set_fill_style(two_stops(Gradient::linear(g.deck_x, g.deck_y, g.deck_x, g.deck_y + b), rgba(0x333333ff),
                                   rgba(0x1a1a1aff)));
        c.begin_path();
        c.round_rect(g.deck_x, g.deck_y, g.deck_w, b, 0.05f * h);
        c.fill();
        c.restore();
        c.set_stroke_style(rgba(0xffffff14));
        c.set_line_width(1);
        c.begin_path();
        // A 1 px line is centred on its path, so the half-pixel inset keeps the whole stroke
        // within the body's edge.
        c.round_rect(g.deck_x + 0.5f, g.deck_y + 0.5f, g.deck_w - 1.0f, b - 1.0f, 0.05f * h);
        c.stroke();
    }

    // What stands still while the deck plays: the platter, the record with its shadow and its grooves.
    void platter_and_record() const {
        const auto& g = in.geometry;
        const float r = g.radius;
        // The platter shows as a rim 6 % wider than the record. record_motion repeats this factor
        // to put its dots on that rim, so both must change together.
        const float p = 1.06f * r;
        const float cx = g.centre_x;
        const float cy = g.centre_y;
        c.set_fill_style(two_stops(Gradient::radial(cx, cy, 0.9f * p, cx, cy, p), rgba(0x525252ff), rgba(0x2e2e2eff)));
        circle(cx, cy, p);
        c.fill();

        // The shadow belongs to the record's disc alone; without the restore, each groove below
        // would cast one too.
        c.save();
        c.set_shadow_colour(rgba(0x00000099));
        c.set_shadow_blur(16);
        c.set_shadow_offset(0, 6);
        c.set_fill_style(two_stops(Gradient::radial(cx, cy, 0.3f * r, cx, cy, r), rgba(0x171717ff), rgba(0x0a0a0aff)));
        circle(cx, cy, r);
        c.fill();
        c.restore();

        for (int i = 0; i < 34; ++i) {
            c.set_stroke_style(rgba(i % 2 == 0 ? 0xffffff0b : 0xffffff05));
            c.set_line_width(1);
            // The grooves run from 0.38 r to about 0.92 r (i = 33), which leaves the label's 0.33
            // r and the record's edge free.
            circle(cx, cy, (static_cast<float>(i) / 34.0f * 0.56f + 0.38f) * r);
            c.stroke();
        }
    }

    // What moves: the strobe dots on the platter's rim, the sheen, the turning label, the beat ring.
    void record_motion() const {
        const auto& g = in.geometry;
        const float r = g.radius;
        const float p = 1.06f * r;
        const float cx = g.centre_x;
        const float cy = g.centre_y;
        // The dots turn by the difference between the platter's real angle and the one nominal
        // speed would have reached. At nominal speed they stand still, as under a strobe lamp; a
        // platter 0.1 rad ahead shows them 0.1 rad further round.
        const float drift = in.state.platter_angle - NOMINAL_RAD_PER_S * in.state.play_seconds;
        for (int i = 0; i < 90; ++i) {
            const float a = 2.0f * (static_cast<float>(i) / 90.0f * deck::PI) + drift;
            c.set_fill_style(rgba(0xd9d9d98c));
            // Subtracting 1 centres the 2 px square on its point of the rim.
            c.fill_rect(cx + 0.985f * p * std::cos(a) - 1.0f, cy + 0.985f * p * std::sin(a) - 1.0f, 2, 2);
        }
        const float beat = in.frame.beat;
        c.save();
        // The sheen is filled as a square, so this clip keeps it off the platter's rim.
        circle(cx, cy, r);
        c.clip();
        // Two bright wedges lie half a turn apart, each closed off by clear stops. The platter's
        // angle is not applied, so the light stays in place while the record turns. A beat of 1
        // raises the first wedge's alpha from 0.14 to 0.22.
        Gradient sheen = Gradient::conic(-0.7853982f, cx, cy);
        sheen.add_stop(0.0f, rgba(0xffffff00));
        sheen = visuals::add_gradient_stop(std::move(sheen), 0.08f, brand(0.5f, 0.3f, 0.9f, 0.14f + 0.08f * beat));
        sheen.add_stop(0.18f, rgba(0xffffff00));
        sheen.add_stop(0.5f, rgba(0xffffff00));
        sheen = visuals::add_gradient_stop(std::move(sheen), 0.58f, brand(0.1f, 0.3f, 0.9f, 0.12f + 0.08f * beat));
        sheen.add_stop(0.68f, rgba(0xffffff00));
        sheen.add_stop(1.0f, rgba(0xffffff00));
        c.set_fill_style(sheen);
        c.fill_rect(cx - r, cy - r, 2 * r, 2 * r);
        c.restore();

        // The label's radius ties in with draw_deck, which asks for a crop of twice this size.
        const float label = 0.33f * r;
        c.save();
        c.translate(cx, cy);
        c.rotate(in.state.platter_angle);
        circle(0, 0, label);
        c.clip();
        image_or_gradient(in.label_crop, label, 0.85f);
        c.restore();

        // The mark on the record needs its own save block: it runs from about 0.38 r to 0.88 r,
        // outside the label, where the clip above would hide it. It turns with the platter and
        // makes the rotation visible.
        c.save();
        c.translate(cx, cy);
        c.rotate(in.state.platter_angle);
        c.set_fill_style(rgba(0xffffff2e));
        c.fill_rect(label * 1.15f, -1, 0.5f * r, 2);
        c.restore();

        c.set_fill_style(rgba(0xccccccff));
        circle(cx, cy, 0.025f * r);
        c.fill();

        // Below this level the ring's alpha would be under about 0.02, so it is skipped.
        if (beat > 0.05f) {
            c.set_stroke_style(visuals::hsla_to_rgba(brand(0.3f, 0.95f, 0.6f, 0.45f * beat)));
            c.set_line_width(3);
            circle(cx, cy, p + 6.0f);
            c.stroke();
        }
    }

    void tonearm() const {
        const auto& g = in.geometry;
        const float h = g.deck_h;
        c.set_fill_style(rgba(0x4d4d4dff));
        // The rest sits where the needle end lies at the rest angle, a little lower, and is
        // painted first so that the arm covers it.
        circle(g.pivot_x + g.arm_length * REST_COS, g.pivot_y + g.arm_length * REST_SIN + 0.01f * h, 0.018f * h);
        c.fill();

        c.set_fill_style(
            two_stops(Gradient::radial(g.pivot_x - 4.0f, g.pivot_y - 4.0f, 2.0f, g.pivot_x, g.pivot_y, 0.07f * h),
                      rgba(0xbfbfbfff), rgba(0x404040ff)));
        // PIVOT_CLEAR in deck_controls.cpp counts on this 0.065 radius to keep the knobs off the
        // disc; change both together.
        circle(g.pivot_x, g.pivot_y, 0.065f * h);
        c.fill();

        const float theta = in.state.arm_angle;
        // The angle is measured from the x axis and grows downwards on the canvas. The needle end
        // lies arm_length along it, and the counterweight 0.12 h the opposite way, so both stay in
        // line with the pivot.
        const float nx = g.pivot_x + g.arm_length * std::cos(theta);
        const float ny = g.pivot_y + g.arm_length * std::sin(theta);
        const float tx = g.pivot_x - 0.12f * h * std::cos(theta);
        const float ty = g.pivot_y - 0.12f * h * std::sin(theta);
        // In any phase but OnRecord the arm counts as raised: its shadow's blur grows from 6 to 16
        // and its offset from (4, 6) to (12, 16). The shadow stays set until the restore, so the
        // counterweight and head cast it as well.
        const float lift = in.state.arm_phase == ArmPhase::OnRecord ? 0.0f : 1.0f;
        c.save();
        c.set_shadow_colour(rgba(0x0000008c));
        c.set_shadow_blur(std::max(0.0f, 6.0f + 10.0f * lift));
        c.set_shadow_offset(4.0f + 8.0f * lift, 6.0f + 10.0f * lift);
        c.set_line_cap(canvas::LineCap::Round);
        c.set_stroke_style(rgba(0xccccccff));
        c.set_line_width(0.018f * h);
        c.begin_path();
        c.move_to(tx, ty);
        c.line_to(nx, ny);
        c.stroke();
        c.set_fill_style(rgba(0x8c8c8cff));
        circle(tx, ty, 0.035f * h);
        c.fill();
        // From here the needle end is the origin, and the head is turned 0.35 rad further than the
        // arm. The head reaches from 0.02 h behind that point to 0.05 h past it, and the
        // brand-coloured tip sticks out another 0.01 h.
        c.translate(nx, ny);
        c.rotate(theta + 0.35f);
        c.set_fill_style(rgba(0xe0e0e0ff));
        c.begin_path();
        c.round_rect(-0.02f * h, -0.028f * h, 0.07f * h, 0.056f * h, 3.0f);
        c.fill();
        c.set_fill_style(visuals::hsla_to_rgba(brand(0.0f, 0.85f, 0.62f, 1.0f)));
        c.fill_rect(0.03f * h, -0.006f * h, 0.03f * h, 0.012f * h);
        c.restore();
    }

    void meter() const {
        const auto& g = in.geometry;
        const float h = g.deck_h;
        const auto& levels = in.frame.levels;
        float sum = 0.0f;
        for (const float level : levels)
            sum += level;
        // Dividing by at least 1 gives 0 for a frame without levels, where 0 / 0 would give NaN.
        const float mean = sum / static_cast<float>(std::max<std::size_t>(levels.size(), 1));
        // The gain fills the scale at a mean of about 0.56. A mean of 0.3 gives 0.54 and lights
        // six of the twelve segments, as the sixth needs more than 5.5 / 12 = 0.46 and the seventh
        // more than 0.54166.
        const float level = std::min(1.0f, 1.8f * mean);
        const float pitch = 0.22f * h / 12.0f;
        for (int i = 0; i < 12; ++i) {
            const bool lit = level > (static_cast<float>(i) + 0.5f) / 12.0f;
            std::uint32_t colour = 0xffffff12;
            if (lit)
                colour = i <= 7 ? 0x19e62eff : (i <= 9 ? 0xf4ba25ff : 0xf42525ff);
            c.set_fill_style(rgba(colour));
            // Segment 0 is the lowest, so the offset is taken upwards from the meter's bottom at
            // 0.32 h. The 2 px taken from the height leave the gap between segments.
            c.fill_rect(g.deck_x + g.deck_w - 0.05f * h,
                        g.deck_y + 0.1f * h + 0.22f * h - static_cast<float>(i + 1) * pitch, 0.025f * h, pitch - 2.0f);
        }
    }
};

}  // namespace

void draw_deck_with(canvas::Canvas2D& canvas, const DeckDrawingInputs& in, DeckPart part) {
    // Written as a negated test so that a NaN width is turned away along with zero and negative
    // ones.
    if (!(in.geometry.deck_w > 0.0f))
        return;
    const Painter painter{canvas, in};
    // Whole passes both tests, so the still group is painted first and the moving group lands on
    // top of it.
    if (part != DeckPart::Moving) {
        painter.sleeve();
        painter.body();
        painter.platter_and_record();
    }
    if (part != DeckPart::Still) {
        painter.record_motion();
        painter.tonearm();
        painter.meter();
    }
}

void draw_deck(canvas::Canvas2D& canvas, const deck::DeckState& state, const visuals::AnalysisFrame& frame,
               const deck::DeckGeometry& geometry, const std::optional<std::string>& artwork, const std::string& title,
               DeckPart part) {
    // Without artwork both crops stay empty, and image_or_gradient paints its gradient.
    std::optional<visuals::CropRect> sleeve_crop;
    std::optional<visuals::CropRect> label_crop;
    if (artwork) {
        // The side of the square that record_motion paints for the label; it must follow any
        // change to the label's radius there.
        const float label_side = 0.33f * geometry.radius + 0.33f * geometry.radius;
        sleeve_crop = visuals::artwork_cover_crop(*artwork, geometry.side_w, geometry.side_w);
        label_crop = visuals::artwork_cover_crop(*artwork, label_side, label_side);
    }
    // The brand stops and crops are looked up whatever `part` is, so either canvas depends on
    // them. The inputs refer to the caller's state, frame and geometry, which is sound because the
    // temporary ends with this call.
    draw_deck_with(
        canvas, {state, frame, geometry, artwork, title, visuals::read_brand_stops(), sleeve_crop, label_crop}, part);
}

}  // namespace tolvex::pages::dj
