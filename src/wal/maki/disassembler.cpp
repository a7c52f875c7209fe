/*
 * Walks script bytecode from offset 0 and builds one text line per step, leaving all decoding to
 * read_instruction, so the listing splits the bytes where that function does. The only state
 * carried between rounds is the current offset, which moves to read.next; that is always beyond
 * the current offset, so the loop ends.
 */
#include "wal/maki/disassembler.h"

#include "wal/maki/opcodes.h"

#include <cstdio>

namespace tolvex::wal::maki {

namespace {

// Pads to at least four hex digits, so 18 gives 0012. A negative target, possible for a backward
// jump near the start, prints as sign and magnitude: -2 gives -0002.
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
    for (std::size_t at = 0; at < code.size();) {
        const ReadInstruction read = read_instruction(code, at);
        out += offset_text(static_cast<std::int64_t>(at)) + "  ";
        if (!read.info) {
            char buffer[16];
            std::snprintf(buffer, sizeof(buffer), "byte 0x%02x\n", code[at]);
            out += buffer;
            at = read.next;
            continue;
        }
        out += read.info->mnemonic;
        switch (read.info->operands) {
            case OperandKind::None:
                break;
            case OperandKind::Variable:
            case OperandKind::ClassRef:
            case OperandKind::TypeCode:
                out += " " + std::to_string(read.word);
                break;
            // The word is signed and ends at `at` + 5: at offset 0x10, the word 0xFFFFFFFB is -5
            // and prints as "-5 -> 0010".
            case OperandKind::Offset:
                // Relative to the end of the offset word.
                out += " " + std::to_string(static_cast<std::int32_t>(read.word)) + " -> " +
                       offset_text(static_cast<std::int64_t>(at + 5) + static_cast<std::int32_t>(read.word));
                break;
            case OperandKind::Method:
                out += " " + std::to_string(read.word);
                if (read.counted)
                    out += " argc " + std::to_string(read.count);
                break;
            case OperandKind::MethodAndCount:
                out += " " + std::to_string(read.word) + " " + std::to_string(read.count);
                break;
        }
        out += "\n";
        at = read.next;
    }
    return out;
}

}  // namespace tolvex::wal::maki
