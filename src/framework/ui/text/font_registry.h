#pragma once
// Fonts from file bytes (a skin's TrueType files): registered with Qt's font database once per content,
// shared by every holder of a RegisteredFont and unregistered when the last holder lets go. A font whose
// family is one the interface draws with (the sans-serif and monospace families fontconfig resolves, and
// the default family) is refused, so no outside file can restyle the program's own text.
// Engine thread (the font database belongs to the GUI application).

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace framework::ui {

class RegisteredFont {
public:
    struct Entry;
    RegisteredFont() = default;
    explicit RegisteredFont(std::shared_ptr<const Entry> entry) : m_entry(std::move(entry)) {}

    // The family text can use the font under; empty for a default-made value.
    [[nodiscard]] const std::string& family() const;
    [[nodiscard]] bool is_registered() const { return m_entry != nullptr; }

private:
    std::shared_ptr<const Entry> m_entry;
};

// The family of the bytes' font, or why it cannot be used ("not a font file Qt can read", a family the
// interface uses). The same bytes registered twice share one registration.
[[nodiscard]] std::expected<RegisteredFont, std::string> register_font_bytes(std::string_view bytes);

// How many distinct font contents are registered now (for tests).
[[nodiscard]] std::size_t registered_font_count();

}  // namespace framework::ui
