/*
 * Folds a list of animated bindings into one composite of opacity, translation, scale and
 * rotation. It starts from the identity, which an empty list returns unchanged.
 */
#include "framework/ui/element/animated_style.h"

#include <algorithm>
#include <cmath>

namespace framework::ui {

namespace {
constexpr float DEGREES_TO_RADIANS = 0.017453292519943295f;
}  // namespace

AnimatedComposite compose(const std::vector<AnimatedBinding>& bindings) {
    AnimatedComposite out;
    for (const AnimatedBinding& binding : bindings) {
        const float v = binding.value.current();
        switch (binding.property) {
            case AnimatedProperty::Opacity:
                // Each factor is clamped on its own, so a value that overshoots 1 cannot brighten
                // what another binding fades.
                out.opacity *= std::clamp(v, 0.0f, 1.0f);
                break;
            case AnimatedProperty::TranslateX:
                out.translate_x += v;
                break;
            case AnimatedProperty::TranslateY:
                out.translate_y += v;
                break;
            case AnimatedProperty::Scale:
                out.scale_x *= v;
                out.scale_y *= v;
                break;
            case AnimatedProperty::ScaleX:
                out.scale_x *= v;
                break;
            case AnimatedProperty::ScaleY:
                out.scale_y *= v;
                break;
            case AnimatedProperty::Rotate:
                out.rotate += v;
                break;
            case AnimatedProperty::RotateX:
                // A turn of 60 degrees halves the height; past 90 the cosine is negative, which
                // mirrors the element.
                out.scale_y *= std::cos(v * DEGREES_TO_RADIANS);
                break;
            case AnimatedProperty::RotateY:
                out.scale_x *= std::cos(v * DEGREES_TO_RADIANS);
                break;
        }
    }
    return out;
}

}  // namespace framework::ui
