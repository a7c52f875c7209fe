#include "wal/maki/disassembler.h"

#include "wal/maki/opcodes.h"

#include <cstdio>

namespace tolvex::wal::maki {

namespace {

std::uint32_t read_word(std::span<const std::uint8_t> code, std::size_t at) {
    if (at + 4 > code.size())
        return 0;
    return static_cast<std::uint32_t>(code[at]) | (static_cast<std::uint32_t>(code[at + 1]) << 8) |
           (static_cast<std::uint32_t>(code[at + 2]) << 16) | (static_cast<std::uint32_t>(code[at + 3]) << 24);
}

std::string offset_text(std::int64_t at) {
    char buffer[24];
    if (at < 0)
        std::snprintf(buffer, sizeof(buffer), "-%04llx", static_cast<unsigned long long>(-at));
    else
        std::snprintf(buffer, sizeof(buffer), "%04llx", static_cast<unsigned long long>(at));
    return buffer;
}

}  // namespace

std::string disassemble(std::span<const std::uint8_t> code) {
    std::string out;
    std::size_t at = 0;
    while (at < code.size()) {
        const std::size_t start = at;
        const OpcodeInfo* info = opcode_info(code[at++]);
        out += offset_text(static_cast<std::int64_t>(start)) + "  ";
        if (!info) {
            char buffer[16];
            std::snprintf(buffer, sizeof(buffer), "byte 0x%02x\n", code[start]);
            out += buffer;
            continue;
        }
        out += info->mnemonic;
        const std::uint32_t word = read_word(code, at);
        switch (info->operands) {
            case OperandKind::None:
                break;
            case OperandKind::Variable:
            case OperandKind::ClassRef:
            case OperandKind::TypeCode:
                out += " " + std::to_string(word);
                at += 4;
                break;
            case OperandKind::Offset:
                at += 4;
                out += " " + std::to_string(static_cast<std::int32_t>(word)) + " -> " +
                       offset_text(static_cast<std::int64_t>(at) + static_cast<std::int32_t>(word));
                break;
            case OperandKind::Method: {
                out += " " + std::to_string(word);
                at += 4;
                if (at + 4 <= code.size() && is_count_word(read_word(code, at))) {
                    out += " argc " + std::to_string(read_word(code, at) & 0xFFFF);
                    at += 4;
                }
                break;
            }
            case OperandKind::MethodAndCount:
                out += " " + std::to_string(word);
                at += 4;
                out += " " + std::to_string(at < code.size() ? code[at] : 0);
                at += 1;
                break;
        }
        out += "\n";
    }
    return out;
}

}  // namespace tolvex::wal::maki
