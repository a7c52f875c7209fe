/*
 * Walks an element tree depth first and writes each node, with its layout box and computed style,
 * as a line of text or a JSON object. The two entry points check that the root exists and then
 * start a recursive helper, which looks nodes up by id in the store. Both formats share the same
 * rounding and image state words, so their figures agree.
 */
#include "framework/testing/tree_dump.h"

#include "framework/ui/element/element_store.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace framework::testing {

namespace {

using ui::ElementNode;

// Prints at most two decimals without trailing zeros: 12.5 gives "12.5" and 3 gives "3".
std::string number(float value) {
    const double rounded = std::round(double(value) * 100.0) / 100.0;
    char text[32];
    // A tiny negative value such as -0.001 rounds to negative zero, which would print as "-0.00";
    // comparing with 0 catches it and prints plain zero.
    std::snprintf(text, sizeof text, "%.2f", rounded == 0 ? 0.0 : rounded);
    std::string out = text;
    // The decimal point stops the trimming, so zeros of the whole part survive: "100.00" becomes
    // "100." here and "100" below.
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out;
}

// JSON escaping turns line breaks and quotes into escapes, which keeps an element on one line. The
// library throws on text that is not valid UTF-8.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump();
}

// Needs node.image to be set; both callers test it first.
std::string image_state(const ElementNode& node) {
    switch (node.image->outcome.state) {
        case ui::ImageLoadState::Loading:
            return "loading";
        case ui::ImageLoadState::Ready:
            return "ready";
        case ui::ImageLoadState::Failed:
            return "failed";
    }
    return "?";
}

// Appends the element's line to `out`, then those of its children one level deeper, so a parent
// always stands above what it holds.
void text_line(ui::ElementStore& store, ui::ElementId id, int depth, std::string& out) {
    const ElementNode& node = store.node(id);
    const auto& box = store.layout().box(node.layout_node);
    const ui::ComputedStyle& style = node.computed;
    out.append(std::size_t(depth) * 2, ' ');
    out += ui::element_kind_name(node.kind);
    if (!node.test_id.empty())
        out += "#" + node.test_id;
    for (const std::string& name : node.classes)
        out += "." + name;
    out += " " + number(box.x) + "," + number(box.y) + " " + number(box.width) + "x" + number(box.height);
    if (style.background.a > 0)
        out += " bg=" + style.background.hex();
    if (style.gradient)
        out += " gradient=" + std::to_string(style.gradient->stops.size());
    if (!style.shadows.empty())
        out += " shadows=" + std::to_string(style.shadows.size());
    // The colour is printed just for the kinds listed here, so a colour on a container does not
    // show in the text dump.
    if (node.kind == ui::ElementKind::Text || node.kind == ui::ElementKind::Svg)
        out += " colour=" + style.colour.hex();
    if (style.opacity != 1)
        out += " opacity=" + number(style.opacity);
    if (style.z_index != 0)
        out += " z=" + std::to_string(style.z_index);
    // Reads as x,y*scale@rotation: a shift of 4,0 with scale 1.5 and rotation 90 gives
    // "transform=4,0*1.5@90".
    if (style.has_transform())
        out += " transform=" + number(style.translate_x) + "," + number(style.translate_y) + "*" + number(style.scale) +
               "@" + number(style.rotate);
    if (node.accessibility.role != ui::Role::None)
        out += " role=" + std::string(ui::role_name(node.accessibility.role));
    if (!node.accessibility.label.empty())
        out += " label=" + quoted(node.accessibility.label);
    if (ui::has_state(node.states, ui::State::Selected))
        out += " selected";
    if (node.text)
        out += " text=" + quoted(node.text->text());
    if (node.image)
        out += " image=" + image_state(node);
    out += "\n";
    for (ui::ElementId child : node.children)
        text_line(store, child, depth + 1, out);
}

nlohmann::ordered_json json_of(ui::ElementStore& store, ui::ElementId id) {
    const ElementNode& node = store.node(id);
    const auto& box = store.layout().box(node.layout_node);
    const ui::ComputedStyle& style = node.computed;
    // The ordered variant keeps keys in the order they are set; the plain json type would sort
    // them by name.
    nlohmann::ordered_json out;
    out["kind"] = ui::element_kind_name(node.kind);
    if (!node.test_id.empty())
        out["test_id"] = node.test_id;
    if (!node.classes.empty())
        out["classes"] = node.classes;
    // Going through number() and back gives the double nearest to the rounded decimal, so a float
    // 0.1 is written as 0.1 and not with the digits of its float error.
    out["box"] = {std::stod(number(box.x)), std::stod(number(box.y)), std::stod(number(box.width)),
                  std::stod(number(box.height))};
    // Background, colour, opacity and z-index are written for every element, unlike in the text
    // form, which leaves out some values.
    out["background"] = style.background.hex();
    out["colour"] = style.colour.hex();
    out["opacity"] = std::stod(number(style.opacity));
    out["z_index"] = style.z_index;
    if (node.accessibility.role != ui::Role::None)
        out["role"] = ui::role_name(node.accessibility.role);
    if (!node.accessibility.label.empty())
        out["label"] = node.accessibility.label;
    if (node.text)
        out["text"] = node.text->text();
    if (node.image)
        out["image"] = image_state(node);
    auto children = nlohmann::ordered_json::array();
    for (ui::ElementId child : node.children)
        children.push_back(json_of(store, child));
    if (!children.empty())
        out["children"] = std::move(children);
    return out;
}

}  // namespace

std::string dump_tree_text(ui::ElementStore& store, ui::ElementId root) {
    std::string out;
    if (store.contains(root))
        text_line(store, root, 0, out);
    return out;
}

std::string dump_tree_json(ui::ElementStore& store, ui::ElementId root) {
    // A missing root still yields a valid JSON document, where the text dump gives an empty
    // string.
    if (!store.contains(root))
        return "null\n";
    return json_of(store, root).dump(2) + "\n";
}

}  // namespace framework::testing
