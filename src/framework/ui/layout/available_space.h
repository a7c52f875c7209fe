#pragma once
// AvailableSpace: how much room a parent offers along one axis: a definite size in px, or "as narrow as the
// content allows" (min-content), or "as wide as the content wants" (max-content).
// Text wraps at a definite width, at every opportunity under min-content, and never under max-content.
// Plain value; any thread.

#include <cstdint>
#include <optional>

namespace framework::ui::layout {

class AvailableSpace {
public:
    enum class Kind : std::uint8_t { Definite, MinContent, MaxContent };

    static constexpr AvailableSpace definite(float value) { return {Kind::Definite, value < 0 ? 0 : value}; }
    static constexpr AvailableSpace min_content() { return {Kind::MinContent, 0}; }
    static constexpr AvailableSpace max_content() { return {Kind::MaxContent, 0}; }

    constexpr Kind kind() const { return m_kind; }
    constexpr bool is_definite() const { return m_kind == Kind::Definite; }
    constexpr std::optional<float> definite_value() const {
        if (m_kind == Kind::Definite)
            return m_value;
        return std::nullopt;
    }

    // The same kind of space after taking `amount` px away (margins, padding); never below zero.
    constexpr AvailableSpace shrunk_by(float amount) const {
        if (m_kind != Kind::Definite)
            return *this;
        return definite(m_value - amount);
    }

    bool operator==(const AvailableSpace&) const = default;

private:
    constexpr AvailableSpace(Kind kind, float value) : m_kind(kind), m_value(value) {}

    Kind m_kind = Kind::MaxContent;
    float m_value = 0;
};

}  // namespace framework::ui::layout
