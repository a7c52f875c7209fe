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

    // Decodes the instruction at `at` (inside the code) and gives the offset after it, which may lie past
    // the end when its operands are cut off (they then read as 0).
    std::size_t decode_one(std::size_t at) {
        const maki::ReadInstruction read = maki::read_instruction(m_code, at);
        if (!read.info) {
            push({Step::Unknown, m_code[at], false, static_cast<std::uint32_t>(at)});
            return read.next;
        }
        Instruction instruction{static_cast<Step>(read.info->byte), static_cast<std::uint8_t>(read.count), read.counted,
                                read.word};
        if (read.info->operands == OperandKind::Offset) {
            // Relative to the end of the offset word.
            const std::int64_t target = static_cast<std::int64_t>(at + 5) + static_cast<std::int32_t>(read.word);
            instruction.operand = target < 0 || target >= static_cast<std::int64_t>(m_code.size())
                                      ? TARGET_OUTSIDE
                                      : static_cast<std::uint32_t>(target);
        }
        push(instruction);
        return read.next;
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
