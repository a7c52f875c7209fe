#pragma once
// The instruction set of compiled scripts, from opcodes.def: the enum, the operand kinds and each
// opcode's stack effect, which the interpreter, the disassembler and the test assembler all read.
// Constant tables; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tolvex::wal::maki {

enum class Opcode : std::uint8_t {
#define TOLVEX_MAKI_OPCODE(name, byte, mnemonic, operands, pops, pushes) name = byte,
#include "wal/maki/opcodes.def"
#undef TOLVEX_MAKI_OPCODE
};

enum class OperandKind : std::uint8_t {
    None,            // no operand
    Variable,        // u32 variable index
    Offset,          // i32 jump or call offset, relative to the end of the operand
    Method,          // u32 method index, then an optional argument-count word
    MethodAndCount,  // u32 method index, then one byte of argument count
    ClassRef,        // u32 class reference, or 65536 plus a variable index
    TypeCode,        // u32 member type code
};

struct OpcodeInfo {
    std::string_view name;
    std::uint8_t byte;
    std::string_view mnemonic;
    OperandKind operands;
    int pops;  // -1: decided by the call's argument count
    int pushes;
};

[[nodiscard]] std::span<const OpcodeInfo> all_opcodes();
// The instruction of an opcode byte; none for a byte that is no instruction.
[[nodiscard]] const OpcodeInfo* opcode_info(std::uint8_t byte);
[[nodiscard]] const OpcodeInfo* opcode_by_mnemonic(std::string_view mnemonic);

// The word after a CallMethod's method index is an argument count when its upper half is all ones. The
// count must also fit in one byte: real counts are a handful, and the upper half of a following short
// backward jump's offset reads FF FF too, with its offset's low byte (never 0 for -1 to -255) in the
// count's high byte. A word that is not a count word is the next instruction.
inline constexpr std::uint32_t COUNT_WORD_MARK = 0xFFFF0000u;
inline constexpr std::uint32_t MAX_COUNT_WORD_ARGS = 0xFF;
[[nodiscard]] constexpr bool is_count_word(std::uint32_t word) {
    return (word & 0xFFFF0000u) == COUNT_WORD_MARK && (word & 0xFFFFu) <= MAX_COUNT_WORD_ARGS;
}
[[nodiscard]] constexpr std::uint32_t count_word(std::uint16_t argc) {
    return COUNT_WORD_MARK | argc;
}

// One instruction as the interpreter reads it at an offset inside the code.
struct ReadInstruction {
    const OpcodeInfo* info = nullptr;  // none for a byte that is no instruction
    std::uint32_t word = 0;            // the operand word; 0 where the end cuts it off
    bool counted = false;              // an explicit argument count: a count word, or CallMethodN's byte
    std::uint16_t count = 0;
    std::size_t next = 0;  // the offset after it; past the end when the end cuts its operands off
};

// Reads the instruction at `at` (below the code's size) by the opcode table and the count-word rule.
[[nodiscard]] ReadInstruction read_instruction(std::span<const std::uint8_t> code, std::size_t at);

}  // namespace tolvex::wal::maki
