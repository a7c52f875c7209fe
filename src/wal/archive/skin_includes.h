#pragma once
// Include expansion: "include" elements of a skin's XML replaced by the elements of the files they name,
// read relative to the including file's folder first and the skin's root second; every element taken from
// a file stamped with "_dir", that file's folder. A file is never expanded inside itself and includes nest
// at most 16 below "skin.xml"; the XML caps (elements, bytes read) are shared by all files, so a fan-out of
// includes stops at a cap. Trees are walked with an explicit stack. Pure; any thread (the loader's task).

#include "wal/archive/wal_files.h"
#include "wal/xml/skin_xml.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::wal::archive {

inline constexpr std::string_view ARCHIVE_LOG_TARGET = "kyv_app_tolvex::wal::archive";
inline constexpr int MAX_INCLUDE_DEPTH = 16;

using IncludeChain = std::vector<std::string>;

// The expanded elements of the file a reference names; the error (OverXmlCap) names the XML cap that was
// passed.
[[nodiscard]] std::expected<std::vector<xml::XmlElement>, LoadError> expand_include(const SkinFileTable& table,
                                                                                    std::string_view reference,
                                                                                    std::string_view folder,
                                                                                    IncludeChain& chain, int depth,
                                                                                    xml::XmlBudget& budget);

// The elements of one file with their includes expanded.
[[nodiscard]] std::expected<std::vector<xml::XmlElement>, LoadError> expand_includes_in(
    const SkinFileTable& table, std::string_view folder, std::vector<xml::XmlElement> elements, IncludeChain& chain,
    int depth, xml::XmlBudget& budget);

}  // namespace tolvex::wal::archive
