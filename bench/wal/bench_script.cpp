/*
 * Collects the tables and code of a small script in memory, then writes them out as one
 * little-endian byte image. Adding a class, method or variable returns the number that later rows
 * and instructions refer to it by, so a class has to be added before its methods and the variables
 * of its type. Code only grows at the end, so an offset taken from here() stays valid for events
 * and backward jumps. bytes() changes nothing and can be called at any point.
 */
#include "bench_script.h"

namespace tolvex::bench {

namespace {

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, static_cast<std::uint16_t>(v));
    put_u16(out, static_cast<std::uint16_t>(v >> 16));
}

// The 16 stored bytes of a GUID text: the first three fields little-endian, the rest in order.
void put_guid(std::vector<std::uint8_t>& out, std::string_view text) {
    std::vector<std::uint8_t> raw;
    // Setting bit 0x20 lower-cases a letter, so 'A' and 'a' both give 10.
    const auto nibble = [](char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10); };
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '}' || c == '-')
            continue;
        raw.push_back(static_cast<std::uint8_t>(nibble(c) << 4 | nibble(text[i + 1])));
        ++i;
    }
    // Text starting 00112233-4455-6677 is stored as 33 22 11 00 55 44 77 66. The text must hold 32
    // hex digits, because raw is read up to index 15.
    for (const std::size_t k : {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15})
        out.push_back(raw[k]);
}

}  // namespace

std::uint32_t BenchScript::add_class(std::string_view name) {
    m_classes.emplace_back(name);
    // The size already counts the new row, so the first class gets 256 and the second 257.
    return static_cast<std::uint32_t>(255 + m_classes.size());
}

std::uint32_t BenchScript::add_method(std::uint32_t class_ref, std::string_view name) {
    m_methods.push_back({class_ref, std::string(name)});
    return static_cast<std::uint32_t>(m_methods.size() - 1);
}

std::uint32_t BenchScript::add_variable(std::uint32_t type, std::uint32_t value, bool listen, bool create) {
    m_variables.push_back({type, value, listen, create});
    return static_cast<std::uint32_t>(m_variables.size() - 1);
}

void BenchScript::add_event(std::uint32_t variable, std::uint32_t method, std::uint32_t offset) {
    m_events.push_back({variable, method, offset});
}

void BenchScript::op(std::uint8_t opcode, std::uint32_t operand) {
    m_code.push_back(opcode);
    put_u32(m_code, operand);
}

void BenchScript::jump(std::uint8_t opcode, std::uint32_t target) {
    // The operand counts from the end of this instruction, one opcode byte plus four operand
    // bytes. A jump at offset 24 back to 12 stores 12 - 29 = -17, which wraps to 0xFFFFFFEF.
    const auto after = static_cast<std::int64_t>(m_code.size()) + 5;
    op(opcode, static_cast<std::uint32_t>(static_cast<std::int64_t>(target) - after));
}

std::vector<std::uint8_t> BenchScript::bytes() const {
    std::vector<std::uint8_t> out = {'F', 'G', 0, 0};
    put_u32(out, 23);
    put_u32(out, static_cast<std::uint32_t>(m_classes.size()));
    for (const std::string& name : m_classes) {
        const std::uint16_t id = wal::maki::class_id_by_name(name);
        // The registry is searched by id for the GUID text. The class count written above matches
        // only if each name has exactly one entry here.
        for (const auto& [guid, class_id] : wal::maki::class_registry().guid_map) {
            if (class_id == id)
                put_guid(out, guid);
        }
    }
    put_u32(out, static_cast<std::uint32_t>(m_methods.size()));
    for (const Method& method : m_methods) {
        put_u32(out, method.class_ref);
        // The name follows its 16-bit length without a terminator.
        put_u16(out, static_cast<std::uint16_t>(method.name.size()));
        out.insert(out.end(), method.name.begin(), method.name.end());
    }
    put_u32(out, static_cast<std::uint32_t>(m_variables.size()));
    for (const Variable& var : m_variables) {
        put_u32(out, var.type);
        put_u32(out, var.value);
        put_u32(out, 0);
        out.push_back(var.listen ? 1 : 0);
        out.push_back(var.create ? 1 : 0);
    }
    put_u32(out, 0);  // no strings
    put_u32(out, static_cast<std::uint32_t>(m_events.size()));
    for (const Event& event : m_events) {
        put_u32(out, event.variable);
        put_u32(out, event.method);
        put_u32(out, event.offset);
    }
    put_u32(out, static_cast<std::uint32_t>(m_code.size()));
    out.insert(out.end(), m_code.begin(), m_code.end());
    return out;
}

}  // namespace tolvex::bench
