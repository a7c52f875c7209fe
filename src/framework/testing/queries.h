#pragma once
// Queries for finding elements in tests: by role, accessible label, text content, test id or class
// name, combinable with `&&`. Matching is exact (byte for byte).
// Engine thread only.

#include "framework/ui/element/accessibility.h"
#include "framework/ui/element/element_node.h"

#include <functional>
#include <string>

namespace framework::testing {

class Query {
public:
    explicit Query(std::function<bool(const ui::ElementNode&)> test, std::string description)
        : m_test(std::move(test)), m_description(std::move(description)) {}

    bool matches(const ui::ElementNode& node) const { return m_test(node); }
    const std::string& description() const { return m_description; }

    Query operator&&(const Query& other) const;

private:
    std::function<bool(const ui::ElementNode&)> m_test;
    std::string m_description;
};

Query by_role(ui::Role role);
Query by_label(std::string label);
Query by_text(std::string text);
Query by_test_id(std::string id);
Query by_class(std::string name);
Query by_kind(ui::ElementKind kind);

}  // namespace framework::testing
