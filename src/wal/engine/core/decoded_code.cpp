#include "wal/engine/core/decoded_code.h"

#include <limits>

namespace tolvex::wal::engine {

using maki::OperandKind;

namespace {

constexpr std::uint32_t NOT_DECODED = std::numeric_limits<std::uint32_t>::max();
// A jump's target before it is resolved: a byte offset, or this for one outside the code.
constexpr std::uint32_t TARGET_OUTSIDE = std::numeric_limits<std::uint32_t>::max();

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> code, std::size_t max_instructions)
        : m_code(code), m_index_at(code.size(), NOT_DECODED), m_max(max_instructions) {}

    std::optional<DecodedCode> run(std::span<const std::uint32_t> start_offsets) {
        // 1. The sweep from offset 0, then the end right after it, where its last instruction falls through.
        for (std::size_t at = 0; at < m_code.size() && !m_too_long;) {
            m_index_at[at] = count();
            at = decode_one(at);
        }
        m_end = count();
        push({Step::End});
        // 2. The handler starts and then every jump target, each decoding a chain where it lands inside an
        // instruction; chains are appended, so the loop reaches their jumps too.
        DecodedCode decoded;
        decoded.starts.reserve(start_offsets.size());
        for (const std::uint32_t offset : start_offsets)
            decoded.starts.push_back(index_for(offset < m_code.size() ? offset : TARGET_OUTSIDE));
        for (std::size_t i = 0; i < m_instructions.size() && !m_too_long; ++i) {
            if (is_jump(m_instructions[i].op))
                m_instructions[i].operand = index_for(m_instructions[i].operand);
        }
        if (m_too_long)
            return std::nullopt;
        decoded.instructions = std::move(m_instructions);
        return decoded;
    }

private:
    [[nodiscard]] std::uint32_t count() const { return static_cast<std::uint32_t>(m_instructions.size()); }

    void push(Instruction instruction) {
        if (m_instructions.size() >= m_max) {
            m_too_long = true;
            return;
        }
        m_instructions.push_back(instruction);
    }

    static bool is_jump(Step op) {
        const maki::OpcodeInfo* info = maki::opcode_info(static_cast<std::uint8_t>(op));
        return info && info->operands == OperandKind::Offset;
    }

    // The little-endian word at `at`, or 0 when it reaches past the end.
    [[nodiscard]] std::uint32_t word(std::size_t at) const {
        if (at + 4 > m_code.size())
            return 0;
        return static_cast<std::uint32_t>(m_code[at]) | (static_cast<std::uint32_t>(m_code[at + 1]) << 8) |
               (static_cast<std::uint32_t>(m_code[at + 2]) << 16) | (static_cast<std::uint32_t>(m_code[at + 3]) << 24);
    }

    // Decodes the instruction at `at` (inside the code) and gives the offset after it, which may lie past
    // the end when its operands are cut off (they then read as 0).
    std::size_t decode_one(std::size_t at) {
        const std::uint8_t byte = m_code[at];
        const maki::OpcodeInfo* info = maki::opcode_info(byte);
        if (!info) {
            push({Step::Unknown, byte, false, static_cast<std::uint32_t>(at)});
            return at + 1;
        }
        Instruction instruction{static_cast<Step>(byte)};
        std::size_t next = at + 1;
        switch (info->operands) {
            case OperandKind::None:
                break;
            case OperandKind::Variable:
            case OperandKind::ClassRef:
            case OperandKind::TypeCode:
                instruction.operand = word(at + 1);
                next = at + 5;
                break;
            case OperandKind::Offset: {
                // Relative to the end of the offset word.
                const std::int64_t target = static_cast<std::int64_t>(at + 5) + static_cast<std::int32_t>(word(at + 1));
                instruction.operand = target < 0 || target >= static_cast<std::int64_t>(m_code.size())
                                          ? TARGET_OUTSIDE
                                          : static_cast<std::uint32_t>(target);
                next = at + 5;
                break;
            }
            case OperandKind::Method:
                instruction.operand = word(at + 1);
                next = at + 5;
                if (at + 9 <= m_code.size() && maki::is_count_word(word(at + 5))) {
                    instruction.counted = true;
                    instruction.count = static_cast<std::uint8_t>(word(at + 5) & 0xFF);
                    next = at + 9;
                }
                break;
            case OperandKind::MethodAndCount:
                instruction.operand = word(at + 1);
                instruction.counted = true;
                instruction.count = at + 5 < m_code.size() ? m_code[at + 5] : 0;
                next = at + 6;
                break;
        }
        push(instruction);
        return next;
    }

    // The instruction that starts at the offset, decoding a chain from there when none does yet.
    std::uint32_t index_for(std::uint32_t offset) {
        if (offset == TARGET_OUTSIDE)
            return m_end;
        if (m_index_at[offset] != NOT_DECODED)
            return m_index_at[offset];
        const std::uint32_t first = count();
        std::size_t at = offset;
        while (at < m_code.size() && m_index_at[at] == NOT_DECODED && !m_too_long) {
            m_index_at[at] = count();
            at = decode_one(at);
        }
        push({Step::Goto, 0, false, at < m_code.size() ? m_index_at[at] : m_end});
        return first;
    }

    std::span<const std::uint8_t> m_code;
    std::vector<std::uint32_t> m_index_at;
    std::vector<Instruction> m_instructions;
    std::size_t m_max;
    std::uint32_t m_end = 0;
    bool m_too_long = false;
};

}  // namespace

std::optional<DecodedCode> decode_code(std::span<const std::uint8_t> code, std::span<const std::uint32_t> start_offsets,
                                       std::size_t max_instructions) {
    if (code.size() >= NOT_DECODED)
        return std::nullopt;
    return Decoder(code, max_instructions).run(start_offsets);
}

}  // namespace tolvex::wal::engine
