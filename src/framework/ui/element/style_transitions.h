#pragma once
// Style transitions: when an element is restyled (a hover, a pressed state, a condition block, a bound
// value, a theme switch) and its new style carries a transition naming a changed colour, its opacity or
// its transform ("all", "opacity", "transform", "background-color", "colors", ...), the painter shows
// that property moving from the value it showed to the new one over the transition's duration, delay
// and cubic-bezier easing, on the animation clock. As in CSS, the transition of the style being entered
// decides, and a move that is replaced midway starts from the value shown at that moment.
// Only painting follows: the computed style, layout and dumps hold the new value at once, so a moving
// value never costs a layout. Under reduced motion, or where no animation clock runs, changes show at
// once. Text inherits a moving colour: a descendant whose colour comes from a moving ancestor paints
// with the ancestor's current colour.
// Engine thread only; the restyle pass calls the first two functions, the painter reads the others.

#include "framework/ui/element/element_id.h"
#include "framework/ui/style/computed_style.h"

namespace framework::ui {

class ElementStore;
struct ElementNode;

// Called for an element that had a computed style before, with node.computed still the old style:
// starts, retargets or ends the moves of the channels that differ in `next`.
void start_style_transitions(ElementStore& store, ElementId element, ElementNode& node, const ComputedStyle& next);
// Called once node.computed holds the new style: the painted style follows it.
void sync_painted_style(ElementNode& node);

// The style as painted now: the computed style with the moving values in place.
const ComputedStyle& painted_style(const ElementNode& node);
// The text colour as painted now, moving ancestors included.
Rgba painted_text_colour(const ElementStore& store, const ElementNode& node);

// For tests and tools: the painted style of a live element (its computed style when nothing moves),
// and whether any of its channels is moving.
const ComputedStyle& painted_style_of(ElementId element);
bool has_running_style_transitions(ElementId element);

}  // namespace framework::ui
