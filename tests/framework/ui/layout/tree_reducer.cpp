/*
 * Shrinks a tree in rounds: list the deletions possible in the current tree, build one candidate
 * per deletion, let the check judge them, then try growing unions of those that passed. Deletions
 * name elements by pre-order index, so list_deletions and apply must number a tree in exactly the
 * same way. A list fits only the tree it was made from, which is why each round makes a new one.
 * The loop ends when nothing is left to delete or when no single deletion keeps the disagreement.
 */
#include "framework/ui/layout/tree_reducer.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace tolvex::testing {

namespace {

using Json = nlohmann::json;

// One deletion, naming elements by their pre-order index in the tree it was made for.
struct Deletion {
    // Element takes the whole subtree, while Lift removes only the element and leaves its children
    // in its place. The field declaration matters only for Declaration, and word only for Word.
    enum class Kind { Element, Lift, Declaration, Text, Word };
    Kind kind = Kind::Element;
    int element = 0;
    std::string declaration;
    int word = 0;
};

// A set of deletions applied together in one walk over the tree, so their indices stay valid.
struct DeletionSet {
    // Entries may overlap: one for an element inside a deleted subtree is simply never reached by
    // apply.
    std::set<int> elements;
    std::set<int> lifted;
    std::set<std::pair<int, std::string>> declarations;
    std::set<int> texts;
    std::set<std::pair<int, int>> words;

    void add(const Deletion& deletion) {
        switch (deletion.kind) {
            case Deletion::Kind::Element:
                elements.insert(deletion.element);
                break;
            case Deletion::Kind::Lift:
                lifted.insert(deletion.element);
                break;
            case Deletion::Kind::Declaration:
                declarations.insert({deletion.element, deletion.declaration});
                break;
            case Deletion::Kind::Text:
                texts.insert(deletion.element);
                break;
            case Deletion::Kind::Word:
                words.insert({deletion.element, deletion.word});
                break;
        }
    }
};

// Both list_deletions and apply number words through this function, so a word index means the same
// in each.
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// This only limits what list_deletions offers. The font size is held back while there is text;
// apply drops it along with the text.
bool is_kept_declaration(const Json& element, bool is_root, const std::string& name) {
    if (name == "flex-direction")
        return true;
    if (is_root && (name == "width" || name == "height"))
        return true;
    return name == "font-size" && element.contains("text");
}

void list_deletions(const Json& element, bool is_root, int& index, std::vector<Deletion>& structure,
                    std::vector<Deletion>& details) {
    // Taken before the children are visited. For a root with children A and C, where A holds B,
    // the numbers are root 0, A 1, B 2, C 3.
    const int here = index++;
    // The root gets neither structural deletion, so apply always yields exactly one element for
    // it.
    if (!is_root) {
        structure.push_back({Deletion::Kind::Element, here, {}, 0});
        // Lifting a leaf would give the same tree as deleting it.
        if (element.contains("children") && !element["children"].empty())
            structure.push_back({Deletion::Kind::Lift, here, {}, 0});
    }
    if (element.contains("text")) {
        details.push_back({Deletion::Kind::Text, here, {}, 0});
        const auto words = split_words(element["text"].get<std::string>());
        // Removing the only word would equal removing the text, so words are offered from two
        // upwards.
        for (int word = 0; words.size() > 1 && word < static_cast<int>(words.size()); ++word)
            details.push_back({Deletion::Kind::Word, here, {}, word});
    }
    if (element.contains("style")) {
        for (const auto& [name, value] : element["style"].items()) {
            if (!is_kept_declaration(element, is_root, name))
                details.push_back({Deletion::Kind::Declaration, here, name, 0});
        }
    }
    if (element.contains("children")) {
        for (const auto& child : element["children"])
            list_deletions(child, false, index, structure, details);
    }
}

// Subtrees and lifts first: one of them removes more than any declaration.
std::vector<Deletion> deletions_of(const Json& tree) {
    std::vector<Deletion> structure;
    std::vector<Deletion> details;
    int index = 0;
    list_deletions(tree, true, index, structure, details);
    // The order carries over to the unions, which grow from the front of the list, so structural
    // deletions are combined before details.
    structure.insert(structure.end(), details.begin(), details.end());
    return structure;
}

// Copies `element` without what `deletions` removes; the result goes to `out` (several elements when the
// element is lifted into its parent).
void apply(const Json& element, const DeletionSet& deletions, int& index, std::vector<Json>& out) {
    const int here = index++;
    // Counts the descendants of a deleted element without copying them, so that later siblings
    // keep their numbers: with A 1, B 2 and C 3, deleting A must still move the index past B. The
    // lambda receives itself as an argument because it cannot refer to itself by name.
    const auto skip_subtree = [&](const Json& subtree, const auto& self) -> void {
        if (subtree.contains("children")) {
            for (const auto& child : subtree["children"]) {
                ++index;
                self(child, self);
            }
        }
    };
    if (deletions.elements.contains(here)) {
        skip_subtree(element, skip_subtree);
        return;
    }
    std::vector<Json> children;
    if (element.contains("children")) {
        // The children come before the test for a lift, so deletions inside a lifted element still
        // apply and the index advances over them.
        for (const auto& child : element["children"])
            apply(child, deletions, index, children);
    }
    // The element's own style and text disappear with it; only its children go to the parent's
    // list, in their order.
    if (deletions.lifted.contains(here)) {
        out.insert(out.end(), children.begin(), children.end());
        return;
    }

    Json copy = Json::object();
    if (element.contains("style")) {
        copy["style"] = Json::object();
        for (const auto& [name, value] : element["style"].items()) {
            if (!deletions.declarations.contains({here, name}))
                copy["style"][name] = value;
        }
    }
    if (element.contains("text") && !deletions.texts.contains(here)) {
        std::string text;
        const auto words = split_words(element["text"].get<std::string>());
        for (int word = 0; word < static_cast<int>(words.size()); ++word) {
            if (deletions.words.contains({here, word}))
                continue;
            text += (text.empty() ? "" : " ") + words[static_cast<std::size_t>(word)];
        }
        // A union can remove each word of a text; the key is then left out rather than kept with
        // an empty string.
        if (!text.empty())
            copy["text"] = text;
    }
    // Without its text an element may lose its font size too; with text it keeps it (see is_kept_declaration).
    if (!copy.contains("text") && element.contains("text") && copy.contains("style"))
        copy["style"].erase("font-size");
    // Written even when empty, so a leaf may carry an empty array, which list_deletions has to
    // tell from real children.
    copy["children"] = std::move(children);
    out.push_back(std::move(copy));
}

GeneratedTree with_deletions(const GeneratedTree& tree, const DeletionSet& deletions) {
    // Copying the whole value keeps the viewport size, so a candidate is judged under the same
    // conditions as the tree it came from.
    GeneratedTree result = tree;
    std::vector<Json> out;
    int index = 0;
    apply(tree.tree, deletions, index, out);
    result.tree = out.front();  // the root is never deleted or lifted
    return result;
}

}  // namespace

Reduction reduce_disagreement(const GeneratedTree& tree, const DisagreementCheck& disagrees) {
    Reduction reduction;
    reduction.tree = tree;
    for (;;) {
        const auto deletions = deletions_of(reduction.tree.tree);
        if (deletions.empty())
            break;
        // A last round in which no deletion passes is counted too.
        ++reduction.rounds;
        std::vector<GeneratedTree> singles;
        for (const auto& deletion : deletions) {
            DeletionSet set;
            set.add(deletion);
            // Each candidate starts from the current tree, not from the candidate before it.
            singles.push_back(with_deletions(reduction.tree, set));
        }
        const auto single_results = disagrees(singles);
        ++reduction.checks;
        std::vector<std::size_t> kept;
        // Results are matched to deletions by position, so the check must answer in the order it
        // was asked.
        for (std::size_t index = 0; index < single_results.size(); ++index) {
            if (single_results[index])
                kept.push_back(index);
        }
        if (kept.empty())
            break;

        // Unions of the first 2, 3, ... kept deletions: the largest that still disagrees wins.
        auto best = singles[kept.front()];
        if (kept.size() > 1) {
            std::vector<GeneratedTree> unions;
            DeletionSet set;
            set.add(deletions[kept.front()]);
            // If deletions 2, 5 and 9 passed, the unions are {2, 5} and {2, 5, 9}. The set keeps
            // growing, and each state is applied to the same current tree.
            for (std::size_t count = 1; count < kept.size(); ++count) {
                set.add(deletions[kept[count]]);
                unions.push_back(with_deletions(reduction.tree, set));
            }
            const auto union_results = disagrees(unions);
            ++reduction.checks;
            // Searches from the largest union down, since deletions that pass alone may fail
            // together. Testing before the decrement keeps the unsigned index from wrapping below
            // zero.
            for (std::size_t index = union_results.size(); index-- > 0;) {
                if (union_results[index]) {
                    best = unions[index];
                    break;
                }
            }
        }
        // Each accepted deletion takes something out of a finite tree, so the rounds come to an
        // end.
        reduction.tree = best;
    }
    return reduction;
}

}  // namespace tolvex::testing
