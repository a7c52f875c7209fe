#pragma once
// The modern skin loader: the bytes of a ".wal" file into a complete SkinModel: the file table, the
// built-in base merged first, then "skin.xml" with its includes, the script and font files kept, every
// referenced image decoded once (at most 4096 px a side; a larger one is undecodable) or drawn, and the
// skin's screenshot as its preview. Fails only when the archive does not open, holds no "skin.xml", or a
// cap is passed (the error names it). Runs on the blocking executor; touches no shared state.

#include "wal/model/skin_model.h"
#include "wal/xml/skin_xml.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::wal::archive {

inline constexpr std::uint32_t MAX_SKIN_IMAGE_SIDE = 4096;

[[nodiscard]] std::expected<model::SkinModel, std::string> load_wal_skin(std::string_view bytes);

// Image file references of an element and its descendants, from the attributes that name pictures and
// only values ending in a picture's extension, normalised; appended to `out`.
void collect_image_refs(const xml::XmlElement& element, std::vector<std::string>& out);

// An image file's bytes decoded to straight RGBA under the skin image caps; none when undecodable.
[[nodiscard]] model::SkinImageRef decode_skin_image(std::string_view bytes);

}  // namespace tolvex::wal::archive
