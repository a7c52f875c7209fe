// Fuzz entry of the skin XML reader: any bytes as a skin's XML file under small caps. Nothing may crash
// or recurse per level; a tree read keeps the reader's promises: lower-case names, one attribute per name,
// valid UTF-8 everywhere, no more elements than the cap; a refusal names its cap. The tree is copied and
// released, which must also hold for deep trees.

#include "framework/core/utf8_code_point.h"
#include "fuzz/support/fuzz_support.h"
#include "wal/xml/skin_xml.h"

#include <algorithm>
#include <set>

namespace {

using tolvex::fuzz::check;
namespace xml = tolvex::wal::xml;

bool valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto point = framework::core::decode_utf8_code_point(text, at);
        if (!point.is_valid)
            return false;
        at += point.length;
    }
    return true;
}

bool lower_case(std::string_view name) {
    return std::ranges::none_of(name, [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::size_t check_tree(const std::vector<xml::XmlElement>& top) {
    std::size_t count = 0;
    std::vector<const xml::XmlElement*> pending;
    for (const xml::XmlElement& element : top)
        pending.push_back(&element);
    while (!pending.empty()) {
        const xml::XmlElement& element = *pending.back();
        pending.pop_back();
        ++count;
        check(!element.name.empty() && lower_case(element.name) && valid_utf8(element.name), "element name");
        check(valid_utf8(element.text), "element text");
        std::set<std::string_view> names;
        for (const auto& [name, value] : element.attributes) {
            check(!name.empty() && lower_case(name) && valid_utf8(name) && valid_utf8(value), "attribute");
            check(names.insert(name).second, "one attribute per name");
        }
        for (const xml::XmlElement& child : element.children)
            pending.push_back(&child);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    xml::XmlBudget budget{.limits = {.max_file_bytes = 1 << 20, .max_value_bytes = 4096, .max_elements = 20'000}};
    const auto read = xml::parse_skin_xml(tolvex::fuzz::text_of(data, size), budget);
    if (!read) {
        check(!read.error().message.empty(), "a refusal says which cap");
        return 0;
    }
    check(check_tree(*read) <= budget.limits.max_elements, "element cap");
    std::vector<xml::XmlElement> copy;
    for (const xml::XmlElement& element : *read)
        copy.push_back(xml::clone_xml_element(element));
    check(check_tree(copy) == check_tree(*read), "a copy holds the whole tree");
    return 0;
}
