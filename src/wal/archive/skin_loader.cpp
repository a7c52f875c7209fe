#include "wal/archive/skin_loader.h"

#include "framework/archive/zip_reader.h"
#include "framework/log/log.h"
#include "framework/ui/image/image_decode.h"
#include "wal/archive/base_definitions.h"
#include "wal/archive/skin_includes.h"
#include "wal/archive/wal_files.h"
#include "wal/model/skin_paths.h"

#include <algorithm>
#include <array>

namespace tolvex::wal::archive {

namespace {

using model::normalize_skin_path;
using model::skin_ascii_lower;

constexpr std::array<std::string_view, 12> IMAGE_ATTRIBUTES{"image",      "thumb",      "barleft",     "barright",
                                                            "barmiddle",  "downimage",  "downthumb",   "hoverimage",
                                                            "hoverthumb", "background", "activeimage", "inactiveimage"};

bool has_image_extension(std::string_view value) {
    const std::size_t dot = value.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string extension = skin_ascii_lower(value.substr(dot + 1));
    return extension == "png" || extension == "bmp" || extension == "jpg" || extension == "jpeg";
}

bool is_font_file(std::string_view key) {
    return key.ends_with(".ttf") || key.ends_with(".otf");
}

bool is_script_or_font(std::string_view key) {
    return key.ends_with(".maki") || is_font_file(key);
}

// Files that are no pictures, or damaged ones, are left out in silence; a picture refused for its size
// is worth a warning.
bool is_cap_refusal(const framework::ui::ImageError& error) {
    using enum framework::ui::ImageErrorKind;
    return error.kind == OverSizeCap || error.kind == OverByteCap;
}

// A skin whose picture is missing looks broken to the user; the warning says it was refused, not lost.
void leave_image_out(std::string_view name, std::string_view reason) {
    framework::log::warn(ARCHIVE_LOG_TARGET, "wal: image " + std::string(name) + " left out: " + std::string(reason));
}

}  // namespace

void collect_image_refs(const xml::XmlElement& element, std::vector<std::string>& out) {
    std::vector<const xml::XmlElement*> pending{&element};
    while (!pending.empty()) {
        const xml::XmlElement& current = *pending.back();
        pending.pop_back();
        for (const auto& [name, value] : current.attributes) {
            if (std::ranges::find(IMAGE_ATTRIBUTES, name) != IMAGE_ATTRIBUTES.end() && has_image_extension(value))
                out.push_back(normalize_skin_path(value));
        }
        for (const xml::XmlElement& child : current.children)
            pending.push_back(&child);
    }
}

std::expected<model::SkinImageRef, framework::ui::ImageError> decode_skin_image(std::string_view bytes) {
    framework::ui::ImageLimits limits;
    limits.max_side = int(MAX_SKIN_IMAGE_SIDE);
    limits.max_pixels = MAX_SKIN_IMAGE_PIXELS;
    auto decoded = framework::ui::decode_image_rgba(bytes, limits);
    if (!decoded) {
        if (decoded.error().kind == framework::ui::ImageErrorKind::OverSizeCap)
            decoded.error().message += " (a skin image may have at most " + std::to_string(MAX_SKIN_IMAGE_PIXELS) +
                                       " pixels and " + std::to_string(MAX_SKIN_IMAGE_SIDE) + " a side)";
        return std::unexpected(std::move(decoded.error()));
    }
    if (decoded->width == 0 || decoded->height == 0)
        return std::unexpected(framework::ui::ImageError{framework::ui::ImageErrorKind::Empty, "the image is empty"});
    auto image = std::make_shared<model::SkinImage>();
    image->width = decoded->width;
    image->height = decoded->height;
    image->pixels = std::move(decoded->bytes);
    return image;
}

std::expected<model::SkinModel, LoadError> load_wal_skin(std::string_view bytes, std::uint64_t images_bytes_cap) {
    auto table = open_wal_files(bytes);
    if (!table)
        return std::unexpected(std::move(table.error()));
    if (!table->contains("skin.xml"))
        return std::unexpected(LoadError{LoadErrorKind::NoSkinXml, "no skin.xml"});

    model::SkinModel skin;
    xml::XmlBudget budget;
    {
        // The base is ours: read outside the skin's budget, so its caps count only the skin's own XML.
        auto base = xml::parse_skin_xml(BASE_WASABI_XML);
        for (const xml::XmlElement& element : *base)
            model::apply_skin_element(skin, element, model::Origin::Builtin);
    }
    {
        IncludeChain chain;
        auto elements = expand_include(*table, "skin.xml", "", chain, 0, budget);
        if (!elements)
            return std::unexpected(std::move(elements.error()));
        for (const xml::XmlElement& element : *elements)
            model::apply_skin_element(skin, element, model::Origin::Skin);
    }

    for (const auto& [key, file] : *table) {
        if (is_script_or_font(key))
            skin.files.emplace(key, file);
    }
    skin.has_standard_frame = resolve_skin_file(*table, "", "scripts/standardframe.maki").has_value();

    std::vector<std::string> names;
    for (const auto& [id, bitmap] : skin.bitmaps)
        names.push_back(bitmap.file);
    // A bitmap font that names its bitmap element by id ("id:<bitmap>") draws from that bitmap's file,
    // collected above: the id is no file name to look for.
    for (const auto& [id, font] : skin.fonts) {
        if (font.kind == model::FontKind::Bitmap && !font.file.starts_with("id:"))
            names.push_back(font.file);
    }
    for (const auto& [id, definitions] : skin.groupdefs) {
        for (const xml::XmlElement& definition : definitions)
            collect_image_refs(definition, names);
    }
    for (const xml::XmlElement& container : skin.containers)
        collect_image_refs(container, names);
    std::ranges::sort(names);
    names.erase(std::unique(names.begin(), names.end()), names.end());

    // The drawn "sys:" images are the program's own and small; only the skin's files count to the total.
    std::uint64_t image_bytes = 0;
    for (const std::string& name : names) {
        if (name.starts_with("sys:")) {
            if (model::SkinImageRef image = draw_sys_image(name))
                skin.images.emplace(name, std::move(image));
            continue;
        }
        const SharedBytes file = skin_file_bytes(*table, name);
        if (!file) {
            // A picture the skin names and lacks leaves a part of it blank: said once, as a missing include is.
            // A generated bitmap ("$solid") names no file and is not made.
            if (!name.starts_with('$'))
                framework::log::warn(ARCHIVE_LOG_TARGET, "wal: missing " + name);
            continue;
        }
        auto image = decode_skin_image(*file);
        if (!image) {
            if (is_cap_refusal(image.error()))
                leave_image_out(name, image.error());
            continue;
        }
        if (image_bytes + (*image)->pixels.size() > images_bytes_cap) {
            leave_image_out(name, "the skin's images would take more than " +
                                      framework::archive::byte_count_text(images_bytes_cap) + " decoded");
            continue;
        }
        image_bytes += (*image)->pixels.size();
        skin.images.emplace(name, std::move(*image));
    }

    for (const auto& [key, file] : skin.files) {
        if (is_font_file(key))
            skin.font_files.emplace(key, file);
    }
    for (const auto& [key, file] : *table) {
        if (key.ends_with("screenshot.png") || key.ends_with("screenshot.jpg")) {
            if (auto preview = decode_skin_image(*file))
                skin.preview = std::move(*preview);
            break;
        }
    }
    if (skin.name.empty())
        skin.name = "Modern skin";
    return skin;
}

}  // namespace tolvex::wal::archive
