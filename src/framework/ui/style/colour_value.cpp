/*
 * Builds colour declarations as small tagged values and turns them into a drawing colour only once
 * theme, appearance and inherited colour are known. The builders just record a kind with its data,
 * and alpha and or_current return changed copies. Resolving picks a colour by kind and applies the
 * alpha factor last, to whichever colour was picked.
 */
#include "framework/ui/style/colour_value.h"

namespace framework::ui {

ColourValue ColourValue::token(std::string name, std::string fallback) {
    ColourValue value;
    value.m_kind = Kind::Token;
    value.m_name = std::move(name);
    value.m_fallback = std::move(fallback);
    return value;
}

ColourValue ColourValue::forced(ThemeColor pair, bool dark) {
    ColourValue value(pair);
    value.m_kind = Kind::Forced;
    value.m_forced_dark = dark;
    return value;
}

ColourValue ColourValue::current_colour() {
    ColourValue value;
    value.m_kind = Kind::Current;
    return value;
}

ColourValue ColourValue::or_current() const {
    ColourValue value = *this;
    value.m_missing_is_current = true;
    return value;
}

ColourValue ColourValue::alpha(float factor) const {
    ColourValue value = *this;
    // Multiplied, not replaced: 0.5 applied to a value already at 0.5 gives 0.25.
    value.m_factor *= factor;
    return value;
}

Rgba ColourValue::resolve(const Theme& theme, bool dark, Rgba current) const {
    Rgba colour = TRANSPARENT;
    switch (m_kind) {
        case Kind::Fixed:
        case Kind::Pair:
            colour = m_pair.pick(dark);
            break;
        case Kind::Forced:
            colour = m_pair.pick(m_forced_dark);
            break;
        case Kind::Current:
            colour = current;
            break;
        case Kind::Token:
            // The order is variable, fallback variable, inherited colour if or_current was asked
            // for, and last the transparent starting value.
            if (auto found = theme.colour(m_name))
                colour = found->pick(dark);
            else if (auto fallback = m_fallback.empty() ? std::nullopt : theme.colour(m_fallback))
                colour = fallback->pick(dark);
            else if (m_missing_is_current)
                colour = current;
            break;
    }
    return m_factor == 1.0f ? colour : colour.with_alpha_factor(m_factor);
}

}  // namespace framework::ui
