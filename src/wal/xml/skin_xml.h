#pragma once
// The skin XML reader: any bytes, however malformed, read in one forward pass with an explicit stack of
// open elements into XmlElement trees, every malformation with one fixed outcome (unquoted values, names
// without values, a stray "&", a closing tag that closes several). It reads no DTD: declarations are
// skipped to their first ">", so no entity is ever defined. The one failure is a cap, shared through
// XmlBudget by every file a skin includes. Pure; any thread (the loader's blocking task).

#include "framework/core/error.h"
#include "wal/xml/xml_element.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::wal::xml {

// Real skins stay far below these: a skin.xml is tens of KiB of a few thousand elements.
struct XmlLimits {
    std::size_t max_file_bytes = 8 * 1024 * 1024;    // one XML file
    std::size_t max_value_bytes = 64 * 1024;         // one attribute value or one text run
    std::size_t max_elements = 200'000;              // all files of one skin, after include expansion
    std::size_t max_total_bytes = 64 * 1024 * 1024;  // XML read through includes
};

// What is left of the caps while one skin's files are read.
struct XmlBudget {
    XmlLimits limits;
    std::size_t elements = 0;
    std::size_t bytes = 0;
};

// The cap a skin's XML passed, the one way reading it fails.
enum class XmlErrorKind : std::uint8_t {
    FileTooLarge,     // one file is larger than max_file_bytes
    ValueTooLong,     // an attribute value or a text run is longer than max_value_bytes
    TooManyElements,  // the skin's files hold more than max_elements elements
    TooMuchXml,       // the skin's files read through its includes are larger than max_total_bytes
};

using XmlError = framework::core::Error<XmlErrorKind>;

// The top-level elements of one file, in document order; an error naming the cap that was passed.
[[nodiscard]] std::expected<std::vector<XmlElement>, XmlError> parse_skin_xml(std::string_view bytes,
                                                                              XmlBudget& budget);
// The same under a fresh budget of the default caps.
[[nodiscard]] std::expected<std::vector<XmlElement>, XmlError> parse_skin_xml(std::string_view bytes);

// The five named references and numeric character references replaced; anything else kept as written.
[[nodiscard]] std::string decode_xml_entities(std::string_view text);

}  // namespace tolvex::wal::xml
