// JSON layout trees from outside: what is read, in which order, and how bad or oversized input is refused
// without touching the tree.

#include "framework/ui/layout/layout_document.h"

#include <gtest/gtest.h>

#include <string>

namespace framework::ui::layout {
namespace {

// Builds a chain in which each element is the only child of the one before, so the element count
// equals the depth. For depth 3 the first loop writes two openings and then the innermost {},
// giving {"children":[{"children":[{}]}]}.
std::string nested(std::size_t depth) {
    std::string json;
    for (std::size_t level = 0; level < depth; ++level)
        json += level + 1 < depth ? R"({"children":[)" : "{}";
    // Starts at 1 because the innermost {} closes itself: depth 3 needs two closings, not three.
    for (std::size_t level = 1; level < depth; ++level)
        json += "]}";
    return json;
}

// The root counts towards the total, so the loop starts at 1: flat(3) is a root with two empty
// children. This lets callers pass a cap, or a cap plus one, directly.
std::string flat(std::size_t elements) {
    std::string json = R"({"children":[)";
    for (std::size_t index = 1; index < elements; ++index)
        json += index > 1 ? ",{}" : "{}";
    return json + "]}";
}

// The four elements come out parent first: 0 is the root, 1 the element with text and a child, 2
// that child, 3 the sibling "big".
TEST(LayoutDocument, reads_elements_in_document_order_with_inherited_font_size) {
    LayoutTree tree;
    const auto document = read_layout_document(R"({
        "style": {"flex-direction": "row", "font-size": "12px", "width": 300},
        "children": [
            {"text": "  two\n   words ", "children": [{"style": {"height": "10px"}}]},
            {"style": {"font-size": "20px"}, "text": "big"}
        ]})",
                                               tree);
    ASSERT_TRUE(document) << document.error().message;
    // Counts JSON elements, not layout nodes: the extra node made for the text of element 1 is not
    // among them.
    ASSERT_EQ(document->elements.size(), 4u);
    EXPECT_EQ(document->root, document->elements[0].node);
    EXPECT_EQ(tree.style(document->root).flex_direction, FlexDirection::Row);
    EXPECT_EQ(tree.style(document->root).size.horizontal(), Length::px(300));

    const auto& with_children = document->elements[1];
    // Runs of whitespace, the newline included, become one space, and the ends are trimmed.
    EXPECT_EQ(with_children.text, "two words");
    EXPECT_FLOAT_EQ(with_children.font_size, 12);
    // Text beside children gets an anonymous first child to measure.
    ASSERT_TRUE(with_children.text_node.is_valid());
    EXPECT_NE(with_children.text_node, with_children.node);
    EXPECT_EQ(tree.children(with_children.node).front(), with_children.text_node);
    EXPECT_EQ(tree.children(with_children.node).size(), 2u);

    // The anonymous text node takes index 0, which pushes the child from the JSON to index 1.
    EXPECT_EQ(document->elements[2].node, tree.children(with_children.node)[1]);
    EXPECT_FALSE(document->elements[2].text_node.is_valid());
    // With text and no children, the element's own node is the one to measure, so no extra node is
    // made.
    EXPECT_EQ(document->elements[3].text_node, document->elements[3].node);
    EXPECT_FLOAT_EQ(document->elements[3].font_size, 20);
}

struct BadCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    std::string_view name;
    std::string json;
    std::string_view message;
};

class BadDocument : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDocument, is_refused_and_leaves_the_tree_as_it_was) {
    LayoutTree tree;
    // A node made beforehand shows both kinds of damage: the count would rise if the refused
    // document left nodes behind, and the handle would die if the cleanup took too much.
    const auto existing = tree.create_node();
    const auto document = read_layout_document(GetParam().json, tree);
    ASSERT_FALSE(document);
    EXPECT_NE(document.error().message.find(GetParam().message), std::string::npos) << document.error().message;
    EXPECT_EQ(tree.node_count(), 1u);
    EXPECT_TRUE(tree.contains(existing));
}

// The size cases go one past their cap. The messages spell out 128, 20000 and 65536, so a changed
// constant needs its text changed here too. The run of 100,000 open brackets is also truncated
// JSON, and the blank document is also not valid JSON; both must still be refused for their depth
// or size.
const BadCase BAD_CASES[] = {
    {"truncated_json", R"({"style": {)", "bad JSON"},
    {"not_an_object", R"([1, 2])", "element /: not an object"},
    {"unknown_member", R"({"style": {}, "kids": []})", "unknown member \"kids\""},
    {"children_not_an_array", R"({"children": {}})", "\"children\" is not an array"},
    {"style_not_an_object", R"({"style": "width: 10px"})", "\"style\" is not an object"},
    {"style_value_not_text", R"({"style": {"width": true}})", "style property \"width\" is not a string or a number"},
    {"text_not_a_string", R"({"text": 5})", "\"text\" is not a string"},
    {"bad_property_deep_inside", R"({"children": [{}, {"children": [{"style": {"width": "3em"}}]}]})",
     "element /children/1/children/0/: property \"width\""},
    {"one_element_too_deep", nested(MAX_DOCUMENT_DEPTH + 1), "nested deeper than 128 elements"},
    {"far_too_deep", std::string(100'000, '['), "nested deeper than 128 elements"},
    {"one_element_too_many", flat(MAX_DOCUMENT_ELEMENTS + 1), "more than 20000 elements"},
    {"text_one_byte_too_long", R"({"text": ")" + std::string(MAX_DOCUMENT_TEXT_BYTES + 1, 'a') + R"("})",
     "text longer than 65536 bytes"},
    {"document_too_large", std::string(MAX_DOCUMENT_BYTES + 1, ' '), "larger than"},
};

INSTANTIATE_TEST_SUITE_P(LayoutDocument, BadDocument, ::testing::ValuesIn(BAD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Together with the cases one past each cap, this pins the caps as inclusive. All three documents
// go into one tree, each with its own root.
TEST(LayoutDocument, accepts_input_at_each_cap) {
    LayoutTree tree;
    const auto deep = read_layout_document(nested(MAX_DOCUMENT_DEPTH), tree);
    ASSERT_TRUE(deep) << deep.error().message;
    EXPECT_EQ(deep->elements.size(), MAX_DOCUMENT_DEPTH);

    const auto wide = read_layout_document(flat(MAX_DOCUMENT_ELEMENTS), tree);
    ASSERT_TRUE(wide) << wide.error().message;
    EXPECT_EQ(wide->elements.size(), MAX_DOCUMENT_ELEMENTS);

    const auto long_text =
        read_layout_document(R"({"text": ")" + std::string(MAX_DOCUMENT_TEXT_BYTES, 'a') + R"("})", tree);
    ASSERT_TRUE(long_text) << long_text.error().message;
    EXPECT_EQ(long_text->elements[0].text.size(), MAX_DOCUMENT_TEXT_BYTES);

    // And the trees it made can be laid out.
    tree.compute_layout(wide->root, 800, 600);
    EXPECT_FLOAT_EQ(tree.box(wide->root).width, 800);
}

}  // namespace
}  // namespace framework::ui::layout
