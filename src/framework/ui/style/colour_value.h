#pragma once
// ColourValue: what a colour declaration holds before it meets a theme: a fixed colour, a light/dark
// pair, a theme variable by name (with an optional fallback variable, or the inherited colour, for a
// theme that lacks it, and an alpha factor), a pair forced to one appearance, or the inherited text
// colour ("currentColor"). resolve() turns it into the drawing colour for a theme and an appearance.
// Plain value; any thread (resolving reads the theme given, nothing reactive).

#include "framework/ui/theme/colour.h"
#include "framework/ui/theme/theme.h"

#include <cstdint>
#include <string>

namespace framework::ui {

class ColourValue {
public:
    enum class Kind : std::uint8_t { Fixed, Pair, Token, Forced, Current };

    ColourValue() : ColourValue(TRANSPARENT) {}
    ColourValue(Rgba colour) : m_kind(Kind::Fixed), m_pair(ThemeColor::same(colour)) {}  // NOLINT
    ColourValue(ThemeColor pair) : m_kind(Kind::Pair), m_pair(pair) {}                   // NOLINT

    // The theme variable `name`; when the theme lacks it, `fallback` (another variable), else transparent.
    static ColourValue token(std::string name, std::string fallback = {});
    // The pair's value for one appearance whatever the current one is.
    static ColourValue forced(ThemeColor pair, bool dark);
    // The text colour the element inherits.
    static ColourValue current_colour();

    // Multiplies the alpha of every value this resolves to (factors compose).
    ColourValue alpha(float factor) const;
    // A token that the theme lacks (its fallback too) gives the inherited text colour, not transparent:
    // for the text colour of a root or a panel, which must stay readable before a theme is installed.
    ColourValue or_current() const;

    Kind kind() const { return m_kind; }
    const std::string& token_name() const { return m_name; }
    float alpha_factor() const { return m_factor; }

    // The colour shown for this theme and appearance; `current` is the inherited text colour.
    Rgba resolve(const Theme& theme, bool dark, Rgba current = BLACK) const;

    bool operator==(const ColourValue&) const = default;

private:
    Kind m_kind;
    ThemeColor m_pair;
    std::string m_name;
    std::string m_fallback;
    float m_factor = 1.0f;
    bool m_forced_dark = false;
    bool m_missing_is_current = false;
};

// Shorthand for ColourValue::token.
inline ColourValue token(std::string name, std::string fallback = {}) {
    return ColourValue::token(std::move(name), std::move(fallback));
}

}  // namespace framework::ui
