#include "framework/ui/element/animated_style.h"

#include <algorithm>
#include <cmath>

namespace framework::ui {

namespace {
constexpr float DEGREES_TO_RADIANS = 0.017453292519943295f;
}

AnimatedComposite compose(const std::vector<AnimatedBinding>& bindings) {
    AnimatedComposite out;
    for (const AnimatedBinding& binding : bindings) {
        const float v = binding.value.current();
        switch (binding.property) {
        case AnimatedProperty::opacity: out.opacity *= std::clamp(v, 0.0f, 1.0f); break;
        case AnimatedProperty::translate_x: out.translate_x += v; break;
        case AnimatedProperty::translate_y: out.translate_y += v; break;
        case AnimatedProperty::scale:
            out.scale_x *= v;
            out.scale_y *= v;
            break;
        case AnimatedProperty::scale_x: out.scale_x *= v; break;
        case AnimatedProperty::scale_y: out.scale_y *= v; break;
        case AnimatedProperty::rotate: out.rotate += v; break;
        case AnimatedProperty::rotate_x: out.scale_y *= std::cos(v * DEGREES_TO_RADIANS); break;
        case AnimatedProperty::rotate_y: out.scale_x *= std::cos(v * DEGREES_TO_RADIANS); break;
        }
    }
    return out;
}

}  // namespace framework::ui
