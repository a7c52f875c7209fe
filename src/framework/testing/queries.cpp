/*
 * Builds the predicates that pick elements in tests, each paired with a description of what it
 * looks for. The factories capture their argument by value, so a query stays usable after the call
 * that made it.
 */
#include "framework/testing/queries.h"

#include <algorithm>

namespace framework::testing {

// Copies both tests, so neither operand has to outlive the result. The right test runs only on
// nodes that the left one accepts.
Query Query::operator&&(const Query& other) const {
    return Query([a = m_test, b = other.m_test](const ui::ElementNode& node) { return a(node) && b(node); },
                 m_description + " and " + other.m_description);
}

Query by_role(ui::Role role) {
    return Query([role](const ui::ElementNode& node) { return node.accessibility.role == role; },
                 "role " + std::string(ui::role_name(role)));
}

Query by_label(std::string label) {
    return Query([label](const ui::ElementNode& node) { return node.accessibility.label == label; },
                 "label \"" + label + "\"");
}

Query by_text(std::string text) {
    // An element without text content does not match, even when the wanted text is empty.
    return Query([text](const ui::ElementNode& node) { return node.text && node.text->text() == text; },
                 "text \"" + text + "\"");
}

Query by_test_id(std::string id) {
    return Query([id](const ui::ElementNode& node) { return node.test_id == id; }, "test id \"" + id + "\"");
}

Query by_class(std::string name) {
    return Query(
        [name](const ui::ElementNode& node) {
            return std::find(node.classes.begin(), node.classes.end(), name) != node.classes.end();
        },
        "class \"" + name + "\"");
}

Query by_kind(ui::ElementKind kind) {
    return Query([kind](const ui::ElementNode& node) { return node.kind == kind; },
                 "kind " + std::string(ui::element_kind_name(kind)));
}

}  // namespace framework::testing
