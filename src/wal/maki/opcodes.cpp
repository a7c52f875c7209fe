/*
 * Expands opcodes.def into a constant table and derives from it, at compile time, an index from
 * byte value to table row. Lookup by byte goes through that index, while lookup by mnemonic scans
 * the rows. read_instruction builds on the byte lookup: the row's operand kind decides which
 * operands it reads and how far the next offset lies.
 */
#include "wal/maki/opcodes.h"

#include <array>

namespace tolvex::wal::maki {

namespace {

constexpr OpcodeInfo OPCODES[] = {
#define TOLVEX_MAKI_OPCODE(name, byte, mnemonic, operands, pops, pushes) \
    {#name, byte, mnemonic, OperandKind::operands, pops, pushes},
#include "wal/maki/opcodes.def"
#undef TOLVEX_MAKI_OPCODE
};

// Bytes without a row keep -1, which opcode_info turns into a null pointer.
constexpr std::array<std::int16_t, 256> make_index() {
    std::array<std::int16_t, 256> index{};
    for (auto& slot : index)
        slot = -1;
    for (std::size_t i = 0; i < std::size(OPCODES); ++i)
        index[OPCODES[i].byte] = static_cast<std::int16_t>(i);
    return index;
}

constexpr std::array<std::int16_t, 256> BY_BYTE = make_index();

// The little-endian word at `at`, or 0 when it reaches past the end.
std::uint32_t read_word(std::span<const std::uint8_t> code, std::size_t at) {
    if (at + 4 > code.size())
        return 0;
    return static_cast<std::uint32_t>(code[at]) | (static_cast<std::uint32_t>(code[at + 1]) << 8) |
           (static_cast<std::uint32_t>(code[at + 2]) << 16) | (static_cast<std::uint32_t>(code[at + 3]) << 24);
}

}  // namespace

std::span<const OpcodeInfo> all_opcodes() {
    return OPCODES;
}

const OpcodeInfo* opcode_info(std::uint8_t byte) {
    const std::int16_t at = BY_BYTE[byte];
    return at < 0 ? nullptr : &OPCODES[at];
}

const OpcodeInfo* opcode_by_mnemonic(std::string_view mnemonic) {
    for (const OpcodeInfo& info : OPCODES) {
        if (info.mnemonic == mnemonic)
            return &info;
    }
    return nullptr;
}

// The opcode byte itself is read without a bounds check, so `at` must be below the code's size.
// Operands may be cut off; they then read as 0 while `next` still advances by the full length.
ReadInstruction read_instruction(std::span<const std::uint8_t> code, std::size_t at) {
    ReadInstruction read;
    read.info = opcode_info(code[at]);
    read.next = at + 1;
    if (!read.info)
        return read;
    switch (read.info->operands) {
        case OperandKind::None:
            break;
        case OperandKind::Variable:
        case OperandKind::Offset:
        case OperandKind::ClassRef:
        case OperandKind::TypeCode:
            read.word = read_word(code, at + 1);
            read.next = at + 5;
            break;
        case OperandKind::Method:
            read.word = read_word(code, at + 1);
            read.next = at + 5;
            // The bytes 02 00 FF FF form 0xFFFF0002, a count of 2, and make the instruction nine
            // bytes long. The word must lie wholly inside the code; otherwise the instruction ends
            // after five bytes.
            if (at + 9 <= code.size() && is_count_word(read_word(code, at + 5))) {
                read.counted = true;
                read.count = static_cast<std::uint16_t>(read_word(code, at + 5) & 0xFFFF);
                read.next = at + 9;
            }
            break;
        case OperandKind::MethodAndCount:
            read.word = read_word(code, at + 1);
            read.counted = true;
            read.count = at + 5 < code.size() ? code[at + 5] : 0;
            read.next = at + 6;
            break;
    }
    return read;
}

}  // namespace tolvex::wal::maki
