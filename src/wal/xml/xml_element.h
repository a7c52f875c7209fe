#pragma once
// XmlElement: one element of a skin's XML, a plain value tree (names in ASCII lower case, attribute values
// and text as written with entities decoded). Skins are outside input, so a tree may be hundreds of
// thousands of levels deep: copying and releasing walk it with an explicit stack, never by recursion.
// Plain value; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::wal::xml {

using XmlAttribute = std::pair<std::string, std::string>;
using XmlAttributes = std::vector<XmlAttribute>;

struct XmlElement {
    std::string name;
    XmlAttributes attributes;  // at most one pair per name, in the order of first appearance
    std::vector<XmlElement> children;
    std::string text;

    XmlElement() = default;
    explicit XmlElement(std::string element_name) : name(std::move(element_name)) {}
    XmlElement(const XmlElement& other);
    XmlElement& operator=(const XmlElement& other);
    XmlElement(XmlElement&&) noexcept = default;
    XmlElement& operator=(XmlElement&& other) noexcept;
    ~XmlElement();
};

// Replaces the value of the attribute named exactly `name` in place, else appends the pair.
void set_xml_attribute(XmlElement& element, std::string_view name, std::string value);

// The value of the attribute whose name equals `lower_name` byte for byte, or none.
[[nodiscard]] const std::string* xml_attribute(const XmlElement& element, std::string_view lower_name);

// The value of that attribute, or the empty text.
[[nodiscard]] std::string xml_attribute_or_empty(const XmlElement& element, std::string_view lower_name);

// A deep copy, made without recursion.
[[nodiscard]] XmlElement clone_xml_element(const XmlElement& element);
[[nodiscard]] XmlAttributes clone_xml_attributes(const XmlAttributes& attributes);

// Releases a whole subtree without recursion, leaving `children` empty.
void release_xml_children(std::vector<XmlElement>& children);

}  // namespace tolvex::wal::xml
