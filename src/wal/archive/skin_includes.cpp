/*
 * Replaces include elements with the elements of the files they name, splicing them in at the same
 * place so document order is kept. Control goes round three functions: expand_include resolves and
 * parses a file, expand_includes_in walks its tree, and expand_list rewrites one sibling list,
 * calling expand_include again for an include. Recursion thus deepens only with nested files,
 * while nested elements wait in a queue. The chain of open files and the XML budget are shared by
 * the whole run.
 */
#include "wal/archive/skin_includes.h"

#include "framework/log/log.h"
#include "wal/model/skin_paths.h"

#include <algorithm>

namespace tolvex::wal::archive {

namespace {

using model::skin_path_folder;

// Expands one list of siblings in place of `list`; the elements kept from this file are stamped and
// queued so their own children are expanded next. Included elements arrive expanded already.
std::expected<void, LoadError> expand_list(const SkinFileTable& table, std::string_view folder,
                                           std::vector<xml::XmlElement>& list, IncludeChain& chain, int depth,
                                           xml::XmlBudget& budget, std::vector<xml::XmlElement*>& queue) {
    // Without an include the list stays where it is, so pointers to its elements can be queued at
    // once.
    if (std::ranges::none_of(list, [](const xml::XmlElement& e) { return e.name == "include"; })) {
        for (xml::XmlElement& element : list) {
            xml::set_xml_attribute(element, "_dir", std::string(folder));
            if (!element.children.empty())
                queue.push_back(&element);
        }
        return {};
    }
    std::vector<xml::XmlElement> out;
    // Positions, not pointers: an include may yield more elements than the one it replaces, so out
    // can outgrow its reserve and move its contents.
    std::vector<std::size_t> own;
    out.reserve(list.size());
    for (xml::XmlElement& element : list) {
        if (element.name == "include") {
            auto included =
                expand_include(table, xml::xml_attribute_or_empty(element, "file"), folder, chain, depth + 1, budget);
            if (!included)
                return std::unexpected(std::move(included.error()));
            // These already carry their own file's "_dir" and are left out of own; walking them
            // again would stamp their children with this file's folder.
            for (xml::XmlElement& child : *included)
                out.push_back(std::move(child));
            continue;
        }
        xml::set_xml_attribute(element, "_dir", std::string(folder));
        own.push_back(out.size());
        out.push_back(std::move(element));
    }
    list = std::move(out);
    for (const std::size_t i : own) {
        if (!list[i].children.empty())
            queue.push_back(&list[i]);
    }
    return {};
}

}  // namespace

std::expected<std::vector<xml::XmlElement>, LoadError> expand_includes_in(const SkinFileTable& table,
                                                                          std::string_view folder,
                                                                          std::vector<xml::XmlElement> elements,
                                                                          IncludeChain& chain, int depth,
                                                                          xml::XmlBudget& budget) {
    std::vector<xml::XmlElement*> queue;
    if (auto done = expand_list(table, folder, elements, chain, depth, budget, queue); !done)
        return std::unexpected(std::move(done.error()));
    while (!queue.empty()) {
        xml::XmlElement* parent = queue.back();
        queue.pop_back();
        // A parent's children vector is replaced once, before its own children are queued, so the
        // pointers queued from it stay valid.
        if (auto done = expand_list(table, folder, parent->children, chain, depth, budget, queue); !done)
            return std::unexpected(std::move(done.error()));
    }
    return elements;
}

std::expected<std::vector<xml::XmlElement>, LoadError> expand_include(const SkinFileTable& table,
                                                                      std::string_view reference,
                                                                      std::string_view folder, IncludeChain& chain,
                                                                      int depth, xml::XmlBudget& budget) {
    const auto key = resolve_skin_file(table, folder, reference);
    if (!key) {
        framework::log::warn(ARCHIVE_LOG_TARGET, "wal: missing " + std::string(reference));
        return std::vector<xml::XmlElement>{};
    }
    // The chain holds only files still being expanded, so a file may be included twice side by
    // side but not within itself. With "skin.xml" at depth 0, a file at depth 16 is still read and
    // one at 17 yields nothing, without an error.
    if (depth > MAX_INCLUDE_DEPTH || std::ranges::find(chain, *key) != chain.end())
        return std::vector<xml::XmlElement>{};
    auto parsed = xml::parse_skin_xml(*table.at(*key), budget);
    if (!parsed)
        return std::unexpected(LoadError{LoadErrorKind::OverXmlCap, std::move(parsed.error().message)});
    chain.push_back(*key);
    auto expanded = expand_includes_in(table, skin_path_folder(*key), std::move(*parsed), chain, depth, budget);
    // Popped before the result is looked at, so the chain is restored on failure too.
    chain.pop_back();
    return expanded;
}

}  // namespace tolvex::wal::archive
