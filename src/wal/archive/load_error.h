#pragma once
// LoadError: why a ".wal" file gives no skin. Every kind is a property of the file's bytes (none passes by
// trying again), so a caller refuses the file alike whichever it is; the kind says which rule refused it.
// Plain value; any thread.

#include "framework/core/error.h"

#include <cstdint>

namespace tolvex::wal::archive {

enum class LoadErrorKind : std::uint8_t {
    NotAnArchive,    // "not a zip archive (<the reader's text>)"
    OverArchiveCap,  // the file, its entry count or all its entries inflated pass the archive caps
    NoSkinXml,       // "no skin.xml", at the root or in the one folder
    OverXmlCap,      // the skin's XML with its includes passes an XML cap (xml::XmlErrorKind)
};

using LoadError = framework::core::Error<LoadErrorKind>;

}  // namespace tolvex::wal::archive
