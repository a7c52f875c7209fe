/*
 * Turns the raw bytes of a compiled script into a ScriptFile in one forward pass: header, class
 * GUIDs, methods, variables, strings, events, code. A Cursor holds the position, and each of its
 * reads either advances or returns an error that read_script_file passes straight up, so the
 * caller gets a complete file or an error, not a partial one. The order of the sections matters
 * beyond the format itself, because string and event rows are checked against the tables read
 * before them.
 */
#include "wal/maki/script_file.h"

#include "wal/maki/value/unicode_text.h"

#include <string_view>

namespace tolvex::wal::maki {

namespace {

constexpr std::string_view TRUNCATED = "truncated script";
constexpr std::string_view BAD_TABLE_SIZE = "bad table size";

std::unexpected<ScriptFileError> refused(ScriptFileErrorKind kind, std::string message) {
    return std::unexpected(ScriptFileError{kind, std::move(message)});
}

// Minimum row sizes, which bound every table count by the file length.
constexpr std::uint64_t GUID_ROW = 16;
// A u32 class reference and a u16 name length; the name's bytes come on top, so this is a lower
// bound.
constexpr std::uint64_t METHOD_ROW = 6;
// Three u32 words and one flag byte; version 23 adds a second flag byte, hence 14 below.
constexpr std::uint64_t VARIABLE_ROW = 13;
constexpr std::uint64_t VARIABLE_ROW_V23 = 14;
// A u32 variable index and a u16 text length, before the text itself.
constexpr std::uint64_t STRING_ROW = 6;
// Three u32 words, so this one is the exact row size.
constexpr std::uint64_t EVENT_ROW = 12;

// Reads little-endian values at a moving position over bytes it does not own. A read that runs out
// of bytes returns Truncated and leaves the position where it was.
class Cursor {
public:
    Cursor(std::span<const std::uint8_t> bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}

    // The position may lie beyond the end: a 2-byte file still gets a cursor at 4. Testing that
    // first keeps the subtraction from wrapping to a huge remainder, and comparing with the
    // remainder avoids an addition that could overflow.
    [[nodiscard]] bool has(std::uint64_t size) const { return m_at <= m_bytes.size() && size <= m_bytes.size() - m_at; }
    [[nodiscard]] std::expected<std::uint8_t, ScriptFileError> u8() {
        if (!has(1))
            return refused(ScriptFileErrorKind::Truncated, std::string(TRUNCATED));
        return m_bytes[m_at++];
    }
    [[nodiscard]] std::expected<std::uint16_t, ScriptFileError> u16() {
        if (!has(2))
            return refused(ScriptFileErrorKind::Truncated, std::string(TRUNCATED));
        const auto value = static_cast<std::uint16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    [[nodiscard]] std::expected<std::uint32_t, ScriptFileError> u32() {
        if (!has(4))
            return refused(ScriptFileErrorKind::Truncated, std::string(TRUNCATED));
        const std::uint32_t value = static_cast<std::uint32_t>(m_bytes[m_at]) |
                                    (static_cast<std::uint32_t>(m_bytes[m_at + 1]) << 8) |
                                    (static_cast<std::uint32_t>(m_bytes[m_at + 2]) << 16) |
                                    (static_cast<std::uint32_t>(m_bytes[m_at + 3]) << 24);
        m_at += 4;
        return value;
    }
    // The result is a view into the input, so whatever must outlive the input has to be copied
    // out, as read_script_file does.
    [[nodiscard]] std::expected<std::span<const std::uint8_t>, ScriptFileError> run(std::uint64_t size) {
        if (!has(size))
            return refused(ScriptFileErrorKind::Truncated, std::string(TRUNCATED));
        const auto bytes = m_bytes.subspan(m_at, static_cast<std::size_t>(size));
        m_at += static_cast<std::size_t>(size);
        return bytes;
    }
    // A table count, refused when even its smallest rows would need more than the whole file.
    [[nodiscard]] std::expected<std::uint32_t, ScriptFileError> count(std::uint64_t minimum_row) {
        auto value = u32();
        if (!value)
            return value;
        // The product needs 64 bits: 0x10000000 rows of 16 bytes would wrap to 0 in 32 bits and
        // pass. The comparison is with the whole file, not the bytes left, so an accepted count
        // can still end in Truncated while its rows are read.
        if (static_cast<std::uint64_t>(*value) * minimum_row > m_bytes.size())
            return refused(ScriptFileErrorKind::Malformed, std::string(BAD_TABLE_SIZE));
        return value;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at;
};

// Writes no leading zeros, so 24 gives 0x18. The loop body runs before the test so that zero gives
// 0x0 and not a bare prefix.
std::string hex_lower(std::uint32_t value) {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), DIGITS[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + out;
}

std::string decode_name(std::span<const std::uint8_t> bytes) {
    return repaired_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

// The first four bytes 78 56 34 12 come out as 12345678, while the last eight keep their stored
// order.
std::string guid_text(std::span<const std::uint8_t, 16> g) {
    constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out = "{";
    const auto put = [&](std::uint8_t byte) {
        out.push_back(DIGITS[byte >> 4]);
        out.push_back(DIGITS[byte & 0xF]);
    };
    // data1 (u32), data2 and data3 (u16) are little-endian; the eight single bytes follow in order.
    put(g[3]), put(g[2]), put(g[1]), put(g[0]);
    out.push_back('-');
    put(g[5]), put(g[4]);
    out.push_back('-');
    put(g[7]), put(g[6]);
    out.push_back('-');
    put(g[8]), put(g[9]);
    out.push_back('-');
    for (std::size_t i = 10; i < 16; ++i)
        put(g[i]);
    out.push_back('}');
    return out;
}

std::expected<ScriptFile, ScriptFileError> read_script_file(std::span<const std::uint8_t> bytes) {
    // 1. Header.
    if (bytes.size() < 2)
        return refused(ScriptFileErrorKind::Truncated, std::string(TRUNCATED));
    if (bytes[0] != 'F' || bytes[1] != 'G')
        return refused(ScriptFileErrorKind::NotAScript, "not a MAKI script");
    // Reading starts at 4, so the two bytes after "FG" are skipped without a check. A file that
    // ends before offset 8 fails on the version word as Truncated.
    Cursor cursor(bytes, 4);
    const auto version = cursor.u32();
    if (!version)
        return std::unexpected(version.error());
    if (*version != 21 && *version != 22 && *version != 23)
        return refused(ScriptFileErrorKind::UnsupportedVersion, "unsupported MAKI version " + hex_lower(*version));
    ScriptFile file;
    file.version = *version;

    // 2. Class GUIDs (versions 22 and 23).
    if (file.version >= 22) {
        // Version 21 has no such table: its method count follows the version word directly, and
        // class_guids stays empty.
        const auto count = cursor.count(GUID_ROW);
        if (!count)
            return std::unexpected(count.error());
        // The count was already bounded by the file length, which keeps this reservation in
        // proportion to the input. The same holds for the other tables.
        file.class_guids.reserve(*count);
        for (std::uint32_t i = 0; i < *count; ++i) {
            const auto guid = cursor.run(16);
            if (!guid)
                return std::unexpected(guid.error());
            file.class_guids.push_back(guid_text(guid->first<16>()));
        }
    }

    // 3. Methods.
    const auto method_count = cursor.count(METHOD_ROW);
    if (!method_count)
        return std::unexpected(method_count.error());
    file.methods.reserve(*method_count);
    for (std::uint32_t i = 0; i < *method_count; ++i) {
        const auto class_ref = cursor.u32();
        if (!class_ref)
            return std::unexpected(class_ref.error());
        const auto length = cursor.u16();
        if (!length)
            return std::unexpected(length.error());
        const auto name = cursor.run(*length);
        if (!name)
            return std::unexpected(name.error());
        MethodRow row{decode_name(*name), *class_ref};
        // A zero length is a valid read that yields an empty name, so it has to be refused here.
        // The class reference is stored as read.
        if (row.name.empty())
            return refused(ScriptFileErrorKind::Malformed, "empty method name");
        file.methods.push_back(std::move(row));
    }

    // 4. Variables.
    const auto variable_count = cursor.count(file.version == 23 ? VARIABLE_ROW_V23 : VARIABLE_ROW);
    if (!variable_count)
        return std::unexpected(variable_count.error());
    file.variables.reserve(*variable_count);
    for (std::uint32_t i = 0; i < *variable_count; ++i) {
        VariableRow row;
        const auto type = cursor.u32();
        if (!type)
            return std::unexpected(type.error());
        const auto value = cursor.u32();
        if (!value)
            return std::unexpected(value.error());
        // The third word is not kept, but it must be consumed for the flag bytes after it to line
        // up.
        const auto ignored = cursor.u32();
        if (!ignored)
            return std::unexpected(ignored.error());
        const auto flag1 = cursor.u8();
        if (!flag1)
            return std::unexpected(flag1.error());
        row.type = *type;
        row.value = *value;
        // Any nonzero byte counts as set, not just 1.
        row.flag1 = *flag1 != 0;
        if (file.version == 23) {
            const auto flag2 = cursor.u8();
            if (!flag2)
                return std::unexpected(flag2.error());
            row.flag2 = *flag2 != 0;
        }
        file.variables.push_back(row);
    }

    // 5. Strings.
    const auto string_count = cursor.count(STRING_ROW);
    if (!string_count)
        return std::unexpected(string_count.error());
    file.strings.reserve(*string_count);
    for (std::uint32_t i = 0; i < *string_count; ++i) {
        const auto variable = cursor.u32();
        if (!variable)
            return std::unexpected(variable.error());
        const auto length = cursor.u16();
        if (!length)
            return std::unexpected(length.error());
        const auto text = cursor.run(*length);
        if (!text)
            return std::unexpected(text.error());
        // Variable indices start at 0, so an index equal to the table size is already out of
        // range, and a file without variables can have no strings. The test follows the reads, so
        // a row that is cut off reports Truncated first.
        if (*variable >= file.variables.size())
            return refused(ScriptFileErrorKind::Malformed, "string for a missing variable");
        file.strings.push_back({*variable, decode_name(*text)});
    }

    // 6. Events.
    const auto event_count = cursor.count(EVENT_ROW);
    if (!event_count)
        return std::unexpected(event_count.error());
    file.events.reserve(*event_count);
    for (std::uint32_t i = 0; i < *event_count; ++i) {
        const auto variable = cursor.u32();
        if (!variable)
            return std::unexpected(variable.error());
        const auto method = cursor.u32();
        if (!method)
            return std::unexpected(method.error());
        const auto offset = cursor.u32();
        if (!offset)
            return std::unexpected(offset.error());
        // Both indices must name rows already read. The offset is stored unchecked, as the code's
        // length only comes after this table.
        if (*variable >= file.variables.size() || *method >= file.methods.size())
            return refused(ScriptFileErrorKind::Malformed, "bad event binding");
        file.events.push_back({*variable, *method, *offset});
    }

    // 7. Code; whatever follows it is ignored.
    const auto code_length = cursor.u32();
    if (!code_length)
        return std::unexpected(code_length.error());
    // No row-size check is needed for this length, because run refuses more bytes than are left. A
    // length of 0 gives empty code.
    const auto code = cursor.run(*code_length);
    if (!code)
        return std::unexpected(code.error());
    // Copied, so the ScriptFile does not depend on the input buffer staying alive.
    file.code.assign(code->begin(), code->end());
    return file;
}

}  // namespace tolvex::wal::maki
