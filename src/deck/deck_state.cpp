/*
 * Computes the turntable's layout, the tonearm's angles and a few number conversions, with no
 * state of its own. The layout comes from the canvas size, and the angle functions then work in
 * that layout, measuring about the arm's pivot with y growing downwards.
 */
#include "deck/deck_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex::deck {

DeckState initial_deck_state(player::PlaybackStatus status) {
    // last_status stays empty, so the first frame sees no change of status to react to.
    DeckState state;
    state.running = status == player::PlaybackStatus::Playing;
    return state;
}

DeckGeometry deck_geometry_for(float width, float height) {
    // The deck height g sets the scale. The side column (0.72 g) and deck (1.75 g) make up the
    // 2.47, and 72 is the gap and two margins of 24. A canvas of 1000 by 600 gives min(375.7,
    // 512), so width decides and m comes out at 24.
    const float g = std::min(std::max(width - 72.0f, 10.0f) / 2.47f, std::max(height - 88.0f, 10.0f));
    const float l = 0.72f * g;
    const float m = std::max((width - (l + 24.0f + 1.75f * g)) * 0.5f, 24.0f);
    DeckGeometry geometry;
    geometry.deck_x = l + m + 24.0f;
    geometry.deck_y = (height - g) / 2.0f;
    geometry.deck_w = 1.75f * g;
    geometry.deck_h = g;
    geometry.centre_x = geometry.deck_x + 0.5f * g;
    geometry.centre_y = geometry.deck_y + 0.43f * g;
    geometry.radius = 0.355f * g;
    geometry.pivot_x = geometry.deck_x + 0.98f * g;
    geometry.pivot_y = geometry.deck_y + 0.15f * g;
    geometry.arm_length = 0.535f * g;
    geometry.side_x = m + 0.5f * l;
    geometry.side_y = geometry.deck_y + 0.46f * g;
    geometry.side_w = l;
    return geometry;
}

namespace {

// Where the circle of the arm's reach about the pivot meets the groove of radius r about the centre.
float angle_at_groove_radius(const DeckGeometry& geometry, float r) {
    const float vx = geometry.centre_x - geometry.pivot_x;
    const float vy = geometry.centre_y - geometry.pivot_y;
    const float d = std::max(std::sqrt(vx * vx + vy * vy), 1.0f);
    const float ux = vx / d;
    const float uy = vy / d;
    const float l = geometry.arm_length;
    // a is the distance from the pivot along the line to the centre, and h the distance off that
    // line to where the circles meet. If they do not meet, h is 0 and the arm points straight
    // along the line.
    const float a = (d * d + (l * l - r * r)) / (2.0f * d);
    const float h = std::sqrt(std::max(l * l - a * a, 0.0f));
    // Of the two meeting points this takes the one on the side of the arm's rest position; the
    // other sign would put the needle across the record.
    const float dx = a * ux + h * uy;
    const float dy = a * uy - h * ux;
    return std::atan2(dy, dx);
}

}  // namespace

float groove_angle(const DeckGeometry& geometry, float progress) {
    // At progress 1 the factor is 0.93 - 0.53 = 0.40, equal to INNER_GROOVE, so the two angle
    // functions agree at the end of the track.
    const float r = OUTER_GROOVE * geometry.radius - 0.53f * geometry.radius * std::min(progress, 1.0f);
    return angle_at_groove_radius(geometry, r);
}

float inner_groove_angle(const DeckGeometry& geometry) {
    return angle_at_groove_radius(geometry, INNER_GROOVE * geometry.radius);
}

Point needle_position(const DeckGeometry& geometry, float arm_angle) {
    return {geometry.pivot_x + geometry.arm_length * std::cos(arm_angle),
            geometry.pivot_y + geometry.arm_length * std::sin(arm_angle)};
}

float wrap_turn(float angle) {
    return std::fmod(angle, TWO_PI);
}

std::uint64_t saturating_ms(double position_ms) {
    if (!(position_ms > 0.0))
        return 0;  // negative and NaN
    // The maximum rounds up to 2^64 as a double, which does not fit the integer, so the test must
    // include equality: converting an out-of-range double is undefined.
    constexpr double top = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
    if (position_ms >= top)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(position_ms);
}

}  // namespace tolvex::deck
