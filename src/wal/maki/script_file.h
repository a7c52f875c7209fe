#pragma once
// ScriptFile: the tables of one compiled script file ("FG", version 21, 22 or 23), read and checked but not
// yet bound to the engine. Every read is bounds-checked, and every table count is checked against the
// whole file length before a row is read (in 64 bits), so a lying count fails at once and allocates nothing.
// Pure function of the bytes; any thread.

#include "framework/core/error.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace tolvex::wal::maki {

inline constexpr std::uint32_t TYPE_FROM_VARIABLE = 65536;  // a variable type at or above names a variable
inline constexpr std::uint32_t FIRST_CLASS_TYPE = 256;      // class references of versions 22 and 23 start here

struct MethodRow {
    std::string name;  // decoded, malformed UTF-8 replaced
    std::uint32_t class_ref = 0;
};

struct VariableRow {
    std::uint32_t type = 0;
    std::uint32_t value = 0;
    bool flag1 = false;
    bool flag2 = false;  // only version 23 has the byte
};

struct StringRow {
    std::uint32_t variable = 0;
    std::string text;
};

struct EventRow {
    std::uint32_t variable = 0;
    std::uint32_t method = 0;
    std::uint32_t offset = 0;
};

struct ScriptFile {
    std::uint32_t version = 0;
    std::vector<std::string> class_guids;  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case
    std::vector<MethodRow> methods;
    std::vector<VariableRow> variables;
    std::vector<StringRow> strings;
    std::vector<EventRow> events;
    std::vector<std::uint8_t> code;
};

// Why a script file was refused; the script is not loaded whichever it is.
enum class ScriptFileErrorKind : std::uint8_t {
    Truncated,           // "truncated script": a read past the end
    NotAScript,          // "not a MAKI script": no "FG" at the start
    UnsupportedVersion,  // "unsupported MAKI version 0x..": a version other than 21, 22 or 23
    Malformed,           // "bad table size", "empty method name", "string for a missing variable", "bad event binding"
};

using ScriptFileError = framework::core::Error<ScriptFileErrorKind>;

[[nodiscard]] std::expected<ScriptFile, ScriptFileError> read_script_file(std::span<const std::uint8_t> bytes);

// The text form of a 16-byte class GUID as the file stores it.
[[nodiscard]] std::string guid_text(std::span<const std::uint8_t, 16> guid);

}  // namespace tolvex::wal::maki
