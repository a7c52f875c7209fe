#pragma once
// Axes, edges and sizes: the small value types the layout style and its results are made of.
// Per-edge and per-axis values are arrays indexed by an enum, so no step spells out four fields by hand.
// Plain values; any thread.

#include <array>
#include <cstddef>
#include <cstdint>

namespace framework::ui::layout {

enum class Axis : std::uint8_t { Horizontal, Vertical };

constexpr Axis other_axis(Axis axis) {
    return axis == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
}

enum class Edge : std::uint8_t { Left, Top, Right, Bottom };

// The edge where an axis starts (left, top) and where it ends (right, bottom).
constexpr Edge start_edge(Axis axis) {
    return axis == Axis::Horizontal ? Edge::Left : Edge::Top;
}
constexpr Edge end_edge(Axis axis) {
    return axis == Axis::Horizontal ? Edge::Right : Edge::Bottom;
}

template <class T>
struct Edges {
    std::array<T, 4> values{};

    constexpr T& operator[](Edge edge) { return values[static_cast<std::size_t>(edge)]; }
    constexpr T const& operator[](Edge edge) const { return values[static_cast<std::size_t>(edge)]; }
    static constexpr Edges all(T value) { return Edges{{value, value, value, value}}; }
    bool operator==(const Edges&) const = default;
};

template <class T>
struct Axes {
    std::array<T, 2> values{};

    constexpr T& operator[](Axis axis) { return values[static_cast<std::size_t>(axis)]; }
    constexpr T const& operator[](Axis axis) const { return values[static_cast<std::size_t>(axis)]; }
    constexpr T& horizontal() { return values[0]; }
    constexpr T const& horizontal() const { return values[0]; }
    constexpr T& vertical() { return values[1]; }
    constexpr T const& vertical() const { return values[1]; }
    static constexpr Axes both(T value) { return Axes{{value, value}}; }
    bool operator==(const Axes&) const = default;
};

// The sum of an edge array's two values along one axis (left + right, or top + bottom).
constexpr float sum_along(const Edges<float>& edges, Axis axis) {
    return edges[start_edge(axis)] + edges[end_edge(axis)];
}

struct Size {
    float width = 0;
    float height = 0;

    constexpr float& operator[](Axis axis) { return axis == Axis::Horizontal ? width : height; }
    constexpr float operator[](Axis axis) const { return axis == Axis::Horizontal ? width : height; }
    bool operator==(const Size&) const = default;
};

}  // namespace framework::ui::layout
