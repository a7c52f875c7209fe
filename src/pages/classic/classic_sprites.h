#pragma once
// The building steps of every classic window: a sprite looked up by name, a box placed at skin pixels
// times the window scale, an image element over a fixed or changing sprite (drawn with nearest sampling,
// so skin pixels stay sharp at any scale), an overlay that covers its parent, and the sprite button.
// A skin is untrusted: a sprite of any size is stretched to its box, and a missing one leaves it empty.
// Engine thread only; what these make belongs to the owner current while the window is built.

#include "framework/ui/element/element.h"
#include "framework/ui/image/image.h"
#include "skins/classic/classic_skin.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::pages::classic {

// A place in a classic window, in skin pixels relative to the window's top-left corner.
struct SkinRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

using SpriteSource = std::function<std::optional<framework::ui::Image>()>;

// The sprite stored under exactly that name (case matters), or nothing.
[[nodiscard]] std::optional<framework::ui::Image> skin_sprite(const skins::ClassicSkin& skin, std::string_view name);

// Position absolute at the rectangle times the scale.
[[nodiscard]] framework::ui::Style skin_place(float scale, SkinRect rect);

// An image element of the sprite, or of whatever the source gives now (nothing shows nothing).
[[nodiscard]] framework::ui::Element new_element(framework::ui::Image image);
[[nodiscard]] framework::ui::Element new_element(SpriteSource source);

// Places the element at the rectangle and, with a sprite, fills it with the sprite.
framework::ui::Element positioned_sprite(framework::ui::Element element, std::optional<framework::ui::Image> sprite,
                                         float scale, SkinRect rect);

// All four insets 0: an overlay over its positioned parent.
framework::ui::Element style_inset_zero(framework::ui::Element element);

// Excluded from the window's drag region, a button for assistive technology, with its label.
framework::ui::Element as_control(framework::ui::Element element, std::string label);
// The same, its label also its hover text (the clutter bar's buttons and the window toggles).
framework::ui::Element as_hover_control(framework::ui::Element element, std::string label);

// The pressed look: the sprite over its group, hidden until the group is held.
[[nodiscard]] framework::ui::Element pressed_overlay(framework::ui::Image sprite);

// A skin button: a box at the rectangle that keeps its presses, labelled, running `action` on a plain
// press; its normal sprite, and the pressed sprite over it while held. Missing sprites are left out.
[[nodiscard]] framework::ui::Element sprite_button(const skins::ClassicSkin& skin, float scale, SkinRect rect,
                                                   std::string_view normal, std::string_view pressed, std::string label,
                                                   std::function<void()> action);

}  // namespace tolvex::pages::classic
