#pragma once
// A script's code decoded once, when the script loads, into an array of fixed-size instructions: operands
// read, a call's optional argument-count word settled, and every jump, call and handler start resolved to
// the instruction it reaches. The run loop then steps through the array and never reads a code byte.
//
// The bytes are first decoded in one sweep from offset 0, the way the code runs. Hostile code may jump
// into the middle of an instruction; that target is decoded from there on as a chain of its own, which
// joins the sweep (through a Goto, which costs no instruction of the budget) at the first offset already
// decoded. So every run takes exactly the steps the bytes would give, and each offset is decoded once.
// Pure function of the bytes; any thread.

#include "wal/maki/opcodes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvex::wal::engine {

// What an instruction does: a script opcode (the same number), or one of the decoder's own steps, on bytes
// that no opcode uses.
enum class Step : std::uint8_t {
#define TOLVEX_MAKI_OPCODE(name, byte, mnemonic, operands, pops, pushes) name = byte,
#include "wal/maki/opcodes.def"
#undef TOLVEX_MAKI_OPCODE
    End = 0xF0,  // the code's end: the run ran off it
    Unknown,     // a byte that is no opcode
    Goto,        // a chain's joint; no instruction, so it costs none of the budget
};

[[nodiscard]] constexpr maki::Opcode opcode_of(Step step) {
    return static_cast<maki::Opcode>(step);
}

struct Instruction {
    Step op = Step::Nop;
    // CallMethod with a count word and CallMethodN: the explicit argument count; Unknown: the byte.
    std::uint8_t count = 0;
    bool counted = false;  // an explicit argument count was given
    // The variable, method, class reference or type code; for jumps, CallFunction and Goto the index of
    // the instruction reached; for Unknown the byte's offset in the code.
    std::uint32_t operand = 0;
};
static_assert(sizeof(Instruction) == 8);

struct DecodedCode {
    std::vector<Instruction> instructions;
    // Where the handler starts given to decode_code begin, in their order.
    std::vector<std::uint32_t> starts;
};

// Decodes the code with the handler starts at `start_offsets` (an offset at or past the end starts at the
// end). None when it would take more than `max_instructions` instructions.
[[nodiscard]] std::optional<DecodedCode> decode_code(std::span<const std::uint8_t> code,
                                                     std::span<const std::uint32_t> start_offsets,
                                                     std::size_t max_instructions);

}  // namespace tolvex::wal::engine
