#pragma once
// Length: a style value in logical px, a percentage of a reference size, or auto.
// "Auto" is a state of its own, never NaN or a magic number, so every reader must decide what it means.
// Plain value; any thread.

#include <cstdint>
#include <optional>

namespace framework::ui::layout {

class Length {
public:
    enum class Unit : std::uint8_t { Auto, Px, Percent };

    constexpr Length() = default;  // auto
    static constexpr Length automatic() { return Length{}; }
    static constexpr Length px(float value) { return Length{Unit::Px, value}; }
    static constexpr Length percent(float value) { return Length{Unit::Percent, value}; }

    constexpr Unit unit() const { return m_unit; }
    constexpr float value() const { return m_value; }
    constexpr bool is_auto() const { return m_unit == Unit::Auto; }
    constexpr bool is_percent() const { return m_unit == Unit::Percent; }

    // The length in px: a percentage needs a definite reference size, auto never resolves.
    constexpr std::optional<float> resolve(std::optional<float> reference) const {
        switch (m_unit) {
            case Unit::Px:
                return m_value;
            case Unit::Percent:
                if (reference)
                    return *reference * m_value / 100.0f;
                return std::nullopt;
            case Unit::Auto:
                break;
        }
        return std::nullopt;
    }

    // For margins, padding and gaps, where an unresolvable percentage or auto counts as zero.
    constexpr float resolve_or_zero(std::optional<float> reference) const { return resolve(reference).value_or(0.0f); }

    bool operator==(const Length&) const = default;

private:
    constexpr Length(Unit unit, float value) : m_unit(unit), m_value(value) {}

    Unit m_unit = Unit::Auto;
    float m_value = 0;
};

}  // namespace framework::ui::layout
