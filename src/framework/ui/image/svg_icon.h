#pragma once
// SvgIcon: an SVG document (the icon template's 24 × 24 "currentColor" drawings) parsed once with QtSvg
// and drawn at any size in the colour it inherits. A document that uses currentColor is rendered as a
// mask with currentColor set to black, then tinted: one parse serves every colour. Rendered pictures are
// cached per size, device scale and colour. A document that does not use currentColor keeps its colours.
// Documents are shared by their text, so a thousand icons of one kind parse once.
// Engine thread only.

#include "framework/ui/theme/colour.h"

#include <QImage>
#include <QSizeF>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace framework::ui {

// SVG texts longer than this are refused: an icon is under a kilobyte, an illustration a few dozen.
inline constexpr std::size_t MAX_SVG_BYTES = 512 * 1024;

class SvgIcon {
public:
    // The shared document for this text; a text that does not parse gives an icon that draws nothing.
    static std::shared_ptr<SvgIcon> from_text(const std::string& text);
    ~SvgIcon();

    bool is_valid() const;
    // The document's own size (its width and height, else its view box).
    QSizeF natural_size() const;
    bool uses_current_colour() const { return m_uses_current_colour; }

    // The picture at a size in device pixels, in that colour (ignored without currentColor). Cached.
    QImage render(int width, int height, Rgba colour);
    std::size_t cached_renders() const;
    static std::size_t parse_count();

    struct Impl;

private:
    SvgIcon() = default;
    std::unique_ptr<Impl> m_impl;
    bool m_uses_current_colour = false;
};

}  // namespace framework::ui
