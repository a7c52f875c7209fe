// The layout tool's input: a JSON element tree with CSS property names, read into a layout tree and laid
// out as tolvex-layout does (text measured by the square test font instead of Qt), then again at a phone's
// width. Promises held: a document is read whole within its caps or leaves the tree as it was; layout of
// whatever was read ends, and every box it gives is finite.

#include "framework/ui/layout/layout_document.h"
#include "framework/ui/layout/layout_tree.h"
#include "framework/ui/layout/square_text_measurer.h"
#include "fuzz/support/fuzz_support.h"

#include <cmath>

namespace {

namespace layout = framework::ui::layout;
using tolvex::fuzz::check;

bool is_finite(const layout::LayoutBox& box) {
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height) &&
           std::isfinite(box.content_width) && std::isfinite(box.content_height);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    layout::LayoutTree tree;
    const auto document = layout::read_layout_document(tolvex::fuzz::text_of(data, size), tree);
    if (!document) {
        check(!document.error().message.empty(), "a document error without a text");
        check(tree.node_count() == 0, "a refused document left nodes in the tree");
        return 0;
    }
    check(document->elements.size() <= layout::MAX_DOCUMENT_ELEMENTS, "more elements than the cap were read");
    for (const auto& element : document->elements) {
        check(element.text.size() <= layout::MAX_DOCUMENT_TEXT_BYTES, "a text beyond the cap was read");
        check(std::isfinite(element.font_size) && element.font_size >= 0, "a font size is not a size");
        if (element.text_node.is_valid())
            tree.set_measure(element.text_node, tolvex::testing::square_text_measurer(element.text, element.font_size));
    }
    for (const auto& [width, height] : {std::pair<float, std::optional<float>>{1200, 800}, {375, std::nullopt}}) {
        tree.compute_layout(document->root, width, height);
        for (const auto& element : document->elements)
            check(is_finite(tree.box(element.node)), "layout gave a box that is not finite");
    }
    return 0;
}
