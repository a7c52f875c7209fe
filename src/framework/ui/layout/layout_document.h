#pragma once
// LayoutDocument: a layout tree described in JSON, {"style": {...}, "text": "...", "children": [...]}, with
// CSS property names and values; read into a LayoutTree for tools, oracle tests and benchmarks.
// The JSON comes from outside: size, depth, element count and text length are capped, and a bad document
// leaves the tree as it was. Engine thread (it fills a LayoutTree).

#include "framework/ui/layout/layout_tree.h"
#include "framework/ui/layout/node_id.h"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ui::layout {

// Caps on what a document may hold: far above any window the program lays out (a few thousand elements,
// a dozen levels), far below what would exhaust memory (a node takes about 1 KiB) or the stack.
inline constexpr std::size_t MAX_DOCUMENT_BYTES = 8 * 1024 * 1024;
inline constexpr std::size_t MAX_DOCUMENT_DEPTH = 128;  // element nesting
inline constexpr std::size_t MAX_DOCUMENT_ELEMENTS = 20'000;
inline constexpr std::size_t MAX_DOCUMENT_TEXT_BYTES = 64 * 1024;  // per element

struct DocumentElement {
    NodeId node;
    std::string text;      // white space collapsed as CSS's "white-space: normal" does; empty when none
    float font_size = 16;  // px, inherited from the parent element
    // The node to give a text measurer: the element itself when it has no children, else an anonymous
    // first child made for the text (as a browser makes an anonymous box). Invalid when there is no text.
    NodeId text_node;
};

struct LayoutDocument {
    NodeId root;
    std::vector<DocumentElement> elements;  // in document order (pre-order), the root first
};

struct DocumentError {
    std::string message;
};

// Reads `json` into `tree` as a detached subtree; destroy `root` to remove it.
[[nodiscard]] std::expected<LayoutDocument, DocumentError> read_layout_document(std::string_view json,
                                                                                LayoutTree& tree);

}  // namespace framework::ui::layout
