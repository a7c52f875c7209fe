#include "wal/model/skin_model.h"

#include "framework/core/unicode_space.h"
#include "wal/model/skin_paths.h"
#include "wal/xml/skin_xml.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tolvex::wal::model {

namespace {

std::string lower_attribute(const xml::XmlElement& element, std::string_view name) {
    return skin_ascii_lower(xml::xml_attribute_or_empty(element, name));
}

std::optional<std::int32_t> read_int(const std::string* attribute) {
    if (!attribute)
        return std::nullopt;
    std::string_view text = framework::core::trim_white_space(*attribute);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(value);
}

std::string file_reference(const xml::XmlElement& element, Origin origin) {
    const std::string file = xml::xml_attribute_or_empty(element, "file");
    return origin == Origin::Builtin ? file : normalize_skin_path(file);
}

std::string aliased(const SkinModel& model, const std::string& id) {
    const auto found = model.aliases.find(id);
    return found == model.aliases.end() ? id : found->second;
}

void define_element(SkinModel& model, const xml::XmlElement& child, Origin origin) {
    const std::string id = lower_attribute(child, "id");
    if (child.name == "color") {
        model.colors.insert_or_assign(aliased(model, id), xml::xml_attribute_or_empty(child, "value"));
    } else if (child.name == "bitmap") {
        model.bitmaps.insert_or_assign(
            aliased(model, id), BitmapDef{file_reference(child, origin), attr_coord(child, 'x'), attr_coord(child, 'y'),
                                          attr_coord(child, 'w'), attr_coord(child, 'h')});
    } else if (child.name == "bitmapfont") {
        FontDef font{.kind = FontKind::Bitmap};
        const std::string lower_file = lower_attribute(child, "file");
        font.file = model.bitmaps.contains(lower_file) ? "id:" + lower_file : file_reference(child, origin);
        font.char_width = attr_int(child, "charwidth");
        font.char_height = attr_int(child, "charheight");
        font.h_spacing = attr_int(child, "hspacing");
        font.v_spacing = attr_int(child, "vspacing");
        model.fonts.insert_or_assign(id, std::move(font));
    } else if (child.name == "truetypefont") {
        model.fonts.insert_or_assign(id, FontDef{.kind = FontKind::TrueType, .file = file_reference(child, origin)});
    } else if (child.name == "elementalias") {
        model.aliases.insert_or_assign(id, lower_attribute(child, "target"));
    }
}

std::uint32_t next_place(SkinModel& model, Origin origin) {
    return origin == Origin::Skin ? ++model.places_met : 0;
}

void register_groupdef_from(SkinModel& model, const xml::XmlElement& element, Origin origin) {
    const std::string id = lower_attribute(element, "id");
    if (const std::string* tag = xml::xml_attribute(element, "xuitag"))
        model.xuitags.insert_or_assign(skin_ascii_lower(*tag), id);
    model.groupdefs[id].push_back(xml::clone_xml_element(element));
    model.groupdef_places[id].push_back(next_place(model, origin));
}

void apply_container(SkinModel& model, const xml::XmlElement& container, Origin origin) {
    std::vector<std::uint32_t> layouts;
    for (const xml::XmlElement& child : container.children) {
        if (child.name == "groupdef") {
            register_groupdef_from(model, child, origin);
        } else if (child.name == "layout") {
            for (const xml::XmlElement& inner : child.children) {
                if (inner.name == "groupdef")
                    register_groupdef_from(model, inner, origin);
            }
            layouts.push_back(next_place(model, origin));
        }
    }
    const std::string id = lower_attribute(container, "id");
    for (std::size_t i = model.containers.size(); i-- > 0;) {
        if (lower_attribute(model.containers[i], "id") != id)
            continue;
        model.containers.erase(model.containers.begin() + std::ptrdiff_t(i));
        model.layout_places.erase(model.layout_places.begin() + std::ptrdiff_t(i));
    }
    model.containers.push_back(xml::clone_xml_element(container));
    model.layout_places.push_back(std::move(layouts));
}

}  // namespace

void register_groupdef(SkinModel& model, const xml::XmlElement& element) {
    register_groupdef_from(model, element, Origin::Skin);
}

void apply_skin_element(SkinModel& model, const xml::XmlElement& element, Origin origin) {
    // The structural tags nest only through these few levels, so the walk keeps an explicit list.
    std::vector<const xml::XmlElement*> pending{&element};
    while (!pending.empty()) {
        const xml::XmlElement& current = *pending.back();
        pending.pop_back();
        const std::string& tag = current.name;
        if (tag == "winampabstractionlayer" || tag == "wasabixml" || tag == "scripts") {
            for (auto child = current.children.rbegin(); child != current.children.rend(); ++child)
                pending.push_back(&*child);
        } else if (tag == "script") {
            if (origin == Origin::Skin)
                model.scripts.push_back(ScriptRef{xml::xml_attribute_or_empty(current, "file"),
                                                  xml::xml_attribute_or_empty(current, "param")});
        } else if (tag == "skininfo") {
            const auto name = std::ranges::find(current.children, std::string("name"), &xml::XmlElement::name);
            if (name != current.children.end())
                model.name = name->text;
        } else if (tag == "elements") {
            for (const xml::XmlElement& child : current.children)
                define_element(model, child, origin);
        } else if (tag == "groupdef") {
            register_groupdef_from(model, current, origin);
        } else if (tag == "container") {
            apply_container(model, current, origin);
        } else if (tag == "gammaset") {
            const std::string id = xml::xml_attribute_or_empty(current, "id");
            if (!id.empty() && std::ranges::find(model.color_themes, id) == model.color_themes.end())
                model.color_themes.push_back(id);
        }
    }
}

std::int32_t attr_int(const xml::XmlElement& element, std::string_view name) {
    return read_int(xml::xml_attribute(element, name)).value_or(0);
}

std::int32_t attr_coord(const xml::XmlElement& element, char letter) {
    return read_int(xml::xml_attribute(element, std::string_view(&letter, 1))).value_or(-1);
}

std::optional<PixelSize> skin_bitmap_size(const SkinModel& model, std::string_view name) {
    const std::string id = aliased(model, skin_ascii_lower(name));
    if (const auto bitmap = model.bitmaps.find(id); bitmap != model.bitmaps.end()) {
        const auto image = model.images.find(bitmap->second.file);
        if (image == model.images.end() || !image->second)
            return std::nullopt;
        const auto side = [](std::int32_t offset, std::int32_t wanted, std::uint32_t whole) {
            const std::int64_t left = std::int64_t(whole) - std::max<std::int64_t>(offset, 0);
            const std::int64_t size = (wanted >= 0 && wanted <= left) ? wanted : left;
            return std::int32_t(std::clamp<std::int64_t>(size, 0, std::numeric_limits<std::int32_t>::max()));
        };
        const BitmapDef& def = bitmap->second;
        return PixelSize{side(def.x, def.w, image->second->width), side(def.y, def.h, image->second->height)};
    }
    const auto image = model.images.find(normalize_skin_path(name));
    if (image == model.images.end() || !image->second)
        return std::nullopt;
    return PixelSize{
        std::int32_t(std::min<std::uint32_t>(image->second->width, std::numeric_limits<std::int32_t>::max())),
        std::int32_t(std::min<std::uint32_t>(image->second->height, std::numeric_limits<std::int32_t>::max()))};
}

SharedFileBytes read_skin_file(const SkinModel& model, std::string_view reference) {
    const std::string key = normalize_skin_path(reference);
    if (const auto found = model.files.find(key); found != model.files.end())
        return found->second;
    const std::string_view file_name = skin_path_file_name(key);
    for (const auto& [path, bytes] : model.files) {
        if (skin_path_file_name(path) == file_name)
            return bytes;
    }
    return nullptr;
}

}  // namespace tolvex::wal::model
