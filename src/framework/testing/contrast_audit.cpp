/*
 * Walks an element tree depth first and reports each shown text whose worst contrast is below a
 * minimum. Walk::visit carries the clip and the disabled flag down the tree and hands shown texts
 * to measure. There backgrounds_behind climbs back up through the ancestors and gives the
 * candidate colours, and contrast_ratio judges the text against each of them. Rectangles are in
 * window coordinates throughout, except inside gradient_under, which goes back to the element's
 * own. The element store is only read, so its styles and layout must be up to date before the
 * call.
 */
#include "framework/testing/contrast_audit.h"

#include "framework/ui/element/animated_style.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/paint/box_shape.h"
#include "framework/ui/text/text_block.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace framework::testing {

namespace {

// Below this a text or a layer counts as not drawn (a faded-out entrance, a closing pop-up).
constexpr float INVISIBLE_OPACITY = 0.05f;
// A layer whose colours all reach this alpha ends the climb in backgrounds_behind, as what lies
// further out can add no more than a thousandth.
constexpr float OPAQUE_ALPHA = 0.999f;

// Turns a gamma-encoded sRGB channel into linear light, since luminance weights apply only to
// linear values. A mid grey of 0.5 becomes about 0.214, not 0.5.
float channel_luminance(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Treats `below` as opaque whatever its alpha is, so the result is opaque too. White with alpha
// 0.25 over black gives a grey of 0.25.
ui::Rgba over(ui::Rgba top, ui::Rgba below) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1.0f};
}

// Covers this node alone, without its ancestors' opacity. A styled 0.5 with an animated 0.08 gives
// 0.04, under the limit, so visit leaves out the whole subtree.
float own_opacity(const ui::ElementNode& node) {
    const float animated = node.animated ? ui::compose(node.animated->bindings).opacity : 1.0f;
    return node.computed.opacity * animated;
}

// mapRect gives the upright bounding box, so for a rotated element this is larger than the element
// itself.
QRectF window_rect(const ui::ElementStore& store, ui::ElementId id) {
    const auto& box = store.layout().box(store.node(id).layout_node);
    return ui::transform_to_window(store, id).mapRect(QRectF(0, 0, box.width, box.height));
}

ui::Rgba mix(ui::Rgba a, ui::Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Needs at least one stop, and stops in ascending order. Past either end the end colour holds.
// With stops at 0.2 and 0.6, t = 0.3 lies 0.1 / 0.4 = 0.25 of the way from the first colour to the
// second.
ui::Rgba gradient_at(const ui::ResolvedGradient& gradient, float t) {
    const auto& stops = gradient.stops;
    if (t <= stops.front().position)
        return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].position) {
            const float span = stops[i].position - stops[i - 1].position;
            return mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].position) / span : 1.0f);
        }
    return stops.back().colour;
}

// The gradient's colours where the text lies on it: at the corners and the centre of the text's box.
std::vector<ui::Rgba> gradient_under(const ui::ElementStore& store, ui::ElementId id, const QRectF& text) {
    // The caller must have checked that the node has a gradient. One without stops returns
    // nothing, and the caller then skips the layer.
    const ui::ResolvedGradient& gradient = *store.node(id).computed.gradient;
    if (gradient.stops.empty())
        return {};
    const auto& box = store.layout().box(store.node(id).layout_node);
    bool invertible = false;
    // The gradient line is laid out in the element's own coordinates while the text's box is in
    // window ones, so the box is mapped back first.
    const QTransform to_local = ui::transform_to_window(store, id).inverted(&invertible);
    const QRectF local =
        (invertible ? to_local.mapRect(text) : QRectF()).intersected(QRectF(0, 0, box.width, box.height));
    // Reached when the transform has no inverse or the text lies outside this box, as a child that
    // overflows its parent can. The colour at the middle then stands for the whole gradient.
    if (local.isEmpty())
        return {gradient_at(gradient, 0.5f)};
    const auto [start, end] = ui::gradient_line(gradient.direction, box.width, box.height);
    const QPointF line = end - start;
    const double length = QPointF::dotProduct(line, line);
    std::vector<ui::Rgba> out;
    for (const QPointF& p :
         {local.topLeft(), local.topRight(), local.bottomLeft(), local.bottomRight(), local.center()}) {
        // Projects the point onto the gradient line. With a line from (0, 0) to (200, 0), a point
        // at x = 50 gives 50 * 200 / 40000 = 0.25. A line of no length gives 0, which avoids a
        // division by zero.
        const double t = length > 0 ? QPointF::dotProduct(p - start, line) / length : 0.0;
        out.push_back(gradient_at(gradient, std::clamp(float(t), 0.0f, 1.0f)));
    }
    return out;
}

// The colours that can lie behind a text: its own and its ancestors' backgrounds, composed outwards
// from the first opaque one over `base`; a gradient gives one colour per place the text covers.
std::vector<ui::Rgba> backgrounds_behind(const ui::ElementStore& store, ui::ElementId from, const QRectF& text,
                                         ui::Rgba base) {
    std::vector<std::vector<ui::Rgba>> layers;  // from the element outwards
    for (ui::ElementId at = from; at.is_valid(); at = store.node(at).parent) {
        const ui::ComputedStyle& style = store.node(at).computed;
        std::vector<ui::Rgba> layer;
        if (style.gradient)
            layer = gradient_under(store, at, text);
        else if (style.background.a > 0)
            layer.push_back(style.background);
        if (layer.empty())
            continue;
        // One translucent sample is enough to let the ancestors show through, so the climb goes on
        // unless all of them are opaque.
        const bool opaque = std::ranges::all_of(layer, [](const ui::Rgba& c) { return c.a >= OPAQUE_ALPHA; });
        layers.push_back(std::move(layer));
        if (opaque)
            break;
    }
    std::vector<ui::Rgba> out{base};
    // Layers were collected from the element outwards but must be painted from the outermost in,
    // hence the reverse order. Each colour so far is combined with each colour of the next layer,
    // so two translucent gradients with five samples each give 25 candidates.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        std::vector<ui::Rgba> next;
        for (const ui::Rgba& below : out)
            for (const ui::Rgba& colour : *layer)
                next.push_back(over(colour, below));
        out = std::move(next);
    }
    return out;
}

struct Walk {
    const ui::ElementStore& store;
    ui::Rgba base;
    float minimum;
    std::vector<TextContrast> found;

    void visit(ui::ElementId id, QRectF clip, bool disabled) {
        const ui::ElementNode& node = store.node(id);
        // Returning here drops the children as well, so nothing inside a hidden or faded element
        // is measured.
        if (!node.has_computed || node.computed.is_hidden() || own_opacity(node) < INVISIBLE_OPACITY)
            return;
        // Once set, the flag holds for all descendants, so a label inside a disabled button is
        // left out too.
        disabled = disabled || ui::has_state(node.states, ui::State::Disabled);
        const QRectF rect = window_rect(store, id);
        // `clip` is a copy, so narrowing it here affects this element and its descendants but not
        // its siblings.
        if (node.computed.layout.overflow != ui::layout::Overflow::Visible)
            clip = clip.intersected(rect);
        if (clip.isEmpty())
            return;
        if (node.text && !disabled && !node.text->text().empty() && rect.intersects(clip))
            measure(id, node, rect.intersected(clip));
        for (const ui::ElementId child : node.children)
            visit(child, clip, disabled);
    }

    // Starts from 21, the highest ratio there is, and keeps the lowest one found. Translucent text
    // is composed anew over each candidate, so its drawn colour differs with the background. A
    // ratio equal to `minimum` passes.
    void measure(ui::ElementId id, const ui::ElementNode& node, const QRectF& shown) {
        TextContrast worst{id, node.text->text(), {}, {}, 21.0f};
        for (const ui::Rgba& background : backgrounds_behind(store, id, shown, base)) {
            const ui::Rgba drawn = over(node.computed.colour, background);
            const float ratio = contrast_ratio(drawn, background);
            if (ratio < worst.ratio)
                worst = {id, node.text->text(), drawn, background, ratio};
        }
        if (worst.ratio < minimum)
            found.push_back(std::move(worst));
    }
};

}  // namespace

float relative_luminance(ui::Rgba colour) {
    return 0.2126f * channel_luminance(colour.r) + 0.7152f * channel_luminance(colour.g) +
           0.0722f * channel_luminance(colour.b);
}

// The order of the arguments does not matter. White and black give 1.05 / 0.05 = 21, and two equal
// colours give 1.
float contrast_ratio(ui::Rgba a, ui::Rgba b) {
    const float la = relative_luminance(a);
    const float lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A root that is no longer in the store gives an empty list.
std::vector<TextContrast> low_contrast_texts(ui::ElementId root, QRectF visible, ui::Rgba base, float minimum) {
    const ui::ElementStore& store = ui::ElementStore::current();
    Walk walk{store, base, minimum, {}};
    if (store.contains(root))
        walk.visit(root, visible, false);
    return walk.found;
}

// The test id is looked up in the current store here, so call this while the elements still exist.
std::string describe(const std::vector<TextContrast>& texts) {
    std::string out;
    for (const TextContrast& text : texts) {
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.2f", double(text.ratio));
        const auto& node = ui::ElementStore::current().node(text.element);
        out += "\u201C" + text.text + "\u201D (" + (node.test_id.empty() ? std::string("-") : node.test_id) + ") " +
               text.colour.hex() + " on " + text.background.hex() + ": " + ratio + "\n";
    }
    return out;
}

}  // namespace framework::testing
