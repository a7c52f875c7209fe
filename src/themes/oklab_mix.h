#pragma once
// mix_oklab: the mix of two colours in the Oklab space with premultiplied alpha, as CSS color-mix()
// in oklab does it; perceptually even, so tinted surfaces keep their lightness steps. oklab_difference:
// how far apart two colours look in that space.
// Any thread; pure function.

#include "themes/colour.h"

namespace tolvex::themes {

// The share t of `a` and 1 - t of `b`, t clamped to 0..1 (a share that is not a number counts as 0,
// giving `b`). With weights wa = a.a * t and wb = b.a * (1 - t), the result's alpha is wa + wb; when
// that is 0 the result is fully transparent (0, 0, 0, 0). Otherwise the Oklab components are the
// weighted mean (wa * A + wb * B) / (wa + wb), taken back to linear RGB clamped to 0..1, encoded to
// sRGB and converted to HSL.
[[nodiscard]] Hsla mix_oklab(Hsla a, Hsla b, float t);

// How far apart two colours look: the distance of their opaque colours in Oklab (0 for the same colour,
// about 0.02 for a difference the eye just sees, 1 from black to white). Alpha is ignored.
[[nodiscard]] float oklab_difference(Hsla a, Hsla b);

}  // namespace tolvex::themes
