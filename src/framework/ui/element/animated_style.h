#pragma once
// Animated style properties: an element's opacity, translation, scale and rotation driven by animated
// values. A change of such a value costs a repaint of the element's subtree: no restyle and no layout,
// since none of them changes a size. They compose with the style's own values and with each other:
// opacities and scales multiply, translations and rotations add (an artwork scale times a pulse scale).
// Motions (one-shot tweens of nine channels played when the element is built) bind the same way.
// Engine thread only; the bindings belong to the element and end with it.

#include "framework/ui/animation/animated_value.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace framework::ui {

enum class AnimatedProperty : std::uint8_t {
    Opacity,
    TranslateX,
    TranslateY,
    Scale,
    ScaleX,
    ScaleY,
    Rotate,   // degrees, clockwise
    RotateX,  // degrees about the horizontal axis, drawn flat as a vertical squeeze (cos)
    RotateY,  // degrees about the vertical axis, drawn flat as a horizontal squeeze (cos)
};

// What the bindings add up to, applied on top of the computed style.
struct AnimatedComposite {
    float opacity = 1;
    float translate_x = 0;
    float translate_y = 0;
    float scale_x = 1;
    float scale_y = 1;
    float rotate = 0;

    bool is_identity() const {
        return opacity == 1 && translate_x == 0 && translate_y == 0 && scale_x == 1 && scale_y == 1 && rotate == 0;
    }
    bool operator==(const AnimatedComposite&) const = default;
};

struct AnimatedBinding {
    AnimatedProperty property;
    animation::AnimatedValue value;
};

struct AnimatedBindings {
    std::vector<AnimatedBinding> bindings;
    AnimatedComposite composite;
    // Held so a motion's values live as long as the element.
    std::vector<animation::AnimatedValue> kept;
};

// The composite of the bindings' current values (untracked reads).
AnimatedComposite compose(const std::vector<AnimatedBinding>& bindings);

}  // namespace framework::ui
