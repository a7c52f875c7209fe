/*
 * Turns JSON text into a detached subtree of a LayoutTree plus a flat list of its elements. The
 * text is checked for size, then scanned for nesting depth, then parsed, and only then does the
 * recursive reader start creating nodes. The reader validates an element's members before it makes
 * that element's node, and attaches a child once the child's whole subtree has been read. The
 * first error travels up through the recursion, and read() then destroys the nodes made so far.
 */
#include "framework/ui/layout/layout_document.h"

#include "framework/ui/layout/css_properties.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace framework::ui::layout {

namespace {

using Json = nlohmann::json;

// Each element level adds at most three JSON levels (element object, "children" array, "style" object).
constexpr std::size_t MAX_JSON_DEPTH = MAX_DOCUMENT_DEPTH * 2 + 4;

// A first pass over the text that only counts nesting: a hostile document is refused before any value is
// built. (The parser's per-value callback would do the same, but it makes long arrays quadratic.)
class DepthCheck : public nlohmann::json_sax<Json> {
public:
    bool is_too_deep() const { return m_is_too_deep; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    // Malformed text ends this pass without counting as too deep; Json::parse then meets the same
    // text and supplies the message.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Returning false stops the parser, so the flag cannot be overwritten by a later, shallower
    // value. Element number d of a nested chain opens at JSON level 2d - 1: the 128th at 255, its
    // style or children at 256, within the limit of 260. Chains of 129 or 130 elements can still
    // pass here and are caught by read_element.
    bool enter() {
        m_is_too_deep = ++m_depth > MAX_JSON_DEPTH;
        return !m_is_too_deep;
    }
    bool leave() {
        --m_depth;
        return true;
    }

    std::size_t m_depth = 0;
    bool m_is_too_deep = false;
};

// A run of white space is only remembered, and written as one space when another character
// follows. Leading runs are dropped because nothing has been collected yet, trailing ones because
// nothing follows: "  a \n b " becomes "a b".
std::string collapse_white_space(std::string_view text) {
    std::string collapsed;
    bool pending_space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            pending_space = !collapsed.empty();
            continue;
        }
        if (pending_space)
            collapsed.push_back(' ');
        pending_space = false;
        collapsed.push_back(c);
    }
    return collapsed;
}

class DocumentReader {
public:
    explicit DocumentReader(LayoutTree& tree) : m_tree(tree) {}

    std::expected<LayoutDocument, DocumentError> read(const Json& json) {
        LayoutDocument document;
        const auto root = read_element(json, "/", 1, TextStyle{}, document);
        if (!root) {
            // Several nodes can be without a parent here, since each ancestor of the failing
            // element still waits for its child to return. The contains() test skips ids that have
            // already gone from the tree.
            for (auto node : m_created)
                if (m_tree.contains(node) && !m_tree.parent(node).is_valid())
                    m_tree.destroy_node(node);
            return std::unexpected(root.error());
        }
        document.root = *root;
        return document;
    }

private:
    // The path names the element in error messages: the root is "/", its first child
    // "/children/0/". The text style is taken by value, so what an element sets reaches its
    // descendants but not its siblings.
    std::expected<NodeId, DocumentError> read_element(const Json& json, const std::string& path, std::size_t depth,
                                                      TextStyle text_style, LayoutDocument& document) {
        const auto fail = [&](const std::string& what) {
            return std::unexpected(DocumentError{"element " + path + ": " + what});
        };
        if (depth > MAX_DOCUMENT_DEPTH)
            return fail("nested deeper than " + std::to_string(MAX_DOCUMENT_DEPTH) + " elements");
        // Tested before this element is added, so exactly MAX_DOCUMENT_ELEMENTS are accepted.
        if (document.elements.size() >= MAX_DOCUMENT_ELEMENTS)
            return fail("more than " + std::to_string(MAX_DOCUMENT_ELEMENTS) + " elements");
        if (!json.is_object())
            return fail("not an object");

        LayoutStyle style;
        for (const auto& [key, value] : json.items()) {
            if (key != "style" && key != "text" && key != "children")
                return fail("unknown member \"" + key + "\"");
        }
        if (const auto found = json.find("style"); found != json.end()) {
            if (!found->is_object())
                return fail("\"style\" is not an object");
            // Json keeps object keys sorted, so properties are applied in key order and not as
            // written: "margin" comes before "margin-left".
            for (const auto& [name, value] : found->items()) {
                std::string text;
                if (value.is_string())
                    text = value.get<std::string>();
                else if (value.is_number())
                    text = value.dump();
                else
                    return fail("style property \"" + name + "\" is not a string or a number");
                const auto applied = apply_css_property(style, text_style, name, text);
                if (!applied)
                    return fail(applied.error());
            }
        }
        std::string text;
        if (const auto found = json.find("text"); found != json.end()) {
            if (!found->is_string())
                return fail("\"text\" is not a string");
            const auto& raw = found->get_ref<const std::string&>();
            // The cap applies to the raw bytes, before white space is collapsed.
            if (raw.size() > MAX_DOCUMENT_TEXT_BYTES)
                return fail("text longer than " + std::to_string(MAX_DOCUMENT_TEXT_BYTES) + " bytes");
            text = collapse_white_space(raw);
        }
        const Json* children = nullptr;
        if (const auto found = json.find("children"); found != json.end()) {
            if (!found->is_array())
                return fail("\"children\" is not an array");
            children = &*found;
        }

        const auto node = m_tree.create_node(style);
        // Recorded before any child is read, so a failure further down can still undo this node.
        m_created.push_back(node);
        const auto element_index = document.elements.size();
        // Added ahead of the children, which gives the list its pre-order. The font size is read
        // after the style loop and so includes this element's own setting.
        document.elements.push_back(DocumentElement{node, text, text_style.font_size, NodeId{}});
        const bool has_children = children && !children->empty();
        // Text made only of white space has collapsed to nothing by now and gets no text node.
        if (!text.empty()) {
            auto text_node = node;
            if (has_children) {
                text_node = m_tree.create_node();
                // Appended before the child loop, which makes the text the first child. It is
                // absent from m_created because it hangs from a listed node at once.
                m_tree.append_child(node, text_node);
            }
            document.elements[element_index].text_node = text_node;
        }
        if (has_children) {
            std::size_t index = 0;
            for (const auto& child_json : *children) {
                const auto child = read_element(child_json, path + "children/" + std::to_string(index) + "/", depth + 1,
                                                text_style, document);
                if (!child)
                    return std::unexpected(child.error());
                m_tree.append_child(node, *child);
                ++index;
            }
        }
        return node;
    }

    LayoutTree& m_tree;
    std::vector<NodeId> m_created;
};

}  // namespace

std::expected<LayoutDocument, DocumentError> read_layout_document(std::string_view json_text, LayoutTree& tree) {
    if (json_text.size() > MAX_DOCUMENT_BYTES)
        return std::unexpected(
            DocumentError{"the document is larger than " + std::to_string(MAX_DOCUMENT_BYTES) + " bytes"});
    // This pass is not strict about what follows the first JSON value; the full parse below
    // rejects trailing text.
    DepthCheck depth;
    Json::sax_parse(json_text, &depth, nlohmann::detail::input_format_t::json, false);
    if (depth.is_too_deep())
        return std::unexpected(
            DocumentError{"the document is nested deeper than " + std::to_string(MAX_DOCUMENT_DEPTH) + " elements"});
    Json json;
    // Json::parse reports bad input by throwing, which is turned here into the error value callers
    // expect. The tree has not been touched yet, so nothing needs undoing.
    try {
        json = Json::parse(json_text);
    } catch (const Json::exception& error) {
        return std::unexpected(DocumentError{std::string("bad JSON: ") + error.what()});
    }
    DocumentReader reader(tree);
    return reader.read(json);
}

}  // namespace framework::ui::layout
