/*
 * Provides the steps from which the classic windows are put together. Lookups give an optional
 * sprite, the image elements stretch it over their box, and the placing helpers turn skin pixels
 * into window pixels. The sprite button combines them: a labelled box, the normal sprite, the
 * pressed overlay and the action.
 */
#include "pages/classic/classic_sprites.h"

#include "framework/ui/controls/tooltip.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/element_helpers.h"
#include "shell/drag_strip.h"

#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;

std::optional<fw::ui::Image> skin_sprite(const skins::ClassicSkin& skin, std::string_view name) {
    const auto found = skin.sprites.find(name);
    if (found == skin.sprites.end())
        return std::nullopt;
    return found->second;
}

Style skin_place(float scale, SkinRect rect) {
    return Style().absolute().left(rect.x * scale).top(rect.y * scale).width(rect.w * scale).height(rect.h * scale);
}

namespace {

Style filling_image_style() {
    return Style().width(fw::ui::percent(100)).height(fw::ui::percent(100)).pixelated();
}

}  // namespace

Element new_element(fw::ui::Image image) {
    return fw::ui::image(fw::ui::ImageSource(std::move(image))).style(filling_image_style());
}

Element new_element(SpriteSource source) {
    // The source runs inside the image's own callback, so a changing sprite replaces the picture
    // without a new element; an empty state stands for no picture.
    return fw::ui::image([source = std::move(source)]() -> fw::ui::ImageSource {
               auto sprite = source();
               if (!sprite)
                   return std::monostate{};
               return std::move(*sprite);
           })
        .style(filling_image_style());
}

Element positioned_sprite(Element element, std::optional<fw::ui::Image> sprite, float scale, SkinRect rect) {
    element.style(skin_place(scale, rect));
    // Without a sprite the element is still placed and keeps its size.
    if (sprite)
        element.child(new_element(std::move(*sprite)));
    return element;
}

Element style_inset_zero(Element element) {
    element.style(Style().absolute().top(0).right(0).bottom(0).left(0));
    return element;
}

Element as_control(Element element, std::string label) {
    shell::mark_window_drag(element, shell::WindowDrag::KeepsPresses);
    element.role(fw::ui::Role::Button).label(std::move(label));
    return element;
}

Element as_hover_control(Element element, std::string label) {
    // The tooltip takes its copy of the label first, because the next line moves the label away.
    element.apply(fw::ui::with_tooltip([label] { return label; }));
    return as_control(std::move(element), std::move(label));
}

Element pressed_overlay(fw::ui::Image sprite) {
    // The overlay reacts to an enclosing element marked as a group, so whoever adds it must mark
    // the parent, as the sprite button does.
    return style_inset_zero(new_element(std::move(sprite)))
        .style(Style().opacity(0.0f).group_pressed(Style().opacity(1.0f)));
}

Element sprite_button(const skins::ClassicSkin& skin, float scale, SkinRect rect, std::string_view normal,
                      std::string_view pressed, std::string label, std::function<void()> action) {
    Element button = as_control(fw::ui::box(skin_place(scale, rect)), std::move(label)).group();
    if (auto sprite = skin_sprite(skin, normal))
        button.child(style_inset_zero(new_element(std::move(*sprite))));
    // Added after the normal sprite so that it is drawn over it; each is looked up separately, so
    // either may be absent while the button still works.
    if (auto sprite = skin_sprite(skin, pressed))
        button.child(pressed_overlay(std::move(*sprite)));
    return kit::on_press(button, std::move(action));
}

}  // namespace tolvex::pages::classic
