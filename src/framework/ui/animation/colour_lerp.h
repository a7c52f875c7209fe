#pragma once
// Colour interpolation for transitions: colours go in and come out with straight (not premultiplied)
// alpha, 0..1 per channel, and are interpolated in premultiplied space, as CSS transitions do, so a
// fade from a transparent colour does not pass through that colour's hue (transparent black to white
// stays grey-free).
// Plain functions; any thread.

namespace framework::ui::animation {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // straight alpha

    bool operator==(const Rgba&) const = default;
};

// t = 0 gives from, 1 gives to; t is clamped to 0..1 and each channel of the result to 0..1.
Rgba lerp_rgba(Rgba from, Rgba to, float t);

}  // namespace framework::ui::animation
