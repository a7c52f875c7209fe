/*
 * Runs a generated tree through the engine by way of its JSON text, and compares the resulting
 * boxes with Chromium's by position in the list. Both lists must therefore name the elements in
 * the same order, which engine_boxes takes from the document it reads. The HTML writer stands
 * apart from this path and turns the same kind of JSON tree into nested div elements.
 */
#include "framework/ui/layout/tree_comparison.h"

#include "framework/ui/layout/layout_document.h"
#include "framework/ui/layout/layout_tree.h"
#include "framework/ui/layout/square_text_measurer.h"

#include <cmath>
#include <sstream>

namespace tolvex::testing {

namespace {

using namespace framework::ui::layout;

// Each of the four values has its own tolerance, and a difference of exactly the tolerance still
// agrees. A NaN fails the comparison, so it shows up as a disagreement.
bool is_close(const ElementBox& a, const ElementBox& b) {
    return std::abs(a.x - b.x) <= BOX_TOLERANCE && std::abs(a.y - b.y) <= BOX_TOLERANCE &&
           std::abs(a.width - b.width) <= BOX_TOLERANCE && std::abs(a.height - b.height) <= BOX_TOLERANCE;
}

void write_box(std::ostream& out, const ElementBox& box) {
    out << box.x << " " << box.y << " " << box.width << " " << box.height;
}

// Recurses with an empty id, so only the outermost element carries one. Style values must be JSON
// strings, since get throws on another type.
void write_fixture(std::ostream& out, const nlohmann::json& element, const std::string& id, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out << indent << "<div";
    if (!id.empty())
        out << " id=\"" << id << "\"";
    std::string style;
    if (const auto found = element.find("style"); found != element.end()) {
        for (const auto& [name, value] : found->items())
            style += (style.empty() ? "" : "; ") + name + ": " + value.get<std::string>();
    }
    if (!style.empty())
        out << " style=\"" << style << "\"";
    out << ">";
    if (const auto text = element.find("text"); text != element.end())
        out << text->get<std::string>();
    const auto children = element.find("children");
    // A leaf closes on the line it opened, which keeps line breaks and indentation out of its
    // text.
    if (children == element.end() || children->empty()) {
        out << "</div>\n";
        return;
    }
    out << "\n";
    for (const auto& child : *children)
        write_fixture(out, child, "", depth + 1);
    out << indent << "</div>\n";
}

}  // namespace

TreeBoxes engine_boxes(const GeneratedTree& generated) {
    LayoutTree tree;
    // A document that cannot be read gives an empty list, which describe_disagreement then reports
    // as a difference in element counts if Chromium's list has entries.
    const auto document = read_layout_document(generated.tree.dump(), tree);
    if (!document)
        return {};
    // The measurers have to be in place before compute_layout, which needs them to size the text
    // nodes.
    for (const auto& element : document->elements) {
        if (element.text_node.is_valid())
            tree.set_measure(element.text_node, square_text_measurer(element.text, element.font_size));
    }
    tree.compute_layout(document->root, static_cast<float>(generated.viewport_width),
                        static_cast<float>(generated.viewport_height));
    TreeBoxes boxes;
    for (const auto& element : document->elements) {
        const auto& box = tree.box(element.node);
        boxes.push_back(ElementBox{box.x, box.y, box.width, box.height});
    }
    return boxes;
}

std::optional<std::string> describe_disagreement(const TreeBoxes& chromium, const TreeBoxes& engine) {
    // The loop below indexes both lists with one counter, so lists of unequal length must return
    // here.
    if (chromium.size() != engine.size())
        return "chromium reports " + std::to_string(chromium.size()) + " elements, the engine " +
               std::to_string(engine.size());
    bool agrees = true;
    std::ostringstream report;
    for (std::size_t index = 0; index < chromium.size(); ++index) {
        const bool close = is_close(chromium[index], engine[index]);
        // One element out of tolerance settles the result, but the loop goes on so that the report
        // also shows the boxes around it.
        agrees = agrees && close;
        report << (close ? "   " : "!! ") << "element " << index << ": chromium ";
        write_box(report, chromium[index]);
        report << ", engine ";
        write_box(report, engine[index]);
        report << "\n";
    }
    if (agrees)
        return std::nullopt;
    return report.str();
}

std::string fixture_html(const nlohmann::json& tree, const std::string& id) {
    std::ostringstream out;
    write_fixture(out, tree, id, 0);
    return out.str();
}

}  // namespace tolvex::testing
