/*
 * Turns a Property into its CSS name by using the enumerator's number as an index into a constant
 * table.
 */
#include "framework/ui/style/property.h"

#include <array>

namespace framework::ui {

namespace {

// Entries stand in the order of the Property enum, so adding or moving an enumerator means the
// same change here. The size comes from Property::Count: one name too many fails to compile, but
// one too few compiles, leaving an empty name at the end and shifting those after the gap. Some
// names differ from their enumerator: NoWrap is "white-space", Pixelated "image-rendering".
constexpr std::array<std::string_view, std::size_t(Property::Count)> NAMES = {
    "display",
    "position",
    "flex-direction",
    "flex-wrap",
    "flex-grow",
    "flex-shrink",
    "flex-basis",
    "align-items",
    "align-self",
    "align-content",
    "justify-content",
    "overflow",
    "width",
    "height",
    "min-width",
    "min-height",
    "max-width",
    "max-height",
    "margin-left",
    "margin-top",
    "margin-right",
    "margin-bottom",
    "padding-left",
    "padding-top",
    "padding-right",
    "padding-bottom",
    "border-left-width",
    "border-top-width",
    "border-right-width",
    "border-bottom-width",
    "left",
    "top",
    "right",
    "bottom",
    "row-gap",
    "column-gap",
    "font-family",
    "font-size",
    "font-weight",
    "letter-spacing",
    "line-height",
    "text-align",
    "white-space",
    "text-overflow",
    "line-clamp",
    "font-variant-numeric",
    "color",
    "cursor",
    "background-color",
    "background-image",
    "border-left-color",
    "border-top-color",
    "border-right-color",
    "border-bottom-color",
    "border-style",
    "border-top-left-radius",
    "border-top-right-radius",
    "border-bottom-right-radius",
    "border-bottom-left-radius",
    "box-shadow",
    "opacity",
    "translate-x",
    "translate-y",
    "scale",
    "rotate",
    "z-index",
    "pointer-events",
    "outline-width",
    "outline-style",
    "outline-offset",
    "outline-color",
    "object-fit",
    "image-rendering",
    "transition",
};

}  // namespace

std::string_view property_name(Property property) {
    const auto index = std::size_t(property);
    // Property::Count equals the table size, so it and anything above it give "?".
    return index < NAMES.size() ? NAMES[index] : std::string_view("?");
}

}  // namespace framework::ui
