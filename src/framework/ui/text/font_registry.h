#pragma once
// Fonts that come with outside content (a skin's TrueType files), registered with the platform from their
// bytes and usable by their family name. Each distinct file (by content hash) is registered once and kept
// while someone holds it; the last release unregisters it. A font whose family is one the interface draws
// with (what its sans-serif and monospace text resolve to, and the system's general and fixed fonts) is
// refused, so outside content can never change how the program's own text looks. Bytes that are not a
// font are refused with a reason.
// Engine thread only (the platform's font database is the GUI thread's).

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace framework::ui {

// Font files larger than this are refused without being read.
inline constexpr std::size_t MAX_FONT_FILE_BYTES = 16 * 1024 * 1024;

// One holder's claim on a registered font.
struct FontLease {
    std::string hash;    // the content hash the registration is kept under
    std::string family;  // the family name text can use

    bool operator==(const FontLease&) const = default;
};

// Registers the bytes (or takes another claim on the same bytes registered before); the family, or why not.
// The why is a text: every refusal (too large, bytes Qt takes for no font) leaves the caller one thing to
// do, draw with another font.
[[nodiscard]] std::expected<FontLease, std::string> register_font_bytes(std::string_view bytes);

// Gives one claim back; the last one unregisters the font. An unknown lease does nothing.
void release_font(const FontLease& lease);

// Whether the interface draws with this family (compared without regard to case).
[[nodiscard]] bool is_interface_font_family(std::string_view family);

// How many distinct fonts are registered now (for tests).
[[nodiscard]] std::size_t registered_font_count();

}  // namespace framework::ui
