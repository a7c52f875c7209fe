/*
 * Copies, assigns and frees XmlElement trees and looks up their attributes. Copying and freeing
 * keep their own list of elements still to visit, so the call stack stays shallow however deep the
 * tree is. The copy constructor fills in the children through copy_children, copy assignment
 * clones and then moves, and the destructor empties the children through release_xml_children
 * before the members go.
 */
#include "wal/xml/xml_element.h"

namespace tolvex::wal::xml {

namespace {

// Copies the name, attributes and text of one element, not its children.
XmlElement shallow_copy(const XmlElement& source) {
    // Built from the name alone, because the copy constructor would bring the children along.
    XmlElement copy(source.name);
    copy.attributes = source.attributes;
    copy.text = source.text;
    return copy;
}

// The target must start without children: index i then names the same child on both sides, which
// the pending pairs rely on.
void copy_children(const XmlElement& source, XmlElement& target) {
    std::vector<std::pair<const XmlElement*, XmlElement*>> pending{{&source, &target}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->children.reserve(from->children.size());
        for (const XmlElement& child : from->children)
            to->children.push_back(shallow_copy(child));
        // The children vector is complete, so pointers into it stay valid while the stack drains.
        for (std::size_t i = 0; i < from->children.size(); ++i) {
            if (!from->children[i].children.empty())
                pending.emplace_back(&from->children[i], &to->children[i]);
        }
    }
}

}  // namespace

XmlElement::XmlElement(const XmlElement& other) : name(other.name), attributes(other.attributes), text(other.text) {
    copy_children(other, *this);
}

XmlElement& XmlElement::operator=(const XmlElement& other) {
    // The clone is complete before this element changes, so a copy that throws leaves it as it
    // was.
    if (this != &other)
        *this = clone_xml_element(other);
    return *this;
}

XmlElement& XmlElement::operator=(XmlElement&& other) noexcept {
    if (this != &other) {
        std::vector<XmlElement> old = std::move(children);
        release_xml_children(old);
        name = std::move(other.name);
        attributes = std::move(other.attributes);
        children = std::move(other.children);
        text = std::move(other.text);
    }
    return *this;
}

XmlElement::~XmlElement() {
    release_xml_children(children);
}

void release_xml_children(std::vector<XmlElement>& children) {
    // Leaves are freed where they are; only elements with children of their own go on the stack, so no
    // destructor ever descends a level.
    std::vector<XmlElement> pending;
    for (XmlElement& child : children) {
        if (!child.children.empty())
            pending.push_back(std::move(child));
    }
    children.clear();
    while (!pending.empty()) {
        // With b holding c and c holding the leaf d, b is taken out first, then c, and d is freed
        // in place.
        XmlElement last = std::move(pending.back());
        pending.pop_back();
        for (XmlElement& child : last.children) {
            if (!child.children.empty())
                pending.push_back(std::move(child));
        }
        last.children.clear();
    }
}

void set_xml_attribute(XmlElement& element, std::string_view name, std::string value) {
    for (XmlAttribute& attribute : element.attributes) {
        if (attribute.first == name) {
            attribute.second = std::move(value);
            return;
        }
    }
    element.attributes.emplace_back(std::string(name), std::move(value));
}

// The pointer leads into the element's own attributes, so appending an attribute or destroying the
// element can leave it dangling.
const std::string* xml_attribute(const XmlElement& element, std::string_view lower_name) {
    for (const XmlAttribute& attribute : element.attributes) {
        if (attribute.first == lower_name)
            return &attribute.second;
    }
    return nullptr;
}

std::string xml_attribute_or_empty(const XmlElement& element, std::string_view lower_name) {
    // A missing attribute and an empty one look the same here; xml_attribute tells them apart.
    const std::string* value = xml_attribute(element, lower_name);
    return value ? *value : std::string();
}

XmlElement clone_xml_element(const XmlElement& element) {
    return XmlElement(element);
}

XmlAttributes clone_xml_attributes(const XmlAttributes& attributes) {
    // Attributes are flat pairs of strings, so the plain vector copy is already deep.
    return attributes;
}

}  // namespace tolvex::wal::xml
