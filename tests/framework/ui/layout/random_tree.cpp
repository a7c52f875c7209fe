#include "framework/ui/layout/random_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace tolvex::testing {

std::uint64_t SeededRandom::next() {
    m_state += 0x9E3779B97F4A7C15ull;
    auto z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SeededRandom::between(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
}

double SeededRandom::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

bool SeededRandom::chance(double probability) {
    return unit() < probability;
}

namespace {

using Json = nlohmann::json;

// How often an element sets each property. Interface pages set a direction on every box and little else on
// most; sizes, padding, gaps and grow are common, min/max sizes, wrapping and absolute children the exception.
// The interactions the engine gets wrong most easily (content-sized containers in content-sized containers,
// basis 0 with grow, auto minimum sizes of containers) come from combining these, not from special cases.
constexpr double WRAP = 0.12;
constexpr double JUSTIFY = 0.2;
constexpr double ALIGN_ITEMS = 0.2;
constexpr double ALIGN_CONTENT = 0.4;  // of wrapping containers
constexpr double ALIGN_SELF = 0.08;
constexpr double WIDTH = 0.35;
constexpr double HEIGHT = 0.3;
constexpr double MIN_WIDTH = 0.1;
constexpr double MAX_WIDTH = 0.07;
constexpr double MIN_HEIGHT = 0.08;
constexpr double MAX_HEIGHT = 0.06;
constexpr double PERCENT_SIZE = 0.3;  // of the sizes set
constexpr double GROW = 0.25;
constexpr double SHRINK = 0.12;
constexpr double BASIS = 0.15;
constexpr double FLEX_SHORTHAND = 0.08;
constexpr double PADDING = 0.3;
constexpr double MARGIN = 0.2;
constexpr double BORDER = 0.12;
constexpr double GAP = 0.25;  // of containers
constexpr double OVERFLOW_HIDDEN = 0.08;
constexpr double DISPLAY_NONE = 0.03;
constexpr double ABSOLUTE = 0.08;
constexpr double RELATIVE_INSETS = 0.05;
constexpr double TEXT_LEAF = 0.4;        // of leaves
constexpr double TEXT_CONTAINER = 0.05;  // of boxes with children: an anonymous text item first

constexpr std::array<std::pair<int, int>, 8> VIEWPORTS{{
    {320, 480},
    {375, 667},
    {480, 320},
    {640, 480},
    {800, 600},
    {1024, 768},
    {1200, 800},
    {300, 200},
}};

std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class TreeBuilder {
public:
    explicit TreeBuilder(std::uint64_t seed) : m_random(seed) {}

    GeneratedTree build(std::uint64_t seed) {
        GeneratedTree generated;
        generated.seed = seed;
        const auto& viewport = VIEWPORTS[static_cast<std::size_t>(m_random.between(0, VIEWPORTS.size() - 1))];
        generated.viewport_width = viewport.first;
        generated.viewport_height = viewport.second;

        Json root = Json::object();
        auto& style = root["style"] = Json::object();
        style["flex-direction"] = direction();
        style["width"] = number_text(viewport.first) + "px";
        style["height"] = number_text(viewport.second) + "px";
        ++m_elements;
        const int children = m_random.between(1, 5);
        set_container_style(style, children);
        if (m_random.chance(PADDING))
            set_edges(style, EdgeProperty::Padding);
        add_children(root, children, 1, Placement::Anywhere);
        generated.tree = std::move(root);
        return generated;
    }

private:
    const char* direction() { return m_random.chance(0.5) ? "row" : "column"; }

    template <class T>
    T pick(std::initializer_list<T> values) {
        return values.begin()[m_random.between(0, static_cast<int>(values.size()) - 1)];
    }

    // Mostly whole pixels; a quarter of the values carry a fraction, as scaled interfaces produce.
    std::string px(int low, int high) {
        double value = m_random.between(low, high);
        if (m_random.chance(0.25))
            value += pick({0.25, 0.5, 0.75});
        return number_text(value) + "px";
    }

    std::string percent() {
        if (m_random.chance(0.2))
            return std::string(pick<std::string_view>({"33.3%", "66.7%", "12.5%", "37.5%"}));
        return number_text(5 * m_random.between(1, 20)) + "%";
    }

    // A width or height: small, medium or large in px, or a percentage.
    std::string size() {
        if (m_random.chance(PERCENT_SIZE))
            return percent();
        const auto band = m_random.unit();
        if (band < 0.4)
            return px(0, 40);
        if (band < 0.9)
            return px(40, 200);
        return px(200, 400);
    }

    std::string minimum_size() {
        const auto kind = m_random.unit();
        if (kind < 0.4)
            return "0px";
        if (kind < 0.75)
            return px(0, 150);
        return percent();
    }

    std::string maximum_size() { return m_random.chance(0.7) ? px(0, 250) : percent(); }

    enum class EdgeProperty { Padding, Margin, Border };

    // Where an element sits: below an item of a wrapping column, Chromium stretches with percentage margins
    // resolved at a width the item had before its line was stretched, a rule the engine deliberately does not
    // follow. Such margins are kept out of the trees there, and only there, by giving the same number in px.
    enum class Placement { Anywhere, BelowWrappingColumnItem };

    // Padding, margin or border widths: one value for all sides, or sides of their own. Margins may be
    // negative; borders are whole pixels, never percentages.
    void set_edges(Json& style, EdgeProperty property, Placement placement = Placement::Anywhere) {
        const auto value = [&]() -> std::string {
            if (property == EdgeProperty::Border)
                return number_text(m_random.between(1, 4)) + "px";
            if (m_random.chance(0.1)) {
                const bool stale_in_chromium =
                    property == EdgeProperty::Margin && placement == Placement::BelowWrappingColumnItem;
                return number_text(m_random.between(1, 10)) + (stale_in_chromium ? "px" : "%");
            }
            if (property == EdgeProperty::Margin && m_random.chance(0.15))
                return number_text(-m_random.between(1, 10)) + "px";
            return px(0, 16);
        };
        const auto name = [&](std::string_view side) {
            switch (property) {
                case EdgeProperty::Padding:
                    return side.empty() ? std::string("padding") : "padding-" + std::string(side);
                case EdgeProperty::Margin:
                    return side.empty() ? std::string("margin") : "margin-" + std::string(side);
                case EdgeProperty::Border:
                    break;
            }
            return side.empty() ? std::string("border-width") : "border-" + std::string(side) + "-width";
        };
        if (m_random.chance(0.7)) {
            style[name("")] = value();
            return;
        }
        for (std::string_view side : {"top", "right", "bottom", "left"}) {
            if (m_random.chance(0.6))
                style[name(side)] = value();
        }
    }

    // A flex basis: mostly 0 (the "flex: 1" pattern spelled out) or a length, sometimes a percentage or auto.
    std::string basis() {
        const auto kind = m_random.unit();
        if (kind < 0.25)
            return "0px";
        if (kind < 0.45)
            return percent();
        if (kind < 0.6)
            return "auto";
        return px(0, 200);
    }

    void set_container_style(Json& style, int children) {
        if (children > 1 && m_random.chance(WRAP)) {
            style["flex-wrap"] = "wrap";
            if (m_random.chance(ALIGN_CONTENT))
                style["align-content"] = pick<std::string_view>(
                    {"flex-start", "center", "flex-end", "space-between", "space-around", "space-evenly", "stretch"});
        }
        if (m_random.chance(JUSTIFY))
            style["justify-content"] = pick<std::string_view>(
                {"flex-start", "center", "flex-end", "space-between", "space-around", "space-evenly"});
        if (m_random.chance(ALIGN_ITEMS))
            style["align-items"] = pick<std::string_view>({"flex-start", "center", "flex-end", "stretch"});
        if (children > 1 && m_random.chance(GAP)) {
            const auto gap = [&] { return m_random.chance(0.1) ? percent() : px(0, 16); };
            const auto form = m_random.unit();
            if (form < 0.5)
                style["gap"] = gap();
            else if (form < 0.75)
                style["row-gap"] = gap();
            else
                style["column-gap"] = gap();
        }
    }

    void set_item_style(Json& style, Placement placement) {
        if (m_random.chance(ALIGN_SELF))
            style["align-self"] = pick<std::string_view>({"flex-start", "center", "flex-end", "stretch"});
        if (m_random.chance(WIDTH))
            style["width"] = size();
        if (m_random.chance(HEIGHT))
            style["height"] = size();
        if (m_random.chance(MIN_WIDTH))
            style["min-width"] = minimum_size();
        if (m_random.chance(MAX_WIDTH))
            style["max-width"] = maximum_size();
        if (m_random.chance(MIN_HEIGHT))
            style["min-height"] = minimum_size();
        if (m_random.chance(MAX_HEIGHT))
            style["max-height"] = maximum_size();
        if (m_random.chance(FLEX_SHORTHAND)) {
            style["flex"] = pick<std::string_view>({"1", "none", "auto", "2 1 50px", "0 0 auto", "1 1 0px"});
        } else {
            if (m_random.chance(GROW))
                style["flex-grow"] = pick<std::string_view>({"1", "1", "1", "2", "0.5", "0.3"});
            if (m_random.chance(SHRINK))
                style["flex-shrink"] = pick<std::string_view>({"0", "0", "2", "0.5"});
            if (m_random.chance(BASIS))
                style["flex-basis"] = basis();
        }
        if (m_random.chance(PADDING))
            set_edges(style, EdgeProperty::Padding);
        if (m_random.chance(MARGIN))
            set_edges(style, EdgeProperty::Margin, placement);
        if (m_random.chance(BORDER))
            set_edges(style, EdgeProperty::Border);
        if (m_random.chance(OVERFLOW_HIDDEN))
            style["overflow"] = "hidden";
        if (m_random.chance(DISPLAY_NONE))
            style["display"] = "none";
        if (m_random.chance(ABSOLUTE)) {
            style["position"] = "absolute";
            set_insets(style, m_random.between(0, 15));
        } else if (m_random.chance(RELATIVE_INSETS)) {
            set_insets(style, m_random.between(1, 15));
        }
    }

    // `sides` is a mask over top, right, bottom and left: every combination, none included, comes up.
    void set_insets(Json& style, int sides) {
        int bit = 0;
        for (std::string_view side : {"top", "right", "bottom", "left"}) {
            if (sides & (1 << bit++))
                style[std::string(side)] =
                    m_random.chance(0.2) ? percent() : (m_random.chance(0.1) ? px(-10, -1) : px(0, 60));
        }
    }

    std::string words() {
        std::string text;
        const int count = m_random.between(1, 6);
        for (int word = 0; word < count; ++word) {
            if (!text.empty())
                text.push_back(' ');
            const int letters = m_random.between(1, 8);
            for (int letter = 0; letter < letters; ++letter)
                text.push_back(static_cast<char>('a' + m_random.between(0, 25)));
        }
        return text;
    }

    void add_text(Json& element) {
        element["text"] = words();
        // Always explicit: the engine's initial font size (16 px) is not the test page's (10 px).
        element["style"]["font-size"] = pick<std::string_view>({"10px", "10px", "10px", "16px", "20px"});
    }

    // `placement` is where the parent sits; its children are items of `parent`.
    void add_children(Json& parent, int count, int depth, Placement placement) {
        const auto& style = parent["style"];
        const bool wrapping_column =
            style.value("flex-direction", "") == "column" && style.value("flex-wrap", "") == "wrap";
        auto& children = parent["children"] = Json::array();
        for (int index = 0; index < count && m_elements < RandomTreeGenerator::MAX_ELEMENTS; ++index)
            children.push_back(element(depth, placement, wrapping_column ? ItemOf::WrappingColumn : ItemOf::Other));
    }

    enum class ItemOf { WrappingColumn, Other };

    Json element(int depth, Placement placement, ItemOf item_of) {
        ++m_elements;
        Json element = Json::object();
        auto& style = element["style"] = Json::object();
        style["flex-direction"] = direction();
        const bool is_leaf = depth >= RandomTreeGenerator::MAX_DEPTH || m_random.chance(0.25 + 0.15 * depth);
        const int children = is_leaf ? 0 : m_random.between(1, 4);
        set_item_style(style, placement);
        if (children > 0)
            set_container_style(style, children);
        if (children == 0 ? m_random.chance(TEXT_LEAF) : m_random.chance(TEXT_CONTAINER))
            add_text(element);
        if (children > 0)
            add_children(element, children, depth + 1,
                         item_of == ItemOf::WrappingColumn ? Placement::BelowWrappingColumnItem : placement);
        return element;
    }

    SeededRandom m_random;
    int m_elements = 0;
};

}  // namespace

GeneratedTree RandomTreeGenerator::generate(std::uint64_t seed) {
    TreeBuilder builder(seed);
    return builder.build(seed);
}

std::string viewport_argument(const GeneratedTree& tree) {
    return std::to_string(tree.viewport_width) + "x" + std::to_string(tree.viewport_height);
}

}  // namespace tolvex::testing
