#pragma once
// The modern skin loader: the bytes of a ".wal" file into a complete SkinModel: the file table, the
// built-in base merged first, then "skin.xml" with its includes, the script and font files kept, every
// referenced image decoded once or drawn, and the skin's screenshot as its preview. Images are capped by
// what they cost decoded, not by their shape, since long animation strips (500 x 17800) are common: an
// image past the caps, or one that would take the skin's images past their total, is left out with a
// warning that says why. Fails only when the archive does not open, holds no "skin.xml", or an archive
// cap is passed (the error names it). Runs on the blocking executor; touches no shared state.

#include "framework/ui/image/image_error.h"
#include "wal/archive/load_error.h"
#include "wal/model/skin_model.h"
#include "wal/xml/skin_xml.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::wal::archive {

// One image: at most 16,777,216 pixels (64 MiB decoded) and 32,768 pixels a side.
inline constexpr std::uint32_t MAX_SKIN_IMAGE_SIDE = 32768;
inline constexpr std::uint64_t MAX_SKIN_IMAGE_PIXELS = 16'777'216;
// All decoded images of one skin together; the richest real skins take under 40 MiB.
inline constexpr std::uint64_t MAX_SKIN_IMAGES_BYTES = std::uint64_t(256) << 20;

// `images_bytes_cap` bounds the decoded images together (tests pass a small one).
[[nodiscard]] std::expected<model::SkinModel, LoadError> load_wal_skin(
    std::string_view bytes, std::uint64_t images_bytes_cap = MAX_SKIN_IMAGES_BYTES);

// Image file references of an element and its descendants, from the attributes that name pictures and
// only values ending in a picture's extension, normalised; appended to `out`.
void collect_image_refs(const xml::XmlElement& element, std::vector<std::string>& out);

// An image file's bytes decoded to straight RGBA under the caps of one skin image, or why not (a size
// past the caps is refused from the file's header, before any pixel is decoded).
[[nodiscard]] std::expected<model::SkinImageRef, framework::ui::ImageError> decode_skin_image(std::string_view bytes);

}  // namespace tolvex::wal::archive
